#include "game/meta/Rewards.h"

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

StarsRewardCfg CheckedStarsRewardCfg() {
  StarsRewardCfg cfg = Provider<IRewards>::Get().GetStarsRewardCfg();
  if (cfg.request_stars < 1) {
    log::Error("StarsRewardCfg: star reward record asks for " + std::to_string(cfg.request_stars) + " stars; reading 1");
    cfg.request_stars = 1;
  }
  return cfg;
}

}  // namespace tt
