#pragma once
// When the game screen opens a tutorial step (resource "Data/GuideCfg"): one row per
// step, naming its level, the board notice that opens it and, for the chest step, that
// the level's chest button must be showing.
#include <optional>
#include <string>

#include "common/config/AbstractConfig.h"
#include "common/core/GameTypes.h"

namespace tt {

struct GuideCfg : AbstractConfig {
  static constexpr const char* TableName = "GuideCfg";

  int Chapter = 0;
  int Level = 0;
  std::string When;    // the GameProgress member that opens the step: "MapInit", "TileClick"
  int Step = -1;       // the tutorial step, 0 to GuideView::phaseCount - 1
  bool Chest = false;  // only while the level's chest button shows
  bool valid = false;  // a row naming an unknown notice or step opens nothing

  void Read(ConfigRow& r) {
    AbstractConfig::Read(r);
    r("chapter", Chapter);
    r("level", Level);
    r("when", When);
    r("step", Step);
    r("chest", Chest);
  }
  void OnComplete() override;

  // The step the notice opens on that level, if any.
  static std::optional<int> StepAt(int chapter, int level, GameProgress when, bool chestShown);
};

}  // namespace tt
