#include "tools/levels/Solver.h"

#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"
#include "tools/levels/TrayRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tt::levels {
namespace {

struct Deal {
  GameLevel level;
  std::vector<int> kinds;
};

Board BoardOf(const GameLevel& a) {
  Board b;
  std::string err;
  EXPECT_TRUE(BuildBoard(a, b, &err)) << err;
  return b;
}

// Four stacks of the same position in consecutive layers (only the top of each can be taken).
// Reaching all three tiles of any kind takes at least eight taps, so the tray is full before
// the first triple: no order wins.
Deal SevenKindsInStacks() {
  // Stacks top to bottom.
  const std::vector<std::string> stacks = {"CFBAEG", "BFDEGC", "GEABDF", "CDA"};
  const int xs[] = {0, 4, 8, 12};
  Deal d;
  std::vector<std::vector<GridPos>> layers(6);
  std::vector<std::vector<int>> kindsByLayer(6);
  for (size_t s = 0; s < stacks.size(); ++s) {
    int h = static_cast<int>(stacks[s].size());
    for (int i = 0; i < h; ++i) {
      int layer = h - 1 - i;  // the first letter is the top
      layers[static_cast<size_t>(layer)].push_back({xs[s], 0});
      kindsByLayer[static_cast<size_t>(layer)].push_back(stacks[s][static_cast<size_t>(i)] - 'A' + 1);
    }
  }
  d.level = MakeLevel(layers, 7);
  for (const auto& l : kindsByLayer) d.kinds.insert(d.kinds.end(), l.begin(), l.end());
  return d;
}

TEST(Solver, ProvesTheStackedSevenKindsImpossible) {
  Deal d = SevenKindsInStacks();
  ASSERT_EQ(d.level.Count, 21);
  trayrules::BruteForce brute(trayrules::Game(d.level.Positions, d.kinds));
  ASSERT_FALSE(brute.Winnable());
  Solver solver(BoardOf(d.level));
  SolveResult r = solver.Solve(d.kinds);
  EXPECT_EQ(r.verdict, Verdict::Impossible);
  EXPECT_TRUE(r.taps.empty());
}

TEST(Solver, StopsAtItsBudgetWithUnknownNotImpossible) {
  Deal d = SevenKindsInStacks();
  Solver solver(BoardOf(d.level));
  SolveResult r = solver.Solve(d.kinds, SolveLimits{5, 0});
  EXPECT_EQ(r.verdict, Verdict::Unknown);
  EXPECT_LE(r.nodes, 10u);
  // The memo of the aborted search must not leak into the next one.
  EXPECT_EQ(solver.Solve(d.kinds).verdict, Verdict::Impossible);
}

TEST(Solver, SolvesStacksAndItsAnswerReplays) {
  // Three stacks of three; tops A B C, middles B C A, bottoms C A B.
  GameLevel lv = MakeLevel({{{0, 0}, {4, 0}, {8, 0}}, {{0, 0}, {4, 0}, {8, 0}}, {{0, 0}, {4, 0}, {8, 0}}}, 3);
  std::vector<int> kinds = {3, 1, 2, 2, 3, 1, 1, 2, 3};
  Solver solver(BoardOf(lv));
  SolveResult r = solver.Solve(kinds);
  ASSERT_EQ(r.verdict, Verdict::Solved);
  ASSERT_EQ(r.taps.size(), 9u);
  std::string why;
  EXPECT_TRUE(trayrules::ReplayWins(lv.Positions, kinds, r.taps, &why)) << why;
}

TEST(Solver, CountsStatesEnteredApartFromMemoHits) {
  Deal d = SevenKindsInStacks();
  Board b = BoardOf(d.level);
  SolverOptions one;
  one.restarts = false;
  one.sleepSets = false;  // which leave the memo nothing to do on these stacks (see below)
  // The bounds at four and at five with a triple to hand leave the stacks too few states to
  // show the memo at work.
  one.twoStep = false;
  one.firstTriple = false;
  one.tripleFirst = false;
  SolveResult plain = Solver(b, one).Solve(d.kinds);
  ASSERT_EQ(plain.verdict, Verdict::Impossible);
  EXPECT_EQ(plain.runs, 1);
  EXPECT_GT(plain.memoHits, 0u) << "the stacks reach the same sets by many orders";
  // Without the memo every hit would have been entered again: a run in the same order that
  // cannot keep entries enters at least as many states as the plain run entered and skipped.
  SolverOptions tiny = one;
  tiny.memoLog2Buckets = 4;
  tiny.memoMaxLog2Buckets = 4;
  SolveResult small = Solver(b, tiny).Solve(d.kinds);
  EXPECT_EQ(small.verdict, Verdict::Impossible);
  EXPECT_GE(small.nodes, plain.nodes);
  // The same start allowed to grow keeps what it learnt once crowded (its entries rehashed).
  SolverOptions grows = tiny;
  grows.memoMaxLog2Buckets = 12;
  SolveResult grown = Solver(b, grows).Solve(d.kinds);
  EXPECT_EQ(grown.verdict, Verdict::Impossible);
  EXPECT_LT(grown.nodes, small.nodes);
  // Entries moved to the wrong half on growth would be lost: it would cost half again as much
  // as the large memo, where keeping them costs a few states more (those lost while small).
  EXPECT_LE(grown.nodes, plain.nodes * 5 / 4);

  // Taps to six in the tray that uncover no triple are refused and counted apart: without
  // the bound the same search enters them.
  SolverOptions noBound = one;
  noBound.sixBound = false;
  SolveResult entered = Solver(b, noBound).Solve(d.kinds);
  EXPECT_EQ(entered.verdict, Verdict::Impossible);
  EXPECT_EQ(entered.deadEnds, 0u);
  EXPECT_GT(plain.deadEnds, 0u);
  EXPECT_LT(plain.nodes, entered.nodes);

  // Restarts from tiny budgets take several runs and still prove it, and a node budget caps
  // the states entered over all runs together.
  SolverOptions restarts;
  restarts.firstRunBudget = 2;
  SolveResult r = Solver(b, restarts).Solve(d.kinds);
  EXPECT_EQ(r.verdict, Verdict::Impossible);
  EXPECT_GT(r.runs, 5);
  SolveResult capped = Solver(b, restarts).Solve(d.kinds, SolveLimits{20, 0});
  EXPECT_EQ(capped.verdict, Verdict::Unknown);
  EXPECT_LE(capped.nodes, 20u);
}

// Kind numbers are labels only: small ones, large ones, negative ones and a mixture of them
// give the same search.
TEST(Solver, KindNumbersAreLabelsOnly) {
  GameLevel lv = MakeLevel({{{0, 0}, {4, 0}, {8, 0}}, {{0, 0}, {4, 0}, {8, 0}}, {{0, 0}, {4, 0}, {8, 0}}}, 3);
  const std::vector<int> kinds = {3, 1, 2, 2, 3, 1, 1, 2, 3};
  Deal stacks = SevenKindsInStacks();
  const std::vector<std::pair<const char*, int (*)(int)>> labels = {
      {"as dealt", [](int k) { return k; }},
      {"large", [](int k) { return k * 1000 + 7; }},
      {"negative", [](int k) { return -k; }},
      {"mixed", [](int k) { return k % 2 ? k : k + 500; }},
  };
  Solver solver(BoardOf(lv));
  Solver impossible(BoardOf(stacks.level));
  SolveResult want = solver.Solve(kinds);
  ASSERT_EQ(want.verdict, Verdict::Solved);
  for (const auto& [name, label] : labels) {
    std::vector<int> relabelled, stacked;
    for (int k : kinds) relabelled.push_back(label(k));
    for (int k : stacks.kinds) stacked.push_back(label(k));
    SolveResult r = solver.Solve(relabelled);
    EXPECT_EQ(r.verdict, Verdict::Solved) << name;
    EXPECT_EQ(r.taps, want.taps) << name;
    EXPECT_EQ(r.nodes, want.nodes) << name;
    EXPECT_EQ(impossible.Solve(stacked).verdict, Verdict::Impossible) << name;
  }
}

// One solver moved from layout to layout (as the tools do) searches each deal exactly as a
// solver made for that layout: nothing worked out for one layout is used on another, also
// when the next layout has as many tiles, and the same layout again gives the same search.
TEST(Solver, MovedBetweenLayoutsSearchesAsAFreshOne) {
  std::mt19937 rng(5150);
  std::vector<GameLevel> levels;
  int swapped = 0;
  while (levels.size() < 24) {
    // 21 tiles over five layers of a small field: deep enough for the tray to fill, and the
    // overlaps give tiles that share tiles below.
    std::vector<std::vector<GridPos>> lay(5);
    int placed = 0;
    for (int guard = 0; placed < 21 && guard < 5000; ++guard) {
      size_t l = rng() % 5;
      GridPos p{static_cast<int>(rng() % 6), static_cast<int>(rng() % 3)};
      if (std::none_of(lay[l].begin(), lay[l].end(), [&](GridPos q) { return Overlaps(p, q); })) {
        lay[l].push_back(p);
        ++placed;
      }
    }
    if (placed < 21 || std::any_of(lay.begin(), lay.end(), [](const auto& l) { return l.empty(); })) continue;
    levels.push_back(MakeLevel(lay, 7));
    if (levels.size() % 4 == 0) levels.push_back(levels[levels.size() - 2]);  // the same layout again
    // Two top tiles over as many tiles trade places: every tile keeps its counts above and
    // below, only what lies below which changes.
    Board b = BoardOf(levels.back());
    const std::vector<GridPos>& top = lay.back();
    size_t first = b.tiles.size() - top.size();
    for (size_t i = 0; i + 1 < top.size(); ++i) {
      const BoardTile& x = b.tiles[first + i];
      const BoardTile& y = b.tiles[first + i + 1];
      ASSERT_EQ(x.layer, 4);
      if (x.nBelow == y.nBelow && x.nBelow > 0) {
        std::swap(lay.back()[i], lay.back()[i + 1]);
        levels.push_back(MakeLevel(lay, 7));
        ++swapped;
        break;
      }
    }
  }
  ASSERT_GT(swapped, 3);
  SolverOptions o;
  o.restarts = false;
  Solver moved(BoardOf(levels[0]), o);
  int pruned = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    std::vector<int> dealt;
    for (int k = 0; k < 7; ++k) dealt.insert(dealt.end(), static_cast<size_t>(levels[i].Types[static_cast<size_t>(k)]), k + 1);
    std::shuffle(dealt.begin(), dealt.end(), rng);
    Board b = BoardOf(levels[i]);
    moved.SetBoard(b);
    SolveResult got = moved.Solve(dealt), want = Solver(b, o).Solve(dealt);
    EXPECT_EQ(got.verdict, want.verdict) << "layout " << i;
    EXPECT_EQ(got.nodes, want.nodes) << "layout " << i;
    EXPECT_EQ(got.memoHits, want.memoHits) << "layout " << i;
    EXPECT_EQ(got.taps, want.taps) << "layout " << i;
    SolverOptions all = o;
    all.dominance = false;
    SolveResult plain = Solver(b, all).Solve(dealt);
    pruned += plain.nodes != want.nodes || plain.taps != want.taps;
  }
  EXPECT_GT(pruned, 4) << "dominance must decide some of these searches to mean anything: " << pruned;
}

TEST(Solver, RejectsKindCountsThatAreNotTriples) {
  GameLevel lv = MakeLevel({{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}}}, 2);
  Solver solver(BoardOf(lv));
  EXPECT_EQ(solver.Solve({1, 1, 2, 2, 2, 2}).verdict, Verdict::Impossible);
  EXPECT_EQ(solver.Solve({1, 1, 1, 2, 2, 2}).verdict, Verdict::Solved);
}

// Small random boards: the verdict must equal an exhaustive search under the plain rules, with
// every pruning on and off, with and without restarts, and every solution must replay to a win.
struct BoardFamily {
  const char* name;
  unsigned seed;
  int rounds;
  int minLayers, layerSpan;  // layers drawn from minLayers .. minLayers + layerSpan - 1
  int width, height;         // grid cells tiles are placed on
  int minTriples, tripleSpan;
  int minSolved, minImpossible;  // the sample must hold both answers to mean anything
  int tilesPerKind = 3;          // about: 6 deals most kinds twice
};

class SolverAgreement : public ::testing::TestWithParam<BoardFamily> {};

// The boards and deals of a family, drawn from its seed.
std::vector<Deal> SmallDeals(const BoardFamily& f) {
  std::vector<Deal> out;
  std::mt19937 rng(f.seed);
  for (int round = 0; round < f.rounds; ++round) {
    int layers = f.minLayers + static_cast<int>(rng() % static_cast<unsigned>(f.layerSpan));
    int target = 3 * (f.minTriples + static_cast<int>(rng() % static_cast<unsigned>(f.tripleSpan)));
    std::vector<std::vector<GridPos>> lay(static_cast<size_t>(layers));
    int placed = 0, guard = 0;
    while (placed < target && ++guard < 5000) {
      int l = static_cast<int>(rng() % static_cast<unsigned>(layers));
      GridPos p{static_cast<int>(rng() % static_cast<unsigned>(f.width)), static_cast<int>(rng() % static_cast<unsigned>(f.height))};
      bool clash = false;
      for (GridPos q : lay[static_cast<size_t>(l)]) clash = clash || Overlaps(p, q);
      if (clash) continue;
      lay[static_cast<size_t>(l)].push_back(p);
      ++placed;
    }
    if (placed < target) continue;
    while (!lay.empty() && lay.back().empty()) lay.pop_back();
    if (std::any_of(lay.begin(), lay.end(), [](const auto& l) { return l.empty(); })) continue;
    int kinds = std::max(2, target / f.tilesPerKind - static_cast<int>(rng() % 2));
    GameLevel lv = MakeLevel(lay, kinds);
    std::vector<int> dealt;
    for (int k = 0; k < kinds; ++k) dealt.insert(dealt.end(), static_cast<size_t>(lv.Types[static_cast<size_t>(k)]), k + 1);
    std::shuffle(dealt.begin(), dealt.end(), rng);
    if (round % 2 == 1) {
      // A spiteful deal: kinds dealt round-robin from the top layer down, so that every layer
      // shows many kinds at once, then a few random swaps.
      std::vector<int> order(dealt.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(order.size() - 1 - i);
      std::vector<int> counts(lv.Types.begin(), lv.Types.end());
      size_t k = 0;
      for (int t : order) {
        while (counts[k % counts.size()] == 0) ++k;
        dealt[static_cast<size_t>(t)] = static_cast<int>(k % counts.size()) + 1;
        --counts[k % counts.size()];
        ++k;
      }
      for (int swaps = static_cast<int>(rng() % 4); swaps > 0; --swaps)
        std::swap(dealt[rng() % dealt.size()], dealt[rng() % dealt.size()]);
    }
    out.push_back({lv, dealt});
  }
  return out;
}

TEST_P(SolverAgreement, AgreesWithExhaustiveSearchOnSmallBoards) {
  const BoardFamily& f = GetParam();
  int solved = 0, impossible = 0;
  for (const Deal& d : SmallDeals(f)) {
    const GameLevel& lv = d.level;
    const std::vector<int>& dealt = d.kinds;
    trayrules::BruteForce brute(trayrules::Game(lv.Positions, dealt));
    bool winnable = brute.Winnable();
    (winnable ? solved : impossible) += 1;
    Board board = BoardOf(lv);
    for (int variant = 0; variant < 24; ++variant) {
      SolverOptions o;
      o.dominance = variant & 1;
      o.forcedTriple = variant & 2;
      o.clearKind = variant % 3 != 0;
      o.sixBound = variant < 12;
      o.sleepSets = variant % 8 != 5;
      // Each off in a few variants, spread over the other rules' combinations.
      o.twoStep = variant % 5 != 0;
      o.tripleFirst = variant % 7 != 1;
      o.pairOnce = variant % 9 != 4;
      o.firstTriple = variant / 3 % 2 == 0;
      o.memoLog2Buckets = 8;
      // One run in one order; or restarts from runs of a single state, so that every order
      // and the memo shared across runs take part in the verdict.
      o.restarts = variant % 12 < 8;
      if (variant % 12 >= 4 && variant % 12 < 8) o.firstRunBudget = 1;
      Solver solver(board, o);
      SolveResult r = solver.Solve(dealt);
      ASSERT_EQ(r.verdict, winnable ? Verdict::Solved : Verdict::Impossible)
          << "variant " << variant << "\n" << lv.Positions[0];
      if (winnable) {
        std::string why;
        EXPECT_TRUE(trayrules::ReplayWins(lv.Positions, dealt, r.taps, &why)) << why;
      }
    }
  }
  EXPECT_GT(solved, f.minSolved);
  EXPECT_GT(impossible, f.minImpossible);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolverAgreement,
    ::testing::Values(
        // Narrow and deep, so that the tray can fill: 4 to 6 layers over a few cells, 15 to 21 tiles.
        BoardFamily{"narrow", 20240611, 800, 4, 3, 7, 3, 5, 3, 100, 15},
        // More kinds on a few more cells (18 or 21 tiles), so that winning lines pass through
        // five and six in the tray with pairs still to uncover.
        BoardFamily{"tall", 777001, 400, 4, 3, 6, 3, 6, 2, 40, 15},
        BoardFamily{"deep", 777001, 400, 5, 3, 8, 2, 6, 2, 40, 15},
        // Fewer kinds of six tiles: two uncovered of a kind with more below, the case of the
        // orders through five and six in the tray.
        BoardFamily{"sixes", 515151, 300, 5, 3, 7, 3, 8, 3, 40, 2, 4}),
    [](const ::testing::TestParamInfo<BoardFamily>& i) { return std::string(i.param.name); });

// The refusals at four and five in the tray on boards too large for the exhaustive search (up
// to 60 tiles, more kinds of six): each rule alone and all of them must give the verdict of
// the search without them, and every win must replay. Here the situations they act on (pairs
// with more of their kind below, taps one cover away from a triple) are common.
TEST(Solver, RefusalsNearAFullTrayKeepTheVerdictOnLargerBoards) {
  BoardFamily wide{"wide", 4242, 800, 4, 3, 9, 4, 12, 9, 0, 0, 4};
  int solved = 0, impossible = 0;
  for (const Deal& d : SmallDeals(wide)) {
    Board board = BoardOf(d.level);
    SolverOptions plain;
    plain.twoStep = plain.tripleFirst = plain.pairOnce = plain.firstTriple = false;
    plain.memoLog2Buckets = 12;
    SolveResult want = Solver(board, plain).Solve(d.kinds, SolveLimits{300'000, 0});
    if (want.verdict == Verdict::Unknown) continue;
    (want.verdict == Verdict::Solved ? solved : impossible) += 1;
    for (int rules = 1; rules < 16; ++rules) {
      SolverOptions o = plain;
      o.twoStep = rules & 1;
      o.tripleFirst = rules & 2;
      o.pairOnce = rules & 4;
      o.firstTriple = rules & 8;
      o.restarts = rules < 14;  // the last ones also in one run of the first order
      SolveResult r = Solver(board, o).Solve(d.kinds);
      ASSERT_EQ(r.verdict, want.verdict) << "rules " << rules << "\n" << d.level.Positions[0];
      if (r.verdict == Verdict::Solved) {
        std::string why;
        EXPECT_TRUE(trayrules::ReplayWins(d.level.Positions, d.kinds, r.taps, &why)) << why;
      }
    }
  }
  EXPECT_GT(solved, 100);
  EXPECT_GT(impossible, 20);
}

// Winnable deals that random samples seldom hold, each found by searching for one that a
// plausible slip in a refusal would lose (a replayed win proves them winnable): layers as
// "x,y" cells bottom up, "|" between layers; then kinds.
struct Written {
  const char* layers;
  std::vector<int> kinds;
  const char* why;
};

Deal Read(const Written& w) {
  std::vector<std::vector<GridPos>> lay(1);
  std::string text = w.layers;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string tok = text.substr(at, end - at);
    at = end + 1;
    if (tok.empty()) continue;
    if (tok == "|") {
      lay.emplace_back();
      continue;
    }
    size_t comma = tok.find(',');
    lay.back().push_back({std::stoi(tok.substr(0, comma)), std::stoi(tok.substr(comma + 1))});
  }
  int kinds = *std::max_element(w.kinds.begin(), w.kinds.end());
  return {MakeLevel(lay, kinds), w.kinds};
}

TEST(Solver, WinsTheDealsThatASlipInARefusalWouldLose) {
  const Written deals[] = {
      {"2,2 5,0 0,1 3,0 7,3 | 4,2 3,0 1,3 7,1 1,0 5,0 6,3 | 6,1 8,2 1,3 8,0 3,1 3,3 0,1 | "
       "0,3 7,2 2,3 4,0 0,1 6,0 2,1 5,2 | 4,1 8,1 2,0 1,2 6,1 8,3 3,3 | 4,0 4,2 1,2 8,2 6,1",
       {2, 3, 5, 1, 2, 2, 7, 4, 2, 4, 9, 3, 8, 6, 7, 8, 6, 3, 4, 4, 1, 9, 2, 1, 2, 3, 9, 4, 1, 4, 1, 3, 7, 5, 6, 1, 3, 5, 8},
       "at four, a tap that leaves two of its kind uncovered (now at one) is kept"},
      {"0,0 2,2 4,2 3,0 0,2 | 6,0 3,0 1,0 3,2 0,2 | 5,0 0,0 6,2 3,1 1,2 | 2,2 6,1 0,2 4,2 4,0 0,0 2,0 | "
       "4,2 3,0 1,2 6,2 6,0",
       {7, 2, 8, 6, 1, 2, 5, 4, 8, 7, 4, 6, 1, 1, 3, 7, 5, 4, 1, 1, 8, 3, 6, 5, 3, 1, 2},
       "at five, the earlier of a pair is kept when it uncovers a triple"},
      {"6,0 1,2 2,0 3,2 4,0 5,2 | 3,2 0,2 6,0 6,2 1,0 3,0 | 0,2 2,1 5,1 0,0 | 0,0 5,2 2,0 0,2 5,0 | "
       "5,1 3,2 0,0 | 3,1 5,1 1,2",
       {7, 2, 3, 2, 7, 9, 9, 4, 4, 5, 8, 8, 5, 2, 1, 6, 3, 4, 1, 7, 6, 8, 3, 1, 5, 9, 6},
       "at four, a tap over a tile of a kind at one is kept when another of the kind lies under either"},
  };
  for (const Written& w : deals) {
    Deal d = Read(w);
    ASSERT_EQ(d.level.TileCount(), static_cast<int>(d.kinds.size())) << w.why;
    for (int variant = 0; variant < 4; ++variant) {
      SolverOptions o;
      o.restarts = variant & 1;
      o.firstTriple = variant & 2;
      SolveResult r = Solver(BoardOf(d.level), o).Solve(d.kinds);
      ASSERT_EQ(r.verdict, Verdict::Solved) << w.why << (o.restarts ? ", restarts" : ", one run")
                                           << (o.firstTriple ? ", first triple" : "");
      std::string why;
      EXPECT_TRUE(trayrules::ReplayWins(d.level.Positions, d.kinds, r.taps, &why)) << why;
    }
  }
}

// The memo packs a key in as many bytes as the board's tiles need, so tile sets are compared
// over widths from three bytes to 24. Small puzzles sit at either end of the creation order of
// wider boards, beside one filler kind of uncovered tiles that cover nothing (first on the
// bottom layer, or last on the top one): the filler changes no verdict (its triples can all be
// taken first, from an empty tray, and leaving them out of any line only lowers the tray), but
// every state of the puzzle now lives in the key's first or last bytes. A key cut short, a
// word of it left out of the comparison, or entries read at another width would merge states
// and prune a winning line.
Deal Padded(const Deal& d, int tiles, bool fillerFirst = true) {
  std::vector<std::vector<GridPos>> lay = d.level.layers;
  int filler = tiles - d.level.TileCount();
  std::vector<GridPos> spare;
  for (int i = 0; i < filler; ++i) spare.push_back({40 + 2 * (i % 40), 2 * (i / 40)});
  std::vector<GridPos>& into = fillerFirst ? lay.front() : lay.back();
  into.insert(fillerFirst ? into.begin() : into.end(), spare.begin(), spare.end());
  Deal p{MakeLevel(lay, 2), d.kinds};
  p.kinds.insert(fillerFirst ? p.kinds.begin() : p.kinds.end(), static_cast<size_t>(filler), 99);
  return p;
}

TEST(Solver, KeysOfEveryWidthKeepStatesApart) {
  BoardFamily narrow{"narrow", 20240611, 800, 4, 3, 7, 3, 5, 3, 0, 0};
  const int widths[] = {99, 150, kMaxTiles};
  int solved = 0, impossible = 0;
  for (const Deal& d : SmallDeals(narrow)) {
    bool winnable = trayrules::BruteForce(trayrules::Game(d.level.Positions, d.kinds)).Winnable();
    (winnable ? solved : impossible) += 1;
    for (int tiles : widths)
      for (bool fillerFirst : {true, false}) {
      Deal p = Padded(d, tiles, fillerFirst);
      ASSERT_EQ(p.level.TileCount(), tiles);
      SolverOptions o;
      o.memoLog2Buckets = 4;  // small enough to replace entries and grow
      o.memoMaxLog2Buckets = 7;
      SolveResult r = Solver(BoardOf(p.level), o).Solve(p.kinds);
      ASSERT_EQ(r.verdict, winnable ? Verdict::Solved : Verdict::Impossible)
          << tiles << " tiles, filler " << (fillerFirst ? "first" : "last") << "\n" << d.level.Positions[0];
      if (winnable) {
        std::string why;
        EXPECT_TRUE(trayrules::ReplayWins(p.level.Positions, p.kinds, r.taps, &why)) << why;
      }
      }
  }
  EXPECT_GT(solved, 100);
  EXPECT_GT(impossible, 10);
}

// One solver moved between boards of different widths searches each as a fresh one does: no
// entry of one width is read at another.
TEST(Solver, MovedBetweenWidthsSearchesAsFresh) {
  Deal stacks = SevenKindsInStacks();
  std::vector<Deal> deals = {stacks, Padded(stacks, 150), Padded(stacks, 99), stacks, Padded(stacks, kMaxTiles)};
  SolverOptions one;
  one.restarts = false;
  Solver moved(BoardOf(deals[0].level), one);
  for (const Deal& d : deals) {
    moved.SetBoard(BoardOf(d.level));
    SolveResult r = moved.Solve(d.kinds);
    SolveResult fresh = Solver(BoardOf(d.level), one).Solve(d.kinds);
    EXPECT_EQ(r.verdict, Verdict::Impossible);
    EXPECT_EQ(r.nodes, fresh.nodes) << d.level.TileCount() << " tiles";
    EXPECT_EQ(r.memoHits, fresh.memoHits) << d.level.TileCount() << " tiles";
  }
}

// Sleep sets skip a tap that failed from an earlier state of the path, where another order of
// the same taps would reach a state that fails. One run in one order, with a memo that keeps
// everything: each failing state is entered once either way, so the same verdicts must come
// with no more states entered, while most of the memo's hits (repeats of one order by
// another) are never probed. A sleeper left asleep where it would make seven would prune
// winning lines: the agreement table above checks that against exhaustive search.
TEST(Solver, SleepSetsSkipWhatAnotherOrderOfTheSameTapsSettled) {
  std::vector<Deal> deals = SmallDeals(BoardFamily{"deep", 777001, 160, 5, 3, 8, 2, 6, 2, 0, 0});
  deals.push_back(SevenKindsInStacks());
  SolverOptions on;
  on.restarts = false;
  SolverOptions off = on;
  off.sleepSets = false;
  uint64_t hitsOn = 0, hitsOff = 0;
  int solved = 0;
  for (size_t i = 0; i < deals.size(); ++i) {
    const Deal& d = deals[i];
    Board b = BoardOf(d.level);
    SolveResult a = Solver(b, on).Solve(d.kinds), c = Solver(b, off).Solve(d.kinds);
    ASSERT_NE(c.verdict, Verdict::Unknown);
    EXPECT_EQ(a.verdict, c.verdict) << "deal " << i;
    EXPECT_LE(a.nodes, c.nodes) << "deal " << i;
    if (a.verdict == Verdict::Solved) {
      ++solved;
      std::string why;
      EXPECT_TRUE(trayrules::ReplayWins(d.level.Positions, d.kinds, a.taps, &why)) << "deal " << i << ": " << why;
    }
    hitsOn += a.memoHits;
    hitsOff += c.memoHits;
  }
  EXPECT_GT(solved, 5);
  EXPECT_GT(hitsOff, 1000u) << "the deals must reach states by several orders to show anything";
  EXPECT_LT(hitsOn * 4, hitsOff);
}

// The memo's filter of this search's hashes only spares reading buckets: one solver moved
// through many deals (the filter cleared between them word by word, or whole after a larger
// search), with restarts sharing the memo and a table small enough to replace entries and
// grow, enters, skips and refuses exactly what the same solver without it does. A hash left
// out of the filter would hide an entry, and its state would be entered again.
TEST(Solver, MemoFilterChangesNoSearch) {
  std::vector<Deal> deals = SmallDeals(BoardFamily{"deep", 777001, 60, 5, 3, 8, 2, 6, 2, 0, 0});
  Deal stacks = SevenKindsInStacks();
  for (const Deal& d : {stacks, Padded(stacks, 99), Padded(stacks, kMaxTiles, false)}) deals.push_back(d);
  ASSERT_GT(deals.size(), 40u);
  struct Memo {
    int log2, maxLog2;
  };
  for (Memo memo : {Memo{18, 21}, Memo{4, 7}}) {
    SolverOptions on;
    on.memoLog2Buckets = memo.log2;
    on.memoMaxLog2Buckets = memo.maxLog2;
    on.firstRunBudget = 4;
    on.sleepSets = false;  // so that the memo, not the order of taps, settles most repeats
    SolverOptions off = on;
    off.memoFilter = false;
    Solver with(BoardOf(deals[0].level), on), without(BoardOf(deals[0].level), off);
    uint64_t hits = 0;
    for (size_t i = 0; i < deals.size(); ++i) {
      const Deal& d = deals[i];
      with.SetBoard(BoardOf(d.level));
      without.SetBoard(BoardOf(d.level));
      SolveResult a = with.Solve(d.kinds), b = without.Solve(d.kinds);
      ASSERT_NE(b.verdict, Verdict::Unknown);
      EXPECT_EQ(a.verdict, b.verdict) << "deal " << i;
      EXPECT_EQ(a.nodes, b.nodes) << "deal " << i << ", memo 2^" << memo.log2;
      EXPECT_EQ(a.memoHits, b.memoHits) << "deal " << i << ", memo 2^" << memo.log2;
      EXPECT_EQ(a.deadEnds, b.deadEnds) << "deal " << i;
      EXPECT_EQ(a.taps, b.taps) << "deal " << i;
      hits += b.memoHits;
    }
    EXPECT_GT(hits, 1000u) << "the deals must lean on the memo to show anything";
  }
}

}  // namespace
}  // namespace tt::levels
