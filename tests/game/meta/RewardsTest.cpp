/*
 * Pins down which index a draw from 0 up to 1 picks, at the exact weight boundaries and for lists
 * with no weight to share out.
 */
#include <gtest/gtest.h>

#include "game/meta/Rewards.h"

namespace tt {
namespace {

TEST(DrawByWeights, PicksTheFirstEntryWhoseRunningSumIsAboveTheDraw) {
  struct Case {
    float unit;
    int index;
  } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {0.94f, 1}, {0.95f, 2}, {0.999f, 2}};
  for (const Case& c : cases) EXPECT_EQ(DrawByWeights(kCoinWeights, c.unit), c.index) << c.unit;
  // The sign-in weights move the first boundary to 60.
  EXPECT_EQ(DrawByWeights(kSigninCoinWeights, 0.59f), 0);
  EXPECT_EQ(DrawByWeights(kSigninCoinWeights, 0.6f), 1);
}

TEST(DrawByWeights, EmptyOrZeroWeightsFallBackToTheFirstEntry) {
  EXPECT_EQ(DrawByWeights({}, 0.5f), 0);
  EXPECT_EQ(DrawByWeights({0, 0}, 0.5f), 0);
  // A zero weight adds nothing to the running sum, so even a low draw passes over it.
  EXPECT_EQ(DrawByWeights({0, 5}, 0.1f), 1);
}

}  // namespace
}  // namespace tt
