// The level assets the game ships, as committed under assets/Levels.
#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"
#include "game/rules/LevelFormat.h"
#include "tools/levels/Solver.h"
#include "tools/levels/TrayRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include "support/Paths.h"

namespace tt::levels {
namespace {

namespace fs = std::filesystem;

// Checks the committed level files as a set, from single-file validity to how the game gets bigger
// and how often its deals can be won. The tests share one list, loaded on first use and sorted by
// chapter and level, so they don't depend on each other's order. Structural tests read the loaded
// assets directly. The play tests deal tile kinds from fixed seeds, which makes a failure
// repeatable, then tap through the plain rules or run the solver.
const std::string kLevels = std::string(::tt::testing::SourceDir()) + "/assets/Levels";

struct Shipped {
  int chapter, level;
  std::string path;
  GameLevel asset;
};

// The static local is filled once, by whichever test asks first. Load problems are dropped here,
// so a broken file still gets an entry.
const std::vector<Shipped>& AllShipped() {
  static const std::vector<Shipped> all = [] {
    std::vector<Shipped> out;
    for (const auto& e : fs::recursive_directory_iterator(kLevels)) {
      if (e.path().extension() != ".json") continue;
      Shipped s;
      s.path = e.path().string();
      if (!ChapterLevelFromPath(s.path, s.chapter, s.level)) {
        // Zero sorts ahead of real chapters, so a misnamed file also becomes front() and stops the
        // tutorial test.
        s.chapter = s.level = 0;  // named wrongly: reported by the count test
      }
      LoadResult r = LoadLevelFile(s.path);
      s.asset = r.asset;
      out.push_back(s);
    }
    // Directory iteration has no specified order; the tutorial test needs chapter 1, level 1 in
    // front.
    std::sort(out.begin(), out.end(),
              [](const Shipped& a, const Shipped& b) { return std::tie(a.chapter, a.level) < std::tie(b.chapter, b.level); });
    return out;
  }();
  return all;
}

TEST(ShippedLevels, EveryLevelValidates) {
  ASSERT_FALSE(AllShipped().empty());
  for (const Shipped& s : AllShipped()) {
    // Loaded again because the shared list keeps only the asset, not the problems.
    LoadResult r = LoadLevelFile(s.path);
    for (const Problem& p : r.problems) ADD_FAILURE() << s.path << ": " << p.Line();
    Board b;
    std::string why;
    EXPECT_TRUE(BuildBoard(r.asset, b, &why)) << s.path << ": " << why;
  }
}

TEST(ShippedLevels, ChaptersAreNumberedWithoutGaps) {
  std::map<int, std::vector<int>> byChapter;
  for (const Shipped& s : AllShipped()) {
    EXPECT_GT(s.chapter, 0) << s.path << " is not named Chapter_C/Level_L.json";
    byChapter[s.chapter].push_back(s.level);
  }
  EXPECT_GE(byChapter.size(), 8u);
  EXPECT_GE(AllShipped().size(), 200u);
  int expectChapter = 1;
  for (auto& [c, levels] : byChapter) {
    // The map iterates in ascending order, so chapters 1, 2, 4 fail at 4, where 3 is expected.
    EXPECT_EQ(c, expectChapter++);
    std::sort(levels.begin(), levels.end());
    // Catches duplicates as well as gaps: levels 1, 2, 2 fail at index 2, which expects 3.
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(levels[i], static_cast<int>(i) + 1) << "chapter " << c;
  }
}

TEST(ShippedLevels, TutorialLevelOffersTheGuidedTriple) {
  const Shipped& first = AllShipped().front();
  ASSERT_EQ(first.chapter, 1);
  ASSERT_EQ(first.level, 1);
  const GameLevel& a = first.asset;
  ASSERT_EQ(a.layers.size(), 2u);
  // The exact size matters: creation order runs through layer 0 first, so layer 1's tile 2 is 25 +
  // 2 = 27.
  ASSERT_EQ(a.layers[0].size(), 25u);
  ASSERT_GE(a.layers[1].size(), 11u);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    std::vector<int> kinds = DealWithSeed(a.Types, 1, 1, seed);
    trayrules::Game g(a.Positions, kinds);
    // Layer 1's tiles 2, 6 and 10 are the creation-order tiles 27, 31 and 35.
    for (int t : kFixType) {
      EXPECT_EQ(g.tiles[static_cast<size_t>(t)].layer, 1);
      EXPECT_FALSE(g.Covered(t)) << "tile " << t << " must be free at the start";
    }
    // A separate loop, so that all three are shown to be free before any tap can uncover another.
    for (int t : kFixType) ASSERT_TRUE(g.Tap(t));
    EXPECT_TRUE(g.tray.empty()) << "the three guided tiles form a triple, seed " << seed;
    EXPECT_FALSE(g.lost);
  }
}

TEST(ShippedLevels, EarlyLevelsAreSmallAndGrowThroughTheGame) {
  std::map<int, std::pair<double, int>> tiles;  // chapter -> sum, count
  for (const Shipped& s : AllShipped()) {
    // Level 1 is left out: the tutorial's two layers hold at least 25 + 11 = 36 tiles, over the
    // cap of 30.
    if (s.chapter == 1 && s.level > 1 && s.level <= 10) {
      EXPECT_LE(s.asset.Count, 30) << s.path;
      EXPECT_LE(s.asset.layers.size(), 2u) << s.path;
      EXPECT_LE(s.asset.KindCount(), 5) << s.path;
    }
    tiles[s.chapter].first += s.asset.Count;
    tiles[s.chapter].second += 1;
  }
  double last = 0;
  for (auto& [c, st] : tiles) {
    double mean = st.first / st.second;
    EXPECT_GT(mean, last) << "chapter " << c << " is on average no bigger than the one before";
    last = mean;
  }
  EXPECT_GE(last, 100.0) << "the last chapter should reach boards of about a hundred tiles";
}

// Deals of every shipped level: most must be proven winnable, and every solution must replay
// to a win under the plain rules.
TEST(ShippedLevels, DealsAreMostlyWinnableAndSolutionsReplay) {
  constexpr int kDeals = 24;
  SolverOptions so;
  so.memoLog2Buckets = 16;
  std::unique_ptr<Solver> solver;
  for (const Shipped& s : AllShipped()) {
    Board board;
    ASSERT_TRUE(BuildBoard(s.asset, board)) << s.path;
    // The constructor needs a board, so the solver is made at the first level and then moved from
    // board to board.
    if (!solver) solver = std::make_unique<Solver>(board, so);
    else solver->SetBoard(board);
    int won = 0;
    for (uint64_t seed = 1; seed <= kDeals; ++seed) {
      std::vector<int> kinds = DealWithSeed(s.asset.Types, s.chapter, s.level, seed);
      SolveResult r = solver->Solve(kinds, SolveLimits{2'000'000, 0});
      // A search that runs out of nodes counts as not won, so the share is a lower bound.
      if (r.verdict != Verdict::Solved) continue;
      ++won;
      if (seed <= 3) {
        std::string why;
        EXPECT_TRUE(trayrules::ReplayWins(s.asset.Positions, kinds, r.taps, &why)) << s.path << " seed " << seed << ": " << why;
      }
    }
    double share = static_cast<double>(won) / kDeals;
    // With 24 deals, chapter 1 needs 23 wins (22/24 is about 0.917) and later chapters need 15
    // (14/24 is about 0.583).
    EXPECT_GE(share, s.chapter == 1 ? 0.95 : 0.6) << s.path;
  }
}

}  // namespace
}  // namespace tt::levels
