#pragma once
// The rewards seam over the cash controllers: chests, the board's coin and cash rewards
// and every other caller pay through CashRewardControl. The balance dialog, the star
// record and the cash source stay as the null object answers them.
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
};

}  // namespace tt
