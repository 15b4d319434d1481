#pragma once
// Judging a layout over many deals: how often a deal can be cleared at all (exact solver)
// and how often bots of three skills clear it, without tools and with the tools a player
// holds on that level.
#include "game/rules/LevelFormat.h"
#include "tools/levels/Play.h"
#include "tools/levels/Solver.h"
#include "tools/levels/ToolTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tt::levels {

struct AnalyseOptions {
  int deals = 100;
  uint64_t firstSeed = 1;  // deal i is the game's deal after --seed firstSeed + i
  SolveLimits limits{20'000'000, 0};
  bool bots = true;
  // The tools of the bots' second games: `tools` on every layout when set, else what
  // `toolTable` gives a player on the layout's level (no tools without a table).
  std::optional<ToolCounts> tools;
  ToolTable toolTable;
  int threads = 0;  // 0: one per core
  bool keepDeals = false;  // fill LayoutReport::dealOutcomes
  bool singleOrder = false;  // the solver without restarts (one run in its first order)
  // Called on the calling thread about five times a second while the workers run, and once
  // at the end: layouts finished, layouts in all, deals finished, deals in all, seconds so far.
  std::function<void(int, int, size_t, size_t, double)> progress;
  bool guideMayShow = true;  // the tutorial arrangement of chapter 1 level 1
  int memoLog2Buckets = 18;

  ToolCounts ToolsFor(int chapter, int level) const { return tools ? *tools : toolTable.At(chapter, level); }
};

struct LayoutInput {
  std::string name;  // shown in the report (the path)
  GameLevel level;
  int chapter = 0, number = 0;  // 0: not a shipped level (no tutorial arrangement)
};

struct BotRates {
  double noTools = 0;
  double tools = 0;
};

struct DealOutcome {
  uint64_t seed = 0;
  Verdict verdict = Verdict::Unknown;
  uint64_t nodes = 0, memoHits = 0;
  double seconds = 0;
};

struct LayoutReport {
  std::string name;
  int chapter = 0, level = 0;
  int tiles = 0, layers = 0, kinds = 0;
  int deals = 0;
  int solved = 0, impossible = 0, unknown = 0;
  BotRates bots[3];  // by BotKind
  ToolCounts tools;  // what the bots held in their games with tools
  double solveP50 = 0, solveP99 = 0, solveMax = 0;  // seconds per deal
  uint64_t nodesP99 = 0, nodesMax = 0;               // search nodes per deal
  uint64_t nodes = 0;
  double solveSeconds = 0;  // sum over deals
  int within1s = 0;         // deals with a verdict found within one second
  std::string error;        // the layout could not be analysed
  std::vector<DealOutcome> dealOutcomes;  // when asked for, by deal

  double Winnable() const { return deals ? static_cast<double>(solved) / deals : 0; }
  double Impossible() const { return deals ? static_cast<double>(impossible) / deals : 0; }
  double Unknown() const { return deals ? static_cast<double>(unknown) / deals : 0; }
};

// All layouts' deals are spread over the worker threads; results do not depend on the thread
// count when the solver runs on a node budget (times aside), since each deal is solved and
// played on its own. Deals are made with tt::Random on
// the calling thread, which is left seeded with the last deal's seed.
std::vector<LayoutReport> Analyse(const std::vector<LayoutInput>& layouts, const AnalyseOptions& options);

// The deals that needed the most states entered, most first (ties: chapter, level, seed).
struct HardDeal {
  std::string name;
  int chapter = 0, level = 0;
  DealOutcome outcome;
};
std::vector<HardDeal> HardestDeals(const std::vector<LayoutReport>& reports, size_t count);
// A text progress bar of `width` cells with the layouts done and the time left.
std::string ProgressLine(int layoutsDone, int layouts, size_t dealsDone, size_t deals, double seconds, int width = 30);

std::string ReportLine(const LayoutReport& r);
std::string ReportJson(const std::vector<LayoutReport>& reports);  // an array of objects
std::string ReportMarkdownRow(const LayoutReport& r);
std::string ReportMarkdownHeader();
// The whole assets/Levels/README.md: how levels work, how to add one, the summary per
// chapter and the table of every level. Only node counts, no times, so that the same levels
// give the same file. chartLink, when set, is the path of the difficulty picture to show.
std::string ReportDocument(const std::vector<LayoutReport>& reports, const AnalyseOptions& options,
                           const std::string& chartLink = "");

}  // namespace tt::levels
