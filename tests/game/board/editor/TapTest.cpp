// Taps through the input path: removing and restoring tiles, and showing or hiding layers.
#include "EditorFixture.h"

#include "engine/ui/Graphic.h"

namespace tt::testing {
namespace {

TEST_F(EditorTest, TapRemovesATileAndTapsItBack) {
  Build({"5"});
  EditorTile* t = ed().FindTile(0, {8, 6});
  ASSERT_NE(t, nullptr);

  TapAt(GridPoint(0, {8, 6}));
  EXPECT_TRUE(t->IsHide);
  EXPECT_EQ(t->face()->color, EditorTile::hideColor);
  EXPECT_EQ(t->icon()->color, EditorTile::hideColor);
  ASSERT_EQ(ed().hideTiles.size(), 1u);
  EXPECT_EQ(ed().hideTiles[0], t);
  EXPECT_EQ(CountText(), "总个数:24");
  // Every other tile is as it was.
  for (EditorTile* o : ed().tiles) {
    if (o != t) {
      EXPECT_FALSE(o->IsHide);
    }
  }

  TapAt(GridPoint(0, {8, 6}));
  EXPECT_FALSE(t->IsHide);
  EXPECT_EQ(t->face()->color, EditorTile::enableColor);
  EXPECT_TRUE(ed().hideTiles.empty());
  EXPECT_EQ(CountText(), "总个数:25");
}

TEST_F(EditorTest, PressedTileSpringsBackToFullSize) {
  Build({"3"});
  EditorTile* t = ed().FindTile(0, {8, 8});
  ASSERT_NE(t, nullptr);
  TapAt(GridPoint(0, {8, 8}));
  EXPECT_LT(t->transform().localScale.x, 1.f);
  Frames(8);  // 0.1 s and a little
  EXPECT_FLOAT_EQ(t->transform().localScale.x, 1.f);
  EXPECT_FLOAT_EQ(t->transform().localScale.y, 1.f);
}

TEST_F(EditorTest, TapBetweenCellsHitsNothing) {
  Build({"3"});
  TapAt(GridPoint(0, {7, 7}));  // the gap between four tiles of one layer
  EXPECT_TRUE(ed().hideTiles.empty());
}

// Layer 1 is 5 x 5 at even positions, layer 2 is 4 x 4 shifted by half a tile, so a point
// a quarter tile up-left of a layer-2 tile lies on both layers.
TEST_F(EditorTest, HiddenLayerLetsTapsReachTheLayerBelowAndStillCounts) {
  Build({"5", "4"});
  ASSERT_EQ(ed().ActivityTilesCount(), 41);
  EditorTile* upper = ed().FindTile(1, {5, 5});
  EditorTile* lower = ed().FindTile(0, {4, 4});
  ASSERT_TRUE(upper && lower);
  Vec2 both = GridPoint(1, {4.5f, 4.5f});

  TapAt(both);
  EXPECT_TRUE(upper->IsHide);
  EXPECT_FALSE(lower->IsHide);

  Tap(ed().LayersBtns[1]->gameObject());  // the layer's button, as the designer presses it
  EXPECT_FALSE(ed().IsLayerShown(1));
  EXPECT_EQ(ed().LayersBtns[1]->color, MapEditor::kLayerHiddenColor);
  EXPECT_EQ(ed().tiles.size(), 41u);  // hiding keeps the tiles
  EXPECT_EQ(CountText(), "总个数:40");

  TapAt(both);
  EXPECT_TRUE(lower->IsHide);
  EXPECT_TRUE(upper->IsHide);
  EXPECT_EQ(CountText(), "总个数:39");

  // The hidden layer's tiles are saved all the same.
  SetSave("4", "2", "4");
  ASSERT_TRUE(ed().SaveLevel());
  rules::LoadResult r = rules::LoadLevelFile(LevelFile(4, 2));
  ASSERT_TRUE(r.ok()) << r.problems[0].Line();
  ASSERT_EQ(r.asset.layers.size(), 2u);
  EXPECT_EQ(r.asset.layers[0].size(), 24u);
  EXPECT_EQ(r.asset.layers[1].size(), 15u);

  Tap(ed().LayersBtns[1]->gameObject());
  EXPECT_TRUE(ed().IsLayerShown(1));
  EXPECT_EQ(ed().LayersBtns[1]->color, MapEditor::kLayerShownColor);
}

TEST_F(EditorTest, TypingIntoAFieldThroughTheTextHook) {
  InputField* f = ed().inputFields[2];
  ASSERT_EQ(f->text(), "");
  Tap(f->gameObject());
  ASSERT_TRUE(f->isFocused());
  InputField::Deliver({"7", TextKey::None, false});
  InputField::Deliver({"x5", TextKey::None, false});  // a size field takes digits only
  EXPECT_EQ(f->text(), "75");
  InputField::Deliver({"3", TextKey::None, false});  // two characters at most
  EXPECT_EQ(f->text(), "75");
  InputField::Deliver({"", TextKey::Backspace, false});
  EXPECT_EQ(f->text(), "7");
  InputField::Deliver({"5", TextKey::None, false});

  InputField::Deliver({"", TextKey::Tab, false});  // on to the next field
  EXPECT_FALSE(f->isFocused());
  EXPECT_TRUE(ed().inputFields[3]->isFocused());
  InputField::Deliver({"", TextKey::Tab, true});  // and back
  EXPECT_TRUE(f->isFocused());

  // A tap on the background ends typing; typing then goes nowhere.
  TapAt({540, 1900});
  EXPECT_EQ(InputField::focused(), nullptr);
  InputField::Deliver({"9", TextKey::None, false});
  EXPECT_EQ(f->text(), "75");

  Tap(ed().root()->Find("Panel/Controls/Load/btn_new"));
  EXPECT_EQ(Positions(2).size(), 35u);
}

TEST_F(EditorTest, EnterInALoadFieldLoads) {
  Build({"3"});
  WriteLevel(7, 1, R"({"MaxLevelTime": 120, "Types": [3], "Count": 3, "Positions": ["6,6|8,8|10,10|"]})");
  ed().loadChapterInputField->SetText("7");
  Tap(ed().loadLevelInputField->gameObject());
  InputField::Deliver({"1", TextKey::None, false});
  InputField::Deliver({"", TextKey::Enter, false});
  EXPECT_FALSE(ed().loadLevelInputField->isFocused());
  EXPECT_EQ(Positions(0, true), (std::vector<GridPos>{{6, 6}, {8, 8}, {10, 10}}));
}

}  // namespace
}  // namespace tt::testing
