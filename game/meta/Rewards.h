#pragma once
// Rewards and cash: the cash switch, the cash reward amounts, paying cash and coins, the
// source of the cash about to be added and the life counter. The null object keeps the
// cash features off: coins go straight to the balance, cash pays 0, the cash source is
// "None".
#include <functional>
#include <string>
#include <vector>

#include "common/core/Provider.h"

namespace tt {

class NullRewards;

class IRewards {
 public:
  using Null = NullRewards;
  using Done = std::function<void()>;
  using CashCallback = std::function<void(float amount)>;
  virtual ~IRewards() = default;

  // CashRewardControl.CanRewardCash: the gift-card switch is on and the balance is below
  // its cap.
  virtual bool CanRewardCash() = 0;
  // The cash amount (hundredths) of the next cash reward.
  virtual int GetCashReward() = 0;
  // Cash; cash and coins; coins. The callbacks get the cash paid.
  virtual void ReceiveCashReward(int cash, CashCallback done) = 0;
  virtual void ReceiveReward(int cash, int coins, CashCallback done) = 0;
  virtual void ReceiveCoinReward(int coins, bool showWaiting, Done done) = 0;
  // A random coin amount of a chest (1000, 1500, 2000 by the chest weights) and of a
  // sign-in box (the same amounts by the sign-in weights).
  virtual int GetCoinReward() = 0;
  virtual int GetSigninRewardCoin() = 0;
  // BalanceDialog.Open: shows a cash payment and the new balance.
  virtual void OpenBalanceDialog(float cash, bool showRedeem) = 0;
  // Statistic.CashGetType by its member name ("BagInGame", ...); "None" stops the cash
  // reports.
  virtual std::string CashGetType() = 0;
  virtual void SetCashGetType(const std::string& entrance) = 0;
  // LifeCounter.StartLifeCounter, after every stored change of the life count.
  virtual void StartLifeCounter() = 0;
};

class NullRewards : public IRewards {
 public:
  bool CanRewardCash() override { return false; }
  int GetCashReward() override { return 0; }
  void ReceiveCashReward(int cash, CashCallback done) override;
  void ReceiveReward(int cash, int coins, CashCallback done) override;
  void ReceiveCoinReward(int coins, bool showWaiting, Done done) override;
  int GetCoinReward() override;
  int GetSigninRewardCoin() override;
  void OpenBalanceDialog(float, bool) override {}
  std::string CashGetType() override { return "None"; }
  void SetCashGetType(const std::string&) override {}
  void StartLifeCounter() override {}
};

// The coin amounts of a random coin reward and their weights.
inline const std::vector<int> kCoinRewards = {1000, 1500, 2000};
inline const std::vector<int> kCoinWeights = {50, 45, 5};
inline const std::vector<int> kSigninCoinWeights = {60, 35, 5};
// The index drawn by weight: a uniform draw in [0, sum) picks the first entry whose running
// sum is above it (a draw of 0.5 over 50, 45, 5 picks the second).
int DrawByWeights(const std::vector<int>& weights, float unit);

}  // namespace tt
