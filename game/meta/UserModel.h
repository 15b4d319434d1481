#pragma once
// The player's balances: coins, the cash balance and the currency it is shown in, clips,
// lives and the remove-ads flag. Every change is announced on GameModel, the hub open
// views watch; coin and cash milestones are reported to analytics.
#include <string>

#include "common/core/BaseModel.h"

namespace tt {

class UserModel : public BaseModel<UserModel> {
 public:
  // Sign shown before cash amounts, and units of that currency per base unit; both are
  // replaced by the host's answers during loading. Cash is stored in the shown currency.
  std::string Currency = "$";
  float CurrencyRate = 1;
  // Lives at which refilling stops (the A/B value, read when the model is created).
  int LifeMaximum = 5;

  int CoinCount();
  // Stores, announces CoinCount, then reports the thousands crossed.
  void SetCoinCount(int coins);

  float CashValue();
  // Reports the whole units crossed (in base units), then stores and announces CashValue.
  void SetCashValue(float value);

  int LifeCount();
  // While infinite life runs a lower value is ignored (a spent life is free); otherwise
  // stores, restarts the refill countdown and announces LifeCount.
  void SetLifeCount(int lives);
  // An infinite-life period is running (written by the infinite-life countdown).
  bool IsInfiniteLife();

  bool IsRemoveAds();
  void SetIsRemoveAds(bool removed);

  int PPClipsCount();
  void SetPPClipsCount(int clips);

  // "coin_get" for each thousand reached since the last report.
  void UploadCoinStatistic();
  // "cash_get" for each whole unit from 5 up reached since the last report and one
  // "cash_times", both in base units; nothing while no cash entrance is set.
  void UploadCashStatistic(float oldValue, float newValue);

 protected:
  void Init() override;
};

}  // namespace tt
