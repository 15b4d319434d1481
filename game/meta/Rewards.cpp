/*
 * Pays coins straight into the user's balance and reports 0 cash, running each callback before
 * returning. The random coin amounts come from a weighted draw over a shared list.
 */
#include "game/meta/Rewards.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "game/meta/UserModel.h"

namespace tt {

void NullRewards::ReceiveCashReward(int, CashCallback done) {
  if (done) done(0);
}

void NullRewards::ReceiveReward(int, int coins, CashCallback done) {
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(user.CoinCount() + coins);
  if (done) done(0);
}

void NullRewards::ReceiveCoinReward(int coins, bool, Done done) {
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(user.CoinCount() + coins);
  if (done) done();
}

int DrawByWeights(const std::vector<int>& weights, float unit) {
  long long sum = 0;
  for (int w : weights) sum += w > 0 ? w : 0;
  // With weights 50, 45, 5 and unit 0.975, r is 97; the running sums 50, 95, 100 first pass it at
  // index 2.
  long long r = static_cast<long long>(unit * static_cast<float>(sum));
  long long run = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    run += weights[i] > 0 ? weights[i] : 0;
    if (run > r) return static_cast<int>(i);
  }
  // Reached when no weight is positive or when unit is 1; the first entry is the answer.
  return 0;
}

int NullRewards::GetCoinReward() { return kCoinRewards[DrawByWeights(kCoinWeights, Random::Value())]; }
int NullRewards::GetSigninRewardCoin() { return kCoinRewards[DrawByWeights(kSigninCoinWeights, Random::Value())]; }

}  // namespace tt
