/*
 * Measures how hard level layouts are by dealing each one many times, then turns the figures into
 * text, JSON and Markdown. Analyse deals on the calling thread, lets worker threads solve and play
 * the deals, and folds the per-deal results into one LayoutReport per layout, in input order. The
 * other functions read those reports: HardestDeals ranks kept deals, ReportLine and ReportJson
 * print figures, and ReportDocument assembles the full Markdown page from the header and row
 * helpers. A layout that fails its checks keeps an error text in its report, and the printers show
 * that in place of figures.
 */
#include "tools/levels/Analyse.h"

#include "tools/levels/Board.h"
#include "tools/levels/Deal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace tt::levels {

namespace {

// Outcome of one deal, written by the single worker that took its task. won is indexed by bot,
// then by 0 for no tools and 1 for with tools.
struct DealResult {
  Verdict verdict = Verdict::Unknown;
  double seconds = 0;
  uint64_t nodes = 0, memoHits = 0;
  bool won[3][2] = {};
};

// Indices into the per-layout arrays of Analyse and, within them, into the deals of that layout.
struct Task {
  int layout;
  int deal;
};

std::string Fixed(double v, int digits = 2) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Nearest-rank percentile for p in 0..1; v is taken by value because it gets sorted. With 200
// values, p = 0.99 gives 0.99 * 199 + 0.5 = 197.51, so index 197. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

// Runs in three steps: deal everything here, let the workers fill results, then sum up after the
// join. The arrays below share the layout index and keep their size while workers run, so
// references into them stay valid.
std::vector<LayoutReport> Analyse(const std::vector<LayoutInput>& layouts, const AnalyseOptions& opt) {
  std::vector<LayoutReport> reports(layouts.size());
  std::vector<Board> boards(layouts.size());
  std::vector<std::vector<std::vector<int>>> deals(layouts.size());
  std::vector<Task> tasks;
  int dealCount = std::max(0, opt.deals);

  // Deal on this thread: the game's generator is one global sequence.
  for (size_t i = 0; i < layouts.size(); ++i) {
    const LayoutInput& in = layouts[i];
    LayoutReport& r = reports[i];
    r.name = in.name;
    r.chapter = in.chapter;
    r.level = in.number;
    r.tiles = in.level.TileCount();
    r.layers = static_cast<int>(in.level.layers.size());
    r.kinds = in.level.KindCount();
    r.deals = dealCount;
    r.tools = opt.ToolsFor(in.chapter, in.number);
    // A faulty layout records its first problem, gets no deals and therefore no tasks; the
    // remaining layouts are still analysed.
    auto problems = ValidateLevel(in.level);
    if (!problems.empty()) {
      r.error = problems.front().Line();
      r.deals = 0;
      continue;
    }
    std::string err;
    if (!BuildBoard(in.level, boards[i], &err)) {
      r.error = err;
      r.deals = 0;
      continue;
    }
    // Deal d uses seed firstSeed + d, so any one deal can be repeated by itself. The bot seeds and
    // the kept outcomes below rely on the same rule.
    for (int d = 0; d < dealCount; ++d) {
      deals[i].push_back(DealWithSeed(in.level.Types, in.chapter, in.number, opt.firstSeed + static_cast<uint64_t>(d),
                                      opt.guideMayShow));
      tasks.push_back({static_cast<int>(i), d});
    }
  }

  // Sized in full before any thread starts. Each task owns one element, so workers write without a
  // lock.
  std::vector<std::vector<DealResult>> results(layouts.size());
  for (size_t i = 0; i < layouts.size(); ++i) results[i].resize(deals[i].size());

  int threads = opt.threads;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // No more threads than tasks, but still one when there are none: 16 threads for 5 deals become
  // 5.
  threads = std::min<int>(threads, std::max<size_t>(1, tasks.size()));
  std::atomic<size_t> next{0};
  std::atomic<size_t> dealsDone{0};
  std::atomic<int> layoutsDone{0};
  // Built at its final size because atomics can be neither copied nor moved, which rules out
  // growing the vector.
  std::vector<std::atomic<int>> dealsLeft(layouts.size());
  int layoutsTotal = 0;
  for (size_t i = 0; i < layouts.size(); ++i) {
    dealsLeft[i] = static_cast<int>(deals[i].size());
    // Layouts without deals stay out of the total: no task would ever count them down, so
    // layoutsDone could not reach a total that included them.
    if (!deals[i].empty()) ++layoutsTotal;
  }

  // Body of each thread: takes task numbers until none are left. Solver and player belong to the
  // thread; only the atomics are shared for writing, besides the result slot of the task in hand.
  auto worker = [&]() {
    SolverOptions so;
    so.memoLog2Buckets = opt.memoLog2Buckets;
    so.restarts = !opt.singleOrder;
    std::unique_ptr<Solver> solver;
    std::unique_ptr<BotPlayer> player;
    int current = -1;
    for (;;) {
      // fetch_add hands out each index once. Near the end next runs past tasks.size(), by one for
      // each thread that finds nothing left.
      size_t ti = next.fetch_add(1);
      if (ti >= tasks.size()) break;
      const Task& t = tasks[ti];
      const Board& board = boards[static_cast<size_t>(t.layout)];
      // Tasks were queued layout by layout, so a worker often gets the same board again and can
      // skip this. On a change the solver is kept and given the new board, while the player is
      // built afresh.
      if (t.layout != current) {
        if (!solver) solver = std::make_unique<Solver>(board, so);
        else solver->SetBoard(board);
        player = std::make_unique<BotPlayer>(board);
        current = t.layout;
      }
      const auto& kinds = deals[static_cast<size_t>(t.layout)][static_cast<size_t>(t.deal)];
      const ToolCounts tools = reports[static_cast<size_t>(t.layout)].tools;
      DealResult& dr = results[static_cast<size_t>(t.layout)][static_cast<size_t>(t.deal)];
      SolveResult sr = solver->Solve(kinds, opt.limits);
      dr.verdict = sr.verdict;
      dr.seconds = sr.seconds;
      dr.nodes = sr.nodes;
      dr.memoHits = sr.memoHits;
      if (opt.bots) {
        // Both games of a bot get the deal's own seed, so the pair starts from the same deal and
        // the same seed and differs in the tools.
        uint64_t seed = opt.firstSeed + static_cast<uint64_t>(t.deal);
        for (int b = 0; b < 3; ++b) {
          dr.won[b][0] = player->Play(static_cast<BotKind>(b), kinds, ToolCounts{}, seed).won;
          dr.won[b][1] = player->Play(static_cast<BotKind>(b), kinds, tools, seed).won;
        }
      }
      dealsDone.fetch_add(1);
      // fetch_sub returns the value before the subtraction, so exactly one worker sees 1, the one
      // that finished the layout's last deal.
      if (dealsLeft[static_cast<size_t>(t.layout)].fetch_sub(1) == 1) layoutsDone.fetch_add(1);
    }
  };
  auto t0 = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  std::vector<std::thread> pool;
  if (opt.progress) {
    // Every thread works; this one only reports.
    std::atomic<int> running{threads};
    for (int i = 0; i < threads; ++i)
      pool.emplace_back([&] {
        worker();
        // Counted down after the work ends; the reporting loop leaves once this reaches 0.
        running.fetch_sub(1);
      });
    // The callback runs on the calling thread alone, so it needs no locking of its own against the
    // workers.
    while (running.load() > 0) {
      opt.progress(layoutsDone.load(), layoutsTotal, dealsDone.load(), tasks.size(), elapsed());
      // Waits about 200 ms between reports in 10 ms naps, so the end of the work is noticed soon
      // rather than after a full pause.
      for (int i = 0; i < 20 && running.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joined before the last report and before running goes out of scope, since the threads refer
    // to it. The join also makes their plain writes to results visible here.
    for (auto& th : pool) th.join();
    opt.progress(layoutsDone.load(), layoutsTotal, dealsDone.load(), tasks.size(), elapsed());
  } else {
    // Starts at 1 because the calling thread is a worker too: 4 threads means 3 in the pool plus
    // this one.
    for (int i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
  }

  for (size_t i = 0; i < layouts.size(); ++i) {
    LayoutReport& r = reports[i];
    if (!r.error.empty()) continue;
    std::vector<double> secs, nodes;
    int wins[3][2] = {};
    for (const DealResult& dr : results[i]) {
      if (dr.verdict == Verdict::Solved) ++r.solved;
      else if (dr.verdict == Verdict::Impossible) ++r.impossible;
      else ++r.unknown;
      // An unknown verdict does not count however quickly it came; the field counts deals settled
      // within a second.
      if (dr.verdict != Verdict::Unknown && dr.seconds <= 1.0) ++r.within1s;
      secs.push_back(dr.seconds);
      nodes.push_back(static_cast<double>(dr.nodes));
      r.nodes += dr.nodes;
      r.solveSeconds += dr.seconds;
      // Results are in deal order, so the number of outcomes stored so far is the deal's index:
      // with firstSeed 1000 the third one gets 1002.
      if (opt.keepDeals)
        r.dealOutcomes.push_back({opt.firstSeed + r.dealOutcomes.size(), dr.verdict, dr.nodes, dr.memoHits, dr.seconds});
      for (int b = 0; b < 3; ++b)
        for (int w = 0; w < 2; ++w) wins[b][w] += dr.won[b][w] ? 1 : 0;
    }
    r.solveP50 = Percentile(secs, 0.5);
    r.solveP99 = Percentile(secs, 0.99);
    // max_element on an empty list returns the end, which must not be dereferenced; with zero
    // deals the maximum is 0.
    r.solveMax = secs.empty() ? 0 : *std::max_element(secs.begin(), secs.end());
    r.nodesP99 = static_cast<uint64_t>(Percentile(nodes, 0.99));
    r.nodesMax = nodes.empty() ? 0 : static_cast<uint64_t>(*std::max_element(nodes.begin(), nodes.end()));
    // Wins become shares of the deals here; the guard avoids dividing by zero when no deals were
    // asked for.
    if (opt.bots && r.deals > 0)
      for (int b = 0; b < 3; ++b) {
        r.bots[b].noTools = static_cast<double>(wins[b][0]) / r.deals;
        r.bots[b].tools = static_cast<double>(wins[b][1]) / r.deals;
      }
  }
  return reports;
}

// Returns up to count deals, most solver states first. It reads dealOutcomes, which Analyse fills
// when keepDeals is set; without it the list is empty.
std::vector<HardDeal> HardestDeals(const std::vector<LayoutReport>& reports, size_t count) {
  std::vector<HardDeal> all;
  for (const LayoutReport& r : reports)
    for (const DealOutcome& d : r.dealOutcomes) all.push_back({r.name, r.chapter, r.level, d});
  auto harder = [](const HardDeal& a, const HardDeal& b) {
    // The later keys settle ties on nodes. partial_sort does not keep equal elements in order, so
    // without them the listing could vary between library implementations.
    if (a.outcome.nodes != b.outcome.nodes) return a.outcome.nodes > b.outcome.nodes;
    if (a.chapter != b.chapter) return a.chapter < b.chapter;
    if (a.level != b.level) return a.level < b.level;
    if (a.name != b.name) return a.name < b.name;
    return a.outcome.seed < b.outcome.seed;
  };
  size_t keep = std::min(count, all.size());
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep), all.end(), harder);
  all.resize(keep);
  return all;
}

// Draws the bar and an estimate of the time left. dealsDone must not exceed deals, or the count of
// dots would turn negative.
std::string ProgressLine(int layoutsDone, int layouts, size_t dealsDone, size_t deals, double seconds, int width) {
  double share = deals ? static_cast<double>(dealsDone) / static_cast<double>(deals) : 1.0;
  // The tiny addition keeps a product that falls just short of a whole number from losing a mark.
  // 50 of 200 deals at width 20 gives 5 marks and 15 dots.
  int filled = static_cast<int>(share * width + 1e-9);
  std::string s = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.') +
                  "] " + std::to_string(layoutsDone) + "/" + std::to_string(layouts) + " levels";
  // Returns before the estimate below, which divides by dealsDone.
  if (dealsDone == 0) return s + ", time left unknown";
  if (dealsDone >= deals) return s + ", done in " + std::to_string(static_cast<long>(seconds + 0.5)) + " s";
  // Assumes the remaining deals take as long on average as the finished ones: 50 of 200 in 30 s
  // gives 30 * 150 / 50 = 90 s, shown as "1:30 left".
  long left = static_cast<long>(seconds * static_cast<double>(deals - dealsDone) / static_cast<double>(dealsDone) + 0.5);
  char buf[48];
  std::snprintf(buf, sizeof buf, ", %ld:%02ld left", left / 60, left % 60);
  return s + buf;
}

// One line for the console. With an error the figures are left out, as they were never measured.
std::string ReportLine(const LayoutReport& r) {
  std::string s = r.name + ": ";
  if (!r.error.empty()) return s + "error: " + r.error;
  s += std::to_string(r.tiles) + " tiles, " + std::to_string(r.layers) + " layers, " + std::to_string(r.kinds) +
       " kinds; " + std::to_string(r.deals) + " deals: winnable " + Fixed(r.Winnable()) + ", impossible " +
       Fixed(r.Impossible()) + ", unknown " + Fixed(r.Unknown()) + "; bots without/with tools (" +
       ToolCountsText(r.tools) + "): ";
  for (int b = 0; b < 3; ++b)
    s += std::string(b ? ", " : "") + BotName(static_cast<BotKind>(b)) + " " + Fixed(r.bots[b].noTools) + "/" +
         Fixed(r.bots[b].tools);
  s += "; solve p99 " + Fixed(r.solveP99 * 1000, 1) + " ms";
  return s;
}

std::string ReportJson(const std::vector<LayoutReport>& reports) {
  // The ordered variant keeps keys in the order they are set below, so the output reads the same
  // way for each level.
  nlohmann::ordered_json arr = nlohmann::ordered_json::array();
  for (const LayoutReport& r : reports) {
    nlohmann::ordered_json j;
    j["name"] = r.name;
    // Layouts without a positive chapter number are identified by name alone.
    if (r.chapter > 0) {
      j["chapter"] = r.chapter;
      j["level"] = r.level;
    }
    if (!r.error.empty()) {
      j["error"] = r.error;
      arr.push_back(j);
      continue;
    }
    j["tiles"] = r.tiles;
    j["layers"] = r.layers;
    j["kinds"] = r.kinds;
    j["deals"] = r.deals;
    j["winnable"] = r.Winnable();
    j["impossible"] = r.Impossible();
    j["unknown"] = r.Unknown();
    j["tools"] = {{"undo", r.tools.undo}, {"reset", r.tools.reset}, {"match", r.tools.match}};
    for (int b = 0; b < 3; ++b) {
      // The keys come from BotName, so renaming a bot also renames fields in the JSON that readers
      // may depend on.
      j[std::string(BotName(static_cast<BotKind>(b)))] = r.bots[b].noTools;
      j[std::string(BotName(static_cast<BotKind>(b))) + "_tools"] = r.bots[b].tools;
    }
    // Reports hold seconds; the three _ms fields are scaled here.
    j["solve_p50_ms"] = r.solveP50 * 1000;
    j["solve_p99_ms"] = r.solveP99 * 1000;
    j["solve_max_ms"] = r.solveMax * 1000;
    j["nodes_p99"] = r.nodesP99;
    j["nodes_max"] = r.nodesMax;
    j["verdict_within_1s"] = r.deals ? static_cast<double>(r.within1s) / r.deals : 0.0;
    j["nodes"] = r.nodes;
    arr.push_back(j);
  }
  return arr.dump(2) + "\n";
}

// These 16 columns must match the cells of ReportMarkdownRow in number and order. The bot titles
// assume BotKind values 0, 1 and 2 are random, greedy and lookahead.
std::string ReportMarkdownHeader() {
  return "| Level | Tiles | Layers | Kinds | Winnable | Impossible | Unknown | Random | Greedy | Lookahead | "
         "Undo/Reset/Match | Random+T | Greedy+T | Lookahead+T | Nodes p99 | Nodes max |\n"
         "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|---:|---:|---:|---:|---:|\n";
}

std::string ReportMarkdownRow(const LayoutReport& r) {
  // Shipped levels are labelled by place, such as 2-7; other layouts by their name.
  std::string label = r.chapter > 0 ? std::to_string(r.chapter) + "-" + std::to_string(r.level) : r.name;
  if (!r.error.empty()) return "| " + label + " | error: " + r.error + " |\n";
  std::string s = "| " + label + " | " + std::to_string(r.tiles) + " | " + std::to_string(r.layers) + " | " +
                  std::to_string(r.kinds) + " | " + Fixed(r.Winnable()) + " | " + Fixed(r.Impossible()) + " | " +
                  Fixed(r.Unknown()) + " | ";
  for (int b = 0; b < 3; ++b) s += Fixed(r.bots[b].noTools) + " | ";
  s += std::to_string(r.tools.undo) + "/" + std::to_string(r.tools.reset) + "/" + std::to_string(r.tools.match) + " | ";
  for (int b = 0; b < 3; ++b) s += Fixed(r.bots[b].tools) + " | ";
  s += std::to_string(r.nodesP99) + " | " + std::to_string(r.nodesMax) + " |\n";
  return s;
}

}  // namespace tt::levels

namespace tt::levels {

namespace {

// Text for a span of chapter 1 levels: 3 and 3 gives "on 1-3", 2 and 5 gives "on 1-2 to 1-5". It
// expects from not to exceed to.
std::string LevelRange(int from, int to) {
  return from == to ? "on 1-" + std::to_string(from) : "on 1-" + std::to_string(from) + " to 1-" + std::to_string(to);
}

// Joins with commas and a final "and": a, b, c becomes "a, b and c"; one part stays as it is and
// none gives an empty string.
std::string JoinAnd(const std::vector<std::string>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i)
    s += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return s;
}

// Which tools the +T games had, level by level, in words.
std::string ToolRuleText(const AnalyseOptions& opt) {
  // A fixed set of tools overrides the table, so the unlock rules are not described at all in that
  // case.
  if (opt.tools) return "Columns marked +T give the bots " + ToolCountsText(*opt.tools) + " on every level.";
  const ToolTable& t = opt.toolTable;
  constexpr ToolType kTools[] = {ToolType::Undo, ToolType::Reset, ToolType::Match};
  std::string s =
      "Columns marked +T give the bots the tools a player holds on first reaching the level, by the global table "
      "(`Data/GlobalCfg.json` beside the levels, row 1; purchases and rewards left out): a tool unlocks when the "
      "level of chapter 1 that `tools_unlock_level` names for it is first played, and its count becomes its entry "
      "of `tools_init_count`.";
  std::vector<std::string> unlocks, never;
  std::vector<int> levels;
  for (ToolType tool : kTools) {
    int at = t.ToolsUnlockLevel[static_cast<size_t>(tool)];
    if (t.Unlocks(tool)) {
      // The verb goes into the first entry only, since JoinAnd merges the entries into one
      // sentence that shares it.
      unlocks.push_back(std::string(ToolName(tool)) + (unlocks.empty() ? " unlocks" : "") + " on 1-" +
                        std::to_string(at) + " with " +
                        std::to_string(t.ToolsInitCount[static_cast<size_t>(tool)]));
      // Each level is kept once. A repeat would later produce a stage that ends one level before
      // it starts.
      if (std::find(levels.begin(), levels.end(), at) == levels.end()) levels.push_back(at);
    } else {
      never.push_back(ToolName(tool));
    }
  }
  if (!unlocks.empty()) s += " Here " + JoinAnd(unlocks);
  // Opens a sentence of its own when nothing unlocks, otherwise continues the one about the
  // unlocks after a semicolon.
  if (!never.empty())
    s += std::string(unlocks.empty() ? " Here " : "; ") + JoinAnd(never) +
         (never.size() == 1 ? " never unlocks" : " never unlock") + " (an unlock level outside chapter 1's " +
         std::to_string(t.chapterOneLevels) + " levels, or one an earlier tool already takes)";
  // Nothing unlocks, so there are no stages to describe; front() and back() below need a non-empty
  // list.
  if (levels.empty()) return s + ", so the +T games are the plain ones.";
  std::sort(levels.begin(), levels.end());
  std::vector<std::string> stages;
  // Cuts chapter 1 into stages at the unlock levels. For levels 3, 5 and 8 the text covers 1-1 to
  // 1-2 without tools, 1-3 to 1-4, 1-5 to 1-7, and then everything from 1-8 on.
  if (levels.front() > 1) stages.push_back("no tools " + LevelRange(1, levels.front() - 1));
  for (size_t i = 0; i + 1 < levels.size(); ++i)
    stages.push_back(ToolCountsText(t.At(1, levels[i])) + " " + LevelRange(levels[i], levels[i + 1] - 1));
  stages.push_back(ToolCountsText(t.AllUnlocked()) + " from 1-" + std::to_string(levels.back()) +
                   " on and in every later chapter");
  return s + ", so a player holds " + JoinAnd(stages) +
         " (column Undo/Reset/Match); a layout that is not a shipped level gets the last.";
}

}  // namespace

// Builds the whole Markdown page. opt must be the options the reports were made with, because its
// deal count, first seed, state limit and tools are quoted as facts about the table.
std::string ReportDocument(const std::vector<LayoutReport>& reports, const AnalyseOptions& opt,
                           const std::string& chartLink) {
  std::string s;
  s += "# Levels\n\n";
  s += "Each file `Chapter_C/Level_L.json` is the level asset the game loads as \"Levels/Chapter_C/Level_L\": "
       "four fields, `MaxLevelTime` (kept for the editor; play runs on the game's own clock), `Types` (tiles per "
       "kind, each a multiple of 3), `Count` (all tiles) and `Positions` (one string per layer, bottom first, "
       "of `x,y|` grid positions in half-tile units). The kinds are dealt at random every time a level loads, "
       "so a layout is judged over many deals.\n\n";
  s += "## Adding or changing a level\n\n";
  s += "1. Build the layout in the level editor (`tiletrio-editor`) and save it as `Chapter_C/Level_L`, or write "
       "the JSON by hand, or let the generator make a chapter: "
       "`tiletrio-levels generate --chapter C --levels N --out assets/Levels` (it keeps only layouts whose "
       "analysis matches the chapter's difficulty curve).\n";
  s += "2. Check it: `tiletrio-levels validate assets/Levels` (one line per fault, non-zero exit on any) and "
       "`tiletrio-levels analyse assets/Levels/Chapter_C/Level_L.json --deals 200`.\n";
  s += "3. Keep every level winnable in most deals: at least 60 % of deals proven winnable (95 % in chapter 1); "
       "the tests check this for every shipped level.\n";
  s += "4. Regenerate this file: `tiletrio-levels report --levels assets/Levels --out assets/Levels/README.md` (the "
       "tools come from `assets/Data/GlobalCfg.json`, found beside the levels; `--global PATH` names another "
       "table).\n";
  s += "5. A new chapter or a changed number of levels per chapter also changes the level counts of the global "
       "configuration (`GlobalCfg.levels`).\n\n";
  s += "## How the table is made\n\n";
  s += "Each level is dealt " + std::to_string(opt.deals) + " times, deal i (from 0) with the game's generator seeded " +
       std::to_string(opt.firstSeed) + " + i (what the game deals after `--seed` with that number; chapter 1 "
       "level 1 with its tutorial arrangement). For each deal the exact solver (no tools) answers winnable, "
       "impossible, or unknown within " + std::to_string(opt.limits.maxNodes) + " states entered (several seconds "
       "at the solver's speed of 2 to 4 million states a second on one core, memo hits and taps refused near a "
       "full tray not counted: `bench_levels`); the node columns give the states entered per deal. Three bots play each deal: random (uniform over the uncovered tiles), greedy (complete a triple, else make a pair, else "
       "uncover most) and lookahead (greedy order, each of its best candidates tried with a greedy playout to "
       "the end). " + ToolRuleText(opt) + " The bots use a tool only when their next tap would lose: Match if "
       "the tray holds a pair, else Reset, else Undo. Revives are not counted. Rates are shares of the deals.\n\n";

  s += "## Deals and seeds\n\n";
  s += "The game deals with its one generator (`tt::Random`) in this order, and `tiletrio-levels solve PATH --seed N` "
       "repeats it after `Random::Seed(N)`: for each entry of `Types` in order, `Random::Range(0, poolSize)` picks "
       "a kind from the pool 1..n (removed from the pool, appended as many times as the entry says); then the list "
       "is shuffled by drawing `Random::Range(0, remaining)` for each next element; then, in chapter 1 level 1 "
       "while the first guide may show, kind 1 is swapped onto the creation-order tiles 27, 31 and 35. Nothing "
       "else draws in between.\n\n";
  s += "## Difficulty\n\n";
  s += "The generator aims each level at a difficulty that climbs through the game and through each chapter, "
       "dips for a breather at levels 6, 11, 16 and 21 and spikes at the chapter's last level. It measures "
       "hardness as 1 - (greedy + lookahead win rates without tools) / 2 and keeps a layout only when that falls "
       "in the band wanted at its place and enough deals are proven winnable; tiles, layers and kinds grow with "
       "the target (the summary below gives their ranges per chapter).\n\n";
  // An empty link leaves out the chart and the sentence that introduces it.
  if (!chartLink.empty())
    s += "The curves of every chapter: per level, the share of deals proven winnable (the band) and the bots' "
         "win rates.\n\n![Difficulty by chapter](" + chartLink + ")\n\n";

  // Summary per chapter.
  std::map<int, std::vector<const LayoutReport*>> byChapter;
  // The map sorts chapters by number whatever the input order. It stores pointers into reports,
  // which stays unchanged for as long as they are used.
  for (const LayoutReport& r : reports) byChapter[r.chapter].push_back(&r);
  s += "## Summary\n\n";
  s += "| Chapter | Levels | Tiles | Layers | Kinds | Min winnable | Mean winnable | Mean greedy | Mean lookahead | "
       "Mean greedy+T | Mean lookahead+T | Settled deals |\n|---:|---:|---|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const auto& [c, list] : byChapter) {
    // Minimums start high and maximums low so that the chapter's first level can replace them; 1
    // is the top of the range for a win rate.
    int tmin = 1 << 30, tmax = 0, lmin = 99, lmax = 0, kmin = 99, kmax = 0;
    double wmin = 1, wsum = 0, gsum = 0, lsum = 0, gtsum = 0, ltsum = 0;
    long within = 0, deals = 0;
    for (const LayoutReport* r : list) {
      tmin = std::min(tmin, r->tiles), tmax = std::max(tmax, r->tiles);
      lmin = std::min(lmin, r->layers), lmax = std::max(lmax, r->layers);
      kmin = std::min(kmin, r->kinds), kmax = std::max(kmax, r->kinds);
      wmin = std::min(wmin, r->Winnable());
      wsum += r->Winnable();
      // Index 1 is greedy and 2 is lookahead, as the column titles above require; the random bot
      // is left out of the summary.
      gsum += r->bots[1].noTools;
      lsum += r->bots[2].noTools;
      gtsum += r->bots[1].tools;
      ltsum += r->bots[2].tools;
      // A deal is settled when the solver proved it either way, so only unknown verdicts lower
      // that share.
      within += r->solved + r->impossible;
      deals += r->deals;
    }
    // At least 1, since a chapter enters the map together with its first report. The means weigh
    // levels equally, while the settled share is taken over all deals of the chapter.
    double n = static_cast<double>(list.size());
    s += "| " + std::to_string(c) + " | " + std::to_string(list.size()) + " | " + std::to_string(tmin) + "–" +
         std::to_string(tmax) + " | " + std::to_string(lmin) + "–" + std::to_string(lmax) + " | " +
         std::to_string(kmin) + "–" + std::to_string(kmax) + " | " + Fixed(wmin) + " | " + Fixed(wsum / n) + " | " +
         Fixed(gsum / n) + " | " + Fixed(lsum / n) + " | " + Fixed(gtsum / n) + " | " + Fixed(ltsum / n) + " | " +
         Fixed(deals ? 100.0 * static_cast<double>(within) / static_cast<double>(deals) : 0, 1) + " % |\n";
  }
  s += "\n## Every level\n\n";
  s += ReportMarkdownHeader();
  // Rows follow the order of reports as given; they are not regrouped by chapter as the summary
  // is.
  for (const LayoutReport& r : reports) s += ReportMarkdownRow(r);
  return s;
}

}  // namespace tt::levels
