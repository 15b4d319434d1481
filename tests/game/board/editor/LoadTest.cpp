// Loading a level back: the round trip, the order of tiles outside the grid, layers the
// level lacks, and files that are missing or broken.
#include "EditorFixture.h"
#include "support/Paths.h"

namespace tt::testing {
namespace {

const std::string kLoaded = "加载第<color=\"#f00\">{0}</color>章第<color=\"#f00\">{1}</color>关,该关卡有{2}种方块";

std::string Loaded(int chapter, int level, int kinds) {
  std::string s = kLoaded;
  s.replace(s.find("{0}"), 3, std::to_string(chapter));
  s.replace(s.find("{1}"), 3, std::to_string(level));
  s.replace(s.find("{2}"), 3, std::to_string(kinds));
  return s;
}

TEST_F(EditorTest, SaveLoadSaveGivesTheSameFile) {
  Build({"7", "6", "5"});  // 110
  Toggle(0, {2, 2});
  Toggle(0, {14, 8});
  Toggle(2, {8, 8});
  Toggle(2, {8, 8});  // tapped twice: back again
  ASSERT_EQ(ed().ActivityTilesCount(), 108);
  std::vector<std::vector<GridPos>> source = {Positions(0, true), Positions(1, true), Positions(2, true)};
  SetSave("2", "3", "6", "150");
  ASSERT_TRUE(ed().SaveLevel());

  Build({"7", "6", "5"});
  ed().LoadLevel(2, 3);
  EXPECT_TRUE(LoggedAt(log::Level::Info, Loaded(2, 3, 6)));
  EXPECT_EQ(ed().status(), Loaded(2, 3, 6));
  EXPECT_EQ(CountText(), "总个数:108");
  for (int l = 0; l < 3; ++l) EXPECT_EQ(Positions(l, true), source[static_cast<std::size_t>(l)]) << "layer " << l;
  EXPECT_EQ(ed().tiles.size(), 110u);  // nothing outside the grids
  // The save fields follow the loaded level.
  EXPECT_EQ(ed().saveChapterInputField->text(), "2");
  EXPECT_EQ(ed().saveLevelInputField->text(), "3");
  EXPECT_EQ(ed().saveTypeInputField->text(), "6");
  EXPECT_EQ(ed().saveMaxLevelTimeInputField->text(), "150");

  ed().saveLevelInputField->SetText("4");
  ASSERT_TRUE(ed().SaveLevel());
  EXPECT_EQ(file::ReadFile(LevelFile(2, 4)), file::ReadFile(LevelFile(2, 3)));
}

// Tiles the rebuilt grid does not have are created after it, so they come after the grid
// tiles of their layer when saved again.
TEST_F(EditorTest, TilesOutsideTheGridComeAfterItWhenSavedAgain) {
  WriteLevel(5, 1, R"({"MaxLevelTime": 60, "Types": [3, 3], "Count": 6,
                       "Positions": ["0,0|8,8|6,6|", "16,0|9,9|7,7|"]})");
  Build({"3", "2", "3"});
  ed().LoadLevel(5, 1);
  EXPECT_EQ(Positions(0, true), (std::vector<GridPos>{{6, 6}, {8, 8}, {0, 0}}));
  // Layer 2's 2 x 2 grid is at 7 and 9: (9,9) and (7,7) are restored in grid order, (16,0)
  // is new.
  EXPECT_EQ(Positions(1, true), (std::vector<GridPos>{{7, 7}, {9, 9}, {16, 0}}));
  EXPECT_EQ(ed().tiles.size(), 9u + 4u + 9u + 2u);
  EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0);
  EXPECT_TRUE(ed().IsLayerShown(0));
  EXPECT_TRUE(ed().IsLayerShown(1));
  EXPECT_FALSE(ed().IsLayerShown(2));  // the level has no third layer: its grid stays empty
  EXPECT_EQ(Positions(2, true).size(), 0u);
  EXPECT_EQ(CountText(), "总个数:6");

  SetSave("5", "2", "2", "60");
  ASSERT_TRUE(ed().SaveLevel());
  rules::LoadResult r = rules::LoadLevelFile(LevelFile(5, 2));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.asset.Positions, (std::vector<std::string>{"6,6|8,8|0,0|", "7,7|9,9|16,0|"}));
}

TEST_F(EditorTest, ALayerWithoutASizeIsShownWhenTheLevelHasIt) {
  WriteLevel(5, 3, R"({"MaxLevelTime": 180, "Types": [3], "Count": 3, "Positions": ["8,8|", "8,8|", "8,8|"]})");
  Build({"1", "", "9"});
  ed().LoadLevel(5, 3);
  for (int l = 0; l < 3; ++l) {
    EXPECT_TRUE(ed().IsLayerShown(l)) << l;
    EXPECT_EQ(Positions(l, true), (std::vector<GridPos>{{8, 8}})) << l;
  }
  EXPECT_EQ(Positions(2).size(), 81u);  // the rest of the 9 x 9 grid, removed
}

// Levels may reach eleven tiles down, further than the editor's grids: the board shrinks
// so that every tile stays on it, and grows back for the next grid.
TEST_F(EditorTest, TheBoardFitsATallLevel) {
  Build({"9"});
  float full = ed().boardScale();
  EXPECT_GT(full, 0.8f);
  WriteLevel(9, 3, R"({"MaxLevelTime": 180, "Types": [3], "Count": 3, "Positions": ["0,0|17,10|8,20|"]})");
  ed().LoadLevel(9, 3);
  EXPECT_LT(ed().boardScale(), full);
  Rect board = ed().root()->Find("Panel/Board")->transform().worldRect();
  for (EditorTile* t : ed().tiles) {
    Rect r = t->transform().worldRect();
    EXPECT_TRUE(r.x >= board.x && r.y >= board.y && r.xMax() <= board.xMax() && r.yMax() <= board.yMax())
        << t->gridPos().x << "," << t->gridPos().y;
  }
  Build({"9"});
  EXPECT_FLOAT_EQ(ed().boardScale(), full);
}

TEST_F(EditorTest, MissingLevelOrEmptyFieldsGiveAFreshMap) {
  Build({"7", "6"});
  ed().tiles[0]->OnClick();
  Log().Clear();
  ed().LoadLevel(8, 99);
  EXPECT_TRUE(LoggedAt(log::Level::Info, "新建关卡"));
  // The log line stays; the terminal and the screen say the level was not there.
  EXPECT_TRUE(Log().Contains("level 8-99 not found"));
  EXPECT_EQ(StatusText(), "未找到第8章第99关，已新建关卡");
  EXPECT_EQ(ed().ActivityTilesCount(), 85);
  EXPECT_TRUE(ed().hideTiles.empty());

  ed().tiles[0]->OnClick();
  Log().Clear();
  ed().loadChapterInputField->SetText("");
  ed().LoadLevel();
  EXPECT_TRUE(LoggedAt(log::Level::Info, "新建关卡"));
  EXPECT_EQ(ed().ActivityTilesCount(), 85);
}

TEST_F(EditorTest, APackagedLevelLoadsWhenTheFolderHasNone) {
  // Chapter 1, level 1 ships with the game; the levels folder of the test is empty.
  rules::LoadResult shipped = rules::LoadLevelFile(std::string(::tt::testing::AssetsDir()) + "/Levels/Chapter_1/Level_1.json");
  ASSERT_TRUE(shipped.ok());
  Build({});
  ed().LoadLevel(1, 1);
  EXPECT_EQ(ed().ActivityTilesCount(), shipped.asset.Count);
  for (std::size_t l = 0; l < shipped.asset.layers.size(); ++l)
    EXPECT_EQ(Positions(static_cast<int>(l), true), shipped.asset.layers[l]) << l;
  EXPECT_TRUE(LoggedAt(log::Level::Info, Loaded(1, 1, shipped.asset.KindCount())));
}

TEST_F(EditorTest, AFileThatCannotBeReadLeavesTheMapAlone) {
  for (const char* text : {"{not json", R"({"MaxLevelTime": 1, "Types": [3], "Count": 3, "Positions": ["a,b|"]})",
                           R"({"Types": [3], "Count": 3, "Positions": ["1,1|"]})"}) {
    SCOPED_TRACE(text);
    WriteLevel(9, 1, text);
    Build({"5"});
    ed().tiles[4]->OnClick();
    Log().Clear();
    ed().LoadLevel(9, 1);
    EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 1);
    EXPECT_NE(ed().status().find("cannot be loaded"), std::string::npos) << ed().status();
    EXPECT_EQ(ed().tiles.size(), 25u);
    EXPECT_EQ(ed().hideTiles.size(), 1u);
  }
}

TEST_F(EditorTest, AFaultyLayoutLoadsWithAWarningAndIsCheckedOnSave) {
  // Count and Types disagree with the positions: loadable, so it can be fixed here.
  WriteLevel(9, 2, R"({"MaxLevelTime": 180, "Types": [6], "Count": 6, "Positions": ["6,6|8,8|10,10|"]})");
  Build({"3"});
  Log().Clear();
  ed().LoadLevel(9, 2);
  EXPECT_EQ(ed().ActivityTilesCount(), 3);
  EXPECT_GE(Log().CountAtLeast(log::Level::Warning), 1);
  EXPECT_TRUE(LoggedAt(log::Level::Info, Loaded(9, 2, 1)));
  ASSERT_TRUE(ed().SaveLevel());  // the save fields were filled from the level
  rules::LoadResult r = rules::LoadLevelFile(LevelFile(9, 2));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.asset.Count, 3);
  EXPECT_EQ(r.asset.Types, std::vector<int>{3});
}

}  // namespace
}  // namespace tt::testing

namespace tt::testing {
namespace {

// On an English system the screen is English; the log keeps the editor's own lines.
class EnglishEditorTest : public EditorTest {
 protected:
  std::string Language() const override { return "en"; }
};

TEST_F(EnglishEditorTest, LabelsAndStatusComeFromTheMessageTable) {
  Build({"5"});
  EXPECT_EQ(CountText(), "Tiles: 25");
  auto* title = ed().root()->Find("Panel/Top/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<ui::Text>()->text(), "Level editor");
  auto* save = ed().root()->Find("Panel/Controls/Save/btn_save/Text");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->GetComponent<ui::Text>()->text(), "Save");

  ed().LoadLevel(8, 99);
  EXPECT_TRUE(LoggedAt(log::Level::Info, "新建关卡"));
  EXPECT_EQ(StatusText(), "Level 8-99 not found: a new level");
  ed().LoadLevel(1, 1);
  EXPECT_EQ(StatusText().rfind("Loaded chapter <color=\"#f00\">1</color> level", 0), 0u) << StatusText();
}

}  // namespace
}  // namespace tt::testing
