// The global configuration: how its lists are read, and the shipped row 1 against the
// tutorial and the shipped levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ContentFixture.h"
#include "common/config/ConfigMgr.h"
#include "common/config/GlobalCfg.h"
#include "support/Paths.h"

namespace tt {
namespace {

// Checks the parsing of GlobalCfg on rows made up in the test, and the consistency of the real row
// with other content. ReadRow needs no table file: it wraps the JSON in a ConfigRow, calls Read
// for the members and then OnComplete, and the lists are looked at only after both. The remaining
// tests fetch the row through ConfigMgr and hold it against fixed limits, the levels where tools
// are taught and the chapter folders.
GlobalCfg ReadRow(const nlohmann::json& row) {
  GlobalCfg cfg;
  ConfigRow r(row, GlobalCfg::TableName, 0);
  cfg.Read(r);
  cfg.OnComplete();
  return cfg;
}

class GlobalTableTest : public testing::ContentFixture {
 protected:
  // Null when the row did not load, so each test asserts on it before use.
  const GlobalCfg* Row() { return ConfigMgr::Instance().GetConfig<GlobalCfg>(GlobalCfg::kRowId); }
};

TEST_F(GlobalTableTest, ListsDropEmptyPiecesAndLogBadOnes) {
  GlobalCfg cfg = ReadRow(nlohmann::json::parse(R"({
    "key": 1, "levels": "20,20,,30", "tools_unlock_level": " 2, x ,4", "tools_init_count": "",
    "noAdsPropTimesInDay": 2, "live_cd": 120
  })"));
  EXPECT_EQ(cfg.levelArr, (std::vector<int>{20, 20, 30}));
  EXPECT_EQ(cfg.toolsUnlockLevel, (std::vector<int>{2, 4}));
  EXPECT_TRUE(cfg.toolsInitCount.empty());
  // The x is the one bad piece in " 2, x ,4"; the spaces around the 2 are trimmed and log nothing.
  EXPECT_EQ(Log().Count("GlobalCfg.tools_unlock_level"), 1) << Problems();
  EXPECT_EQ(cfg.NoAdsPropTimesInDay(), 2);
  EXPECT_EQ(cfg.live_cd, 120);
  EXPECT_EQ(cfg.item_max, 10);  // absent members keep their defaults

  // A list written as a JSON array is not the table's format: logged, nothing parsed.
  Log().Clear();
  GlobalCfg arr = ReadRow(nlohmann::json::parse(R"({"key": 1, "levels": [25, 25]})"));
  EXPECT_TRUE(arr.levelArr.empty());
  EXPECT_EQ(Log().Count("\"levels\" is not a text"), 1) << Problems();
}

TEST_F(GlobalTableTest, RowOneHoldsSaneTuning) {
  const GlobalCfg* g = Row();
  ASSERT_NE(g, nullptr) << Problems();
  EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0) << Problems();

  ASSERT_FALSE(g->levelArr.empty());
  for (int n : g->levelArr) EXPECT_GE(n, 1) << g->levels;
  // Both lists hold one number per tool, found by the tool's index.
  ASSERT_EQ(g->toolsUnlockLevel.size(), 3u) << g->tools_unlock_level;
  ASSERT_EQ(g->toolsInitCount.size(), 3u) << g->tools_init_count;
  for (int n : g->toolsInitCount) EXPECT_GE(n, 1) << "a tool would unlock empty";

  EXPECT_GE(g->noAdsPropTimesInDay, 0);
  EXPECT_GE(g->item_max, 0);
  EXPECT_GE(g->live_init, 1);
  EXPECT_GE(g->live_full, 1);
  EXPECT_GE(g->live_times, 0);
  EXPECT_GT(g->live_cd, 0);
  EXPECT_GT(g->balance_max, 0);
  EXPECT_GE(g->interstitial_level_1, 1);
  EXPECT_LE(g->interstitial_level_1, g->interstitial_level_2);
  EXPECT_GE(g->rate_level_1, 1);
  // The two rating levels must differ, while the interstitial levels above may be equal.
  EXPECT_LT(g->rate_level_1, g->rate_level_2);
}

TEST_F(GlobalTableTest, EachToolUnlocksAtTheTutorialLevelThatTeachesIt) {
  // The tutorial teaches Undo, Reset and Match in chapter 1, levels 2, 3 and 4, with the
  // tool's button lifted above the mask; a tool still locked there cannot be tapped.
  constexpr int kTaughtAt[3] = {2, 3, 4};
  const GlobalCfg* g = Row();
  ASSERT_NE(g, nullptr) << Problems();
  ASSERT_EQ(g->toolsUnlockLevel.size(), 3u);
  ASSERT_FALSE(g->levelArr.empty());
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(g->toolsUnlockLevel[t], kTaughtAt[t]) << "tool " << t;
    // The tools are taught in chapter 1, whose level count is levelArr[0]; a later unlock would
    // miss the lesson.
    EXPECT_LE(g->toolsUnlockLevel[t], g->levelArr[0]) << "tool " << t << " unlocks beyond chapter 1";
  }
  // Only the first tool matching a level unlocks there.
  EXPECT_EQ(std::set<int>(g->toolsUnlockLevel.begin(), g->toolsUnlockLevel.end()).size(), 3u);
}

TEST_F(GlobalTableTest, LevelCountsMatchTheShippedChapters) {
  namespace fs = std::filesystem;
  // Read from the source tree, unlike the row, which comes from the build's assets folder.
  const fs::path levels = fs::path(::tt::testing::SourceDir()) / "assets" / "Levels";
  int chapters = 0;
  if (fs::is_directory(levels))
    for (const auto& e : fs::directory_iterator(levels))
      if (e.is_directory() && e.path().filename().string().rfind("Chapter_", 0) == 0) ++chapters;
  // A missing folder also leaves the count at 0, so the test skips instead of failing.
  if (chapters == 0) GTEST_SKIP() << "no chapters under " << levels << " yet";

  const GlobalCfg* g = Row();
  ASSERT_NE(g, nullptr) << Problems();
  ASSERT_EQ(static_cast<int>(g->levelArr.size()), chapters) << "levels = \"" << g->levels << "\"";
  for (int c = 1; c <= chapters; ++c) {
    const fs::path dir = levels / ("Chapter_" + std::to_string(c));
    // The number of folders already equals the list's length, so finding each of 1 to N here also
    // rules out gaps in the numbering.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const int count = g->levelArr[c - 1];
    for (int l = 1; l <= count; ++l)
      EXPECT_TRUE(fs::exists(dir / ("Level_" + std::to_string(l) + ".json"))) << "chapter " << c << " level " << l;
    // With a count of 20, Level_1 to Level_20 must exist and Level_21 must not, so a next level
    // added without raising the count is caught.
    EXPECT_FALSE(fs::exists(dir / ("Level_" + std::to_string(count + 1) + ".json")))
        << "chapter " << c << " ships more than " << count << " levels";
  }
}

}  // namespace
}  // namespace tt
