/*
 * Runs the level tools from a command line: RunCli picks a Cmd function by the second argument,
 * and that function parses its options, loads the levels, calls the solver, analysis or generator
 * and prints the result. Args keeps option values as text until Number or ParseDouble checks them,
 * and options that are absent leave the caller's defaults in place. Results go to `out` and
 * complaints to `err`, so output can be piped on its own. Options that do not parse give exit
 * status 2, work that fails gives 1.
 */
#include "tools/levels/Cli.h"

#include "tools/levels/Analyse.h"
#include "tools/levels/Board.h"
#include "tools/levels/Chart.h"
#include "tools/levels/Deal.h"
#include "tools/levels/Generate.h"
#include "game/rules/LevelFormat.h"
#include "tools/levels/Solver.h"
#include "tools/levels/ToolTable.h"

#include <algorithm>
#include <cstdio>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <iostream>
#include <set>

#include <unistd.h>

namespace tt::levels {

namespace {

namespace fs = std::filesystem;

// Parse accepts only the names that each command passes to it, so a new option has to be added in
// that command's list as well as in this text.
const char* kUsage =
    "usage: tiletrio-levels <command> ...\n"
    "  validate PATH...                      check level files or folders of them\n"
    "  solve PATH --seed N [--nodes M] [--seconds S] [--chapter C --level L] [--no-guide] [--single-order]\n"
    "        [--first-run M]                 deal as the game does after --seed N and solve exactly\n"
    "  analyse PATH... [--deals N] [--first-seed S] [--nodes M] [--threads T] [--json] [--no-bots]\n"
    "          [--global TABLE]              share of winnable deals and bot win rates per layout\n"
    "  generate --chapter C --levels N --out DIR [--chapters K] [--seed S] [--deals N] [--threads T]\n"
    "          [--global TABLE]              new layouts checked against the chapter's difficulty curve\n"
    "  report [--levels DIR] --out FILE [--chart PNG] [--deals N (200)] [--threads T] [--global TABLE]\n"
    "                                        analyse every level of DIR into a Markdown table and\n"
    "                                        its chapters' difficulty curves (PNG, by default\n"
    "                                        difficulty.png beside FILE)\n"
    "  hardest PATH... [--deals N (200)] [--first-seed S] [--top K (40)] [--nodes M] [--threads T]\n"
    "          [--single-order] [--out FILE] the deals whose verdict takes the most states entered\n"
    "  show PATH...                          draw layouts as text (digits: the top layer at each cell)\n"
    "  The bots' tools follow the global table TABLE, by default Data/GlobalCfg.json of the assets\n"
    "  folder the levels lie in (the nearest folder above them that holds one).\n"
    ;

// Options after the command: "--name value" pairs, "--flag" switches and positional paths.
struct Args {
  // values holds the raw text of "--name value" pairs, keyed without the dashes. A pair given
  // twice keeps the last value, a switch given twice counts once.
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::string error;

  bool Parse(const std::vector<std::string>& a, size_t from, const std::set<std::string>& valueNames,
             const std::set<std::string>& flagNames) {
    for (size_t i = from; i < a.size(); ++i) {
      const std::string& s = a[i];
      if (s.rfind("--", 0) == 0) {
        std::string name = s.substr(2);
        if (valueNames.count(name)) {
          if (i + 1 >= a.size()) {
            error = "option --" + name + " needs a value";
            return false;
          }
          // The next argument is taken as the value whatever it looks like, so "--out --json" sets
          // out to "--json" and does not turn the switch on.
          values[name] = a[++i];
        } else if (flagNames.count(name)) {
          flags.insert(name);
        } else {
          error = "unknown option " + s;
          return false;
        }
      } else {
        positional.push_back(s);
      }
    }
    return true;
  }

  bool Has(const std::string& name) const { return values.count(name) > 0; }

  template <typename T>
  bool Number(const std::string& name, T& out, T min, T max) {
    auto it = values.find(name);
    // An absent option is a success that leaves `out` alone. Callers rely on this: they set the
    // default first and can chain several Number calls with ||, where the first failure leaves its
    // text in `error`.
    if (it == values.end()) return true;
    const std::string& v = it->second;
    T x{};
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // The whole text must be the number, so "12x" is refused because p stops before the end. An
    // unsigned T refuses "-1" as well, since from_chars accepts a minus sign only for signed
    // types.
    if (ec != std::errc() || p != v.data() + v.size() || x < min || x > max) {
      error = "option --" + name + " wants a number from " + std::to_string(min) + " to " + std::to_string(max) +
              ", not \"" + v + "\"";
      return false;
    }
    out = x;
    return true;
  }
};

bool ParseDouble(const std::string& v, double& out) {
  // std::stod throws when the text holds no number or one out of range, and stops quietly at
  // trailing text; "1.5s" uses 3 of 4 characters and is refused. The test out >= 0 turns away
  // negative values and NaN. `out` may have changed even when the result is false.
  try {
    size_t used = 0;
    out = std::stod(v, &used);
    return used == v.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

// Level files named by the arguments: files as given, folders searched for *.json (sorted by
// chapter and level where the names say them).
bool CollectFiles(const std::vector<std::string>& paths, std::vector<std::string>& files, std::ostream& err) {
  // A folder without level files makes the result false but does not stop the loop, so the callers
  // can still work through the files of the other paths. A path that is not a folder is passed on
  // unchecked and is left for the loading step to judge.
  bool ok = true;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> found;
      for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") found.push_back(it->path().string());
      // Three steps keep this a consistent order for std::sort: two files with known numbers
      // compare by chapter and then level, a known one comes before an unknown one, and two
      // unknown ones compare by path. Comparing numbers puts level 2 before level 10, which plain
      // text would not. The ints are read only when both calls succeeded, as they have no starting
      // value.
      std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        int ca, la, cb, lb;
        bool ka = ChapterLevelFromPath(a, ca, la), kb = ChapterLevelFromPath(b, cb, lb);
        if (ka && kb) return std::make_pair(ca, la) < std::make_pair(cb, lb);
        if (ka != kb) return ka;
        return a < b;
      });
      if (found.empty()) {
        err << p << ": no level files (*.json) in this folder\n";
        ok = false;
      }
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(p);
    }
  }
  return ok;
}

int CmdValidate(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {}, {})) {
    err << args.error << "\n";
    return 2;
  }
  if (args.positional.empty()) {
    err << "validate: name at least one level file or folder\n";
    return 2;
  }
  std::vector<std::string> files;
  bool ok = CollectFiles(args.positional, files, err);
  int bad = 0;
  for (const std::string& f : files) {
    // The problem lines are printed for every file, but only ok() decides whether it counts as
    // bad. With 3 bad files out of 40 the summary reads "37 of 40 level files valid" and the exit
    // status is 1.
    LoadResult r = LoadLevelFile(f);
    for (const Problem& p : r.problems) err << f << ": " << p.Line() << "\n";
    if (!r.ok()) ++bad;
  }
  out << files.size() - static_cast<size_t>(bad) << " of " << files.size() << " level files valid\n";
  return ok && bad == 0 ? 0 : 1;
}

bool LoadForTools(const std::string& path, LayoutInput& in, std::ostream& err) {
  LoadResult r = LoadLevelFile(path);
  for (const Problem& p : r.problems) err << path << ": " << p.Line() << "\n";
  // The problems are already printed here, so callers need only note the failure. `in` is still
  // untouched at this point.
  if (!r.ok()) return false;
  in.name = path;
  in.level = r.asset;
  // Both numbers are cleared together, so a file whose path does not tell its place counts as no
  // shipped level instead of keeping half a position.
  if (!ChapterLevelFromPath(path, in.chapter, in.number)) in.chapter = in.number = 0;
  return true;
}

int CmdSolve(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {"seed", "nodes", "seconds", "chapter", "level", "first-run"}, {"no-guide", "single-order"})) {
    err << args.error << "\n";
    return 2;
  }
  if (args.positional.size() != 1) {
    err << "solve: name exactly one level file\n";
    return 2;
  }
  if (!args.Has("seed")) {
    err << "solve: --seed N is required (the deal the game makes after --seed N)\n";
    return 2;
  }
  uint64_t seed = 0, nodes = 0;
  int chapter = 0, level = 0;
  double seconds = 0;
  // Chapter and level start at 0, outside the range of 1 to 10000 that is accepted from the user,
  // so 0 keeps its meaning of no shipped level.
  if (!args.Number<uint64_t>("seed", seed, 0, UINT64_MAX) || !args.Number<uint64_t>("nodes", nodes, 0, UINT64_MAX) ||
      !args.Number<int>("chapter", chapter, 1, 10000) || !args.Number<int>("level", level, 1, 10000)) {
    err << args.error << "\n";
    return 2;
  }
  if (args.Has("seconds") && !ParseDouble(args.values["seconds"], seconds)) {
    err << "option --seconds wants a number of seconds, not \"" << args.values["seconds"] << "\"\n";
    return 2;
  }
  LayoutInput in;
  if (!LoadForTools(args.positional[0], in, err)) return 1;
  // The options win over the numbers read from the path. Chapter and level go into the deal, so a
  // copy of a level stored elsewhere can be dealt as if it lay in its real place; chapter 1 level
  // 1 is the one with the tutorial arrangement.
  if (args.Has("chapter")) in.chapter = chapter;
  if (args.Has("level")) in.number = level;
  Board board;
  std::string why;
  if (!BuildBoard(in.level, board, &why)) {
    err << in.name << ": " << why << "\n";
    return 1;
  }
  // The kinds are printed below in this same order, so a deal can be compared with the game's or
  // fed to another check without solving it again.
  std::vector<int> kinds = DealWithSeed(in.level.Types, in.chapter, in.number, seed, !args.flags.count("no-guide"));
  SolverOptions so;
  so.restarts = !args.flags.count("single-order");
  // Without --first-run the solver's own default budget stays, since Number does not touch the
  // field.
  if (!args.Number<uint64_t>("first-run", so.firstRunBudget, 1, UINT64_MAX)) {
    err << args.error << "\n";
    return 2;
  }
  Solver solver(board, so);
  SolveResult r = solver.Solve(kinds, SolveLimits{nodes, seconds});
  out << in.name << " seed " << seed << ": " << VerdictName(r.verdict) << " (" << r.nodes << " states entered, "
      << r.memoHits << " memo hits, " << r.deadEnds << " refused, " << r.runs << (r.runs == 1 ? " run, " : " runs, ") << r.seconds * 1000
      << " ms)\n";
  out << "kinds:";
  for (int k : kinds) out << " " << k;
  out << "\n";
  // The taps are printed twice: as creation-order numbers and as layer:index labels. With 4 tiles
  // in layer 0, tile 5 is the second tile of layer 1 and prints as 1:1. Any verdict ends with exit
  // status 0, because the command did its work even when the deal cannot be cleared.
  if (r.verdict == Verdict::Solved) {
    out << "taps:";
    for (int t : r.taps) out << " " << t;
    out << "\nlayer:index:";
    for (int t : r.taps) out << " " << board.Label(t);
    out << "\n";
  }
  return 0;
}

// A progress bar on stderr while the analysis runs, only when stderr is a terminal.
void ShowProgressOn(std::ostream& err, AnalyseOptions& opt) {
  // The address is compared because isatty speaks only for the process's real stderr; a caller
  // that passes some other stream, such as a string stream, gets no control characters in it.
  if (&err != &std::cerr || !isatty(STDERR_FILENO)) return;
  // The callback keeps a reference to `err`, so the stream has to outlive the options object.
  opt.progress = [&err](int done, int layouts, size_t dealsDone, size_t deals, double seconds) {
    // The carriage return goes back to the start of the line and the escape sequence clears what
    // is left of it, so a shorter text leaves no tail of the longer one before it. The newline
    // comes only once all deals are done, so later output starts on its own line.
    err << "\r" << ProgressLine(done, layouts, dealsDone, deals, seconds) << "\x1b[K";
    if (dealsDone >= deals) err << "\n";
    err.flush();
  };
}

bool ReadAnalyseOptions(Args& args, AnalyseOptions& opt, std::ostream& err) {
  // Fields whose option is absent keep what the command put there, which is how report and hardest
  // get 200 deals. The first seed stops at half the 64-bit range so that adding the deal's index,
  // below 1,000,000, cannot wrap round.
  if (!args.Number<int>("deals", opt.deals, 1, 1'000'000) ||
      !args.Number<uint64_t>("first-seed", opt.firstSeed, 0, UINT64_MAX / 2) ||
      !args.Number<uint64_t>("nodes", opt.limits.maxNodes, 0, UINT64_MAX) ||
      !args.Number<int>("threads", opt.threads, 0, 256)) {
    err << args.error << "\n";
    return false;
  }
  if (args.Has("seconds") && !ParseDouble(args.values["seconds"], opt.limits.maxSeconds)) {
    err << "option --seconds wants a number of seconds, not \"" << args.values["seconds"] << "\"\n";
    return false;
  }
  return true;
}

// The global table for the levels under `paths`: --global when given, else the one found above
// them (all of them must find the same). False after an error line.
bool ReadToolTable(const char* command, Args& args, const std::vector<std::string>& paths, ToolTable& table,
                   std::ostream& err) {
  // Needs at least one path when --global is absent, or the load below would be tried with an
  // empty name; the callers see to that.
  std::string path;
  if (args.Has("global")) {
    path = args.values["global"];
  } else {
    for (const std::string& p : paths) {
      std::string found = FindGlobalTable(p);
      if (found.empty()) {
        err << command << ": no global table (Data/GlobalCfg.json) in or above the folder of " << p
            << "; name one with --global PATH\n";
        return false;
      }
      // One analysis holds a single table, so levels from two asset folders cannot share a run
      // unless --global settles which table counts.
      if (!path.empty() && found != path) {
        err << command << ": the levels lie beside different global tables (" << path << ", " << found
            << "); name one with --global PATH\n";
        return false;
      }
      path = found;
    }
  }
  std::string error;
  if (!LoadToolTable(path, table, error)) {
    err << command << ": " << error << "\n";
    return false;
  }
  return true;
}

int CmdAnalyse(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {"deals", "first-seed", "nodes", "seconds", "threads", "global"},
                  {"json", "no-bots", "no-guide"})) {
    err << args.error << "\n";
    return 2;
  }
  if (args.positional.empty()) {
    err << "analyse: name at least one level file or folder\n";
    return 2;
  }
  AnalyseOptions opt;
  if (!ReadAnalyseOptions(args, opt, err)) return 2;
  opt.bots = !args.flags.count("no-bots");
  opt.guideMayShow = !args.flags.count("no-guide");
  std::vector<std::string> files;
  // A bad file or an empty folder only clears ok here. The levels that did load are still analysed
  // and printed, and the exit status of 1 tells a script that something was left out.
  bool ok = CollectFiles(args.positional, files, err);
  std::vector<LayoutInput> inputs;
  for (const std::string& f : files) {
    LayoutInput in;
    if (LoadForTools(f, in, err)) inputs.push_back(std::move(in));
    else ok = false;
  }
  // Without bots nothing uses the tools, so no table is needed.
  if ((opt.bots || args.Has("global")) && !ReadToolTable("analyse", args, args.positional, opt.toolTable, err))
    return 1;
  ShowProgressOn(err, opt);
  std::vector<LayoutReport> reports = Analyse(inputs, opt);
  if (args.flags.count("json")) {
    out << ReportJson(reports);
  } else {
    for (const LayoutReport& r : reports) out << ReportLine(r) << "\n";
  }
  // Layouts that loaded but could not be analysed are named on `err` after the results, so the
  // JSON on `out` stays one unbroken array.
  for (const LayoutReport& r : reports)
    if (!r.error.empty()) {
      err << r.name << ": " << r.error << "\n";
      ok = false;
    }
  return ok ? 0 : 1;
}

int CmdGenerate(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {"chapter", "levels", "out", "seed", "deals", "threads", "chapters", "global"}, {"quiet"})) {
    err << args.error << "\n";
    return 2;
  }
  GenerateOptions opt;
  // Tested before the numbers are read, because Number takes an absent option as fine and would
  // let the defaults through.
  if (!args.Has("chapter") || !args.Has("levels") || !args.Has("out")) {
    err << "generate: --chapter C, --levels N and --out DIR are required\n";
    return 2;
  }
  if (!args.Number<int>("chapter", opt.chapter, 1, 1000) || !args.Number<int>("levels", opt.levels, 1, 1000) ||
      !args.Number<uint64_t>("seed", opt.seed, 0, UINT64_MAX) || !args.Number<int>("deals", opt.deals, 10, 100000) ||
      !args.Number<int>("threads", opt.threads, 0, 256) || !args.Number<int>("chapters", opt.chapters, 1, 1000)) {
    err << args.error << "\n";
    return 2;
  }
  if (!args.positional.empty()) {
    err << "generate: unexpected argument " << args.positional[0] << "\n";
    return 2;
  }
  opt.outDir = args.values["out"];
  // The table is looked up from the output folder, so the bots play with the tools of the assets
  // the new levels will belong to.
  if (!ReadToolTable("generate", args, {opt.outDir}, opt.toolTable, err)) return 1;
  std::vector<GeneratedLevel> levels;
  std::string error;
  // The whole chapter is generated before the first file is written, so a failure here leaves the
  // files in the output folder as they were. With --quiet the generator is given no stream to
  // report to.
  if (!GenerateChapter(opt, levels, args.flags.count("quiet") ? nullptr : &out, error)) {
    err << "generate: " << error << "\n";
    return 1;
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    // Levels count from 1 and the vector from 0, so levels[0] becomes level 1. An existing file of
    // that name is replaced.
    std::string path = LevelFilePath(opt.outDir, opt.chapter, static_cast<int>(i) + 1);
    std::error_code ec;
    // The error code keeps this from throwing and is not looked at; if the folder could not be
    // made, the stream fails to open and the test after the write reports the path.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << LevelToJson(levels[i].level);
    if (!f) {
      err << path << ": cannot write\n";
      return 1;
    }
    const GeneratedLevel& g = levels[i];
    // A level that missed its target is still written, and its line says how many tries it was the
    // closest of.
    std::string note = g.onTarget ? "" : ", closest of " + std::to_string(g.attempts) + " tries";
    char hard[128];
    std::snprintf(hard, sizeof hard, "hardness %.2f (wanted %.2f..%.2f%s)", Hardness(g.report), g.target.hardMin,
                  g.target.hardMax, note.c_str());
    out << path << ": " << g.family << ", " << hard << "; " << ReportLine(g.report) << "\n";
  }
  return 0;
}

int CmdShow(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {}, {})) {
    err << args.error << "\n";
    return 2;
  }
  std::vector<std::string> files;
  // With no paths the && skips the search, so the only message is the one on the next line, and
  // the exit status is 1.
  bool ok = !args.positional.empty() && CollectFiles(args.positional, files, err);
  if (args.positional.empty()) err << "show: name at least one level file or folder\n";
  for (const std::string& f : files) {
    LayoutInput in;
    if (!LoadForTools(f, in, err)) {
      ok = false;
      continue;
    }
    out << f << ": " << in.level.TileCount() << " tiles, " << in.level.layers.size() << " layers, "
        << in.level.KindCount() << " kinds\n"
        << DrawLayout(in.level.layers) << "\n";
  }
  return ok ? 0 : 1;
}

int CmdReport(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {"levels", "out", "chart", "deals", "first-seed", "nodes", "threads", "global"}, {})) {
    err << args.error << "\n";
    return 2;
  }
  if (!args.Has("out")) {
    err << "report: --out FILE is required\n";
    return 2;
  }
  AnalyseOptions opt;
  // Set before ReadAnalyseOptions, so --deals can still replace it.
  opt.deals = 200;  // the shipped table's sample
  if (!ReadAnalyseOptions(args, opt, err)) return 2;
  std::string dir = args.Has("levels") ? args.values["levels"] : "assets/Levels";
  if (!ReadToolTable("report", args, {dir}, opt.toolTable, err)) return 1;
  std::vector<std::string> files;
  if (!CollectFiles({dir}, files, err)) return 1;
  std::vector<LayoutInput> inputs;
  bool ok = true;
  for (const std::string& f : files) {
    LayoutInput in;
    if (LoadForTools(f, in, err)) inputs.push_back(std::move(in));
    else ok = false;
  }
  // Stricter than analyse: one level that does not load stops the command before the long
  // analysis, so the table is not rewritten with levels missing.
  if (!ok) return 1;
  ShowProgressOn(err, opt);
  std::vector<LayoutReport> reports = Analyse(inputs, opt);
  // The picture lies beside the table unless named; the table links it by a path from its
  // own folder.
  const std::filesystem::path outPath(args.values["out"]);
  const std::filesystem::path chartPath =
      args.Has("chart") ? std::filesystem::path(args.values["chart"]) : outPath.parent_path() / "difficulty.png";
  std::string png = DifficultyChartPng(reports);
  std::string link;
  // No picture means no file and an empty link. The chart is written before the document because
  // the text needs the link.
  if (!png.empty()) {
    std::ofstream c(chartPath, std::ios::binary | std::ios::trunc);
    c << png;
    if (!c) {
      err << chartPath.string() << ": cannot write\n";
      return 1;
    }
    std::error_code ec;
    // A bare file name such as README.md has an empty parent, so "." stands in for it. With --out
    // docs/README.md and --chart pics/a.png the link becomes ../pics/a.png. If no relative path
    // can be formed, the chart's path is used as given; generic_string writes forward slashes, as
    // Markdown links need.
    std::filesystem::path rel = std::filesystem::relative(chartPath, outPath.parent_path().empty() ? "." : outPath.parent_path(), ec);
    link = ec || rel.empty() ? chartPath.generic_string() : rel.generic_string();
  }
  std::string text = ReportDocument(reports, opt, link);
  std::ofstream f(outPath, std::ios::binary | std::ios::trunc);
  f << text;
  if (!f) {
    err << args.values["out"] << ": cannot write\n";
    return 1;
  }
  out << "wrote " << args.values["out"] << " (" << reports.size() << " levels)";
  if (!png.empty()) out << " and " << chartPath.string();
  out << "\n";
  return 0;
}

// Every deal of the analysis solved (no bots); the ones that took the most states entered,
// one line each: chapter level seed verdict states memo-hits.
int CmdHardest(const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
  Args args;
  if (!args.Parse(a, 2, {"deals", "first-seed", "nodes", "seconds", "threads", "top", "out"}, {"single-order", "no-guide"})) {
    err << args.error << "\n";
    return 2;
  }
  if (args.positional.empty()) {
    err << "hardest: name at least one level file or folder\n";
    return 2;
  }
  AnalyseOptions opt;
  opt.deals = 200;  // the report's sample
  int top = 40;
  if (!ReadAnalyseOptions(args, opt, err)) return 2;
  if (!args.Number<int>("top", top, 1, 1'000'000)) {
    err << args.error << "\n";
    return 2;
  }
  // The bots would only cost time here, and without them no tool table has to be found. keepDeals
  // is what fills dealOutcomes, where the single deals' verdicts and state counts are kept.
  opt.bots = false;
  opt.keepDeals = true;
  opt.singleOrder = args.flags.count("single-order") > 0;
  opt.guideMayShow = !args.flags.count("no-guide");
  std::vector<std::string> files;
  bool ok = CollectFiles(args.positional, files, err);
  std::vector<LayoutInput> inputs;
  for (const std::string& f : files) {
    LayoutInput in;
    if (LoadForTools(f, in, err)) inputs.push_back(std::move(in));
    else ok = false;
  }
  ShowProgressOn(err, opt);
  std::vector<LayoutReport> reports = Analyse(inputs, opt);
  for (const LayoutReport& r : reports)
    if (!r.error.empty()) {
      err << r.name << ": " << r.error << "\n";
      ok = false;
    }
  // The heading records the sample, first seed, move order and budget, since counts from two runs
  // compare only when these agree.
  std::string text = "# chapter level seed verdict states memo_hits (" + std::to_string(opt.deals) +
                     " deals a level from seed " + std::to_string(opt.firstSeed) + ", " +
                     (opt.singleOrder ? "one move order" : "restarts") + ", budget " +
                     std::to_string(opt.limits.maxNodes) + " states)\n";
  for (const HardDeal& h : HardestDeals(reports, static_cast<size_t>(top))) {
    // A layout outside the chapters has no numbers to show, so its path stands in the place of
    // both.
    std::string who = h.chapter > 0 ? std::to_string(h.chapter) + " " + std::to_string(h.level) : h.name;
    text += who + " " + std::to_string(h.outcome.seed) + " " + VerdictName(h.outcome.verdict) + " " +
            std::to_string(h.outcome.nodes) + " " + std::to_string(h.outcome.memoHits) + "\n";
  }
  if (args.Has("out")) {
    std::ofstream f(args.values["out"], std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) {
      err << args.values["out"] << ": cannot write\n";
      return 1;
    }
  } else {
    out << text;
  }
  return ok ? 0 : 1;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // args[0] is the program's name and args[1] the command, which is why the commands parse from
  // index 2. Asking for help prints the usage on `out` with status 0; giving no command prints the
  // same text on `err` with status 2.
  if (args.size() < 2 || args[1] == "--help" || args[1] == "help") {
    (args.size() < 2 ? err : out) << kUsage;
    return args.size() < 2 ? 2 : 0;
  }
  const std::string& cmd = args[1];
  if (cmd == "validate") return CmdValidate(args, out, err);
  if (cmd == "solve") return CmdSolve(args, out, err);
  if (cmd == "analyse" || cmd == "analyze") return CmdAnalyse(args, out, err);
  if (cmd == "generate") return CmdGenerate(args, out, err);
  if (cmd == "report") return CmdReport(args, out, err);
  if (cmd == "show") return CmdShow(args, out, err);
  if (cmd == "hardest") return CmdHardest(args, out, err);
  err << "unknown command \"" << cmd << "\"\n" << kUsage;
  return 2;
}

}  // namespace tt::levels
