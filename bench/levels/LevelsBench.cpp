// Level tooling speed: solver states entered per second (memo hits apart) on the shipped
// hard tail, every shipped deal and larger boards; verdict time per shipped deal; bot games.
#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"
#include "game/rules/LevelFormat.h"
#include "tools/levels/Play.h"
#include "tools/levels/Shapes.h"
#include "tools/levels/Solver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "BuildPaths.h"

namespace {

using namespace tt::levels;

// The shipped levels: the build's copy, else the sources next to this file.
std::string LevelsDir() {
  std::string built = std::string(TT_ASSETS_DIR) + "/Levels";
  if (std::filesystem::exists(built + "/Chapter_1/Level_1.json")) return built;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/assets/Levels";
}

uint64_t SplitMixSeed(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return (z ^ (z >> 31)) >> 16;
}

GameLevel Load(int chapter, int level) {
  LoadResult r = LoadLevelFile(LevelFilePath(LevelsDir(), chapter, level));
  if (!r.ok()) {
    std::fprintf(stderr, "cannot load level %d-%d: %s\n", chapter, level,
                 r.problems.empty() ? "?" : r.problems.front().Line().c_str());
    std::exit(1);
  }
  return r.asset;
}

// The hard tail of the shipped deals, chosen by measurement (`tiletrio-levels hardest`) and
// kept in HardestDeals.txt beside this file so that runs compare: "chapter level seed ..."
// per line, '#' lines are comments.
struct HardSet {
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
  std::vector<std::string> names;
};

const HardSet& Hard() {
  static const HardSet set = [] {
    HardSet s;
    // __FILE__ may be relative to the build folder (the assets' parent).
    std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    if (here.is_relative()) here = std::filesystem::path(TT_ASSETS_DIR).parent_path() / here;
    std::string path = (here / "HardestDeals.txt").string();
    std::ifstream f(path);
    if (!f) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
    std::string line;
    while (std::getline(f, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream in(line);
      int chapter = 0, level = 0;
      uint64_t seed = 0;
      if (!(in >> chapter >> level >> seed)) {
        std::fprintf(stderr, "%s: cannot read the line \"%s\"\n", path.c_str(), line.c_str());
        std::exit(1);
      }
      GameLevel a = Load(chapter, level);
      Board b;
      BuildBoard(a, b);
      s.boards.push_back(b);
      s.kinds.push_back(DealWithSeed(a.Types, chapter, level, seed));
      s.names.push_back(std::to_string(chapter) + "-" + std::to_string(level) + " seed " + std::to_string(seed));
    }
    return s;
  }();
  return set;
}

// Solves every deal of a list once per iteration; states entered per second, memo hits apart,
// the slowest deal and how many stayed unknown at the budget.
void SolveAll(benchmark::State& state, const std::vector<Board>& boards, const std::vector<std::vector<int>>& kinds,
              SolverOptions so, SolveLimits limits, bool warm = false) {
  // One solver moved from board to board, as in the tools: a memo per board would cost more
  // memory than the machine should give a benchmark.
  Solver solver(boards[0], so);
  // Warm: the first deal solved once untimed, so that the memo's memory is touched already.
  if (warm) solver.Solve(kinds[0], limits);
  uint64_t states = 0, hits = 0, refused = 0;
  int unknown = 0;
  double slowest = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      solver.SetBoard(boards[i]);
      SolveResult r = solver.Solve(kinds[i], limits);
      states += r.nodes;
      hits += r.memoHits;
      refused += r.deadEnds;
      unknown += r.verdict == Verdict::Unknown;
      slowest = std::max(slowest, r.seconds);
    }
  }
  double it = static_cast<double>(state.iterations());
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
  state.counters["states"] = static_cast<double>(states) / it;
  state.counters["memo_hits"] = static_cast<double>(hits) / it;
  state.counters["refused"] = static_cast<double>(refused) / it;
  state.counters["unknown"] = static_cast<double>(unknown) / it;
  state.counters["slowest_ms"] = slowest * 1000;
  state.counters["deals"] = static_cast<double>(kinds.size());
}

// The refusals near a full tray (at four and, with a triple to hand or a pair, at five) on or
// off: they leave fewer states, each a costlier one, so states/s is read with them off too.
void RefuseNearAFullTray(SolverOptions& so, bool on) {
  so.twoStep = so.tripleFirst = so.pairOnce = so.firstTriple = on;
}
// The settings both deal sets are solved in: one run with the refusals, and restarts without
// and with them.
void RestartsAndRefusals(benchmark::internal::Benchmark* b) {
  b->Args({0, 1})->Args({1, 0})->Args({1, 1})->ArgNames({"restarts", "near"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

// Args: restarts (0: one run in the first move order, the solver before restarts) and the
// refusals near a full tray.
void BM_SolveHardestDeals(benchmark::State& state) {
  const HardSet& h = Hard();
  SolverOptions so;
  so.restarts = state.range(0) != 0;
  RefuseNearAFullTray(so, state.range(1) != 0);
  SolveAll(state, h.boards, h.kinds, so, SolveLimits{20'000'000, 0});
}
BENCHMARK(BM_SolveHardestDeals)->Apply(RestartsAndRefusals);

// Every deal the report analyses (200 per shipped level) on one core: the goal is no unknown
// at the report's budget and the slowest deal well under 100 ms. Args as the hardest deals'.
void BM_SolveEveryShippedDeal(benchmark::State& state) {
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
  for (int chapter = 1; chapter <= 8; ++chapter)
    for (int level = 1; level <= 25; ++level) {
      GameLevel a = Load(chapter, level);
      Board b;
      BuildBoard(a, b);
      for (uint64_t seed = 1; seed <= 200; ++seed) {
        boards.push_back(b);
        kinds.push_back(DealWithSeed(a.Types, chapter, level, seed));
      }
    }
  SolverOptions so;
  so.restarts = state.range(0) != 0;
  RefuseNearAFullTray(so, state.range(1) != 0);
  // Deals of under 100 states entered (most of them): what a verdict costs beyond the search.
  int small = 0;
  double smallSeconds = 0;
  // One solver moved from board to board: building 40,000 memos would cost more than solving.
  Solver solver(boards[0], so);
  uint64_t states = 0, hits = 0, refused = 0;
  int unknown = 0;
  double slowest = 0;
  std::string slowestName;
  for (auto _ : state) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      solver.SetBoard(boards[i]);
      SolveResult r = solver.Solve(kinds[i], SolveLimits{20'000'000, 0});
      states += r.nodes;
      hits += r.memoHits;
      refused += r.deadEnds;
      unknown += r.verdict == Verdict::Unknown;
      if (r.nodes < 100) {
        ++small;
        smallSeconds += r.seconds;
      }
      if (r.seconds > slowest) {
        slowest = r.seconds;
        slowestName = std::to_string(i / 5000 + 1) + "-" + std::to_string(i / 200 % 25 + 1) + " seed " +
                      std::to_string(i % 200 + 1);
      }
    }
  }
  double it = static_cast<double>(state.iterations());
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
  state.counters["states"] = static_cast<double>(states) / it;
  state.counters["memo_hits"] = static_cast<double>(hits) / it;
  state.counters["refused"] = static_cast<double>(refused) / it;
  state.counters["unknown"] = static_cast<double>(unknown) / it;
  state.counters["slowest_ms"] = slowest * 1000;
  state.counters["deals"] = static_cast<double>(kinds.size());
  state.counters["small_deals"] = small / it;
  state.counters["small_us"] = small > 0 ? smallSeconds / small * 1e6 : 0;
  state.SetLabel("slowest " + slowestName);
}
BENCHMARK(BM_SolveEveryShippedDeal)->Apply(RestartsAndRefusals);

// Boards beyond the shipped ones: shapes of 150 tiles (trimmed from the top) with 17 kinds,
// one deal each, at a one-second budget per deal.
void BM_Solve150Tiles17Kinds(benchmark::State& state) {
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
  uint64_t rs = 150017;
  for (int attempt = 0; boards.size() < 100 && attempt < 20000; ++attempt) {
    ShapeParams p;
    p.family = static_cast<Family>(attempt % static_cast<int>(Family::Count_));
    p.layers = 4 + attempt / 16 % 5;
    p.size = 0.55 + 0.05 * (attempt / 80 % 9);
    p.aspect = 0.8 + 0.1 * (attempt / 7 % 5);
    p.variant = attempt % 3;
    Layout l = BuildShape(p);
    if (LayoutTiles(l) < 150) continue;
    // Drop top tiles (nothing above them) until 150 are left.
    while (LayoutTiles(l) > 150) {
      while (!l.empty() && l.back().empty()) l.pop_back();
      l.back().pop_back();
    }
    while (!l.empty() && l.back().empty()) l.pop_back();
    GameLevel a = MakeLevel(l, 17);
    Board b;
    if (!BuildBoard(a, b)) continue;
    boards.push_back(b);
    kinds.push_back(DealWithSeed(a.Types, 0, 0, SplitMixSeed(rs)));
  }
  SolverOptions so;
  so.restarts = state.range(0) != 0;
  SolveAll(state, boards, kinds, so, SolveLimits{0, 1.0});
  state.SetLabel(std::to_string(boards.size()) + " boards");
}
BENCHMARK(BM_Solve150Tiles17Kinds)->Arg(0)->Arg(1)->ArgName("restarts")->Unit(benchmark::kMillisecond)->Iterations(1);

// Dense boards of 150 tiles and 17 kinds, harder than the shapes above: the shipped chapter-8
// layouts, each filled to 150 tiles in six layers with random positions on the half-tile grid
// within its bounds; a new tile rests on the layer below and, below the top layer, lies under
// at least three tiles of the layer above, so that what is added stays buried. (Random
// positions over an open field, the first try, left so many tiles uncovered that one move
// order decided nearly every deal at once.)
bool FilledLayout(uint64_t& rs, const GameLevel& shipped, Layout& out) {
  out = shipped.layers;
  while (out.size() < 6) out.emplace_back();
  int x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
  for (const auto& l : shipped.layers)
    for (GridPos g : l) {
      x0 = std::min(x0, g.x);
      x1 = std::max(x1, g.x);
      y0 = std::min(y0, g.y);
      y1 = std::max(y1, g.y);
    }
  // Which grid points hold a tile, per layer, one point of margin around the bounds: a tile
  // overlaps those at the nine points around its own.
  const int w = x1 - x0 + 3, h = y1 - y0 + 3;
  std::vector<std::vector<uint8_t>> held(out.size(), std::vector<uint8_t>(static_cast<size_t>(w * h)));
  auto cell = [&](GridPos g) { return static_cast<size_t>((g.y - y0 + 1) * w + (g.x - x0 + 1)); };
  for (size_t l = 0; l < out.size(); ++l)
    for (GridPos g : out[l]) held[l][cell(g)] = 1;
  int total = LayoutTiles(out);
  const int top = static_cast<int>(out.size()) - 1;
  for (int tries = 0; total < 150 && tries < 200000; ++tries) {
    int l = static_cast<int>(SplitMixSeed(rs) % out.size());
    GridPos g{x0 + static_cast<int>(SplitMixSeed(rs) % static_cast<uint64_t>(x1 - x0 + 1)),
              y0 + static_cast<int>(SplitMixSeed(rs) % static_cast<uint64_t>(y1 - y0 + 1))};
    auto overlapping = [&](int layer) {
      int c = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          GridPos q{g.x + dx, g.y + dy};
          if (q.x >= x0 - 1 && q.x <= x1 + 1 && q.y >= y0 - 1 && q.y <= y1 + 1) c += held[static_cast<size_t>(layer)][cell(q)];
        }
      return c;
    };
    if (overlapping(l) > 0) continue;
    if (l > 0 && overlapping(l - 1) == 0) continue;
    if (l < top && overlapping(l + 1) < 3) continue;
    out[static_cast<size_t>(l)].push_back(g);
    held[static_cast<size_t>(l)][cell(g)] = 1;
    ++total;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return total == 150;
}

constexpr int kDenseBoards = 60, kDenseDealsEach = 5;

struct DenseSet {
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
};

const DenseSet& Dense() {
  static const DenseSet set = [] {
    DenseSet s;
    uint64_t rs = 1500176;
    for (int attempt = 0; static_cast<int>(s.boards.size()) < kDenseBoards * kDenseDealsEach && attempt < 1000; ++attempt) {
      Layout l;
      if (!FilledLayout(rs, Load(8, attempt % 25 + 1), l)) continue;
      GameLevel a = MakeLevel(l, 17);
      Board b;
      if (!BuildBoard(a, b)) continue;
      for (int d = 0; d < kDenseDealsEach; ++d) {
        s.boards.push_back(b);
        s.kinds.push_back(DealWithSeed(a.Types, 0, 0, SplitMixSeed(rs)));
      }
    }
    return s;
  }();
  return set;
}

// Args: restarts (0: one run in the first order), and the bound at five in the tray (0: off,
// with one order the solver before both).
void BM_SolveDense150Tiles17Kinds(benchmark::State& state) {
  const DenseSet& d = Dense();
  SolverOptions so;
  so.restarts = state.range(0) != 0;
  so.sixBound = state.range(1) != 0;
  SolveAll(state, d.boards, d.kinds, so, SolveLimits{0, 1.0});
  state.SetLabel(std::to_string(d.boards.size() / kDenseDealsEach) + " boards x " + std::to_string(kDenseDealsEach) + " deals");
}
BENCHMARK(BM_SolveDense150Tiles17Kinds)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"restarts", "six"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The speed of the search itself: three impossible dense deals of 4 to 10 million states,
// proved in one run each, with the memo at its largest from the start (so that neither its
// growth nor the first touch of its memory is timed). The states entered are fixed for a
// given memo size, so states/s compares builds.
void BM_SolveDenseImpossibleDeals(benchmark::State& state) {
  const DenseSet& d = Dense();
  const size_t picked[] = {129, 212, 261};
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
  for (size_t i : picked) {
    if (i >= d.kinds.size()) {
      state.SkipWithError("fewer dense deals than expected");
      return;
    }
    boards.push_back(d.boards[i]);
    kinds.push_back(d.kinds[i]);
  }
  SolverOptions so;
  so.restarts = false;
  so.memoLog2Buckets = so.memoMaxLog2Buckets;
  SolveAll(state, boards, kinds, so, SolveLimits{}, true);
}
BENCHMARK(BM_SolveDenseImpossibleDeals)->Unit(benchmark::kMillisecond)->Iterations(1);

// The dense deals nearest the one-second budget, each to its verdict with a solver of its own
// (as a fresh search would), with the refusals near a full tray (at four; at five with a triple
// to hand; a pair at five in one order) off (0), on (1), and on with the first-triple test at
// four in place of the plain one (2). The impossible ones in one run, the winnable
// ones with restarts; states entered are the measure, the time is for the record.
void BM_SolveDenseDealsNearTheBudget(benchmark::State& state) {
  const DenseSet& d = Dense();
  struct Picked {
    size_t deal;
    bool restarts;
  };
  const Picked picked[] = {{129, false}, {212, false}, {261, false}, {30, true},
                           {157, true},  {244, true},  {281, true}};
  bool near = state.range(0) != 0;
  uint64_t states = 0;
  double seconds = 0;
  for (auto _ : state) {
    for (const Picked& p : picked) {
      if (p.deal >= d.kinds.size()) {
        state.SkipWithError("fewer dense deals than expected");
        return;
      }
      SolverOptions so;
      so.restarts = p.restarts;
      so.twoStep = so.tripleFirst = so.pairOnce = near;
      so.firstTriple = state.range(0) == 2;
      SolveResult r = Solver(d.boards[p.deal], so).Solve(d.kinds[p.deal], SolveLimits{40'000'000, 0});
      if (r.verdict == Verdict::Unknown) {
        state.SkipWithError("a deal stayed unknown");
        return;
      }
      states += r.nodes;
      seconds += r.seconds;
      state.counters["states_" + std::to_string(p.deal)] = static_cast<double>(r.nodes);
    }
  }
  state.counters["states"] = static_cast<double>(states) / static_cast<double>(state.iterations());
  state.counters["states/s"] = static_cast<double>(states) / seconds;
}
BENCHMARK(BM_SolveDenseDealsNearTheBudget)->Arg(0)->Arg(1)->Arg(2)->ArgName("near")->Unit(benchmark::kMillisecond)->Iterations(1);

// Verdicts of ordinary deals of a shipped chapter (every level, eight deals each): the time a
// deal costs in the report and in the generator.
void BM_SolveShippedChapter(benchmark::State& state) {
  int chapter = static_cast<int>(state.range(0));
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
  std::vector<size_t> boardOf;
  for (int level = 1; level <= 25; ++level) {
    GameLevel a = Load(chapter, level);
    Board b;
    BuildBoard(a, b);
    boards.push_back(b);
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      kinds.push_back(DealWithSeed(a.Types, chapter, level, seed));
      boardOf.push_back(boards.size() - 1);
    }
  }
  Solver solver(boards[0]);
  size_t current = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (boardOf[i] != current) {
        current = boardOf[i];
        solver.SetBoard(boards[current]);
      }
      benchmark::DoNotOptimize(solver.Solve(kinds[i], SolveLimits{20'000'000, 0}).verdict);
    }
    solver.SetBoard(boards[0]);
    current = 0;
  }
  state.counters["deals/s"] =
      benchmark::Counter(static_cast<double>(kinds.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveShippedChapter)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The shipped level closest to 100 tiles.
GameLevel HundredTiles(int& chapter, int& level) {
  int best = 1 << 30;
  GameLevel out;
  for (int c = 5; c <= 8; ++c)
    for (int l = 1; l <= 25; ++l) {
      GameLevel a = Load(c, l);
      if (std::abs(a.Count - 100) < best) {
        best = std::abs(a.Count - 100);
        out = a;
        chapter = c;
        level = l;
      }
    }
  return out;
}

void BotGames(benchmark::State& state, BotKind bot, int games) {
  int chapter = 0, level = 0;
  GameLevel a = HundredTiles(chapter, level);
  Board b;
  BuildBoard(a, b);
  std::vector<std::vector<int>> deals;
  for (int i = 0; i < games; ++i) deals.push_back(DealWithSeed(a.Types, chapter, level, static_cast<uint64_t>(i) + 1));
  BotPlayer player(b);
  int won = 0;
  for (auto _ : state) {
    for (int i = 0; i < games; ++i) won += player.Play(bot, deals[static_cast<size_t>(i)], {}, static_cast<uint64_t>(i)).won;
  }
  state.SetLabel(std::to_string(a.Count) + " tiles, level " + std::to_string(chapter) + "-" + std::to_string(level));
  state.counters["win"] = static_cast<double>(won) / (static_cast<double>(games) * static_cast<double>(state.iterations()));
}

void BM_Greedy512Games(benchmark::State& state) { BotGames(state, BotKind::Greedy, 512); }
BENCHMARK(BM_Greedy512Games)->Unit(benchmark::kMillisecond);

void BM_Lookahead32Games(benchmark::State& state) { BotGames(state, BotKind::Lookahead, 32); }
BENCHMARK(BM_Lookahead32Games)->Unit(benchmark::kMillisecond);

void BM_DealLargestLevel(benchmark::State& state) {
  GameLevel a = Load(8, 25);
  uint64_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(DealWithSeed(a.Types, 8, 25, seed++));
}
BENCHMARK(BM_DealLargestLevel);

}  // namespace

BENCHMARK_MAIN();
