/*
 * Derives level progress from the level counts in the configuration and the values kept by
 * PlayerPrefsMgr. Init fills LevelArr first, because the clamps, totals and steps of the other
 * methods take their bounds from it. Stored numbers are pulled into range as they are read, so
 * callers work with usable values. AdvanceAfterWin ties the parts together: it steps with
 * GoNextLevel, compares positions by their total level number and writes the result in one batch.
 */
#include "game/meta/LevelModel.h"

#include <algorithm>
#include <string>

#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/log/Log.h"
#include "game/meta/GameModel.h"
#include "game/meta/Rewards.h"

namespace tt {
namespace {

PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }

std::string LevelLabel(int chapter, int level) { return std::to_string(chapter) + "-" + std::to_string(level); }

// A table list by ToolType; entries the table does not give stay 0.
std::array<int, 3> ByTool(const std::vector<int>& list, const char* field) {
  // A list of two entries fills the first two tools and leaves the third at 0; entries past the
  // third are ignored. Either mismatch is logged and loading goes on.
  std::array<int, 3> out{};
  for (std::size_t i = 0; i < out.size() && i < list.size(); ++i) out[i] = list[i];
  if (list.size() != out.size())
    log::Error(std::string("LevelModel: GlobalCfg.") + field + " holds " + std::to_string(list.size()) +
               " entries, one per tool (3) expected");
  return out;
}

}  // namespace

const char* RewardTypeName(RewardType t) {
  switch (t) {
    case RewardType::None: return "None";
    case RewardType::Coin: return "Coin";
    case RewardType::Cash: return "Cash";
  }
  // Reached only by a value cast from outside the enumeration; the caller still gets a valid
  // string, not null.
  return "";
}

// Dropping an entry moves the later chapters down: 30, 0, 20 becomes two chapters, and chapter 2
// has 20 levels.
void LevelModel::Init() {
  const tt::GlobalCfg& cfg = GlobalCfg();
  for (int n : cfg.levelArr) {
    if (n >= 1) {
      LevelArr.push_back(n);
    } else {
      // A chapter without levels would leave GoNextLevel stepping into nothing.
      log::Error("LevelModel: GlobalCfg.levels names a chapter of " + std::to_string(n) + " levels; dropped");
    }
  }
  if (LevelArr.empty()) log::Error("LevelModel: GlobalCfg.levels gives no chapter");
  ToolsUnlockLevel = ByTool(cfg.toolsUnlockLevel, "tools_unlock_level");
  ToolsInitCount = ByTool(cfg.toolsInitCount, "tools_init_count");
}

// Hands out a reference, so the fallback is a static record that outlives the call. The type is
// written tt::GlobalCfg because this method's name hides it inside the class.
const tt::GlobalCfg& LevelModel::GlobalCfg() const {
  if (const tt::GlobalCfg* row = ConfigMgr::Instance().GetConfig<tt::GlobalCfg>(tt::GlobalCfg::kRowId)) return *row;
  static const tt::GlobalCfg empty;
  return empty;
}

int LevelModel::LevelCount(int chapter) const {
  if (chapter < 1 || chapter > ChapterCount()) return 0;
  return LevelArr[static_cast<std::size_t>(chapter - 1)];
}

int LevelModel::LatestChapter() {
  int stored = Prefs().LatestChapter();
  // Without chapters the bound is still 1, as std::clamp needs a low end that is not above the
  // high end.
  int upper = std::max(ChapterCount(), 1);
  if (stored >= 1 && stored <= upper) return stored;
  int safe = std::clamp(stored, 1, upper);
  // The warning is given once per model, since this getter is called from many places and would
  // otherwise repeat it on each read.
  if (!loggedBadChapter_) {
    loggedBadChapter_ = true;
    log::Warning("LevelModel: stored latest chapter " + std::to_string(stored) + " does not exist; reading " +
                 std::to_string(safe));
  }
  return safe;
}

void LevelModel::SetLatestChapter(int chapter) { Prefs().SetLatestChapter(chapter); }

int LevelModel::LatestLevel() {
  int stored = Prefs().LatestLevel();
  int count = LevelCount(LatestChapter());
  // If the chapter has no known levels the stored value becomes its own bound, so only values
  // below 1 change. Otherwise a stored 25 in a chapter of 20 levels reads as 20.
  int upper = count > 0 ? count : std::max(stored, 1);
  if (stored >= 1 && stored <= upper) return stored;
  int safe = std::clamp(stored, 1, upper);
  if (!loggedBadLevel_) {
    loggedBadLevel_ = true;
    log::Warning("LevelModel: stored latest level " + std::to_string(stored) + " does not exist; reading " +
                 std::to_string(safe));
  }
  return safe;
}

void LevelModel::SetLatestLevel(int level) {
  Prefs().SetLatestLevel(level);
  GameModel::Instance().DataUpdate(ENotice::LevelUpdate);
}

int LevelModel::GetCurrentTotalLevelCount(int chapter, int level) const {
  int total = level;
  // The cap keeps a chapter number far past the end from looping over chapters that would each add
  // 0. With chapters of 30 and 20 levels, chapter 2, level 5 gives 5 + 30 = 35.
  int before = std::min(chapter - 1, ChapterCount());
  for (int c = 1; c <= before; ++c) total += LevelCount(c);
  return total;
}

// The latest level is itself not won yet, hence the minus one: at level 1 of chapter 2, after a
// chapter of 30, the total is 31 and 30 levels are won.
int LevelModel::GetTotalPlayedLevelCount() { return GetCurrentTotalLevelCount(LatestChapter(), LatestLevel()) - 1; }

// -1 means nothing was set. A value once set lives only in this model and no longer follows the
// latest level.
int LevelModel::NextPlayChapter() { return _nextPlayChapter == -1 ? LatestChapter() : _nextPlayChapter; }
int LevelModel::NextPlayLevel() { return _nextPlayLevel == -1 ? LatestLevel() : _nextPlayLevel; }

RewardType LevelModel::GetChestType(int chapter, int level) {
  if (level < 1) return RewardType::None;
  // Levels 5 and 15 give coins; level 10 gives cash or coins by the test below. An opened chest
  // gives None at any level.
  if (level % 5 != 0) return RewardType::None;
  if (Prefs().HasGetChest(chapter, level)) return RewardType::None;
  // Without cash payments a tenth level still carries its coin chest.
  if (level % 10 == 0 && Provider<IRewards>::Get().CanRewardCash()) return RewardType::Cash;
  return RewardType::Coin;
}

void LevelModel::GetChest(int chapter, int level) { Prefs().SetHasGetChest(chapter, level); }

int LevelModel::CurrentStars() { return Prefs().CurrentStars(); }
void LevelModel::SetCurrentStars(int stars) { Prefs().SetCurrentStars(stars); }

int LevelModel::GetStars(int chapter, int level) {
  int stored = Prefs().GetStars(chapter, level);
  if (stored >= -1 && stored <= 3) return stored;
  int safe = std::clamp(stored, -1, 3);
  log::Warning("LevelModel: stored stars " + std::to_string(stored) + " of level " + LevelLabel(chapter, level) +
               " out of range; reading " + std::to_string(safe));
  return safe;
}

// The range is enforced on writing as well as on reading, so 5 stars are stored as 3 and reported
// as an error.
void LevelModel::SetStars(int chapter, int level, int stars) {
  if (stars < -1 || stars > 3) {
    int safe = std::clamp(stars, -1, 3);
    log::Error("LevelModel.SetStars: " + std::to_string(stars) + " stars for level " + LevelLabel(chapter, level) +
               "; storing " + std::to_string(safe));
    stars = safe;
  }
  Prefs().SetStars(chapter, level, stars);
}

int LevelModel::GetStarsCount(int chapter) {
  int sum = 0;
  int count = LevelCount(chapter);
  for (int level = 1; level <= count; ++level) {
    int stars = GetStars(chapter, level);
    // A level never started holds -1, which would lower the sum if it were added.
    if (stars >= 0) sum += stars;
  }
  return sum;
}

int LevelModel::GetMaxStarsCount(int chapter) const { return 3 * LevelCount(chapter); }

// With chapters of 30 and 20 levels, 1-30 steps to 2-1 and 2-20 wraps to 1-1. A chapter that does
// not exist has 0 levels, so it always takes the chapter step.
void LevelModel::GoNextLevel(int& chapter, int& level) const {
  if (level < LevelCount(chapter)) {
    ++level;
    return;
  }
  level = 1;
  chapter = chapter + 1 > ChapterCount() ? 1 : chapter + 1;
}

void LevelModel::AdvanceAfterWin(int chapter, int level) {
  int latestChapter = LatestChapter();
  int latestLevel = LatestLevel();
  int nextChapter = chapter, nextLevel = level;
  GoNextLevel(nextChapter, nextLevel);
  // Winning an older level again leaves the latest level alone; the next-play level still moves to
  // the one after it.
  if (chapter == latestChapter && level == latestLevel) {
    latestChapter = nextChapter;
    latestLevel = nextLevel;
  }
  _nextPlayChapter = nextChapter;
  _nextPlayLevel = nextLevel;
  // The step past the very last level wraps to 1-1; the latest level then stays on it.
  if (latestChapter == 1 && latestLevel == 1) return;
  // Chapter and level are one fact: both land or neither. What is on disk is read again
  // inside the same transaction, so a stale cached value never moves progress back.
  Prefs().Batch([&] {
    // The results are dropped because the calls serve to read the store afresh; the getters below
    // then return the values clamped.
    Prefs().GetStoredInt("_last_chapter", 1);
    Prefs().GetStoredInt("_last_level", 1);
    int storedChapter = LatestChapter();  // clamped to the levels that exist
    int storedLevel = LatestLevel();
    // Total numbers make positions in different chapters comparable: after a chapter of 30, 2-1
    // counts 31 and beats 1-30. Equal positions fall through and are written again.
    if (GetCurrentTotalLevelCount(storedChapter, storedLevel) > GetCurrentTotalLevelCount(latestChapter, latestLevel)) {
      log::Warning("LevelModel: the stored latest level " + LevelLabel(storedChapter, storedLevel) +
                   " is ahead of " + LevelLabel(latestChapter, latestLevel) + "; keeping it");
      return;
    }
    // The chapter goes first because its setter announces nothing, while the level's setter sends
    // LevelUpdate; a view reading both on that notice needs the new chapter in place.
    SetLatestChapter(latestChapter);
    SetLatestLevel(latestLevel);
  });
}

std::optional<ToolType> LevelModel::ToolUnlockedAt(int chapter, int level) const {
  // Tools missing from the table hold unlock level 0, so a level below 1 is refused before it
  // could match one of them.
  if (chapter != 1 || level < 1) return std::nullopt;
  for (ToolType t : kAllToolTypes)
    if (ToolsUnlockLevel[static_cast<std::size_t>(t)] == level) return t;
  return std::nullopt;
}

}  // namespace tt
