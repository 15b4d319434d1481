/*
 * Drives the level tools through RunCli as a shell would, but in process, and judges them by exit
 * code, captured output and the files they leave. Each test gets its own temporary assets folder
 * with a global table in it, writes the level files it needs, runs one or more commands and looks
 * at the streams of the last run. The exit codes expected here are 0 for success, 1 for work that
 * failed and 2 for a command line that was refused.
 */
#include "tools/levels/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tt::levels {
namespace {

namespace fs = std::filesystem;

// Undo from 1-2 (one), Reset from 1-3 (two), Match from 1-4 (three).
const char* kTable = R"([{ "key": 1, "levels": "25,25", "tools_unlock_level": "2,3,4", "tools_init_count": "1,2,3" }])";

class Cli : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // folders. Leftovers of an earlier run under the same name are removed first, since a stray
  // level file would change what a folder scan finds.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tt_levels_cli_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Levels/Chapter_1");
    Write("Data/GlobalCfg.json", kTable);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // dir_ stands for an assets folder: the levels and the global table beside them.
  std::string Levels() const { return (dir_ / "Levels").string(); }

  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  // Puts a program name in front, as argv has it, so tests list just the command and its options.
  // Both streams are emptied first, so out_ and err_ hold the last run alone; a test that needs
  // earlier output must copy it before the next Run.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "tiletrio-levels");
    out_.str("");
    err_.str("");
    return RunCli(args, out_, err_);
  }
  // Counts the lines that contain part. An empty part is found at position 0 of any line, so
  // Lines(s, "") is the total number of lines.
  int Lines(const std::string& s, const std::string& part) {
    std::stringstream ss(s);
    std::string line;
    int n = 0;
    while (std::getline(ss, line)) n += line.find(part) != std::string::npos;
    return n;
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

// The smallest sound level used here: six tiles in the lower layer and three in the upper make 9,
// which matches Count and the kind counts 6 + 3, each a multiple of 3.
const char* kGood = R"({ "MaxLevelTime": 180, "Types": [6, 3], "Count": 9,
  "Positions": ["0,0|2,0|4,0|6,0|8,0|10,0|", "1,1|5,1|9,1|"] })";

TEST_F(Cli, ValidateReportsOneLinePerFaultAndFails) {
  Write("Levels/Chapter_1/Level_1.json", kGood);
  // Four faults in one file: 0,0 stands twice in the same layer, 20,0 lies outside the grid, the
  // total of 4 is no multiple of 3, and neither is the single kind's count of 4.
  std::string bad = Write("Levels/Chapter_1/Level_2.json",
                          R"({ "MaxLevelTime": 1, "Types": [4], "Count": 4, "Positions": ["0,0|0,0|2,0|20,0"] })");
  EXPECT_EQ(Run({"validate", Levels()}), 1);
  std::string e = err_.str();
  EXPECT_EQ(Lines(e, bad), Lines(e, ""));  // every line names the file
  EXPECT_EQ(Lines(e, "duplicated position"), 1);
  EXPECT_EQ(Lines(e, "out of grid"), 1);
  // The leading colon matters: without it the text would also match the "kind count" line and the
  // number would be 2.
  EXPECT_EQ(Lines(e, ": count not a multiple of 3"), 1);
  EXPECT_EQ(Lines(e, "kind count not a multiple of 3"), 1);
  EXPECT_NE(out_.str().find("1 of 2"), std::string::npos);

  EXPECT_EQ(Run({"validate", (dir_ / "Levels/Chapter_1/Level_1.json").string()}), 0);
  EXPECT_EQ(err_.str(), "");
  // A path that does not exist is a failure of the work, not of the command line, hence 1 and not
  // 2.
  EXPECT_EQ(Run({"validate", (dir_ / "Levels/missing.json").string()}), 1);
  EXPECT_EQ(Lines(err_.str(), "no file"), 1);
}

TEST_F(Cli, BadCommandLinesAreRefusedWithAReason) {
  std::string good = Write("Levels/Chapter_1/Level_1.json", kGood);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Each row pairs the arguments with a piece of the message that must explain the refusal. Zero
  // deals is refused with the same words as text that is no number, so the lower bound belongs to
  // the option's parsing.
  const Case cases[] = {
      {{}, "usage"},
      {{"frobnicate"}, "unknown command"},
      {{"validate"}, "validate: name"},
      {{"solve", good}, "--seed"},
      {{"solve", good, "--seed", "x7"}, "--seed wants a number"},
      {{"solve", good, "--seed"}, "needs a value"},
      {{"solve", good, "--seed", "1", "--colour", "red"}, "unknown option --colour"},
      {{"analyse", good, "--deals", "0"}, "--deals wants a number"},
      {{"analyse", good, "--seconds", "soon"}, "--seconds"},
      {{"generate", "--chapter", "1"}, "required"},
      {{"report"}, "--out"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.says;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << err_.str();
  }
}

TEST_F(Cli, SolvePrintsTheTapsOfTheGamesDeal) {
  std::string good = Write("Levels/Chapter_1/Level_3.json", kGood);
  EXPECT_EQ(Run({"solve", good, "--seed", "42"}), 0);
  std::string o = out_.str();
  EXPECT_NE(o.find("seed 42: solved"), std::string::npos) << o;
  ASSERT_NE(o.find("taps:"), std::string::npos);
  // Cuts out what stands between "taps:" and the end of its line: the start skips the 5 characters
  // of the label, and the length is the newline's position less the label's position less 5.
  std::stringstream taps(o.substr(o.find("taps:") + 5, o.find('\n', o.find("taps:")) - o.find("taps:") - 5));
  int n = 0, t;
  while (taps >> t) ++n;
  // Clearing the board takes each of its 9 tiles once, so a full solution has nine taps.
  EXPECT_EQ(n, 9);
  EXPECT_NE(o.find("layer:index: "), std::string::npos);
  // The same seed deals the same board.
  std::string first = o;
  Run({"solve", good, "--seed", "42"});
  // Compares from "kinds:" to the end, which covers the deal and all that is printed after it. If
  // the label were absent, substr would throw and the test would fail.
  EXPECT_EQ(out_.str().substr(out_.str().find("kinds:")), first.substr(first.find("kinds:")));
}

TEST_F(Cli, HardestListsTheDealsThatTookMostStates) {
  Write("Levels/Chapter_1/Level_1.json", kGood);
  Write("Levels/Chapter_1/Level_2.json", kGood);
  std::string list = (dir_ / "hard.txt").string();
  // Two levels with 6 deals each give 12 candidates, of which --top keeps 4, so the list below
  // must be cut as well as sorted.
  ASSERT_EQ(Run({"hardest", Levels(), "--deals", "6", "--top", "4", "--out", list}), 0) << err_.str();
  EXPECT_EQ(err_.str(), "") << "no progress bar when stderr is not a terminal";
  std::ifstream f(list);
  std::string line;
  ASSERT_TRUE(std::getline(f, line));
  // rfind with position 0 tests for a prefix: it can match at the start of the line and nowhere
  // else.
  EXPECT_EQ(line.rfind("# chapter level seed verdict states memo_hits (6 deals a level from seed 1", 0), 0u) << line;
  int rows = 0;
  // Starting at the largest value lets the first row pass. After that states may stay equal or
  // fall, so ties are allowed.
  uint64_t last = UINT64_MAX;
  while (std::getline(f, line)) {
    std::stringstream ss(line);
    int chapter = 0, level = 0;
    uint64_t seed = 0, states = 0, hits = 0;
    std::string verdict;
    ASSERT_TRUE(ss >> chapter >> level >> seed >> verdict >> states >> hits) << line;
    EXPECT_EQ(chapter, 1);
    EXPECT_TRUE(level == 1 || level == 2) << line;
    EXPECT_TRUE(seed >= 1 && seed <= 6) << line;
    EXPECT_LE(states, last) << "most states first";
    last = states;
    ++rows;
  }
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(Run({"hardest", Levels(), "--top", "0"}), 2);
  EXPECT_NE(err_.str().find("--top wants a number"), std::string::npos) << err_.str();
}

TEST_F(Cli, AnalyseJsonHasARowPerLayout) {
  std::string a = Write("Levels/Chapter_1/Level_1.json", kGood);
  std::string b = Write("Levels/Chapter_1/Level_2.json", kGood);
  ASSERT_EQ(Run({"analyse", Levels(), "--deals", "8", "--json", "--threads", "2"}), 0) << err_.str();
  nlohmann::json j = nlohmann::json::parse(out_.str());
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["deals"], 8);
  EXPECT_EQ(j[0]["tiles"], 9);
  // The three are shares of the same deals, and a deal has exactly one verdict, so they must add
  // up to 1.
  EXPECT_DOUBLE_EQ(j[0]["winnable"].get<double>() + j[0]["impossible"].get<double>() + j[0]["unknown"].get<double>(), 1.0);
  EXPECT_TRUE(j[0].contains("greedy_tools"));
  ASSERT_EQ(Run({"analyse", a, "--deals", "8"}), 0);
  EXPECT_EQ(Lines(out_.str(), a), 1);
  EXPECT_NE(out_.str().find("winnable"), std::string::npos);
}

TEST_F(Cli, AnalyseGivesTheBotsTheToolsOfEachLevel) {
  Write("Levels/Chapter_1/Level_1.json", kGood);
  Write("Levels/Chapter_1/Level_3.json", kGood);
  Write("Levels/Chapter_4/Level_2.json", kGood);
  std::string loose = Write("Levels/Layouts/Wide.json", kGood);  // not a shipped level: all tools
  ASSERT_EQ(Run({"analyse", Levels(), "--deals", "3", "--json"}), 0) << err_.str();
  nlohmann::json j = nlohmann::json::parse(out_.str());
  ASSERT_EQ(j.size(), 4u);
  // Shortens a row's tools to undo/reset/match, so one string compares all three counts.
  auto held = [](const nlohmann::json& row) {
    const nlohmann::json& t = row["tools"];
    return std::to_string(t["undo"].get<int>()) + "/" + std::to_string(t["reset"].get<int>()) + "/" +
           std::to_string(t["match"].get<int>());
  };
  // Traced through kTable, where the tools unlock at levels 2, 3 and 4 with counts 1, 2 and 3:
  // level 1-1 comes before all of them, 1-3 has reached Undo and Reset, and 4-2 lies past all
  // three.
  EXPECT_EQ(held(j[0]), "0/0/0") << j[0]["name"];
  EXPECT_EQ(held(j[1]), "1/2/0") << j[1]["name"];
  EXPECT_EQ(held(j[2]), "1/2/3") << j[2]["name"];
  EXPECT_EQ(j[3]["name"], loose);
  EXPECT_EQ(held(j[3]), "1/2/3");

  // --global names another table.
  std::string other = Write("Other/GlobalCfg.json", R"([{"key": 1, "levels": "9", "tools_unlock_level": "1,2,3",
                                                         "tools_init_count": "4,0,0"}])");
  // In this table Undo unlocks at level 1 with a count of 4, so even 1-1 holds it, while the table
  // beside the levels would give 1-1 nothing. The printed 4 therefore proves which table was read.
  ASSERT_EQ(Run({"analyse", Levels() + "/Chapter_1/Level_1.json", "--deals", "2", "--global", other}), 0)
      << err_.str();
  EXPECT_NE(out_.str().find("with tools (4 Undo)"), std::string::npos) << out_.str();
}

TEST_F(Cli, AMissingOrBrokenTableFailsWithOneLine) {
  std::string level = Write("Levels/Chapter_1/Level_2.json", kGood);
  std::string readme = (dir_ / "README.md").string();
  // SetUp wrote this table, so it has to go before the commands can miss it.
  fs::remove(dir_ / "Data/GlobalCfg.json");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case missing[] = {
      {{"analyse", level, "--deals", "2"}, "analyse: no global table (Data/GlobalCfg.json)"},
      {{"report", "--levels", Levels(), "--out", readme, "--deals", "2"}, "report: no global table"},
      {{"generate", "--chapter", "2", "--levels", "1", "--out", (dir_ / "gen").string(), "--deals", "10", "--quiet"},
       "generate: no global table"},
      {{"analyse", level, "--global", (dir_ / "Data/GlobalCfg.json").string()}, "no global table file there"},
  };
  for (const Case& c : missing) {
    EXPECT_EQ(Run(c.args), 1) << c.says;
    // Exactly one line in total, so a failure must not add a usage text or a second message.
    EXPECT_EQ(Lines(err_.str(), ""), 1) << err_.str();
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << err_.str();
  }
  // Both outputs must still be absent, which means the table has to be looked up before anything
  // is written.
  EXPECT_FALSE(fs::exists(readme)) << "no report without the table";
  EXPECT_FALSE(fs::exists(dir_ / "gen")) << "no levels generated without the table";
  // Without bots no tools are played, so no table is needed.
  EXPECT_EQ(Run({"analyse", level, "--deals", "2", "--no-bots"}), 0) << err_.str();

  std::string broken = Write("Data/GlobalCfg.json", R"([{"key": 1, "levels": "25", "tools_unlock_level": "2;3;4",
                                                          "tools_init_count": "2,2,2"}])");
  EXPECT_EQ(Run({"analyse", level, "--deals", "2"}), 1);
  // The whole text is compared, newline included. With semicolons there is no comma to split at,
  // so the message quotes "2;3;4" as one item.
  EXPECT_EQ(err_.str(), "analyse: " + broken + ": \"tools_unlock_level\": \"2;3;4\" is not an integer\n");
  EXPECT_EQ(Run({"analyse", level, "--deals", "2", "--no-bots", "--global", broken}), 1) << "a named table is read";
}

TEST_F(Cli, LevelsBesideDifferentTablesNeedOneNamed) {
  std::string a = Write("A/Levels/Chapter_1/Level_1.json", kGood);
  std::string b = Write("B/Levels/Chapter_1/Level_1.json", kGood);
  Write("A/Data/GlobalCfg.json", kTable);
  Write("B/Data/GlobalCfg.json", kTable);
  // Both tables hold the same text, yet the run is refused: what counts is that the levels lead to
  // two different files, not whether their contents differ.
  EXPECT_EQ(Run({"analyse", a, b, "--deals", "2"}), 1);
  EXPECT_NE(err_.str().find("different global tables"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"analyse", a, b, "--deals", "2", "--global", (dir_ / "B/Data/GlobalCfg.json").string()}), 0)
      << err_.str();
}

TEST_F(Cli, ReportWritesTheTable) {
  Write("Levels/Chapter_1/Level_1.json", kGood);
  Write("Levels/Chapter_1/Level_2.json", kGood);
  std::string readme = (dir_ / "README.md").string();
  ASSERT_EQ(Run({"report", "--levels", (dir_ / "Levels").string(), "--out", readme, "--deals", "6"}), 0) << err_.str();
  std::ifstream in(readme);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("| 1-1 | 9 |"), std::string::npos) << ss.str();
  EXPECT_NE(ss.str().find("| 1-2 | 9 |"), std::string::npos);
  EXPECT_NE(ss.str().find("Adding"), std::string::npos);
  EXPECT_NE(ss.str().find("no tools on 1-1, 1 Undo on 1-2"), std::string::npos) << "the table beside the levels";
  // The curves beside the table, linked from it, the same bytes for the same levels.
  EXPECT_NE(ss.str().find("](difficulty.png)"), std::string::npos) << ss.str();
  // Binary mode keeps newline translation on some platforms from altering the PNG bytes.
  auto bytes = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream b;
    b << f.rdbuf();
    return b.str();
  };
  std::string png = bytes(dir_ / "difficulty.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The second run finds a README and a picture already in place, so this also shows that earlier
  // output does not leak into the new picture.
  ASSERT_EQ(Run({"report", "--levels", (dir_ / "Levels").string(), "--out", readme, "--deals", "6"}), 0) << err_.str();
  EXPECT_EQ(bytes(dir_ / "difficulty.png"), png);
  // A picture that cannot be written fails the command with one line.
  EXPECT_EQ(Run({"report", "--levels", (dir_ / "Levels").string(), "--out", readme, "--deals", "2", "--chart",
                 (dir_ / "no/such/dir/d.png").string()}),
            1);
  EXPECT_NE(err_.str().find("cannot write"), std::string::npos) << err_.str();
}

// The gen folder lies beside Data, so generate finds the table from SetUp. Its result then goes
// back through validate, which must accept what generate wrote.
TEST_F(Cli, GenerateWritesValidLevels) {
  std::string out = (dir_ / "gen").string();
  ASSERT_EQ(Run({"generate", "--chapter", "2", "--levels", "2", "--out", out, "--deals", "10", "--quiet"}), 0)
      << err_.str();
  EXPECT_TRUE(fs::exists(out + "/Chapter_2/Level_1.json"));
  EXPECT_TRUE(fs::exists(out + "/Chapter_2/Level_2.json"));
  EXPECT_EQ(Run({"validate", out}), 0) << err_.str();
}

}  // namespace
}  // namespace tt::levels
