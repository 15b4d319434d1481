/*
 * Compares the user's life count with the maximum.
 */
#include "game/meta/LifeClock.h"

#include "game/meta/UserModel.h"

namespace tt {

// True above the maximum too.
bool NullLifeClock::IsReachedMax() {
  UserModel& user = UserModel::Instance();
  return user.LifeCount() >= user.LifeMaximum;
}

}  // namespace tt
