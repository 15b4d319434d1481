#pragma once
// The host's A/B tests: each asks the host for its JSON by test id when it is first used,
// reads its parameters from the first element of the array, and falls back to its
// defaults, all at once, when the text is empty or anything in it is missing or of the
// wrong type.
#include <string>

#include "common/core/Singleton.h"

namespace tt {

template <class T>
class BaseABTest : public Singleton<T> {
 public:
  // The last text the host sent.
  const std::string& ABJson() const { return m_json; }
  // Asks the host again and re-reads every parameter.
  void Reset() { Init(); }

 protected:
  virtual int ID() const = 0;
  // Asks the host for this test's text and keeps it.
  std::string getABData();
  void Init() override { Parse(getABData()); }
  virtual void Parse(const std::string& json) = 0;

  std::string m_json;
};

class GlobalABTest : public BaseABTest<GlobalABTest> {
 public:
  int live_times = 10;
  int live_cd = 300;
  int live_full = 5;
  int live_init = 15;
  int item_max = 10;
  int balance_max = 9000;
  int interstitial_level_1 = 11;
  int interstitial_level_2 = 30;
  int rate_level_1 = 5;
  int rate_level_2 = 10;
  int freeze_level = 5;
  int gold_tile_level = 6;
  int gold_tile_rate = 25;
  std::string theme_tile = "fruit";
  std::string theme_bg;

 protected:
  int ID() const override { return 983; }
  void Parse(const std::string& json) override;

 private:
  friend class Singleton<GlobalABTest>;
  GlobalABTest() = default;
};

class GiftCardABTest : public BaseABTest<GiftCardABTest> {
 public:
  // The cash and gift-card economy.
  bool bSwitch = false;

 protected:
  int ID() const override { return 842; }
  void Parse(const std::string& json) override;

 private:
  friend class Singleton<GiftCardABTest>;
  GiftCardABTest() = default;
};

class RemoveADSABTest : public BaseABTest<RemoveADSABTest> {
 public:
  // The title screen's remove-ads button.
  bool bSwitch = true;

 protected:
  int ID() const override { return 1053; }
  void Parse(const std::string& json) override;

 private:
  friend class Singleton<RemoveADSABTest>;
  RemoveADSABTest() = default;
};

// Reads the three tests from the host (at start, once the host is connected), so that
// no later first use waits on the host.
void LoadABTests();

// The global configuration's values that come from the A/B tests, read afresh on every
// access, beside the table's own.
struct GlobalCfgValues {
  static int NoAdsPropTimesInDay();
  static int WatchAdsPropTimesInDay();
  // balance_max (hundredths of the base currency) in the player's currency.
  static float BalanceMax();
  static int RateLevel1();
  static int RateLevel2();
  static int FreezeLevel();
  static int GoldTileLevel();
  static int GoldTileRate();
};

}  // namespace tt
