// The grid a size field builds: how many tiles across and down, where they stand, and
// which layers are hidden.
#include "EditorFixture.h"

#include "engine/ui/Graphic.h"

namespace tt::testing {
namespace {

std::vector<int> Steps(int from, int to) {
  std::vector<int> v;
  for (int x = from; x <= to; x += 2) v.push_back(x);
  return v;
}

struct GridCase {
  const char* size;
  std::vector<int> xs;  // empty: the layer is hidden
  std::vector<int> ys;
};

class GridSizeTest : public EditorTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridSizeTest, SizeFieldGivesTheGrid) {
  const GridCase& c = GetParam();
  // The case in layer 2, with a plain layer below it: layers do not disturb each other.
  Build({"3", c.size});
  std::vector<GridPos> want;
  for (int x : c.xs)  // across outside, down inside: the order the strings are written in
    for (int y : c.ys) want.push_back({x, y});
  EXPECT_EQ(Positions(1), want);
  EXPECT_EQ(Positions(0).size(), 9u);
  bool shown = !c.xs.empty();
  EXPECT_EQ(ed().IsLayerShown(1), shown);
  EXPECT_EQ(ed().LayersBtns[1]->color, shown ? MapEditor::kLayerShownColor : MapEditor::kLayerHiddenColor);
  EXPECT_EQ(ed().ActivityTilesCount(), static_cast<int>(9 + want.size()));
  EXPECT_EQ(CountText(), "总个数:" + std::to_string(9 + want.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GridSizeTest,
    ::testing::Values(GridCase{"5", Steps(4, 12), Steps(4, 12)},  // odd: centred in 9 cells
                      GridCase{"6", Steps(3, 13), Steps(3, 13)},  // even: 8 cells, half a tile in
                      GridCase{"1", {8}, {8}},
                      GridCase{"9", Steps(0, 16), Steps(0, 16)},
                      GridCase{"75", Steps(2, 14), Steps(4, 12)},  // 7 across, 5 down
                      GridCase{"84", Steps(1, 15), Steps(5, 11)},  // the across count decides the shift
                      GridCase{"19", {8}, Steps(0, 16)},
                      GridCase{"98", Steps(0, 16), Steps(0, 14)},  // 8 down in 9 cells: one short of centred
                      GridCase{"89", Steps(1, 15), Steps(1, 17)},  // 9 down in 8 cells runs one over
                      GridCase{"04", Steps(5, 11), Steps(5, 11)},   // the number, not the digits
                      GridCase{"70", {}, {}},                       // nothing down
                      GridCase{"0", {}, {}}, GridCase{"", {}, {}}, GridCase{"-", {}, {}},
                      GridCase{"-4", {}, {}}, GridCase{"100", {}, {}}));

TEST_F(EditorTest, TilesStandOnTheEditorsGridWithChristmasPictures) {
  Build({"5"});
  ASSERT_EQ(ed().tiles.size(), 25u);
  EditorTile* t = ed().FindTile(0, {6, 10});
  ASSERT_NE(t, nullptr);
  Vec2 p = t->transform().localPosition();
  EXPECT_FLOAT_EQ(p.x, 76 + 6 * 61.f);
  EXPECT_FLOAT_EQ(p.y, -77.5f - 10 * 65.f);
  EXPECT_EQ(t->Type, 1);
  EXPECT_FALSE(t->IsHide);
  ASSERT_NE(t->icon()->sprite, nullptr);
  EXPECT_EQ(t->icon()->sprite->name, "Christmas_1");
  EXPECT_EQ(t->face()->color, EditorTile::enableColor);
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);
}

TEST_F(EditorTest, NewMapReplacesTheOldOneAndReusesPooledTiles) {
  Build({"7", "6"});
  ed().tiles[3]->OnClick();
  ASSERT_EQ(ed().hideTiles.size(), 1u);
  Build({"3"});
  EXPECT_EQ(ed().tiles.size(), 9u);
  EXPECT_TRUE(ed().hideTiles.empty());
  EXPECT_TRUE(Positions(1).empty());
  EXPECT_FALSE(ed().IsLayerShown(1));
  // A recycled tile comes back present and white, whatever it was before.
  for (EditorTile* t : ed().tiles) {
    EXPECT_FALSE(t->IsHide);
    EXPECT_EQ(t->face()->color, EditorTile::enableColor);
    EXPECT_TRUE(t->gameObject()->activeSelf());
  }
  int live = 0;
  for (auto* l : ed().Layers)
    for (auto& ch : l->children()) live += ch->activeSelf();
  EXPECT_EQ(live, 9);
}

TEST(EditorGrid, SizeTextIsReadTrimmedUpTo99) {
  struct Case {
    const char* text;
    bool ok;
    int across, down;
  };
  for (Case c : {Case{" 4 ", true, 4, 4}, Case{"\t75\n", true, 7, 5}, Case{"99", true, 9, 9}, Case{"10", true, 1, 0},
                 Case{"+6", true, 6, 6}, Case{"100", false, 0, 0}, Case{"7 5", false, 0, 0}, Case{"", false, 0, 0},
                 Case{"5x", false, 0, 0}}) {
    int across = 0, down = 0;
    EXPECT_EQ(MapEditor::ReadLayerSize(c.text, across, down), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(across, c.across) << c.text;
      EXPECT_EQ(down, c.down) << c.text;
    }
  }
}

TEST(EditorGrid, StartAndEndCentreARun) {
  struct Case {
    int num, max, start, end;
  };
  for (Case c : {Case{5, 9, 2, 7}, Case{9, 9, 0, 9}, Case{4, 8, 2, 6}, Case{8, 9, 0, 8}, Case{1, 8, 3, 4},
                 Case{9, 8, 0, 9}}) {
    MapEditor::Range r = MapEditor::GetStartAndEnd(c.num, c.max);
    EXPECT_EQ(r.start, c.start) << c.num << " in " << c.max;
    EXPECT_EQ(r.end, c.end) << c.num << " in " << c.max;
    EXPECT_EQ(r.end - r.start, c.num);
  }
}

}  // namespace
}  // namespace tt::testing
