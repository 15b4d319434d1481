/*
 * Runs the level analysis on layouts from the assets folder and checks the numbers and the text it
 * reports. Shipped loads a layout, Quick supplies small settings, and a tool table, either the
 * fixture or the one in GlobalCfg.json, decides which tools the bots hold on each level. Analyse
 * turns these into one report per layout, in the order given, and the report functions turn
 * reports and options into text. Tool counts set directly in the options take the place of the
 * table. The later tests compare one thread with many and check the progress line, which needs no
 * layouts at all.
 */
#include "tools/levels/Analyse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include "support/Paths.h"

namespace tt::levels {
namespace {

const std::string kAssets = std::string(::tt::testing::SourceDir()) + "/assets";

// Undo comes on level 2 with 1, Reset on level 3 with 2 and Match on level 4 with 3. The counts
// all differ, so a mix-up between tools shows in the results.
ToolTable FixtureTable() {
  ToolTable t;
  std::string error;
  EXPECT_TRUE(ParseToolTable(R"([{"key": 1, "levels": "25,25", "tools_unlock_level": "2,3,4",
                                  "tools_init_count": "1,2,3"}])",
                             t, error))
      << error;
  return t;
}

LayoutInput Shipped(int chapter, int level) {
  LayoutInput in;
  in.name = kAssets + "/Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level) + ".json";
  // The check below can't be an ASSERT, which needs a function returning void; a failed load is
  // recorded and the function goes on.
  LoadResult r = LoadLevelFile(in.name);
  EXPECT_TRUE(r.ok()) << in.name;
  in.level = r.asset;
  in.chapter = chapter;
  in.number = level;
  return in;
}

// A base that tests copy and then change, as the thread test does with threads and keepDeals.
AnalyseOptions Quick(int deals) {
  AnalyseOptions opt;
  opt.deals = deals;
  opt.limits = SolveLimits{200'000, 0};
  opt.threads = 2;
  opt.memoLog2Buckets = 14;
  return opt;
}

// As a tuple the three counts can be compared in one EXPECT_EQ, in the order undo, reset, match.
std::tuple<int, int, int> Held(const ToolCounts& c) { return {c.undo, c.reset, c.match}; }

// Each layout's bots get the tools of its own level, whatever else is analysed with it.
TEST(Analyse, EachLayoutGetsTheToolsOfItsLevel) {
  // A real layout with its place in the game removed; it is expected to get every tool, as if it
  // came after all unlocks.
  LayoutInput loose = Shipped(2, 5);
  loose.chapter = loose.number = 0;
  loose.name = "hand-made";
  const std::vector<LayoutInput> layouts = {Shipped(1, 3), Shipped(1, 1), Shipped(2, 5), Shipped(1, 2), loose,
                                            Shipped(1, 4)};
  AnalyseOptions opt = Quick(2);
  opt.toolTable = FixtureTable();
  std::vector<LayoutReport> r = Analyse(layouts, opt);
  ASSERT_EQ(r.size(), layouts.size());
  // Lines up with layouts by index. Level 1-3 is past the unlocks at 2 and 3 but not the one at 4,
  // hence 1, 2, 0; 2-5 is in a later chapter and has all three.
  const std::tuple<int, int, int> want[] = {{1, 2, 0}, {0, 0, 0}, {1, 2, 3}, {1, 0, 0}, {1, 2, 3}, {1, 2, 3}};
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(Held(r[i].tools), want[i]) << r[i].name;

  // Set counts stand for every level (1-1 included).
  opt.tools = ToolCounts{0, 5, 0};
  for (const LayoutReport& x : Analyse(layouts, opt)) EXPECT_EQ(Held(x.tools), std::make_tuple(0, 5, 0)) << x.name;
}

// 1-1 holds no tools, so its games with tools are its games without; given tools, the random
// bot (which loses most of 1-1's deals) does better, so the equality is no accident.
TEST(Analyse, LevelOneOneWithToolsIsLevelOneOneWithout) {
  ToolTable shipped;
  std::string error;
  ASSERT_TRUE(LoadToolTable(kAssets + "/Data/GlobalCfg.json", shipped, error)) << error;
  AnalyseOptions opt = Quick(60);
  opt.toolTable = shipped;
  LayoutReport r = Analyse({Shipped(1, 1)}, opt).front();
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(Held(r.tools), std::make_tuple(0, 0, 0));
  // The rates can be compared exactly, because without tools both columns come from the same
  // games.
  for (int b = 0; b < 3; ++b)
    EXPECT_EQ(r.bots[b].tools, r.bots[b].noTools) << BotName(static_cast<BotKind>(b));
  // If the random bot won nearly everything, the tools would have little room to help, and the
  // last check of this test would prove nothing.
  ASSERT_LT(r.bots[0].noTools, 0.9) << "the random bot should lose some deals of 1-1";

  opt.tools = shipped.AllUnlocked();
  LayoutReport armed = Analyse({Shipped(1, 1)}, opt).front();
  EXPECT_EQ(armed.bots[0].noTools, r.bots[0].noTools) << "the games without tools do not change";
  EXPECT_GT(armed.bots[0].tools, r.bots[0].tools);
}

TEST(Analyse, TheReportSaysWhichToolsWereUsed) {
  AnalyseOptions opt = Quick(2);
  opt.toolTable = FixtureTable();
  // The reports are made once. The documents further down reuse them with changed options, so the
  // wording about tools there has to come from the options.
  std::vector<LayoutReport> r = Analyse({Shipped(1, 1), Shipped(1, 3), Shipped(2, 1)}, opt);
  std::string doc = ReportDocument(r, opt);
  for (const char* says :
       {"Undo unlocks on 1-2 with 1, Reset on 1-3 with 2 and Match on 1-4 with 3",
        "no tools on 1-1, 1 Undo on 1-2, 1 Undo, 2 Reset on 1-3 and 1 Undo, 2 Reset, 3 Match from 1-4 on",
        "| Undo/Reset/Match |"})
    EXPECT_NE(doc.find(says), std::string::npos) << "wanted \"" << says << "\" in:\n" << doc;
  EXPECT_NE(ReportMarkdownRow(r[0]).find("| 0/0/0 |"), std::string::npos) << ReportMarkdownRow(r[0]);
  EXPECT_NE(ReportMarkdownRow(r[1]).find("| 1/2/0 |"), std::string::npos) << ReportMarkdownRow(r[1]);
  EXPECT_NE(ReportMarkdownRow(r[2]).find("| 1/2/3 |"), std::string::npos) << ReportMarkdownRow(r[2]);
  EXPECT_NE(ReportLine(r[1]).find("with tools (1 Undo, 2 Reset)"), std::string::npos) << ReportLine(r[1]);

  // A tool that never unlocks is named as such.
  std::string error;
  // Reset repeats Undo's unlock value of 1, and Match's 5 is above the "levels" value of 3; the
  // text expected below says that neither unlocks.
  ASSERT_TRUE(ParseToolTable(R"([{"key": 1, "levels": "3", "tools_unlock_level": "1,1,5",
                                  "tools_init_count": "2,2,2"}])",
                             opt.toolTable, error))
      << error;
  doc = ReportDocument(r, opt);
  EXPECT_NE(doc.find("Here Undo unlocks on 1-1 with 2; Reset and Match never unlock"), std::string::npos) << doc;
  EXPECT_NE(doc.find("a player holds 2 Undo from 1-1 on and in every later chapter"), std::string::npos) << doc;

  // With counts set in the options, the document describes those instead of the table.
  opt.tools = ToolCounts{1, 1, 1};
  doc = ReportDocument(r, opt);
  EXPECT_NE(doc.find("give the bots 1 Undo, 1 Reset, 1 Match on every level"), std::string::npos) << doc;
}

// Spread over every core, with progress reported, the analysis gives what one thread gives:
// every deal is solved and played on its own.
TEST(Analyse, ThreadsAndProgressDoNotChangeTheResults) {
  const std::vector<LayoutInput> layouts = {Shipped(1, 1), Shipped(3, 7), Shipped(5, 25), Shipped(8, 20)};
  AnalyseOptions one = Quick(12);
  one.threads = 1;
  one.keepDeals = true;
  one.toolTable = FixtureTable();
  // Copied after the other fields are set, so the two runs differ only in thread count and
  // progress callback.
  AnalyseOptions all = one;
  all.threads = 0;
  std::vector<std::tuple<int, int, size_t, size_t>> calls;
  // Appends without a lock, so the test relies on calls to the callback not overlapping.
  all.progress = [&](int done, int layouts, size_t dealsDone, size_t deals, double) {
    calls.emplace_back(done, layouts, dealsDone, deals);
  };
  std::vector<LayoutReport> a = Analyse(layouts, one), b = Analyse(layouts, all);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(ReportMarkdownRow(a[i]), ReportMarkdownRow(b[i]));
    ASSERT_EQ(a[i].dealOutcomes.size(), 12u);
    ASSERT_EQ(b[i].dealOutcomes.size(), 12u);
    for (size_t d = 0; d < 12; ++d) {
      const DealOutcome &x = a[i].dealOutcomes[d], &y = b[i].dealOutcomes[d];
      // Deals are seeded from 1 and stored in seed order, whichever thread finished them first:
      // index 0 holds seed 1.
      EXPECT_EQ(x.seed, d + 1);
      EXPECT_EQ(std::make_tuple(x.seed, x.verdict, x.nodes, x.memoHits), std::make_tuple(y.seed, y.verdict, y.nodes, y.memoHits))
          << a[i].name << " deal " << d;
    }
  }
  // Progress only grows and ends with everything done.
  ASSERT_FALSE(calls.empty());
  for (size_t i = 1; i < calls.size(); ++i) {
    EXPECT_GE(std::get<0>(calls[i]), std::get<0>(calls[i - 1]));
    EXPECT_GE(std::get<2>(calls[i]), std::get<2>(calls[i - 1]));
  }
  // Four layouts of 12 deals each make 48.
  EXPECT_EQ(calls.back(), std::make_tuple(4, 4, size_t{48}, size_t{48}));

  // The hardest deals are those with the most states entered, most first.
  std::vector<HardDeal> hard = HardestDeals(a, 5);
  ASSERT_EQ(hard.size(), 5u);
  for (size_t i = 1; i < hard.size(); ++i) EXPECT_GE(hard[i - 1].outcome.nodes, hard[i].outcome.nodes);
  // Finds the maximum independently over all layouts, to show that the ranking spans them and not
  // just the first.
  uint64_t most = 0;
  for (const LayoutReport& r : a)
    for (const DealOutcome& d : r.dealOutcomes) most = std::max(most, d.nodes);
  EXPECT_EQ(hard.front().outcome.nodes, most);
  // Asking for more than exist returns all 48.
  EXPECT_EQ(HardestDeals(a, 1000).size(), 48u);
}

TEST(Analyse, ProgressLineShowsLevelsAndTimeLeft) {
  // The bar follows deals, not levels: 790 of 800 fills 9 of 10 marks, where 7 of 8 levels would
  // fill 8. Time left scales the time spent by the deals still to do: 30 s for 200 deals leaves 30
  // * 600 / 200 = 90 s, shown as 1:30. With no deal done there is no rate to go by, so the time is
  // unknown.
  struct Case {
    int done, layouts;
    size_t dealsDone, deals;
    double seconds;
    const char* want;
  } cases[] = {
      {0, 8, 0, 800, 0.2, "[..........] 0/8 levels, time left unknown"},
      {2, 8, 200, 800, 30, "[##........] 2/8 levels, 1:30 left"},
      {7, 8, 790, 800, 79, "[#########.] 7/8 levels, 0:01 left"},
      {8, 8, 800, 800, 80.4, "[##########] 8/8 levels, done in 80 s"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressLine(c.done, c.layouts, c.dealsDone, c.deals, c.seconds, 10), c.want);
}

}  // namespace
}  // namespace tt::levels
