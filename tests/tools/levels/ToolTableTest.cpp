/*
 * Checks how a tool table is parsed from JSON text, found on disk, loaded from a file and asked
 * for the tool counts at a chapter and level. The tests driven by rows build their JSON with Table
 * and compare through Held, so a row shows just the lists, the place asked for and the result. The
 * fixture tests build a small folder tree and go from FindGlobalTable to LoadToolTable and then
 * At. One test does the same on the table in the source tree, so it needs the folder SourceDir
 * names.
 */
#include "tools/levels/ToolTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include "support/Paths.h"

namespace tt::levels {
namespace {

namespace fs = std::filesystem;

// Counts differ per tool, so a tool order mix-up shows.
std::string Table(const std::string& levels, const std::string& unlock, const std::string& init) {
  // The row with key 2 comes first as a decoy: a parser that took the first row instead of looking
  // for key 1 would report counts of 9. The arguments are pasted in without escaping, so a quote
  // or backslash in them would break the JSON.
  return R"([{"key": 2, "levels": "1", "tools_unlock_level": "1,1,1", "tools_init_count": "9,9,9"},
             {"key": 1, "levels": ")" +
         levels + R"(", "tools_unlock_level": ")" + unlock + R"(", "tools_init_count": ")" + init +
         R"(", "live_init": 15}])";
}

// The tuple follows the order of the text lists, so "1,2,3" in the table reads as {1, 2, 3} here.
std::tuple<int, int, int> Held(const ToolCounts& c) { return {c.undo, c.reset, c.match}; }

TEST(ToolTable, CountsFollowChapterOnesUnlockLevels) {
  struct Case {
    const char* table;  // levels | unlock | init
    std::string levels, unlock, init;
    int chapter, level;
    std::tuple<int, int, int> held;
  };
  // In the sparse row, "0,,3,25" loses its 0 and its empty item, so chapter 1 has 3 levels. The
  // unlock list reads as 2, 3, 4, and the 4 lies past level 3, so Match is still 0 at 2-1. Place
  // 0-0 gives whatever chapter 1 unlocks by its end.
  const Case cases[] = {
      // The tools unlock one by one on chapter 1 and stay for the rest of the game.
      {"usual", "25,25,25", "2,3,4", "1,2,3", 1, 1, {0, 0, 0}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 1, 2, {1, 0, 0}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 1, 3, {1, 2, 0}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 1, 4, {1, 2, 3}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 1, 25, {1, 2, 3}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 2, 1, {1, 2, 3}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 3, 17, {1, 2, 3}},
      {"usual", "25,25,25", "2,3,4", "1,2,3", 0, 0, {1, 2, 3}},  // not a shipped level
      // Later chapters unlock nothing: level 2 of chapter 2 is not level 2 of chapter 1.
      {"out of order", "25,25", "4,2,3", "1,2,3", 1, 2, {0, 2, 0}},
      {"out of order", "25,25", "4,2,3", "1,2,3", 1, 3, {0, 2, 3}},
      {"out of order", "25,25", "4,2,3", "1,2,3", 1, 4, {1, 2, 3}},
      // Only the first tool naming a level unlocks there; the other never does.
      {"shared level", "25,25", "2,2,5", "1,2,3", 1, 2, {1, 0, 0}},
      {"shared level", "25,25", "2,2,5", "1,2,3", 1, 25, {1, 0, 3}},
      {"shared level", "25,25", "2,2,5", "1,2,3", 2, 1, {1, 0, 3}},
      {"shared level", "25,25", "2,2,5", "1,2,3", 0, 0, {1, 0, 3}},
      // Unlock levels chapter 1 never reaches.
      {"beyond chapter 1", "3,25", "2,3,4", "1,2,3", 2, 1, {1, 2, 0}},
      {"beyond chapter 1", "3,25", "2,3,4", "1,2,3", 0, 0, {1, 2, 0}},
      {"level 0", "25", "0,-1,1", "1,2,3", 1, 25, {0, 0, 3}},
      // Chapters without levels are dropped (so the 3 is chapter 1), empty items too.
      {"sparse lists", "0,,3,25", " 2, ,3,,4 ", "1,,2,3", 2, 1, {1, 2, 0}},
      // A count of 0 unlocks the tool empty-handed.
      {"zero count", "25", "1,2,3", "0,2,3", 1, 2, {0, 2, 0}},
      // The chapter 1 level beyond its end that a hand-made file may claim.
      {"past the end", "25", "2,3,4", "1,2,3", 1, 40, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ToolTable t;
    std::string error;
    // The assertion ends the test, since counts from a table that did not parse would mean
    // nothing. The comparison below merely records a failure and lets the later rows run.
    ASSERT_TRUE(ParseToolTable(Table(c.levels, c.unlock, c.init), t, error)) << c.table << ": " << error;
    EXPECT_EQ(Held(t.At(c.chapter, c.level)), c.held) << c.table << " at " << c.chapter << "-" << c.level;
  }
}

TEST(ToolTable, MalformedTablesAreRefusedWithAReason) {
  const std::string good = Table("25", "2,3,4", "2,2,2");
  struct Case {
    std::string text;
    // A part of the expected message, not the whole, so the wording around it may change.
    const char* says;
  };
  // Many rows spoil one thing in an otherwise valid table, so the refusal can be tied to it.
  // "0,-3" is made of integers but leaves no chapter once those without levels are dropped.
  // 99999999999 is all digits yet does not fit a 32-bit int. A negative count is refused, while a
  // negative unlock level is accepted, as the "level 0" row of the test above shows.
  const Case cases[] = {
      {"", "not JSON"},
      {"[{\"key\": 1, ", "not JSON"},
      {"{\"key\": 1}", "array of rows"},
      {"[]", "no row with \"key\" 1"},
      {"[1, \"a\", null]", "no row with \"key\" 1"},
      {R"([{"key": 3, "levels": "25", "tools_unlock_level": "2,3,4", "tools_init_count": "2,2,2"}])", "\"key\" 1"},
      {R"([{"key": 1, "levels": "25", "tools_init_count": "2,2,2"}])", "no \"tools_unlock_level\""},
      {R"([{"key": 1, "levels": "25", "tools_unlock_level": "2,3,4", "tools_init_count": null}])",
       "no \"tools_init_count\""},
      {R"([{"key": 1, "tools_unlock_level": "2,3,4", "tools_init_count": "2,2,2"}])", "no \"levels\""},
      {R"([{"key": 1, "levels": "25", "tools_unlock_level": [2, 3, 4], "tools_init_count": "2,2,2"}])",
       "\"tools_unlock_level\" is not a text list"},
      {R"([{"key": 1, "levels": "25", "tools_unlock_level": "2,3,4", "tools_init_count": 2}])",
       "\"tools_init_count\" is not a text list"},
      {Table("25", "2,x,4", "2,2,2"), "\"x\" is not an integer"},
      {Table("25", "2,3,4", "2,2,2.5"), "\"2.5\" is not an integer"},
      {Table("25", "2,3,99999999999", "2,2,2"), "\"99999999999\" is not an integer"},
      {Table("25", "2,3", "2,2,2"), "\"tools_unlock_level\" holds 2 entries"},
      {Table("25", "2,3,4", "2,2,2,2"), "\"tools_init_count\" holds 4 entries"},
      {Table("25", "2,3,4", ""), "\"tools_init_count\" holds 0 entries"},
      {Table("25", "2,3,4", "2,-1,2"), "Reset the negative count -1"},
      {Table("", "2,3,4", "2,2,2"), "\"levels\" gives no chapter"},
      {Table("0,-3", "2,3,4", "2,2,2"), "\"levels\" gives no chapter"},
      {Table("25,y", "2,3,4", "2,2,2"), "\"y\" is not an integer"},
  };
  for (const Case& c : cases) {
    ToolTable t;
    // A marker that none of the rows contains, so a parser that writes counts before it has
    // checked everything is caught below.
    t.ToolsInitCount = {7, 7, 7};
    std::string error;
    EXPECT_FALSE(ParseToolTable(c.text, t, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << error;
    // The reason must stay on one line, even when the input is cut short.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(t.ToolsInitCount, (std::array<int, 3>{7, 7, 7})) << "a refused table leaves the old one: " << c.text;
  }
  // The unspoiled table has to parse, or the refusals above could all stem from a fault in Table
  // itself.
  ToolTable t;
  std::string error;
  EXPECT_TRUE(ParseToolTable(good, t, error)) << error;
}

// Gives each test its own tree with a table in assets/Data, level folders in assets/Levels and a
// folder without a table. The level files named in the tests are not created, so the search has to
// work from the path alone.
class ToolTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs going on at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("tt_levels_tooltable_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that ended before TearDown may have left a folder of this
    // name.
    fs::remove_all(root_);
    fs::create_directories(root_ / "assets/Data");
    fs::create_directories(root_ / "assets/Levels/Chapter_2");
    fs::create_directories(root_ / "elsewhere");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test reads it.
    std::ofstream(root_ / "assets/Data/GlobalCfg.json") << Table("25", "2,3,4", "1,2,3");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(ToolTableFiles, TheTableIsFoundBesideTheLevels) {
  const std::string table = (root_ / "assets/Data/GlobalCfg.json").string();
  // The search must cope with a trailing slash, a file name, a parent folder and a ".." step, and
  // return the same plain path for them all.
  for (const fs::path& from : {root_ / "assets/Levels", root_ / "assets/Levels/", root_ / "assets/Levels/Chapter_2",
                               root_ / "assets/Levels/Chapter_2/Level_9.json", root_ / "assets",
                               root_ / "assets/Levels/Chapter_2/../Chapter_2/Level_1.json"})
    EXPECT_EQ(FindGlobalTable(from.string()), table) << from;
  // An empty string means that no table was found. The folder assets is a sibling of elsewhere, so
  // the search must not wander into it.
  EXPECT_EQ(FindGlobalTable((root_ / "elsewhere/Level_1.json").string()), "");
  EXPECT_EQ(FindGlobalTable((root_ / "elsewhere").string()), "");

  ToolTable t;
  std::string error;
  ASSERT_TRUE(LoadToolTable(FindGlobalTable((root_ / "assets/Levels").string()), t, error)) << error;
  // With unlock levels 2, 3 and 4, level 3 has Undo and Reset but not yet Match.
  EXPECT_EQ(Held(t.At(1, 3)), std::make_tuple(1, 2, 0));
}

TEST_F(ToolTableFiles, MissingOrBrokenFilesNameThemselves) {
  ToolTable t;
  std::string error;
  const std::string missing = (root_ / "elsewhere/GlobalCfg.json").string();
  EXPECT_FALSE(LoadToolTable(missing, t, error));
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // message begins with the path.
  EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
  EXPECT_FALSE(LoadToolTable((root_ / "elsewhere").string(), t, error)) << "a folder is no table";
  const fs::path broken = root_ / "elsewhere/Broken.json";
  // The row and the array are left open, so the file can be read but not parsed.
  std::ofstream(broken) << "[{\"key\": 1, \"levels\": \"25\"";
  EXPECT_FALSE(LoadToolTable(broken.string(), t, error));
  EXPECT_EQ(error.rfind(broken.string() + ": not JSON", 0), 0u) << error;
}

// The table the game ships sits beside the shipped levels, and 1-1 has no tools.
TEST(ToolTable, TheShippedTableLoads) {
  std::string path = FindGlobalTable(std::string(::tt::testing::SourceDir()) + "/assets/Levels");
  // Comparing as paths ignores doubled separators. The assertion stops the test before an empty or
  // wrong path is loaded.
  ASSERT_EQ(fs::path(path), fs::path(::tt::testing::SourceDir()) / "assets/Data/GlobalCfg.json");
  ToolTable t;
  std::string error;
  ASSERT_TRUE(LoadToolTable(path, t, error)) << error;
  EXPECT_EQ(Held(t.At(1, 1)), std::make_tuple(0, 0, 0));
  // Only the sum is checked, so the shipped counts can be rebalanced without touching this test.
  ToolCounts all = t.AllUnlocked();
  EXPECT_GT(all.undo + all.reset + all.match, 0) << "no tool ever unlocks";
}

// Tools with a count of 0 are left out of the text, and the rest keep the order Undo, Reset,
// Match.
TEST(ToolTable, CountsInWords) {
  EXPECT_EQ(ToolCountsText({}), "no tools");
  EXPECT_EQ(ToolCountsText({2, 0, 0}), "2 Undo");
  EXPECT_EQ(ToolCountsText({0, 1, 3}), "1 Reset, 3 Match");
  EXPECT_EQ(ToolCountsText({2, 2, 2}), "2 Undo, 2 Reset, 2 Match");
}

}  // namespace
}  // namespace tt::levels
