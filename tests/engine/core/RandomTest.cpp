// The seedable generator: repeatable sequences and the bounds of every draw.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace tt {
namespace {

// Seeds the one generator that all Random calls share, so each call starts the sequence afresh and
// discards whatever state was there.
std::vector<uint64_t> Draws(uint64_t seed, int n) {
  Random::Seed(seed);
  std::vector<uint64_t> v;
  for (int i = 0; i < n; ++i) v.push_back(Random::NextU64());
  return v;
}

TEST(Random, SameSeedSameSequence) {
  EXPECT_EQ(Draws(42, 64), Draws(42, 64));
  EXPECT_NE(Draws(42, 64), Draws(43, 64));
  Random::Seed(7);
  EXPECT_EQ(Random::seed(), 7u);
  int a = Random::Range(0, 1000);
  float b = Random::Range(0.f, 1.f);
  Random::Seed(7);
  // The replay must make the same calls in the same order, because every draw moves the shared
  // state on.
  EXPECT_EQ(Random::Range(0, 1000), a);
  EXPECT_EQ(Random::Range(0.f, 1.f), b);
}

struct IntRange {
  int min, maxExclusive;
};

class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideAndReachesEveryValue) {
  const IntRange r = GetParam();
  Random::Seed(99);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(r.min, r.maxExclusive);
    ASSERT_GE(v, r.min);
    ASSERT_LT(v, r.maxExclusive);
    seen.insert(v);
  }
  // Checked only for small ranges, where 20000 draws leave practically no chance of missing a
  // value: the widest has 99. The difference is taken as long long because INT_MAX - INT_MIN
  // overflows an int.
  if (static_cast<long long>(r.maxExclusive) - r.min <= 100) {
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(r.maxExclusive) - r.min);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomIntRange,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{-3, 3}, IntRange{1, 14},
                                           IntRange{-100, -1}, IntRange{INT_MIN, INT_MAX}, IntRange{0, INT_MAX}));

// A range is empty when the upper bound is equal to or below the lower one; a reversed pair such
// as (7, 3) is not swapped.
TEST(Random, EmptyIntRangeGivesItsMinimum) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
}

TEST(Random, FloatDrawsStayInsideTheirBounds) {
  Random::Seed(5);
  for (int i = 0; i < 100000; ++i) {
    float v = Random::Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
    float r = Random::Range(-2.5f, 4.f);
    ASSERT_GE(r, -2.5f);
    // The upper bound is included here, unlike Value and the int form, since rounding may land
    // exactly on it.
    ASSERT_LE(r, 4.f);
  }
  EXPECT_EQ(Random::Range(3.f, 3.f), 3.f);
}

TEST(Random, LargestDrawStillWithinBounds) {
  // This seed's first draw is the largest the 24-bit scale gives; min + (max - min)
  // rounds above max for these bounds unless the result is held to them.
  constexpr uint64_t kTopDrawSeed = 8280086;
  Random::Seed(kTopDrawSeed);
  EXPECT_LE(Random::Range(-761.924377f, 431.755737f), 431.755737f);
  // The Range call used up the first draw, so the seed is set again to test Value with that same
  // draw.
  Random::Seed(kTopDrawSeed);
  EXPECT_LT(Random::Value(), 1.f);
}

}  // namespace
}  // namespace tt
