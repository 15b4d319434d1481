#pragma once
// Tuning values: the A/B tests' values and the global configuration's derived ones. The
// null object answers with the defaults the game uses when the host has no A/B data.
#include <string>

#include "common/core/Provider.h"

namespace tt {

class NullTuning;

class ITuning {
 public:
  using Null = NullTuning;
  virtual ~ITuning() = default;

  virtual int LiveInit() = 0;                // lives of a fresh installation
  virtual int LiveFull() = 0;                // lives at which refilling stops
  virtual int LiveTimes() = 0;               // double-lives offers per day
  virtual int LiveCd() = 0;                  // seconds to refill one life (positive)
  virtual int WatchAdsPropTimesInDay() = 0;  // video tool grants per tool per day
  virtual int NoAdsPropTimesInDay() = 0;     // tool grants without a video per day
  virtual bool GiftCardSwitch() = 0;         // the gift-card features
  virtual float BalanceMax() = 0;            // cash balance (player's currency) that stops cash rewards
  virtual int RateLevel1() = 0;              // played levels at the first rating prompt; -1 never
  virtual int RateLevel2() = 0;              // and at the second
  virtual int FreezeLevel() = 0;             // overall level from which the freeze offer shows
  virtual int InterstitialLevel1() = 0;      // levels from which interstitials show
  virtual int InterstitialLevel2() = 0;
  virtual bool RemoveAdsSwitch() = 0;        // the title screen offers to remove ads
  // Re-reads the gift-card test from the host; returns its new text.
  virtual std::string ResetGiftCardABTest() = 0;
  // The gold tile: the first overall level that may hold one, and the chance in percent.
  virtual int GoldTileLevel() = 0;
  virtual int GoldTileRate() = 0;
};

class NullTuning : public ITuning {
 public:
  int LiveInit() override { return 15; }
  int LiveFull() override { return 5; }
  int LiveTimes() override { return 10; }
  int LiveCd() override { return 300; }
  int WatchAdsPropTimesInDay() override { return 10; }
  int NoAdsPropTimesInDay() override { return 0; }
  bool GiftCardSwitch() override { return false; }
  float BalanceMax() override { return 90.f; }
  int RateLevel1() override { return -1; }
  int RateLevel2() override { return -1; }
  int FreezeLevel() override { return 5; }
  int InterstitialLevel1() override { return 11; }
  int InterstitialLevel2() override { return 30; }
  bool RemoveAdsSwitch() override { return true; }
  std::string ResetGiftCardABTest() override { return {}; }
  int GoldTileLevel() override { return 6; }
  int GoldTileRate() override { return 25; }
};

}  // namespace tt
