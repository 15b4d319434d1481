#include <algorithm>

#include "BoardFixture.h"
#include "engine/time/Time.h"

namespace tt {
namespace {

constexpr int kLost = static_cast<int>(GameProgress::Lost);
constexpr int kWin = static_cast<int>(GameProgress::Win);
constexpr int kMatch = static_cast<int>(GameProgress::Match);
constexpr int kClick = static_cast<int>(GameProgress::TileClick);

TEST_F(BoardTest, NewTileJoinsItsKindAndPushesTheRestRight) {
  // A B C B in one row of a single layer: nothing covers anything.
  ASSERT_TRUE(LoadBoard({Row(0, 6)}, {1, 2, 3, 2, 1, 3}));
  TapTile(0, 0);
  TapTile(0, 1);
  TapTile(0, 2);
  Settle();
  ASSERT_EQ(TrayKinds(), (std::vector<int>{1, 2, 3}));
  Tile* c = GameControl::Instance().boxTiles()[2];
  TapTile(0, 3);
  EXPECT_EQ(TrayKinds(), (std::vector<int>{1, 2, 2, 3}));
  Settle();
  // C has moved one slot right, and every tile lies on its slot.
  EXPECT_EQ(GameControl::Instance().SlotOf(c), 3);
  for (int s = 0; s < 4; ++s) {
    Vec2 p = GameControl::Instance().boxTiles()[static_cast<std::size_t>(s)]->transform().localPosition();
    EXPECT_NEAR(p.x, Tile::GridToLocal({2.f * static_cast<float>(s), 0}).x, 0.01f) << "slot " << s;
  }
}

TEST_F(BoardTest, AWaitingTripleSendsTheFourthTileToTheRightEnd) {
  ASSERT_TRUE(LoadBoard({Row(0, 6)}, {1, 1, 1, 2, 1, 2}));
  // Five taps in five frames: nothing has landed when the fourth A comes.
  TapTile(0, 0);
  TapTile(0, 1);
  TapTile(0, 2);
  TapTile(0, 3);
  TapTile(0, 4);
  EXPECT_EQ(TrayKinds(), (std::vector<int>{1, 1, 1, 2, 1}));
  Advance(2);
  // The waiting triple went; the fourth A and the B remain, closed up.
  EXPECT_EQ(TrayKinds(), (std::vector<int>{2, 1}));
  EXPECT_EQ(CountProgress(kMatch), 1);
}

TEST_F(BoardTest, FullTrayRefusesTheEighthTapAndLosesOnce) {
  std::vector<int> kinds;
  for (int k = 1; k <= 8; ++k) kinds.insert(kinds.end(), {k, k, k});
  // Row 0 holds one tile of each kind 1..8; the rest lie below, apart.
  std::vector<int> order;
  for (int k = 1; k <= 8; ++k) order.push_back(k);
  for (int k = 1; k <= 8; ++k) order.insert(order.end(), {k, k});
  ASSERT_TRUE(LoadBoard({Row(0, 8) + Row(2, 8) + Row(4, 8)}, order));
  for (int i = 0; i < 7; ++i) TapTile(0, i);
  int clicks = CountProgress(kClick);
  Tile* eighth = TileAt(0, 7);
  TapTile(0, 7);
  EXPECT_EQ(CountProgress(kClick), clicks) << "a refused tap publishes nothing";
  EXPECT_EQ(GameControl::Instance().boxTiles().size(), 7u);
  EXPECT_EQ(eighth->gameObject()->parent(), eighth->gameLayer()) << "the refused tile stays on the board";
  EXPECT_TRUE(eighth->detectionOn());

  Settle();
  EXPECT_EQ(CountProgress(kLost), 0) << "Lost waits 0.3 s after the landing";
  for (Tile* t : GameControl::Instance().boxTiles()) EXPECT_EQ(t->face()->color, Tile::disableColor);
  Advance(0.35f);
  EXPECT_EQ(CountProgress(kLost), 1);
  Advance(2);
  EXPECT_EQ(CountProgress(kLost), 1);
  EXPECT_EQ(CountProgress(kWin), 0);
  EXPECT_TRUE(view().isGameFinish());
}

TEST_F(BoardTest, SevenWithAPendingTripleStillTakeATap) {
  // Kinds 1..4 once, then three 5s: the seventh tile completes a triple that has not
  // been removed yet, so an eighth tap is accepted.
  ASSERT_TRUE(LoadBoard({Row(0, 8) + Row(2, 8) + Row(4, 5)},
                        {1, 2, 3, 4, 5, 5, 5, 6, 1, 1, 2, 2, 3, 3, 4, 4, 6, 6, 7, 7, 7}));
  for (int i = 0; i < 7; ++i) TapTile(0, i);
  ASSERT_EQ(GameControl::Instance().boxTiles().size(), 7u);
  TapTile(0, 7);
  EXPECT_EQ(GameControl::Instance().boxTiles().size(), 8u);
  Advance(2);
  EXPECT_EQ(CountProgress(kMatch), 1);
  EXPECT_EQ(CountProgress(kLost), 0);
  EXPECT_EQ(TrayKinds(), (std::vector<int>{1, 2, 3, 4, 6}));
}

TEST_F(BoardTest, LaterTappedTileLandingFirstCompletesTheTripleAndStopsTheFlyingOne) {
  // Tray holds one A. Then a far A (board top) and a near A (board bottom) are tapped in
  // successive frames; the near one is later in tap order, so it takes the right slot
  // and lands first: the triple forms then, with the far one still in the air.
  ASSERT_TRUE(LoadBoard({Row(0, 3) + Row(18, 3)}, {1, 2, 2, 1, 1, 2}));
  TapTile(0, 3);
  Settle();
  Tile* far = TileAt(0, 0);
  Tile* nearTile = TileAt(0, 4);
  TapTile(0, 0);
  TapTile(0, 4);
  ASSERT_EQ(GameControl::Instance().SlotOf(nearTile), 2);
  int frames = 0;
  while (CountProgress(kMatch) == 0 && frames < 300) {
    Frames(1);
    ++frames;
    if (CountProgress(kMatch) == 0) {
      ASSERT_TRUE(far->gameObject()->transform().localScale.x > 0);
    }
  }
  ASSERT_EQ(CountProgress(kMatch), 1);
  // The far tile was removed with the others, mid-flight.
  EXPECT_EQ(std::count(LevelControl::Instance().TileLists[0].begin(), LevelControl::Instance().TileLists[0].end(), far), 0);
  EXPECT_TRUE(TrayKinds().empty());
}

TEST_F(BoardTest, WinComesOnce0_3SecondsAfterTheTrayClosesUp) {
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}));
  TapTile(0, 0);
  TapTile(0, 1);
  TapTile(0, 2);
  int frames = 0;
  while (CountProgress(kMatch) == 0 && frames++ < 300) Frames(1);
  ASSERT_EQ(CountProgress(kMatch), 1);
  double matchAt = Time::time();
  while (CountProgress(kWin) == 0 && frames++ < 600) Frames(1);
  ASSERT_EQ(CountProgress(kWin), 1);
  // 0.2 s until the tray closes up, then 0.3 s.
  EXPECT_NEAR(Time::time() - matchAt, 0.5, 1.5 / 60);
  Advance(2);
  EXPECT_EQ(CountProgress(kWin), 1);
  EXPECT_EQ(CountProgress(kLost), 0);
}

}  // namespace
}  // namespace tt
