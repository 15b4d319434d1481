#pragma once
// Fixed tuning values of the game (resource "Data/GlobalCfg"; the game uses row 1).
// item_max … rate_level_2 are kept in the table beside the same-named A/B parameters,
// which the game reads instead (GlobalABTest); the table's values are their defaults.
#include <string>
#include <string_view>
#include <vector>

#include "common/config/AbstractConfig.h"

namespace tt {

struct GlobalCfg : AbstractConfig {
  static constexpr const char* TableName = "GlobalCfg";
  static constexpr int kRowId = 1;

  std::string levels;              // levels per chapter, "25,25,…"
  std::string tools_unlock_level;  // chapter-1 level at which each tool unlocks, by ToolType
  std::string tools_init_count;    // count each tool gets when it unlocks, by ToolType
  int noAdsPropTimesInDay = 0;     // video rewards granted per day although no video played

  int item_max = 10;
  int live_init = 15;
  int live_full = 5;
  int live_times = 10;
  int live_cd = 300;
  int balance_max = 9000;
  int interstitial_level_1 = 11;
  int interstitial_level_2 = 30;
  int rate_level_1 = 5;
  int rate_level_2 = 10;

  // Parsed by OnComplete.
  std::vector<int> levelArr;
  std::vector<int> toolsUnlockLevel;
  std::vector<int> toolsInitCount;

  int NoAdsPropTimesInDay() const { return noAdsPropTimesInDay; }

  void Read(ConfigRow& r);
  void OnComplete() override;

  // "20,20,,30" -> {20, 20, 30}: empty pieces are dropped; a piece that is not an integer
  // is logged (with the field's name) and dropped.
  static std::vector<int> ParseList(std::string_view text, std::string_view field);
};

}  // namespace tt
