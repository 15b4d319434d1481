/*
 * Checks which tiles can be tapped while others lie on them, and how a load flies its layers in
 * and deals its kinds. Covering boards go through LoadBoard, which waits for the fly-in, deals
 * fixed kinds and lets the overlap world settle; later moves need a few frames before upCount is
 * read again. The fly-in tests set levelSource and open the view themselves, because they look at
 * the time LoadBoard waits out. Tests of random dealing seed Random before each run, and the last
 * two tests need no booted game.
 */
#include <algorithm>

#include "BoardFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "game/board/AutoPlayer.h"
#include "game/board/Utils.h"

namespace tt {
namespace {

TEST_F(BoardTest, OnlyTheLayerDirectlyAboveCovers) {
  // A layer-2 tile on a layer-0 tile with nothing of layer 1 between is not a level.
  EXPECT_FALSE(LoadBoard({"0,0|10,0|4,8|", "1,1|6,8|", "11,1|"}, {1, 2, 3, 1, 2, 3}));
  // Layer 0: two tiles, each under one of layer 1 (shifted by one unit); the layer-2 tile
  // lies on the second as well, and does not count.
  ASSERT_TRUE(LoadBoard({"0,0|10,0|4,8|16,16|", "1,1|9,1|6,8|", "11,1|16,12|"}, {1, 2, 3, 1, 2, 3, 1, 2, 3}));
  Tile* coveredBelow = TileAt(0, 0);
  Tile* underLayer2 = TileAt(0, 1);
  Tile* layer2 = TileAt(2, 0);
  EXPECT_EQ(coveredBelow->upCount(), 1);
  EXPECT_FALSE(coveredBelow->isTappable());
  EXPECT_EQ(coveredBelow->face()->color, Tile::disableColor);
  EXPECT_TRUE(layer2->isTappable());
  // Both 9,1 in layer 1 and 11,1 in layer 2 overlap this tile at 10,0, yet the count is 1, not 2.
  EXPECT_EQ(underLayer2->upCount(), 1);
  EXPECT_FALSE(underLayer2->isTappable());

  // A covered tile ignores taps, on a part of it that nothing lies on too.
  TapAt(AutoPlayer::TapPoint(coveredBelow) + Vec2{-40, 40});
  EXPECT_TRUE(GameControl::Instance().boxTiles().empty());
}

TEST_F(BoardTest, TwoCoversMustBothLeave) {
  // The kinds all differ, so the two tapped covers stay in the tray and no match interferes.
  ASSERT_TRUE(LoadBoard({"2,0|", "1,1|3,1|"}, {1, 2, 3}));
  Tile* below = TileAt(0, 0);
  ASSERT_EQ(below->upCount(), 2);
  TapTile(1, 0);
  Frames(2);
  EXPECT_EQ(below->upCount(), 1);
  EXPECT_FALSE(below->isTappable());
  // The second cover is still index 1 of its layer, although the first has already gone to the
  // tray.
  TapTile(1, 1);
  Frames(2);
  EXPECT_EQ(below->upCount(), 0);
  EXPECT_TRUE(below->isTappable());
  EXPECT_EQ(below->face()->color, Tile::enableColor);
}

TEST_F(BoardTest, AReturnedTileCoversAgainWhenItLandsNotBefore) {
  // The tile at 8,0 lies clear of the other two; it brings the count to three, as LoadBoard writes
  // one group of 3 for every three kinds.
  ASSERT_TRUE(LoadBoard({"0,0|", "1,1|", "8,0|"}, {1, 2, 3}));
  Tile* below = TileAt(0, 0);
  Tile* top = TileAt(1, 0);
  TapTile(1, 0);
  Settle();
  ASSERT_TRUE(below->isTappable());
  ASSERT_TRUE(GameControl::Instance().ReturnOneStep());
  // While it flies back the lower tile stays white.
  Frames(3);
  // Without this guard the next check could run after the landing and prove nothing about the
  // flight.
  ASSERT_TRUE(top->isMoving());
  EXPECT_TRUE(below->isTappable());
  // The cap of 300 frames, 5 s at 60 a second, ends the loop even if the tile never lands.
  int frames = 0;
  while (top->isMoving() && frames++ < 300) Frames(1);
  Frames(2);
  EXPECT_EQ(below->upCount(), 1);
  EXPECT_FALSE(below->isTappable());
  EXPECT_EQ(top->gameObject()->parent(), top->gameLayer());
  // Index 0 because it is the only tile of its layer.
  EXPECT_EQ(top->gameObject()->GetSiblingIndex(), 0) << "back at its drawing order";
  EXPECT_EQ(CountProgress(static_cast<int>(GameProgress::TileReset)), 1);
}

TEST_F(BoardTest, TapsDuringTheFlyInDoNothingAndTheSoundsAlternate) {
  LevelControl::Instance().levelSource = [](const std::string&) -> std::optional<std::string> {
    return std::string(R"({"MaxLevelTime":180,"Count":6,"Types":[3,3],"Positions":["0,0|","1,1|","2,2|","3,3|","4,4|","5,5|"]})");
  };
  // Drops the sounds of the start-up, so that the list below holds this load's alone.
  ClearSounds();
  view().Open(99, 1);
  ASSERT_TRUE(view().levelLoaded());
  // Halfway through the fly-in nothing takes a tap.
  Advance(0.5f);
  // Nothing lies on the tile of layer 5, so only the fly-in can refuse this tap; the tile of layer
  // 0 is covered as well.
  TapTile(5, 0);
  TapTile(0, 0);
  EXPECT_TRUE(GameControl::Instance().boxTiles().empty());
  Advance(3);
  EXPECT_EQ(CountProgress(static_cast<int>(GameProgress::MapInit)), 1);
  // Six layers: 11, 10, 11, 10, 11, 10 (sounds layer_in_2 and layer_in_1).
  std::vector<std::string> flyIn;
  for (auto& s : SoundsPlayed())
    if (s.rfind("layer_in", 0) == 0) flyIn.push_back(s);
  EXPECT_EQ(flyIn, (std::vector<std::string>{"layer_in_2", "layer_in_1", "layer_in_2", "layer_in_1", "layer_in_2",
                                             "layer_in_1"}));
  // All six containers are home.
  for (auto& l : LevelControl::Instance().Layers) EXPECT_EQ(l->transform().anchoredPosition, (Vec2{0, 0}));
}

TEST_F(BoardTest, AThreeLayerLevelMovesAllSixContainersButFliesInThree) {
  LevelControl::Instance().levelSource = [](const std::string&) -> std::optional<std::string> {
    return std::string(R"({"MaxLevelTime":180,"Count":3,"Types":[3],"Positions":["0,0|","1,1|","2,2|"]})");
  };
  view().Open(99, 1);
  Frames(1);
  auto& layers = LevelControl::Instance().Layers;
  // Layers 3 to 5 stay where the load put them: 3 left, 4 above (like 0), 5 right (like 1).
  EXPECT_EQ(layers[3]->transform().anchoredPosition, (Vec2{-2000, 0}));
  EXPECT_EQ(layers[4]->transform().anchoredPosition, (Vec2{0, 2000}));
  EXPECT_EQ(layers[5]->transform().anchoredPosition, (Vec2{2000, 0}));
  // Long enough for the fly-in to end: layer 2 is home by then, while the unused layer 4 has not
  // moved.
  Advance(3);
  EXPECT_EQ(layers[2]->transform().anchoredPosition, (Vec2{0, 0}));
  EXPECT_EQ(layers[4]->transform().anchoredPosition, (Vec2{0, 2000}));
}

TEST_F(BoardTest, TutorialArrangementHoldsOnEveryLoadWhileTheFirstGuideMayShow) {
  ASSERT_TRUE(PlayerPrefsMgr::Instance().CanShowGuide(0));
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    Random::Seed(seed);
    ASSERT_TRUE(PlayLevel(1, 1)) << "the tutorial level ships";
    // The three tiles hold one kind and lie uncovered, so the tutorial has a triple ready to tap.
    for (int i : {2, 6, 10}) EXPECT_EQ(TileAt(1, i)->Type, 1) << "seed " << seed << " tile " << i;
    for (int i : {2, 6, 10}) EXPECT_TRUE(TileAt(1, i)->isTappable());
  }
  PlayerPrefsMgr::Instance().SetGuideShowed(0);
  int notAllOne = 0;
  // A random deal may put kind 1 on all three tiles by chance, so one differing seed out of eight
  // is enough.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Random::Seed(seed);
    ASSERT_TRUE(PlayLevel(1, 1));
    bool all = TileAt(1, 2)->Type == 1 && TileAt(1, 6)->Type == 1 && TileAt(1, 10)->Type == 1;
    notAllOne += !all;
  }
  EXPECT_GT(notAllOne, 0) << "once the guide was shown the kinds are random";
}

TEST_F(BoardTest, RandomTypeBindsEachCountToADistinctKind) {
  const std::vector<std::vector<int>> cases{{9, 9, 6, 6}, {3}, {6, 3, 3, 3, 3, 3, 3, 3}};
  for (const auto& types : cases)
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Random::Seed(seed);
      std::vector<int> kinds = LevelControl::Instance().RandomType(types, 5, 5);
      // Every kind 1..n appears, and the multiset of its counts is the given one.
      std::vector<int> counts(types.size() + 1, 0);
      for (int k : kinds) {
        // These stop the test before a kind out of range could index past counts.
        ASSERT_GE(k, 1);
        ASSERT_LE(k, static_cast<int>(types.size()));
        ++counts[static_cast<std::size_t>(k)];
      }
      std::vector<int> got(counts.begin() + 1, counts.end()), want = types;
      // Which kind gets which count is random, so both lists are sorted: 6, 9, 9, 6 is as good as
      // 9, 9, 6, 6.
      std::sort(got.begin(), got.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << "seed " << seed;
    }
}

TEST(BoardRules, DivideGroupsPre3AndGoldIndex) {
  EXPECT_EQ(Utils::DivideGroupsPre3(36, 4), (std::vector<int>{9, 9, 9, 9}));
  // 30 tiles are 10 triples; four groups get 2 each and the first two take one more, which gives
  // 9, 9, 6, 6.
  EXPECT_EQ(Utils::DivideGroupsPre3(30, 4), (std::vector<int>{9, 9, 6, 6}));
  EXPECT_EQ(Utils::DivideGroupsPre3(30, 7), (std::vector<int>{6, 6, 6, 3, 3, 3, 3}));
  EXPECT_EQ(Utils::DivideGroupsPre3(3, 2), (std::vector<int>{3, 0}));
  // The index is that of the last tile of the gold kind: kind 1 sits at 0 and 2, so 2 is expected.
  // A kind that does not occur gives -1.
  struct G {
    std::vector<int> kinds;
    int gold, index;
  } g[] = {{{1, 2, 1, 3, 2}, 1, 2}, {{1, 2, 1, 3, 2}, 2, 4}, {{1, 2, 1, 3, 2}, 4, -1}, {{1, 2, 1}, -1, -1}};
  for (auto& c : g) EXPECT_EQ(LevelControl::GoldIndex(c.kinds, c.gold), c.index) << c.gold;
}

TEST(BoardRules, ListHelpers) {
  std::vector<int> in{1, 2, 3, 4, 5};
  Random::Seed(9);
  auto out = Utils::RandomList(in);
  // RandomList takes the elements out of the list it is given, so a caller that still needs them
  // must pass a copy.
  EXPECT_TRUE(in.empty());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5}));
  bool ok = true;
  // Empty fields, from a doubled or a trailing separator, are skipped and do not count as errors.
  EXPECT_EQ(Utils::BuildListFromString<int>("3|4||5|", '|', &ok), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Utils::BuildListFromString<int>("", '|').empty());
  // Only the flag matters here: x is not a number, so ok turns false.
  Utils::BuildListFromString<int>("3|x|", '|', &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace tt
