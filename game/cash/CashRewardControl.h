#pragma once
// How much a reward is worth, and paying it: an amount becomes a list of the cash
// service's lottery activities whose awards add up to it. While the gift-card switch is
// on the balances grow by what the service awards; with it off coins are credited here
// and no cash is paid.
#include <functional>
#include <vector>

#include "common/core/BaseControl.h"
#include "network/CashRewardWebConfig.h"

namespace tt {

class CashRewardControl : public BaseControl<CashRewardControl> {
 public:
  // Activities paying one unit each: cash of 1.00, 0.10, 0.01; 1000, 100, 10 and 1 coins.
  static constexpr int kCashUnitId = 7947;
  static constexpr int kCashTenthId = 7945;
  static constexpr int kCashCentId = 7771;
  static constexpr int kCoinThousandId = 8021;
  static constexpr int kCoinHundredId = 8019;
  static constexpr int kCoinTenId = 8017;
  static constexpr int kCoinOneId = 8015;
  // The cash-reward table has no record past this count.
  static constexpr int kMaxCashRewardKey = 61;
  // Toast of a reward the service did not pay.
  static constexpr const char* kNotPaidMessage = "cash_reward_not_paid";

  using RewardCallback = std::function<void(float cash, int coin)>;

  std::vector<int> coin_rewards;
  std::vector<int> coin_weights;
  std::vector<int> signin_coin_weights;

  // The cash-reward record for the number of cash payments so far.
  CashRewardData GetCashRewardCfg();
  // The gift-card switch is on and the cash balance is below its cap.
  bool CanRewardCash();
  // Hundredths of the base currency: the record's base plus a draw below its range.
  int GetCashReward();
  int GetCoinReward();
  int GetSigninRewardCoin();
  // The same for a given uniform draw in [0, 1).
  int GetCoinReward(float unit);
  int GetSigninRewardCoin(float unit);

  // Pays cash behind the waiting view; callBack gets the cash in the player's currency.
  void ReceiveCashReward(int cashReward, std::function<void(float)> callBack);
  // Switch on: pays coins through the service (behind the waiting view when asked).
  // Switch off: credits them at once.
  void ReceiveCoinReward(int rewardCoin, std::function<void(int)> callBack, bool isShowWait);
  // Asks the service for both amounts. callBack comes once: with the amounts asked for
  // (cash in the player's currency) when the service paid, with (0, 0) when nothing was
  // to be paid or the service refused (then a toast says so and nothing is credited).
  void ReceiveReward(int cashReward, int coinReward, RewardCallback callBack);

  // The activity ids that pay the amounts, in the order they are asked for.
  static std::vector<int> RewardIds(int cashReward, int coinReward);

 protected:
  void Init() override;

 private:
  friend class Singleton<CashRewardControl>;
  CashRewardControl() = default;
};

}  // namespace tt
