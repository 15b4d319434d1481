#pragma once
// The thin controller over the cash service: refreshes the balances from the user's
// record, runs lottery activities, fetches the currency rate. Everything waits for the
// gift-card switch only where the balances are concerned.
#include <functional>
#include <vector>

#include "common/core/BaseControl.h"
#include "game/cash/LotteryService.h"

namespace tt {

class BonanzaControl : public BaseControl<BonanzaControl> {
 public:
  static constexpr float kRetrySeconds = 1.f;

  // With the gift-card switch on: coins and cash from the service's record, then
  // handle(); without a record, asks again every second until one comes. A cash text
  // that is not a number leaves the cash balance as it is. Calls while one is being
  // asked for wait for the same record (every return to the game calls this).
  void GetUserInfo(std::function<void()> handle = {});
  void StartLotteryByIds(const std::vector<int>& ids, ILotteryService::LotteryHandle handle);
  void StartLotteryById(int id, ILotteryService::LotteryHandle handle);
  void GetCurrency(ILotteryService::CurrencyHandle handle);

  // Diagnostics, called by no flow: the activities, the goods, and a purchase of 50.
  void GetLotteryList();
  void GetGoodList();
  void Consume();

 private:
  friend class Singleton<BonanzaControl>;
  BonanzaControl() = default;
  void AskUserInfo();

  bool m_askingUserInfo = false;
  std::vector<std::function<void()>> m_userInfoHandles;
};

// A decimal amount as the service writes it ("12.50"); false for anything else
// (empty, trailing text, not finite).
bool ParseServiceDecimal(const std::string& text, double& value);
// An integer amount; false for anything else.
bool ParseServiceInt(const std::string& text, long long& value);

}  // namespace tt
