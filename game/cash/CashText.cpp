/*
 * Reads sign and rate on each call, so the text follows a changed rate.
 */
#include "game/cash/CashText.h"

#include "engine/text/Format.h"
#include "game/meta/UserModel.h"

namespace tt::cash {

std::string RedeemTarget() {
  UserModel& user = UserModel::Instance();
  return text::Format("{0}{1}", user.Currency, user.CurrencyRate * 100);
}

}  // namespace tt::cash
