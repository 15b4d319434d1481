#include "tools/levels/Deal.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tt::levels {
namespace {

TEST(Deal, DivideGroupsPre3) {
  struct Case {
    int all, group;
    std::vector<int> want;
  };
  const Case cases[] = {
      {36, 4, {9, 9, 9, 9}},
      {30, 4, {9, 9, 6, 6}},
      {30, 7, {6, 6, 6, 3, 3, 3, 3}},
      {36, 5, {9, 9, 6, 6, 6}},
      {9, 4, {3, 3, 3, 0}},    // more kinds than triples: the last gets none
      {3, 1, {3}},
      {12, 0, {}},
      {31, 2, {15, 15}},       // a rest under 3 is not handed out
      {126, 15, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DivideGroupsPre3(c.all, c.group), c.want) << c.all << ", " << c.group;
  }
}

// The deal written out again from the documented draw order, with the generator alone.
std::vector<int> DealByHand(const std::vector<int>& types, uint64_t seed) {
  Random::Seed(seed);
  std::vector<int> pool;
  for (int k = 1; k <= static_cast<int>(types.size()); ++k) pool.push_back(k);
  std::vector<int> kinds;
  for (int count : types) {
    int i = Random::Range(0, static_cast<int>(pool.size()));
    kinds.insert(kinds.end(), static_cast<size_t>(count), pool[static_cast<size_t>(i)]);
    pool.erase(pool.begin() + i);
  }
  std::vector<int> out;
  while (!kinds.empty()) {
    int i = Random::Range(0, static_cast<int>(kinds.size()));
    out.push_back(kinds[static_cast<size_t>(i)]);
    kinds.erase(kinds.begin() + i);
  }
  return out;
}

TEST(Deal, FollowsTheGamesDrawOrder) {
  const std::vector<int> types = {9, 9, 6, 6, 3};
  for (uint64_t seed : {1ull, 2ull, 77ull, 123456789ull}) {
    EXPECT_EQ(DealWithSeed(types, 2, 5, seed), DealByHand(types, seed)) << seed;
    EXPECT_EQ(DealWithSeed(types, 2, 5, seed), DealWithSeed(types, 2, 5, seed)) << "same seed, same deal";
  }
  EXPECT_NE(DealWithSeed(types, 2, 5, 1), DealWithSeed(types, 2, 5, 2));
}

TEST(Deal, IsAPermutationWithEveryCountBoundToOneKind) {
  const std::vector<int> types = {12, 9, 6, 3, 3};
  std::map<std::vector<int>, int> boundings;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    std::vector<int> kinds = DealWithSeed(types, 3, 4, seed);
    ASSERT_EQ(kinds.size(), 33u);
    std::map<int, int> count;
    for (int k : kinds) ++count[k];
    std::vector<int> counts;
    for (int k = 1; k <= 5; ++k) counts.push_back(count[k]);
    EXPECT_EQ(count.size(), 5u);
    std::vector<int> sorted = counts;
    std::sort(sorted.rbegin(), sorted.rend());
    EXPECT_EQ(sorted, types) << "seed " << seed;
    ++boundings[counts];
  }
  // Which kind gets the 12 varies with the deal.
  EXPECT_GT(boundings.size(), 10u);
}

TEST(Deal, RandomListLeavesTheInputEmpty) {
  Random::Seed(5);
  std::vector<int> in = {1, 2, 3, 4, 5, 6};
  std::vector<int> out = RandomList(in);
  EXPECT_TRUE(in.empty());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(Deal, TutorialArrangementPutsKindOneAtTheGuidedTiles) {
  const std::vector<int> types = {9, 9, 9, 9};
  int withoutGuideAllOne = 0;
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    std::vector<int> plain = DealWithSeed(types, 1, 1, seed, /*guideMayShow=*/false);
    std::vector<int> kinds = DealWithSeed(types, 1, 1, seed, true);
    for (int p : kFixType) EXPECT_EQ(kinds[static_cast<size_t>(p)], 1) << "seed " << seed;
    // Only swaps: the same multiset, and the tiles off the guided places that did not take
    // part in a swap keep their kinds.
    std::vector<int> a = plain, b = kinds;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    int changed = 0;
    for (size_t i = 0; i < kinds.size(); ++i) changed += kinds[i] != plain[i];
    int needed = 0;
    for (int p : kFixType) needed += plain[static_cast<size_t>(p)] != 1;
    EXPECT_EQ(changed, 2 * needed) << "seed " << seed;
    bool allOne = true;
    for (int p : kFixType) allOne = allOne && plain[static_cast<size_t>(p)] == 1;
    withoutGuideAllOne += allOne;
  }
  EXPECT_LT(withoutGuideAllOne, 10);
  // Other levels are never arranged.
  EXPECT_EQ(DealWithSeed(types, 1, 2, 9), DealWithSeed(types, 1, 2, 9, false));
  EXPECT_EQ(DealWithSeed(types, 2, 1, 9), DealByHand(types, 9));
}

TEST(Deal, TutorialArrangementSwapsWithTheFirstFreeKindOne) {
  std::vector<int> kinds(36, 2);
  kinds[3] = 1;
  kinds[10] = 1;
  kinds[31] = 1;  // already in place
  ApplyTutorialArrangement(kinds);
  EXPECT_EQ(kinds[27], 1);
  EXPECT_EQ(kinds[31], 1);
  EXPECT_EQ(kinds[35], 1);
  EXPECT_EQ(kinds[3], 2);  // first free kind 1 went to 27
  EXPECT_EQ(kinds[10], 2); // the next to 35
  // A short list is left alone rather than read past its end.
  std::vector<int> shortList(20, 1);
  ApplyTutorialArrangement(shortList);
  EXPECT_EQ(shortList, std::vector<int>(20, 1));
}

}  // namespace
}  // namespace tt::levels
