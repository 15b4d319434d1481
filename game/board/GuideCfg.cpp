/*
 * Validates tutorial rows and finds the step a board notice opens on a level, where a row that
 * failed validation can no longer match.
 */
#include "game/board/GuideCfg.h"

#include "common/config/ConfigMgr.h"
#include "engine/log/Log.h"
#include "game/board/GuideView.h"

namespace tt {

void GuideCfg::OnComplete() {
  const bool knownWhen = When == GameProgressName(GameProgress::MapInit) ||
                         When == GameProgressName(GameProgress::TileClick);
  const bool knownStep = Step >= 0 && Step < GuideView::phaseCount;
  valid = knownWhen && knownStep;
  if (!valid)
    log::Error("GuideCfg.json row " + std::to_string(Key) + ": " +
               (knownWhen ? "no tutorial step " + std::to_string(Step) : "no board notice '" + When + "'") +
               "; the row opens nothing");
}

// The first matching row wins, in the order GetAllConfig gives them. A chest row is passed over
// while the button is hidden, so a later row can match.
std::optional<int> GuideCfg::StepAt(int chapter, int level, GameProgress when, bool chestShown) {
  const std::string name = GameProgressName(when);
  for (const GuideCfg* row : ConfigMgr::Instance().GetAllConfig<GuideCfg>())
    if (row->valid && row->Chapter == chapter && row->Level == level && row->When == name &&
        (!row->Chest || chestShown))
      return row->Step;
  return std::nullopt;
}

}  // namespace tt
