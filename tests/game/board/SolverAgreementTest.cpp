// The level tools judge levels with their own model of the board; these tests hold that
// model to the real game: the same covering on every shipped layout, and solutions that
// win when tapped through the game's input.
#include <filesystem>

#include "BoardFixture.h"
#include "engine/core/Random.h"
#include "engine/res/Resources.h"
#include "game/board/AutoPlayer.h"
#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"
#include "tools/levels/Solver.h"
#include "common/prefs/PlayerPrefsMgr.h"

namespace tt {
namespace {

struct Shipped {
  int chapter, level;
};

std::vector<Shipped> ShippedLevels() {
  std::vector<Shipped> out;
  for (int c = 1;; ++c) {
    int l = 1;
    while (Resources::Get().ResolveTextPath("Levels/Chapter_" + std::to_string(c) + "/Level_" + std::to_string(l)))
      out.push_back({c, l++});
    if (l == 1) break;
  }
  return out;
}

std::vector<Tile*> CreationOrder() {
  std::vector<Tile*> v;
  for (auto& list : LevelControl::Instance().TileLists) v.insert(v.end(), list.begin(), list.end());
  return v;
}

TEST_F(BoardTest, SolverCoveringEqualsTheGamesOnEveryShippedLayout) {
  auto levels = ShippedLevels();
  ASSERT_GE(levels.size(), 200u);
  for (const Shipped& s : levels) {
    SCOPED_TRACE("level " + std::to_string(s.chapter) + "-" + std::to_string(s.level));
    ASSERT_TRUE(PlayLevel(s.chapter, s.level));
    levels::Board board;
    ASSERT_TRUE(levels::BuildBoard(*LevelControl::Instance().currentLevel(), board));
    std::vector<Tile*> tiles = CreationOrder();
    ASSERT_EQ(static_cast<int>(tiles.size()), board.size());
    for (int k = 0; k < board.size(); ++k) {
      const levels::BoardTile& bt = board.tiles[static_cast<std::size_t>(k)];
      Tile* t = tiles[static_cast<std::size_t>(k)];
      ASSERT_EQ(t->layer(), bt.layer);
      // The game counts overlap events of the layer above; the tool its neighbour lists.
      EXPECT_EQ(t->upCount(), bt.nAbove) << "tile " << board.Label(k);
      EXPECT_EQ(t->isTappable(), bt.nAbove == 0) << "tile " << board.Label(k);
      // And the very tiles: world rectangles of the game against the tool's lists.
      for (int a = 0; a < bt.nAbove; ++a) {
        Tile* above = tiles[bt.above[a]];
        EXPECT_TRUE(t->transform().worldRect().Overlaps(above->transform().worldRect()))
            << board.Label(k) << " under " << board.Label(bt.above[a]);
      }
    }
  }
}

// Solutions of the exact solver, tapped one after another through the real input path
// with real flights and tweens, win the level.
TEST_F(BoardTest, SolverSolutionsWinWhenReplayedThroughTheGame) {
  auto levels = ShippedLevels();
  int replayed = 0;
  for (const Shipped& s : levels) {
    if (s.level % 5 != 1 && s.level != 25) continue;  // a spread over every chapter
    SCOPED_TRACE("level " + std::to_string(s.chapter) + "-" + std::to_string(s.level));
    uint64_t seed = 1000 + static_cast<uint64_t>(s.chapter * 100 + s.level);
    Random::Seed(seed);
    view().Open(s.chapter, s.level);
    ASSERT_TRUE(view().levelLoaded());
    for (int i = 0; i < 600 && view().inputBlocked(); ++i) Frames(1);

    // The tool deals from the same seed exactly as the game did.
    const GameLevel& asset = *LevelControl::Instance().currentLevel();
    Random::Seed(seed);
    bool guide = PlayerPrefsMgr::Instance().CanShowGuide(0);
    std::vector<int> kinds = levels::RandomType(asset.Types, s.chapter, s.level, guide);
    std::vector<Tile*> tiles = CreationOrder();
    ASSERT_EQ(kinds.size(), tiles.size());
    for (std::size_t k = 0; k < tiles.size(); ++k) ASSERT_EQ(tiles[k]->Type, kinds[k]) << "tile " << k;

    levels::Board board;
    ASSERT_TRUE(levels::BuildBoard(asset, board));
    levels::Solver solver(board);
    levels::SolveResult r = solver.Solve(kinds, {2'000'000, 5});
    if (r.verdict != levels::Verdict::Solved) continue;
    std::vector<Ref<Tile>> refs(tiles.begin(), tiles.end());
    for (int tap : r.taps) {
      Tile* t = refs[static_cast<std::size_t>(tap)].Get();
      ASSERT_NE(t, nullptr);
      ASSERT_TRUE(t->isTappable()) << "tap " << board.Label(tap) << " is legal in the game too";
      TapAt(AutoPlayer::TapPoint(t));
      ASSERT_TRUE(GameControl::Instance().InBox(t) || !t->gameObject()->activeInHierarchy() ||
                  t->transform().localScale.x == 0)
          << "the tap reached " << board.Label(tap);
      Settle();
      Advance(0.35f);  // any triple goes before the next tap, as the tool assumes
    }
    Advance(1.5f);
    EXPECT_EQ(view().lastResult(), 3) << "won";
    ++replayed;
  }
  EXPECT_GE(replayed, 40);
}

}  // namespace
}  // namespace tt
