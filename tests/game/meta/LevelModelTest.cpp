// Level progress: the tables read from the global configuration, level numbering and
// stepping, advancing after a win, chests and stars.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <sqlite3.h>

#include "MetaFixture.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/store/SqliteStore.h"
#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"

namespace tt {
namespace {

using testing::FreshTestDir;

// Shares the memory store and the singleton level model between small helpers. The model reads its
// table when it is first asked for, so a test that serves its own table must call UseGlobalTable
// before Model() or TwoChapters().
class LevelModelTest : public testing::MetaFixture {
 protected:
  LevelModel& Model() { return LevelModel::Instance(); }
  // Chapters of 30 and 40 levels.
  LevelModel& TwoChapters() {
    // Creating the model loads the configured table first; replacing LevelArr afterwards makes the
    // numbers below independent of the shipped chapters, with 70 levels in all.
    LevelModel& m = Model();
    m.LevelArr = {30, 40};
    return m;
  }
};

TEST_F(LevelModelTest, ShippedRowGivesEveryToolItsOwnChapterOneLevel) {
  const GlobalCfg* row = ConfigMgr::Instance().GetConfig<GlobalCfg>(GlobalCfg::kRowId);
  ASSERT_NE(row, nullptr) << Problems();
  LevelModel& m = Model();
  EXPECT_EQ(m.LevelArr, row->levelArr);
  EXPECT_EQ(m.ChapterCount(), static_cast<int>(row->levelArr.size()));
  // Comparing addresses proves that the model hands out the configuration manager's own row and
  // not a copy.
  EXPECT_EQ(&m.GlobalCfg(), row);

  // Each tool must unlock at a level of chapter 1 that no earlier tool claims (only the
  // first matching tool is handled), and must arrive with something in it.
  std::set<ToolType> unlocked;
  // ToolUnlockedAt gives at most one tool per level and the set drops repeats, so the size check
  // below holds when each tool is found at some level of chapter 1.
  for (int level = 1; level <= m.LevelCount(1); ++level)
    if (auto t = m.ToolUnlockedAt(1, level)) unlocked.insert(*t);
  EXPECT_EQ(unlocked.size(), kAllToolTypes.size());
  for (ToolType t : kAllToolTypes) {
    // The enum value doubles as the index into both tool arrays, so their order must follow
    // ToolType.
    std::size_t i = static_cast<std::size_t>(t);
    EXPECT_EQ(m.ToolUnlockedAt(1, m.ToolsUnlockLevel[i]), t) << ToolTypeName(t);
    EXPECT_EQ(m.ToolsInitCount[i], row->toolsInitCount[i]) << ToolTypeName(t);
    EXPECT_GE(m.ToolsInitCount[i], 1) << ToolTypeName(t);
    EXPECT_EQ(m.ToolUnlockedAt(2, m.ToolsUnlockLevel[i]), std::nullopt) << "only chapter 1 unlocks tools";
  }
  EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0) << Problems();
}

TEST_F(LevelModelTest, OwnTableIsReadOnceAtCreationAndBadEntriesAreDropped) {
  // The level list has a zero and an empty entry, and neither may become a chapter: 20,0,,30
  // leaves {20, 30}. The unlock list is one entry short for three tools, so the last one is filled
  // with 0.
  UseGlobalTable(nlohmann::json::parse(R"([{
    "key": 1, "levels": "20,0,,30", "tools_unlock_level": "3,3", "tools_init_count": "4,5,6"
  }])"));
  LevelModel& m = Model();
  EXPECT_EQ(m.LevelArr, (std::vector<int>{20, 30}));
  EXPECT_EQ(Log().Count("names a chapter of 0 levels"), 1) << Problems();
  EXPECT_EQ(Log().Count("GlobalCfg.tools_unlock_level holds 2 entries"), 1) << Problems();
  EXPECT_EQ(m.ToolsUnlockLevel, (std::array<int, 3>{3, 3, 0}));
  EXPECT_EQ(m.ToolsInitCount, (std::array<int, 3>{4, 5, 6}));
  // Two tools on one level: the first in tool order wins; a tool with no level never unlocks.
  EXPECT_EQ(m.ToolUnlockedAt(1, 3), ToolType::Undo);
  // Starting at 0 matters: the third tool's unlock level is 0, and asking for level 0 must not
  // match it.
  for (int level = 0; level <= 20; ++level) {
    if (level == 3) continue;
    EXPECT_EQ(m.ToolUnlockedAt(1, level), std::nullopt) << level;
  }
  // The second chapter of the table follows the first.
  int c = 1, l = 20;
  // Both arguments are read and overwritten in place. 1-20 is the last level of a 20-level
  // chapter, so the step lands on 2-1.
  m.GoNextLevel(c, l);
  EXPECT_EQ(std::make_pair(c, l), std::make_pair(2, 1));
  // Three stars for each of the 30 levels.
  EXPECT_EQ(m.GetMaxStarsCount(2), 90);
}

TEST_F(LevelModelTest, MissingTableLeavesNoChaptersAndNothingBreaks) {
  // The only row has key 2, so the lookup by GlobalCfg::kRowId finds nothing and its "10" must not
  // turn into a chapter.
  UseGlobalTable(nlohmann::json::parse(R"([{"key": 2, "levels": "10"}])"));
  LevelModel& m = Model();
  EXPECT_EQ(m.ChapterCount(), 0);
  EXPECT_GE(Log().Count("GlobalCfg.levels gives no chapter"), 1) << Problems();
  int c = 1, l = 1;
  m.GoNextLevel(c, l);
  // With no chapter to step through, the position is left as it was, and the latest level reads as
  // 1-1.
  EXPECT_EQ(std::make_pair(c, l), std::make_pair(1, 1));
  EXPECT_EQ(m.LatestChapter(), 1);
  EXPECT_EQ(m.LatestLevel(), 1);
  EXPECT_EQ(m.GetTotalPlayedLevelCount(), 0);
  EXPECT_EQ(m.GetStarsCount(1), 0);
  EXPECT_EQ(m.ToolUnlockedAt(1, 0), std::nullopt);
  // GlobalCfg() returns a reference, so it must still have an empty row to give when the table has
  // none.
  EXPECT_EQ(m.GlobalCfg().levelArr.size(), 0u);
}

TEST_F(LevelModelTest, LevelsAreNumberedAcrossChapters) {
  LevelModel& m = TwoChapters();
  EXPECT_EQ(m.GetCurrentTotalLevelCount(1, 7), 7);
  // The 30 levels of chapter 1 come first: 30 + 1 = 31.
  EXPECT_EQ(m.GetCurrentTotalLevelCount(2, 1), 31);
  EXPECT_EQ(m.GetCurrentTotalLevelCount(2, 5), 35);
  EXPECT_EQ(m.GetTotalPlayedLevelCount(), 0) << "a fresh player has won nothing";
  m.SetLatestChapter(2);
  m.SetLatestLevel(1);
  // The latest level counts as not yet won, so the total is its number less one: 2-1 is number 31
  // and gives 30. For the same reason 2-40, number 70, gives 69 below.
  EXPECT_EQ(m.GetTotalPlayedLevelCount(), 30);
  m.SetLatestLevel(40);
  EXPECT_EQ(m.GetTotalPlayedLevelCount(), 69);
}

TEST_F(LevelModelTest, GoNextLevelStepsThroughChaptersAndWraps) {
  LevelModel& m = TwoChapters();
  const std::tuple<int, int, int, int> cases[] = {
      {1, 1, 1, 2}, {1, 29, 1, 30}, {1, 30, 2, 1}, {2, 39, 2, 40}, {2, 40, 1, 1},
  };
  for (auto [c, l, wantC, wantL] : cases) {
    // GoNextLevel overwrites its arguments, so it works on copies and the failure message can
    // still name the starting level.
    int chapter = c, level = l;
    m.GoNextLevel(chapter, level);
    EXPECT_EQ(std::make_pair(chapter, level), std::make_pair(wantC, wantL)) << "from " << c << "-" << l;
  }
}

TEST_F(LevelModelTest, WinningTheLatestLevelMovesItOnAndAnnouncesOnce) {
  LevelModel& m = TwoChapters();
  std::vector<std::string> heard;
  testing::RecordingView view("v", &heard);
  GameModel::Instance().RegisterDataUpdate(&view);
  Model().RegisterDataUpdate(&view);  // the level model's own list is not the hub: no double delivery

  EXPECT_EQ(m.NextPlayChapter(), 1);
  EXPECT_EQ(m.NextPlayLevel(), 1);
  m.AdvanceAfterWin(1, 1);
  EXPECT_EQ(std::make_pair(m.LatestChapter(), m.LatestLevel()), std::make_pair(1, 2));
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(1, 2));
  // RecordingView writes its name and the numeric notice code, so this pins the value 8 as well as
  // a single delivery, although the view is registered in two places.
  EXPECT_EQ(heard, (std::vector<std::string>{"v:8"}));

  // Across the chapter end, and stored.
  m.SetLatestLevel(30);
  m.AdvanceAfterWin(1, 30);
  // Reading through PlayerPrefsMgr checks that both halves of the step from 1-30 to 2-1 went past
  // the model into the preferences.
  EXPECT_EQ(PlayerPrefsMgr::Instance().LatestChapter(), 2);
  EXPECT_EQ(PlayerPrefsMgr::Instance().LatestLevel(), 1);
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(2, 1));
}

TEST_F(LevelModelTest, ReplayingAnOlderLevelKeepsTheLatestOne) {
  LevelModel& m = TwoChapters();
  m.SetLatestChapter(2);
  m.SetLatestLevel(12);
  m.AdvanceAfterWin(1, 30);
  EXPECT_EQ(std::make_pair(m.LatestChapter(), m.LatestLevel()), std::make_pair(2, 12));
  // The next level to play follows the level just won, 1-30, even when the latest level is further
  // on and stays put.
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(2, 1));
  m.AdvanceAfterWin(2, 3);
  EXPECT_EQ(std::make_pair(m.LatestChapter(), m.LatestLevel()), std::make_pair(2, 12));
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(2, 4));
}

TEST_F(LevelModelTest, AKillBetweenChapterAndLevelWritesLeavesNeitherHalf) {
  // The second of the two writes fails, as if the process died between them: the chapter
  // of 1-30's successor must not land on its own (2-30 would count chapter 2 as done).
  const std::string path = (FreshTestDir("latest-pair") / "prefs.db").string();
  // A store on disk replaces the memory one, so that a second connection can add triggers to it
  // and a reopened store can show what was really kept.
  CommonPrefsMgr::SetDeviceStore(store::SqliteStore::Open(path));
  LevelModel& m = TwoChapters();
  // The starting pair must be written before the triggers exist, since they would reject the level
  // as well.
  m.SetLatestChapter(1);
  m.SetLatestLevel(30);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Settings are stored under hashed names, so the trigger has to match the hash and not the
    // plain key.
    const std::string level = CommonPrefsMgr::GetHash("_last_level");
    // Covering both insert and update makes the level write fail whichever statement the store
    // uses, while the chapter write on its own would still succeed.
    const std::string sql = "CREATE TRIGGER die_i BEFORE INSERT ON settings WHEN NEW.name = '" + level +
                            "' BEGIN SELECT RAISE(ABORT, 'killed'); END;"
                            "CREATE TRIGGER die_u BEFORE UPDATE ON settings WHEN NEW.name = '" + level +
                            "' BEGIN SELECT RAISE(ABORT, 'killed'); END;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The triggers are part of the database file, so they stay in force after this connection
    // closes.
    sqlite3_close(db);
  }
  // Empties the queue of earlier notices, so that the next one taken belongs to the failed win.
  while (CommonPrefsMgr::TakePlayerNotice()) {
  }
  m.AdvanceAfterWin(1, 30);
  auto notice = CommonPrefsMgr::TakePlayerNotice();
  ASSERT_TRUE(notice) << "the player is told that progress cannot be saved";
  EXPECT_EQ(notice->key, CommonPrefsMgr::kProgressNotSavedKey);

  // Reopening the file checks what was stored there: still 1-30, with neither the new chapter nor
  // the new level.
  CommonPrefsMgr::SetDeviceStore(store::SqliteStore::Open(path));
  EXPECT_EQ(PlayerPrefsMgr::Instance().LatestChapter(), 1);
  EXPECT_EQ(PlayerPrefsMgr::Instance().LatestLevel(), 30);

  // A second failure in the same run is not repeated to the player.
  m.AdvanceAfterWin(1, 30);
  // The triggers are still in the file, so both of these wins fail to save.
  m.AdvanceAfterWin(1, 30);
  int told = 0;
  while (auto n = CommonPrefsMgr::TakePlayerNotice()) told += n->key == CommonPrefsMgr::kProgressNotSavedKey;
  // One and not zero, although a notice was already taken above: setting the new store starts the
  // once-only rule afresh.
  EXPECT_EQ(told, 1);
}

TEST_F(LevelModelTest, AStaleCachedLatestLevelNeverMovesStoredProgressBack) {
  LevelModel& m = TwoChapters();
  m.SetLatestChapter(1);
  m.SetLatestLevel(11);
  // This read also fills the cache that the next step makes stale.
  ASSERT_EQ(m.LatestLevel(), 11);  // cached in this copy
  // Another copy on the same store has since won up to 1-14.
  CommonPrefsMgr& prefs = CommonPrefsMgr::Instance();
  // Writing straight to the store goes round the cached value. The name must be hashed and the
  // value encrypted, because that is the form the preferences read back.
  store_->Set(CommonPrefsMgr::GetHash("_last_level"), prefs.Encrypt("14"));
  // Going by the cached 11 alone, this win would store 12 over 14.
  m.AdvanceAfterWin(1, 11);
  EXPECT_EQ(*prefs.Decrypt(*store_->Get(CommonPrefsMgr::GetHash("_last_level"))), "14");
  EXPECT_EQ(std::make_pair(m.LatestChapter(), m.LatestLevel()), std::make_pair(1, 14));
  // Progress still moves forward from there.
  m.AdvanceAfterWin(1, 14);
  EXPECT_EQ(std::make_pair(m.LatestChapter(), m.LatestLevel()), std::make_pair(1, 15));
}

TEST_F(LevelModelTest, WinningTheVeryLastLevelLeavesTheLatestLevelOnIt) {
  LevelModel& m = TwoChapters();
  m.SetLatestChapter(2);
  m.SetLatestLevel(40);
  std::vector<std::string> heard;
  testing::RecordingView view("v", &heard);
  // Registering after the setup keeps any notice from the two setters out of the list.
  GameModel::Instance().RegisterDataUpdate(&view);
  m.AdvanceAfterWin(2, 40);
  // The level after 2-40 wraps to 1-1, which lies behind the latest one, so progress stays while
  // the next level to play does wrap.
  EXPECT_EQ(std::make_pair(m.LatestChapter(), m.LatestLevel()), std::make_pair(2, 40));
  EXPECT_EQ(PlayerPrefsMgr::Instance().LatestLevel(), 40);
  EXPECT_TRUE(heard.empty()) << "nothing was written, so nothing is announced";
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(1, 1));
}

TEST_F(LevelModelTest, NextPlayFollowsTheLatestLevelUntilSet) {
  LevelModel& m = TwoChapters();
  m.SetLatestChapter(2);
  m.SetLatestLevel(7);
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(2, 7));
  m.SetNextPlayChapter(1);
  m.SetNextPlayLevel(3);
  // Once set, the next level to play no longer follows the latest one, so moving that to 2-8 must
  // not change 1-3.
  m.SetLatestLevel(8);
  EXPECT_EQ(std::make_pair(m.NextPlayChapter(), m.NextPlayLevel()), std::make_pair(1, 3));
  // Not stored: a new run starts from the latest level again.
  SingletonRegistry::ResetAll();
  CommonPrefsMgr::SetDeviceStore(store_);
  LevelModel::Instance().LevelArr = {30, 40};
  EXPECT_EQ(std::make_pair(LevelModel::Instance().NextPlayChapter(), LevelModel::Instance().NextPlayLevel()),
            std::make_pair(2, 8));
}

TEST_F(LevelModelTest, ChestTypesFollowTheLevelNumberTheCashSwitchAndOpening) {
  LevelModel& m = TwoChapters();
  bool cash = false;
  // The hook reads the local by reference, so changing cash switches the answer without installing
  // a new hook.
  testing::Faked<testing::FakeRewards>().canRewardCash = [&cash] { return cash; };
  struct Case {
    int level;
    RewardType withCash, withoutCash;
  };
  // Levels divisible by 10 carry cash, or coins when cash is off; the other multiples of 5 carry
  // coins either way; 1 and 7 carry nothing.
  const Case cases[] = {
      {7, RewardType::None, RewardType::None},  {5, RewardType::Coin, RewardType::Coin},
      {10, RewardType::Cash, RewardType::Coin}, {20, RewardType::Cash, RewardType::Coin},
      {25, RewardType::Coin, RewardType::Coin}, {30, RewardType::Cash, RewardType::Coin},
      {1, RewardType::None, RewardType::None},
  };
  for (const Case& c : cases) {
    cash = true;
    EXPECT_EQ(m.GetChestType(2, c.level), c.withCash) << "2-" << c.level << " with cash";
    cash = false;
    EXPECT_EQ(m.GetChestType(2, c.level), c.withoutCash) << "2-" << c.level << " without cash";
  }
  // An opened chest is gone for good, in that chapter only.
  cash = true;
  // GetChest marks the chest as opened under a key made of chapter and level, which is why 1-20
  // still has its chest.
  m.GetChest(2, 20);
  m.GetChest(2, 25);
  EXPECT_EQ(m.GetChestType(2, 20), RewardType::None);
  EXPECT_EQ(m.GetChestType(2, 25), RewardType::None);
  EXPECT_EQ(m.GetChestType(1, 20), RewardType::Cash);
  EXPECT_TRUE(Store().GetBool("_has_get_chest_2_20"));
}

// Level 10 would carry cash with the switch on, so coins here show which way the fallback goes.
TEST_F(LevelModelTest, ChestsCarryCoinsWhileTheCashFeaturesAreOff) {
  // No hook installed: the documented fallback has cash payments off.
  EXPECT_EQ(TwoChapters().GetChestType(1, 10), RewardType::Coin);
}

TEST_F(LevelModelTest, StarsCountOnlyStartedLevels) {
  LevelModel& m = TwoChapters();
  // -1 means never started, which differs from a started level with 0 stars.
  EXPECT_EQ(m.GetStars(1, 1), -1);
  EXPECT_EQ(m.GetStarsCount(1), 0);
  m.SetStars(1, 1, 3);
  m.SetStars(1, 2, 0);
  m.SetStars(1, 30, 2);
  m.SetStars(2, 1, 1);
  EXPECT_EQ(m.GetStars(1, 2), 0);
  EXPECT_EQ(m.GetStars(1, 3), -1);
  // 3 + 0 + 2. The 27 levels that were never started read as -1 and must not be added in.
  EXPECT_EQ(m.GetStarsCount(1), 5);
  EXPECT_EQ(m.GetStarsCount(2), 1);
  EXPECT_EQ(m.GetStarsCount(3), 0);
  EXPECT_EQ(m.GetMaxStarsCount(1), 90);
  EXPECT_EQ(m.GetMaxStarsCount(2), 120);
  EXPECT_EQ(m.GetMaxStarsCount(3), 0);
  // The default of -7 cannot be mistaken for a real star value, so a missing key would show up.
  EXPECT_EQ(Store().GetInt("_get_starts_1_30", -7), 2);

  // This value is kept as given, even above the three stars a level can hold.
  m.SetCurrentStars(4);
  EXPECT_EQ(m.CurrentStars(), 4);
  EXPECT_EQ(Store().GetInt("_current_stars"), 4);
}

TEST_F(LevelModelTest, TamperedProgressReadsAsTheNearestRealValue) {
  LevelModel& m = TwoChapters();
  // Written directly, because SetStars would limit the value before storing it.
  Store().SetInt("_get_starts_1_4", 9);
  Store().SetInt("_get_starts_1_5", -6);
  EXPECT_EQ(m.GetStars(1, 4), 3);
  EXPECT_EQ(m.GetStars(1, 5), -1);
  // The 9 counts as 3 and the -6 as a level never started, which adds nothing.
  EXPECT_EQ(m.GetStarsCount(1), 3);
  EXPECT_GE(Log().Count("out of range"), 2) << Problems();

  m.SetStars(1, 6, 5);
  EXPECT_EQ(m.GetStars(1, 6), 3);
  EXPECT_EQ(Log().Count("LevelModel.SetStars: 5 stars"), 1) << Problems();

  Store().SetInt("_last_chapter", 9);
  Store().SetInt("_last_level", 77);
  EXPECT_EQ(m.LatestChapter(), 2);
  // The level is limited by the chapter after that has itself been corrected: 9 becomes 2, whose
  // last level is 40, so the total is 30 + 40 - 1 = 69.
  EXPECT_EQ(m.LatestLevel(), 40);
  EXPECT_EQ(m.GetTotalPlayedLevelCount(), 69);
  Store().SetInt("_last_chapter", 0);
  Store().SetInt("_last_level", -3);
  EXPECT_EQ(m.LatestChapter(), 1);
  EXPECT_EQ(m.LatestLevel(), 1);
  // Each bad value is reported once, even though the total played count is worked out from the
  // same two values.
  EXPECT_EQ(Log().Count("stored latest chapter 9"), 1) << Problems();
  EXPECT_EQ(Log().Count("stored latest level 77"), 1) << Problems();
}

}  // namespace
}  // namespace tt
