#pragma once
// The tool inventory, the daily allowances and the tile theme. Its data-update list is
// the one hub every open view watches: the user and level models announce their
// changes here too.
#include "common/core/BaseModel.h"
#include "common/core/GameTypes.h"

namespace tt {

class GameModel : public BaseModel<GameModel> {
 public:
  // Tools owned; setting announces the tool's number (UndoCount, ResetCount, MatchCount).
  int GetToolCount(ToolType type);
  void SetToolCount(ToolType type, int count);
  bool IsToolUnLock(ToolType type);
  void SetToolUnlock(ToolType type);

  // Daily allowances; the Decrease operations never go below 0.
  int GetWatchAdsToolTimes(ToolType type);
  void SetWatchAdsToolTimes(ToolType type, int count);
  void DecreaseWatchAdsToolTimes(ToolType type);
  int GetPropNoAdsTimes();
  void SetPropNoAdsTimes(int count);
  void DecreasePropNoAdsTimes();
  int GetDoubleLivesTimes();
  void SetDoubleLivesTimes(int count);

  // The tile picture set in use; a stored value that is no theme reads as Fruit.
  Theme GameTheme();
  void SetGameTheme(Theme theme);
  // The current theme always counts as unlocked.
  bool IsThemeUnlock(Theme theme);
  void SetThemeUnlock(Theme theme);
  int GetWatchAdsThemeTimes(Theme theme);
  void SetWatchAdsThemeTimes(Theme theme, int count);

  // Whether the value is a member of its enumeration (anything else is refused, logged).
  static bool IsTool(ToolType type);
  static bool IsTheme(Theme theme);
};

}  // namespace tt
