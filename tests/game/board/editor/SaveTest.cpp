// Saving: what is refused (and that nothing is written then), what a saved file holds,
// and that it is a level the game's loader accepts.
#include "EditorFixture.h"

#include <filesystem>

namespace tt::testing {
namespace {

// Builds maps through the fixture, fills the save fields and calls SaveLevel, then checks three
// places: the status and log, the fields, and the levels folder. A refused save must leave the
// folder and the map as they were; an accepted one is read back with the game's own loader.
// SaveLevel clears the level field on success, so each further save has to fill it again. Tiles
// are removed by tapping, which hides them but keeps them in the editor's list, so indices stay
// valid while a test removes several.
const std::string kCountError = "总方块数量错误，请控制在3的倍数个";

struct Refusal {
  // Used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  int remove;  // tiles of the 6 x 6 grid to remove first
  const char* chapter;
  const char* level;
  const char* kinds;
  const char* time;
  // The full text, expected unchanged both as the logged error and as the status.
  std::string error;
};

class SaveRefusalTest : public EditorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaveRefusalTest, RefusedWithTheMessageAndNothingWritten) {
  const Refusal& c = GetParam();
  Build({"6"});
  for (int i = 0; i < c.remove; ++i) ed().tiles[static_cast<std::size_t>(i)]->OnClick();
  SetSave(c.chapter, c.level, c.kinds, c.time);
  std::vector<GridPos> before = Positions(0, true);

  EXPECT_FALSE(ed().SaveLevel());
  EXPECT_TRUE(LoggedAt(log::Level::Error, c.error)) << "expected: " << c.error << "\nstatus: " << ed().status();
  EXPECT_EQ(ed().status(), c.error);
  EXPECT_TRUE(LevelsFolderEmpty());
  EXPECT_EQ(Positions(0, true), before);  // the map stays as it is
  EXPECT_EQ(ed().saveLevelInputField->text(), c.level);
}

// The 36 tiles make 12 triples, so 4 kinds fit and 13 do not. Zero tiles is a multiple of 3 but is
// still refused. That row also has more kinds than triples, yet expects the count message, so the
// count has to be checked before the kinds.
INSTANTIATE_TEST_SUITE_P(
    Fields, SaveRefusalTest,
    ::testing::Values(Refusal{"count35", 1, "1", "1", "4", "180", kCountError},
                      Refusal{"count34", 2, "1", "1", "4", "180", kCountError},
                      Refusal{"count0", 36, "1", "1", "4", "180", kCountError},
                      Refusal{"noChapter", 0, "", "1", "4", "180", "请输入正确章节或关卡"},
                      Refusal{"noLevel", 0, "1", "-", "4", "180", "请输入正确章节或关卡"},
                      Refusal{"levelZero", 0, "1", "0", "4", "180", "请输入正确章节或关卡"},
                      Refusal{"noKinds", 0, "1", "1", "", "180", "请输入正确的种类数量: "},
                      Refusal{"dashKinds", 0, "1", "1", "-", "180", "请输入正确的种类数量: -"},
                      Refusal{"zeroKinds", 0, "1", "1", "0", "180", "请输入正确的种类数量: 0"},
                      Refusal{"kindsOverTriples", 0, "1", "1", "13", "180",
                              "请输入正确的种类数量: 13 (36 tiles make 12 triples)"},
                      Refusal{"noTime", 0, "1", "1", "4", "", "请输入正确的最大游戏时间: "},
                      Refusal{"negativeTime", 0, "1", "1", "4", "-5", "请输入正确的最大游戏时间: -5"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(EditorTest, ThirtySixOfThirtySevenSaveWithFiveKinds) {
  Build({"6", "1"});  // 36 + 1
  SetSave("3", "7", "5", "150");
  EXPECT_FALSE(ed().SaveLevel());
  EXPECT_TRUE(LoggedAt(log::Level::Error, kCountError));

  Toggle(1, {8, 8});  // 36 remain
  ASSERT_TRUE(ed().SaveLevel());
  rules::LoadResult r = rules::LoadLevelFile(LevelFile(3, 7));
  ASSERT_TRUE(r.ok()) << r.problems[0].Line();
  // 36 tiles are 12 triples. Shared among 5 kinds that is 2 each with 2 left over, and the first
  // two kinds take the extra ones: 9 + 9 + 6 + 6 + 6.
  EXPECT_EQ(r.asset.Types, (std::vector<int>{9, 9, 6, 6, 6}));
  EXPECT_EQ(r.asset.Count, 36);
  EXPECT_EQ(r.asset.MaxLevelTime, 150);
  ASSERT_EQ(r.asset.Positions.size(), 1u);  // the emptied top layer is not written
  EXPECT_EQ(r.asset.layers[0], Positions(0));
  // A grid of 6 starts at 3 and moves in steps of 2, with y changing fastest. Twelve characters
  // cover the first three entries.
  EXPECT_EQ(r.asset.Positions[0].substr(0, 12), "3,3|3,5|3,7|");
  EXPECT_TRUE(LoggedAt(log::Level::Info,
                       "新增第<color=\"#f00\">3</color>章第<color=\"#f00\">7</color>关成功！该关卡有5种方块"));
  EXPECT_EQ(ed().saveLevelInputField->text(), "");  // ready for the next level
  EXPECT_EQ(ed().saveChapterInputField->text(), "3");
}

TEST_F(EditorTest, SavingAgainReplacesTheFile) {
  Build({"3"});
  SetSave("2", "9", "1");
  ASSERT_TRUE(ed().SaveLevel());
  // The 3 x 3 grid stands at 6, 8 and 10. Removing its y = 6 row leaves 6 tiles, enough for two
  // kinds of 3.
  Toggle(0, {6, 6});
  Toggle(0, {8, 6});
  Toggle(0, {10, 6});
  SetSave("2", "9", "2", "90");
  ASSERT_TRUE(ed().SaveLevel());
  // The message differs from the one for a new level because the file was already there.
  EXPECT_TRUE(LoggedAt(log::Level::Info,
                       "保存到第<color=\"#f00\">2</color>章第<color=\"#f00\">9</color>关成功！该关卡有2种方块"));
  rules::LoadResult r = rules::LoadLevelFile(LevelFile(2, 9));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.asset.Count, 6);
  EXPECT_EQ(r.asset.Types, (std::vector<int>{3, 3}));
  EXPECT_EQ(r.asset.MaxLevelTime, 90);
  // No temporary file is left beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(LevelFile(2, 9)).parent_path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(EditorTest, EverySavedShapePassesTheGamesLoader) {
  // Odd and even layers stacked, the widest and the tallest grids, partial layers.
  std::vector<std::vector<std::string>> shapes = {
      {"9", "8", "7", "6", "5", "4"}, {"75", "64", "53"}, {"19", "28", "37"}, {"89", "98"}, {"3", "2", "1"}};
  int level = 1;
  for (auto& s : shapes) {
    SCOPED_TRACE(s[0]);
    Build(s);
    // Remove tiles until the count is a multiple of 3.
    for (std::size_t i = 0; ed().ActivityTilesCount() % 3 != 0; ++i) ed().tiles[i * 5 % ed().tiles.size()]->OnClick();
    // Each kind needs at least one triple, so 12 tiles allow 4 kinds; big maps stop at 12.
    int kinds = std::min(12, ed().ActivityTilesCount() / 3);
    SetSave("1", std::to_string(level), std::to_string(kinds));
    ASSERT_TRUE(ed().SaveLevel()) << ed().status();
    rules::LoadResult r = rules::LoadLevelFile(LevelFile(1, level));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.problems[0].Line());
    EXPECT_EQ(r.asset.Count, ed().ActivityTilesCount());
    EXPECT_EQ(r.asset.KindCount(), kinds);
    ++level;
  }
}

TEST_F(EditorTest, LayersWithAGapAreRefused) {
  Build({"3", "2", "3"});
  for (EditorTile* t : ed().tiles)
    if (t->Layer == 1) t->OnClick();
  // 18 tiles pass the count check and 3 kinds fit their 6 triples, so the empty layer is left as
  // the reason to refuse. The message counts layers from 1, so index 1 is layer 2.
  ASSERT_EQ(ed().ActivityTilesCount(), 18);
  SetSave("1", "1", "3");
  EXPECT_FALSE(ed().SaveLevel());
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 1);
  EXPECT_NE(ed().status().find("layer 2 has no tiles"), std::string::npos) << ed().status();
  EXPECT_TRUE(LevelsFolderEmpty());
}

TEST_F(EditorTest, ATileHiddenByOneTwoLayersUpIsRefused) {
  // Layers 0 and 2 alike; of layer 1 only three tiles stay, so tiles of layer 2 lie on
  // layer-0 tiles that nothing of layer 1 covers.
  Build({"3", "2", "3"});
  // kept grows only for layer 1 tiles, so (7,7), (7,9) and (9,7) stay and (9,9) goes. Then nothing
  // lies between the (10,10) tiles of layers 0 and 2. The total is 9 + 3 + 9 = 21, a multiple of
  // 3.
  int kept = 0;
  for (EditorTile* t : ed().tiles)
    if (t->Layer == 1 && kept++ >= 3) t->OnClick();
  ASSERT_EQ(ed().ActivityTilesCount() % 3, 0);
  SetSave("1", "1", "3");
  EXPECT_FALSE(ed().SaveLevel());
  EXPECT_NE(ed().status().find("hidden overlap"), std::string::npos) << ed().status();
  EXPECT_TRUE(LevelsFolderEmpty());
}

TEST_F(EditorTest, AnInvalidLevelNeverReplacesAGoodFile) {
  const std::string good = R"({"MaxLevelTime": 180, "Types": [3], "Count": 3, "Positions": ["6,6|8,8|10,10|"]})";
  WriteLevel(6, 1, good);
  Build({"7"});
  ed().tiles[0]->OnClick();  // 48 tiles
  SetSave("6", "1", "16");   // 16 kinds of 3: more pictures than a theme has
  // 48 tiles make 16 triples, so 16 kinds pass the check against the triples and a separate limit
  // on kinds has to refuse the level.
  EXPECT_FALSE(ed().SaveLevel());
  EXPECT_NE(ed().status().find("not saved"), std::string::npos) << ed().status();
  EXPECT_NE(ed().status().find("too many kinds"), std::string::npos) << ed().status();
  // The whole text is compared, so even writing the same level again in another layout would fail.
  EXPECT_EQ(file::ReadFile(LevelFile(6, 1)), good);
  EXPECT_EQ(ed().saveLevelInputField->text(), "1");
}

TEST_F(EditorTest, AFolderThatCannotBeWrittenIsReported) {
  // The levels folder is a plain file: nothing below it can be created.
  std::string blocker = (dir_ / "blocker").string();
  ASSERT_TRUE(file::WriteFileAtomic(blocker, "x"));
  ed().SetLevelsDir(blocker);
  Build({"3"});
  SetSave("1", "1", "3");
  // The map and fields are valid here, 9 tiles for 3 kinds, so the failure comes from writing the
  // file.
  EXPECT_FALSE(ed().SaveLevel());
  EXPECT_NE(ed().status().find("cannot be written"), std::string::npos) << ed().status();
  EXPECT_EQ(file::ReadFile(blocker), "x");
}

}  // namespace
}  // namespace tt::testing
