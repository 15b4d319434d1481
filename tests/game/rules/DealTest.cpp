#include "game/rules/Deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rules/Tools.h"

namespace tt::rules {
namespace {

// Answers a fixed list of draws, then min.
class Script final : public RandomSource {
 public:
  explicit Script(std::vector<int> draws) : draws_(std::move(draws)) {}
  int Range(int min, int maxExclusive) override {
    ranges.push_back(maxExclusive - min);
    if (next_ >= draws_.size()) return min;
    return min + draws_[next_++];
  }
  std::vector<int> ranges;  // the sizes asked for, in order

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

TEST(RulesDeal, DrawsKindsThenShufflesInTheGamesOrder) {
  // Kinds: pool {1,2} draws index 1 (kind 2 gets 3 tiles), then kind 1 gets 6.
  Script s({1, 0});
  std::vector<int> kinds = RandomType({3, 6}, 2, 1, true, s);
  EXPECT_EQ(kinds, (std::vector<int>{2, 2, 2, 1, 1, 1, 1, 1, 1}));
  // Two kind draws (pool 2, then 1), then one draw per remaining element: 9, 8, ... 1.
  EXPECT_EQ(s.ranges, (std::vector<int>{2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(RulesDeal, TutorialArrangementPutsKind1At27_31_35) {
  struct Case {
    int chapter, level;
    bool guide, arranged;
  };
  const Case cases[] = {{1, 1, true, true}, {1, 1, false, false}, {1, 2, true, false}, {2, 1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapter) + "-" + std::to_string(c.level) + (c.guide ? " guide" : ""));
    Script s({0, 0, 0, 0});  // kinds in order: 1 x 3 first, so the shuffle keeps them at 0..2
    std::vector<int> kinds = RandomType({3, 18, 18}, c.chapter, c.level, c.guide, s);
    ASSERT_EQ(kinds.size(), 39u);
    bool at = kinds[27] == 1 && kinds[31] == 1 && kinds[35] == 1;
    EXPECT_EQ(at, c.arranged);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 1), 3);
  }
  // Fewer tiles than the positions: arranged as far as they reach, nothing else moves.
  std::vector<int> small = {1, 1, 1, 2, 2, 2};
  ApplyTutorialArrangement(small);
  EXPECT_EQ(small, (std::vector<int>{1, 1, 1, 2, 2, 2}));
}

TEST(RulesDeal, GoldIndexAndReshuffleKeepTheGoldKind) {
  EXPECT_EQ(GoldIndex({1, 2, 1, 3}, 1), 2);
  EXPECT_EQ(GoldIndex({1, 2, 1, 3}, 4), -1);
  EXPECT_EQ(GoldIndex({1, 2, 1, 3}, -1), -1);
  Script s({3, 0, 1, 0});
  std::vector<int> kinds = {1, 2, 1, 3};
  int gold = 0;  // a tile of kind 1
  ReshuffleKinds(kinds, gold, s);
  EXPECT_EQ(kinds, (std::vector<int>{3, 1, 1, 2}));
  EXPECT_EQ(gold, 2) << "the last tile of the gold kind";
  int none = -1;
  ReshuffleKinds(kinds, none, s);
  EXPECT_EQ(none, -1);
}

}  // namespace
}  // namespace tt::rules
