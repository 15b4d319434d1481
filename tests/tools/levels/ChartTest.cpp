/*
 * Builds layout reports by hand, feeds them to DifficultyChartPng and reads the returned PNG bytes
 * back as a string. Size and signature are checked exactly, while the drawn content is checked by
 * comparing whole byte strings, so the encoder's output must be the same on each run.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tools/levels/Chart.h"

namespace tt::levels {
namespace {

LayoutReport Level(int chapter, int level, double winnable, double greedy) {
  LayoutReport r;
  r.chapter = chapter;
  r.level = level;
  r.deals = 100;
  // The cast truncates, and the rest counts as impossible: 0.9 gives 90 solved and 10 impossible
  // of 100 deals.
  r.solved = static_cast<int>(winnable * 100);
  r.impossible = 100 - r.solved;
  r.bots[0].noTools = greedy / 2;
  r.bots[1].noTools = greedy;
  r.bots[2].noTools = greedy + 0.1;
  r.bots[2].tools = greedy + 0.2;
  return r;
}

// Reads a PNG header number: 8 signature bytes, 4 of length and 4 of chunk type put the width at
// 16 and the height at 20. The unsigned cast keeps bytes from 0x80 up from sign-extending into the
// higher ones.
uint32_t BigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

TEST(Chart, OnePanelPerChapterTheSameBytesForTheSameReports) {
  std::vector<LayoutReport> reports = {Level(1, 2, 0.9, 0.5), Level(1, 1, 1.0, 0.8), Level(1, 3, 0.7, 0.3),
                                       Level(2, 1, 0.8, 0.4)};
  LayoutReport broken = Level(3, 1, 0.5, 0.5);
  broken.error = "no tiles";
  reports.push_back(broken);  // left out: no third panel
  std::string png = DifficultyChartPng(reports);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Two chapters side by side in one row.
  EXPECT_EQ(BigEndian(png, 16), 1620u);
  EXPECT_EQ(BigEndian(png, 20), 540u);
  EXPECT_EQ(DifficultyChartPng(reports), png);

  reports[0].bots[1].noTools = 0.1;
  EXPECT_NE(DifficultyChartPng(reports), png) << "a changed rate shows";
  // A third chapter opens a second row.
  reports.push_back(Level(3, 1, 0.5, 0.5));
  EXPECT_EQ(BigEndian(DifficultyChartPng(reports), 20), 940u);
}

TEST(Chart, NothingToDrawGivesNoPicture) {
  EXPECT_TRUE(DifficultyChartPng({}).empty());
  LayoutReport outside = Level(0, 0, 1, 1);  // a layout that is not a shipped level
  EXPECT_TRUE(DifficultyChartPng({outside}).empty());
}

}  // namespace
}  // namespace tt::levels
