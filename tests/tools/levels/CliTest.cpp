#include "tools/levels/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tt::levels {
namespace {

namespace fs = std::filesystem;

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tt_levels_cli_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Chapter_1");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "tiletrio-levels");
    out_.str("");
    err_.str("");
    return RunCli(args, out_, err_);
  }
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

const char* kGood = R"({ "MaxLevelTime": 180, "Types": [6, 3], "Count": 9,
  "Positions": ["0,0|2,0|4,0|6,0|8,0|10,0|", "1,1|5,1|9,1|"] })";

TEST_F(Cli, ValidateReportsOneLinePerFaultAndFails) {
  Write("Chapter_1/Level_1.json", kGood);
  std::string bad = Write("Chapter_1/Level_2.json",
                          R"({ "MaxLevelTime": 1, "Types": [4], "Count": 4, "Positions": ["0,0|0,0|2,0|20,0"] })");
  EXPECT_EQ(Run({"validate", dir_.string()}), 1);
  std::string e = err_.str();
  EXPECT_EQ(Lines(e, bad), Lines(e, ""));  // every line names the file
  EXPECT_EQ(Lines(e, "duplicated position"), 1);
  EXPECT_EQ(Lines(e, "out of grid"), 1);
  EXPECT_EQ(Lines(e, ": count not a multiple of 3"), 1);
  EXPECT_EQ(Lines(e, "kind count not a multiple of 3"), 1);
  EXPECT_NE(out_.str().find("1 of 2"), std::string::npos);

  EXPECT_EQ(Run({"validate", (dir_ / "Chapter_1/Level_1.json").string()}), 0);
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(Run({"validate", (dir_ / "missing.json").string()}), 1);
  EXPECT_EQ(Lines(err_.str(), "no file"), 1);
}

TEST_F(Cli, BadCommandLinesAreRefusedWithAReason) {
  std::string good = Write("Chapter_1/Level_1.json", kGood);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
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
  std::string good = Write("Chapter_1/Level_3.json", kGood);
  EXPECT_EQ(Run({"solve", good, "--seed", "42"}), 0);
  std::string o = out_.str();
  EXPECT_NE(o.find("seed 42: solved"), std::string::npos) << o;
  ASSERT_NE(o.find("taps:"), std::string::npos);
  std::stringstream taps(o.substr(o.find("taps:") + 5, o.find('\n', o.find("taps:")) - o.find("taps:") - 5));
  int n = 0, t;
  while (taps >> t) ++n;
  EXPECT_EQ(n, 9);
  EXPECT_NE(o.find("layer:index: "), std::string::npos);
  // The same seed deals the same board.
  std::string first = o;
  Run({"solve", good, "--seed", "42"});
  EXPECT_EQ(out_.str().substr(out_.str().find("kinds:")), first.substr(first.find("kinds:")));
}

TEST_F(Cli, AnalyseJsonHasARowPerLayout) {
  std::string a = Write("Chapter_1/Level_1.json", kGood);
  std::string b = Write("Chapter_1/Level_2.json", kGood);
  ASSERT_EQ(Run({"analyse", dir_.string(), "--deals", "8", "--json", "--threads", "2"}), 0) << err_.str();
  nlohmann::json j = nlohmann::json::parse(out_.str());
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0]["deals"], 8);
  EXPECT_EQ(j[0]["tiles"], 9);
  EXPECT_DOUBLE_EQ(j[0]["winnable"].get<double>() + j[0]["impossible"].get<double>() + j[0]["unknown"].get<double>(), 1.0);
  EXPECT_TRUE(j[0].contains("greedy_tools"));
  ASSERT_EQ(Run({"analyse", a, "--deals", "8"}), 0);
  EXPECT_EQ(Lines(out_.str(), a), 1);
  EXPECT_NE(out_.str().find("winnable"), std::string::npos);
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
}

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
