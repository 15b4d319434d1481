#pragma once
// The rewards seam over the cash controllers: chests, the board's coin and cash rewards
// and every other caller pay through CashRewardControl; a cash payment shows in the
// balance dialog. The star record and the cash source stay as the null object answers.
#include "game/meta/Rewards.h"

namespace tt {

class CashRewards : public NullRewards {
 public:
  bool CanRewardCash() override;
  int GetCashReward() override;
  void ReceiveCashReward(int cash, CashCallback done) override;
  // With the gift-card switch off the coins are credited at once and no cash is paid.
  void ReceiveReward(int cash, int coins, CashCallback done) override;
  void ReceiveCoinReward(int coins, bool showWaiting, Done done) override;
  int GetCoinReward() override;
  int GetSigninRewardCoin() override;
  // Nothing for an amount of 0: a payment the service refused has nothing to show.
  void OpenBalanceDialog(float cash, bool showRedeem) override;
};

}  // namespace tt
