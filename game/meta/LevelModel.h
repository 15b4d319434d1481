#pragma once
// Level progress: how many chapters and levels there are, the latest level reached, the
// stars of each level, the level chests, the star-reward progress and the order in
// which levels follow each other.
#include <array>
#include <optional>
#include <vector>

#include "common/config/GlobalCfg.h"
#include "common/core/BaseModel.h"
#include "common/core/GameTypes.h"

namespace tt {

// Chest of a level.
enum class RewardType { None = 0, Coin = 1, Cash = 2 };
const char* RewardTypeName(RewardType t);

class LevelModel : public BaseModel<LevelModel> {
 public:
  // Read once, when the model is created, from the global configuration: levels per
  // chapter (chapter c has LevelArr[c - 1]), and by ToolType the chapter-1 level at
  // whose first play each tool unlocks and the count it then gets. A tool the table
  // does not name unlocks at no level (0) with 0.
  std::vector<int> LevelArr;
  std::array<int, 3> ToolsUnlockLevel{};
  std::array<int, 3> ToolsInitCount{};

  int ChapterCount() const { return static_cast<int>(LevelArr.size()); }
  // Levels of a chapter; 0 for a chapter that does not exist.
  int LevelCount(int chapter) const;

  // The latest level: the first one not yet won. A stored value outside the chapters
  // (a tampered or outdated store) is logged and read as the nearest level that exists.
  int LatestChapter();
  void SetLatestChapter(int chapter);
  int LatestLevel();
  // Also announces LevelUpdate.
  void SetLatestLevel(int level);

  // The level's number counted over all chapters: chapter 2, level 1 after a chapter of
  // 30 is 31.
  int GetCurrentTotalLevelCount(int chapter, int level) const;
  // Levels won so far along the chapter order.
  int GetTotalPlayedLevelCount();

  // The level the level select scrolls to: the latest one until something is set.
  int NextPlayChapter();
  void SetNextPlayChapter(int chapter) { _nextPlayChapter = chapter; }
  int NextPlayLevel();
  void SetNextPlayLevel(int level) { _nextPlayLevel = level; }

  // Every tenth level of a chapter holds cash while cash can be paid, every fifth coins,
  // until its chest is opened.
  RewardType GetChestType(int chapter, int level);
  // Marks the level's chest opened.
  void GetChest(int chapter, int level);

  // Stars collected towards the next star reward.
  int CurrentStars();
  void SetCurrentStars(int stars);
  // Best stars of a level: -1 never started, 0 to 3 otherwise.
  int GetStars(int chapter, int level);
  void SetStars(int chapter, int level, int stars);
  // Stars earned in a chapter (levels never started count nothing), and 3 per level.
  int GetStarsCount(int chapter);
  int GetMaxStarsCount(int chapter) const;

  // The following level; after the last level of a chapter the first of the next one,
  // after the very last level chapter 1, level 1.
  void GoNextLevel(int& chapter, int& level) const;

  // After a win of that level: the latest level moves on when it was the one won, the
  // next-play level becomes the level after the won one, and the latest level is written
  // back (not when the step wrapped to chapter 1, level 1: after the very last level the
  // latest level stays on it).
  void AdvanceAfterWin(int chapter, int level);

  // The tool that the first play of this level unlocks: the first tool, in tool order,
  // whose unlock level it is; only levels of chapter 1 unlock tools.
  std::optional<ToolType> ToolUnlockedAt(int chapter, int level) const;

  // Row 1 of the global configuration; an empty record (logged) when the table has none.
  const tt::GlobalCfg& GlobalCfg() const;

 protected:
  void Init() override;

 private:
  int _nextPlayChapter = -1;
  int _nextPlayLevel = -1;
  bool loggedBadChapter_ = false;
  bool loggedBadLevel_ = false;
};

}  // namespace tt
