/*
 * Connects the game's reward calls to CashRewardControl and BalanceDialog, keeping no state of its
 * own. The wrappers drop what the caller's callback does not take and allow that callback to be
 * empty.
 */
#include "game/cash/CashRewards.h"

#include "common/seams/Tuning.h"
#include "game/cash/BalanceDialog.h"
#include "game/cash/CashRewardControl.h"
#include "game/meta/UserModel.h"

namespace tt {

bool CashRewards::CanRewardCash() { return CashRewardControl::Instance().CanRewardCash(); }
int CashRewards::GetCashReward() { return CashRewardControl::Instance().GetCashReward(); }
int CashRewards::GetCoinReward() { return CashRewardControl::Instance().GetCoinReward(); }
int CashRewards::GetSigninRewardCoin() { return CashRewardControl::Instance().GetSigninRewardCoin(); }

void CashRewards::ReceiveCashReward(int cash, CashCallback done) {
  CashRewardControl::Instance().ReceiveCashReward(cash, [done = std::move(done)](float paid) {
    if (done) done(paid);
  });
}

void CashRewards::ReceiveReward(int cash, int coins, CashCallback done) {
  // The check is needed here because the controller's ReceiveReward would still send the coins to
  // the service with the switch off. ReceiveCoinReward has its own check, so the wrapper for it
  // needs none.
  if (!Provider<ITuning>::Get().GiftCardSwitch()) {
    NullRewards::ReceiveReward(cash, coins, std::move(done));
    return;
  }
  CashRewardControl::Instance().ReceiveReward(cash, coins, [done = std::move(done)](float paid, int) {
    if (done) done(paid);
  });
}

void CashRewards::ReceiveCoinReward(int coins, bool showWaiting, Done done) {
  CashRewardControl::Instance().ReceiveCoinReward(
      coins,
      [done = std::move(done)](int) {
        if (done) done();
      },
      showWaiting);
}

void CashRewards::OpenBalanceDialog(float cash, bool showRedeem) {
  // A negative amount is turned away too.
  if (cash <= 0) return;
  BalanceDialog::Open(cash, showRedeem);
}

}  // namespace tt
