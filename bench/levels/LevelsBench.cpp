// Level tooling speed: solver nodes per second, verdict time per shipped deal, bot games.
#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"
#include "game/rules/LevelFormat.h"
#include "tools/levels/Play.h"
#include "tools/levels/Solver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tt::levels;

// The shipped levels: the build's copy, else the sources next to this file.
std::string LevelsDir() {
  std::string built = std::string(TT_ASSETS_DIR) + "/Levels";
  if (std::filesystem::exists(built + "/Chapter_1/Level_1.json")) return built;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string() + "/assets/Levels";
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

// Deals of the hardest shipped levels that make the solver search for real (at least 200k
// nodes), so the rate is that of the search, not of its set-up.
struct HardSet {
  std::vector<Board> boards;
  std::vector<std::vector<int>> kinds;
  std::vector<int> board;
};

const HardSet& Hard() {
  static const HardSet set = [] {
    HardSet s;
    for (int level = 25; level >= 14 && s.kinds.size() < 12; --level) {
      GameLevel a = Load(8, level);
      Board b;
      BuildBoard(a, b);
      Solver probe(b);
      for (uint64_t seed = 1; seed <= 300 && s.kinds.size() < 12; ++seed) {
        std::vector<int> k = DealWithSeed(a.Types, 8, level, seed);
        SolveResult r = probe.Solve(k, SolveLimits{3'000'000, 0});
        if (r.nodes < 200'000) continue;
        s.boards.push_back(b);
        s.kinds.push_back(k);
        s.board.push_back(static_cast<int>(s.boards.size()) - 1);
      }
    }
    return s;
  }();
  return set;
}

void BM_SolverNodesPerSecond(benchmark::State& state) {
  const HardSet& h = Hard();
  if (h.kinds.empty()) {
    state.SkipWithError("no hard deal found");
    return;
  }
  std::vector<std::unique_ptr<Solver>> solvers;
  for (const Board& b : h.boards) solvers.push_back(std::make_unique<Solver>(b));
  uint64_t nodes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < h.kinds.size(); ++i) {
      SolveResult r = solvers[i]->Solve(h.kinds[i], SolveLimits{2'000'000, 0});
      nodes += r.nodes;
      benchmark::DoNotOptimize(r.verdict);
    }
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["deals"] = static_cast<double>(h.kinds.size());
}
BENCHMARK(BM_SolverNodesPerSecond)->Unit(benchmark::kMillisecond);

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
