// Faults found by playing fast through the real input path, each through real flights.
#include <algorithm>
#include <random>

#include "BoardFixture.h"
#include "game/board/AutoPlayer.h"
#include "game/rules/Tray.h"

namespace tt {
namespace {

constexpr int kLost = static_cast<int>(GameProgress::Lost);
constexpr int kWin = static_cast<int>(GameProgress::Win);

TEST_F(BoardTest, NeighboursThatMeetWhenTheTrayClosesUpVanish) {
  const std::string layer = "0,0|16,0|8,6|0,18|16,18|8,12|4,20|10,20|14,10|";
  const std::vector<int> kinds = {1, 1, 1, 1, 1, 1, 2, 2, 2};
  for (int gap : {1, 2, 9}) {  // frames between taps: every frame up to 150 ms
    SCOPED_TRACE("gap " + std::to_string(gap));
    ASSERT_TRUE(LoadBoard({layer}, kinds));
    int wins = CountProgress(kWin), losses = CountProgress(kLost);
    std::vector<Tile*> ones;
    for (int i : {3, 0, 1, 2, 5, 4}) ones.push_back(TileAt(0, i));
    for (Tile* t : ones) {
      TapAt(AutoPlayer::TapPoint(t));
      Frames(gap - 1);
    }
    Advance(2);
    EXPECT_TRUE(TrayKinds().empty()) << TrayKinds().size() << " left in the tray";
    for (int i = 0; i < 3; ++i) TapTile(0, i);
    ASSERT_TRUE(FramesUntil([&] { return CountProgress(kWin) > wins; }, 5)) << "the level ends";
    EXPECT_EQ(CountProgress(kLost), losses);
  }
}

TEST_F(BoardTest, AWaitingTripleNeverLetsTheTrayPassSeven) {
  // Row 0: 1 2 3 4 5 5 5 6, the 5s a triple; rows 2 and 4 more of each kind.
  ASSERT_TRUE(LoadBoard({Row(0, 8) + Row(2, 8) + Row(4, 5)},
                        {1, 2, 3, 4, 5, 5, 5, 6, 1, 1, 2, 2, 3, 3, 4, 4, 6, 6, 7, 7, 7}));
  for (int i = 0; i < 8; ++i) TapTile(0, i);
  // The triple is still waiting: two more come in (a 1 and a 2 join their kinds), the
  // third would leave eight once it has gone.
  Tile* third = TileAt(0, 12);
  for (int i : {8, 10}) TapTile(0, i);
  std::size_t taken = GameControl::Instance().boxTiles().size();
  TapAt(AutoPlayer::TapPoint(third));
  EXPECT_EQ(GameControl::Instance().boxTiles().size(), taken) << "refused";
  EXPECT_EQ(taken, 10u);
  EXPECT_EQ(third->gameObject()->parent(), third->gameLayer());
  Advance(2);
  EXPECT_LE(GameControl::Instance().boxTiles().size(), 7u);
}

// The rules' tray and the game's GameControl, fed the same random taps on shipped levels,
// one landing at a time: the same tray and the same result after every landing.
TEST_F(BoardTest, RulesAndGameAgreeOnRandomTapsOfShippedLevels) {
  std::mt19937 rng(5);
  for (int level : {2, 3, 5}) {
    for (int game = 0; game < 2; ++game) {
      SCOPED_TRACE("level 1-" + std::to_string(level) + " game " + std::to_string(game));
      ASSERT_TRUE(PlayLevel(1, level));
      rules::Tray tray;
      std::vector<int> vanishing;
      int id = 0, wins = CountProgress(kWin), losses = CountProgress(kLost);
      bool ruleLost = false;
      for (int step = 0; step < 200 && !view().isGameFinish(); ++step) {
        std::vector<Tile*> free;
        for (auto& list : LevelControl::Instance().TileLists)
          for (Tile* t : list)
            if (t->isTappable() && !GameControl::Instance().InBox(t)) free.push_back(t);
        if (free.empty()) break;
        Tile* t = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng)];
        int kind = t->Type;
        std::size_t before = GameControl::Instance().boxTiles().size();
        TapAt(AutoPlayer::TapPoint(t));
        if (GameControl::Instance().boxTiles().size() == before && !GameControl::Instance().InBox(t)) {
          EXPECT_LT(tray.Take(1000 + step, kind), 0) << "the game refused a tap the rules take";
          continue;
        }
        ASSERT_GE(tray.Take(id, kind), 0);
        rules::Tray::Outcome o = tray.Land(id++);
        ruleLost = ruleLost || o.lost;
        while (o.triples > 0) {
          for (int i = 0; i < o.triples * 3; ++i) tray.Remove(o.ids[i]);
          o = tray.CloseUp();
          ruleLost = ruleLost || o.lost;
        }
        Settle();
        Advance(1.0f);  // a triple leaves, the tray closes up, a result comes 0.3 s later
        std::vector<int> want;
        for (int i = 0; i < tray.size(); ++i) want.push_back(tray[i].kind);
        ASSERT_EQ(TrayKinds(), want) << "after landing " << id;
        ASSERT_EQ(CountProgress(kLost) > losses, ruleLost) << "after landing " << id;
        bool boardEmpty = LevelControl::Instance().TileCount() == 0;
        ASSERT_EQ(CountProgress(kWin) > wins, boardEmpty && !ruleLost) << "after landing " << id;
      }
    }
  }
}

}  // namespace
}  // namespace tt
