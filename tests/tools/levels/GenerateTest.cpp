/*
 * Checks level generation from the bottom up: the shape families and their trimming, the
 * difficulty targets of a chapter's levels, the fixed tutorial layout, and at last whole chapters
 * made by GenerateChapter. A shape passes from BuildShape through TrimToMultipleOf3 to MakeLevel
 * and ValidateLevel, and that order matters because a level needs whole triples. Grid positions
 * are mirrored by x to 16 - x, so the axis is at x = 8 and a tile at 4 has its partner at 12.
 */
#include "tools/levels/Generate.h"

#include "tools/levels/Board.h"
#include "tools/levels/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tt::levels {
namespace {

// Every family at several sizes and depths: a valid layout of whole triples, nothing floating,
// mirror-symmetric unless the family leans.
TEST(Shapes, EveryFamilyMakesValidRestingSymmetricLayouts) {
  // Running up to Count_ brings a family added before it under these checks without a change here.
  for (int f = 0; f < static_cast<int>(Family::Count_); ++f) {
    Family family = static_cast<Family>(f);
    int made = 0;
    for (int layers : {1, 3, 6})
      for (double size : {0.3, 0.6, 1.0})
        for (int variant : {0, 1, 2}) {
          Layout l = BuildShape({family, layers, size, 1.1, variant});
          // Fewer than 3 tiles cannot make one triple, so such small shapes are skipped. The count
          // of made shapes at the end keeps this from hiding a family that yields almost nothing:
          // of 27 combinations more than 10 must remain.
          if (LayoutTiles(l) < 3) continue;
          // Symmetry is taken before the trim, so it judges the shape the family built and not the
          // tiles that trimming happened to leave.
          bool symmetricBefore = true;
          for (const auto& layer : l) {
            std::set<std::pair<int, int>> cells;
            for (GridPos p : layer) cells.insert({p.x, p.y});
            for (GridPos p : layer) symmetricBefore = symmetricBefore && cells.count({16 - p.x, p.y});
          }
          TrimToMultipleOf3(l);
          ++made;
          std::string what = std::string(FamilyName(family)) + " layers " + std::to_string(layers) + " size " +
                             std::to_string(size) + " variant " + std::to_string(variant);
          ASSERT_FALSE(l.empty()) << what;
          EXPECT_LE(static_cast<int>(l.size()), std::min(layers, kMaxLayers)) << what;
          GameLevel a = MakeLevel(l, 3);
          std::vector<Problem> problems = ValidateLevel(a);
          for (const Problem& p : problems) ADD_FAILURE() << what << ": " << p.Line() << "\n" << DrawLayout(l);
          // Starts at layer 1, as the bottom layer has nothing to rest on. Touching one tile of
          // the layer directly below is enough.
          for (size_t layer = 1; layer < l.size(); ++layer)
            for (GridPos p : l[layer]) {
              bool rests = std::any_of(l[layer - 1].begin(), l[layer - 1].end(), [&](GridPos q) { return Overlaps(p, q); });
              EXPECT_TRUE(rests) << what << ": tile " << p.x << "," << p.y << " of layer " << layer << " floats";
            }
          // Stairs lean in variants 0 and 1; variant 2 must be symmetric like the other families.
          bool leans = family == Family::Stairs && variant % 3 != 2;
          if (!leans) {
            EXPECT_TRUE(symmetricBefore) << what << "\n" << DrawLayout(l);
          }
        }
    EXPECT_GT(made, 10) << FamilyName(family);
  }
}

TEST(Shapes, TrimKeepsSymmetryWithAxisTilesOrPairs) {
  // 4 tiles on a row through the axis: 2 off the axis pairs and one axis tile... 5 in all.
  Layout l = {{{4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}};
  // Five tiles must become three. Taking the axis tile and one other would break a pair, so a
  // whole mirrored pair has to go.
  TrimToMultipleOf3(l);
  ASSERT_EQ(LayoutTiles(l), 3);
  std::set<int> xs;
  for (GridPos p : l[0]) xs.insert(p.x);
  for (int x : xs) EXPECT_TRUE(xs.count(16 - x)) << x;
  // The top layer is trimmed first.
  Layout two = {{{0, 0}, {2, 0}, {4, 0}, {12, 0}, {14, 0}, {16, 0}}, {{8, 1}}};
  // Seven tiles need to lose one. It comes from the top layer, which is then empty and must be
  // dropped, leaving one layer of 6.
  TrimToMultipleOf3(two);
  EXPECT_EQ(two.size(), 1u);
  EXPECT_EQ(LayoutTiles(two), 6);
}

TEST(Generate, TargetsClimbWithBreathersAndFinales) {
  const int levels = 25;
  for (int chapter = 1; chapter <= 8; ++chapter) {
    for (int p = 2; p <= levels; ++p) {
      LevelTarget a = TargetFor(chapter, 8, p - 1, levels), b = TargetFor(chapter, 8, p, levels);
      // With 25 levels the breathers are 6, 11, 16 and 21, each easier than the level before it.
      // The last level is excluded so that a chapter never ends on one.
      bool breather = p % 5 == 1 && p < levels;
      if (breather) {
        EXPECT_LT(b.difficulty, a.difficulty) << chapter << "-" << p;
      } else {
        EXPECT_GT(b.difficulty, a.difficulty) << chapter << "-" << p;
      }
      EXPECT_LE(b.hardMin, b.hardMax);
    }
    if (chapter > 1) {
      // Compares the same place in neighbouring chapters; 13 is not a breather, since 13 % 5 is 3.
      EXPECT_GT(TargetFor(chapter, 8, 13, levels).difficulty, TargetFor(chapter - 1, 8, 13, levels).difficulty);
    }
  }
  LevelTarget first = TargetFor(1, 8, 2, levels), last = TargetFor(8, 8, levels, levels);
  EXPECT_LE(first.tiles, 20);
  EXPECT_LE(first.kinds, 4);
  EXPECT_EQ(first.layers, 1);
  EXPECT_GE(last.tiles, 110);
  EXPECT_GE(last.kinds, 13);
  EXPECT_EQ(last.layers, 6);
  EXPECT_GE(TargetFor(1, 8, 20, levels).winnableMin, 0.95);
}

TEST(Generate, TutorialLayout) {
  GameLevel t = TutorialLevel();
  ASSERT_TRUE(ValidateLevel(t).empty());
  ASSERT_EQ(t.layers.size(), 2u);
  EXPECT_EQ(t.layers[0].size(), 25u);
  EXPECT_EQ(t.Count, 36);
  Board b;
  ASSERT_TRUE(BuildBoard(t, b));
  // Tiles are numbered layer by layer: 0 to 24 fill the bottom, so 25 to 35 are the upper 11.
  // These three are the places the tutorial deal gives kind 1, and they must be uncovered to be
  // tappable from the start.
  for (int i : {27, 31, 35}) {
    EXPECT_EQ(b.tiles[static_cast<size_t>(i)].layer, 1);
    EXPECT_EQ(b.tiles[static_cast<size_t>(i)].nAbove, 0);
  }
}

TEST(Generate, ChapterLevelsMeetTheirTargetsAndRepeatWithTheSeed) {
  GenerateOptions o;
  o.chapter = 3;
  o.levels = 3;
  o.deals = 16;
  o.attempts = 12;
  // Two threads make the comparison of a and b stricter: the result must not depend on which
  // thread finishes first.
  o.threads = 2;
  std::vector<GeneratedLevel> a, b;
  std::string err;
  ASSERT_TRUE(GenerateChapter(o, a, nullptr, err)) << err;
  ASSERT_TRUE(GenerateChapter(o, b, nullptr, err)) << err;
  ASSERT_EQ(a.size(), 3u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_TRUE(ValidateLevel(a[i].level).empty());
    EXPECT_EQ(LevelToJson(a[i].level), LevelToJson(b[i].level)) << "level " << i + 1;
    EXPECT_GE(a[i].report.Winnable(), a[i].target.winnableMin);
    double h = Hardness(a[i].report);
    // A level may miss its hardness range, and onTarget then says so. The lowest winnable share
    // holds either way.
    if (a[i].onTarget) {
      EXPECT_GE(h, a[i].target.hardMin);
      EXPECT_LE(h, a[i].target.hardMax);
    }
    EXPECT_NE(a[i].family, "");
  }
  o.seed = 2;
  std::vector<GeneratedLevel> c;
  ASSERT_TRUE(GenerateChapter(o, c, nullptr, err)) << err;
  bool differs = false;
  for (size_t i = 0; i < c.size(); ++i) differs = differs || LevelToJson(c[i].level) != LevelToJson(a[i].level);
  EXPECT_TRUE(differs) << "another seed gives other layouts";
}

}  // namespace
}  // namespace tt::levels
