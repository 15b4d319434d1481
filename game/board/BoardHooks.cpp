/*
 * Passes the board's requests on to whichever handlers are installed, and falls back to a toast, a
 * video or plain coins where a slot is empty. Callers need no null checks of their own. The reward
 * fallbacks answer before the call returns, so a caller must have its state ready before it asks.
 */
#include "game/board/BoardHooks.h"

#include "common/ui/Toast.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "game/board/AnimateToast.h"
#include "game/meta/UserModel.h"

namespace tt {

void BoardHooks::PayFallbackCoins(int coins) {
  // Zero or a negative count changes nothing and shows no toast.
  if (coins <= 0) return;
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(user.CoinCount() + coins);
  AnimateToast::Open(AnimateType::addCoin, coins, true);
}

void BoardHooks::OpenLivesDialog() const {
  if (openLivesDialog) openLivesDialog();
  else Toast::Open("no_lives");
}

void BoardHooks::OpenToolStore(ToolType tool) const {
  if (openToolStore) openToolStore(tool);
  else Toast::Open("tool_none_left");
}

void BoardHooks::OpenHelpDialog() const {
  if (openHelpDialog) openHelpDialog();
  else Toast::Open("tips_content");
}

void BoardHooks::OpenLevelRewardDialog(RewardType type, ResultCallback callback) const {
  if (openLevelRewardDialog) {
    openLevelRewardDialog(type, std::move(callback));
    return;
  }
  ViewControl::Instance().WatchVideo(std::move(callback), "level_reward");
}

void BoardHooks::OpenRewardBoxDialog() const {
  if (openRewardBoxDialog) openRewardBoxDialog();
  else PayFallbackCoins(kFallbackBoxCoins);
}

void BoardHooks::OpenStarRewardBox(int cashIndex) const {
  if (openStarRewardBox) openStarRewardBox(cashIndex);
  else PayFallbackCoins(kFallbackBoxCoins);
}

StarsRewardCfg BoardHooks::GetStarsRewardCfg() const {
  StarsRewardCfg cfg = starsRewardCfg ? starsRewardCfg() : StarsRewardCfg{};
  // cfg is a copy, so the repair reaches the caller but not the handler's record, and the error is
  // logged again on each call.
  if (cfg.request_stars < 1) {
    log::Error("BoardHooks: star reward record asks for " + std::to_string(cfg.request_stars) +
               " stars; reading 1");
    cfg.request_stars = 1;
  }
  return cfg;
}

void BoardHooks::ReceiveCashReward(int cash, CashCallback done) const {
  if (receiveCashReward) {
    receiveCashReward(cash, std::move(done));
    return;
  }
  if (done) done(0);
}

void BoardHooks::ReceiveReward(int cash, int coins, CashCallback done) const {
  if (receiveReward) {
    receiveReward(cash, coins, std::move(done));
    return;
  }
  // The coins are credited before done runs, so it sees the new balance. The cash part is dropped,
  // hence the answer 0 even when cash is above 0.
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(user.CoinCount() + coins);
  if (done) done(0);
}

void BoardHooks::ReceiveCoinReward(int coins, bool showWaiting, Done done) const {
  if (receiveCoinReward) {
    receiveCoinReward(coins, showWaiting, std::move(done));
    return;
  }
  // showWaiting has no effect here, since there is no request to wait for.
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(user.CoinCount() + coins);
  if (done) done();
}

}  // namespace tt
