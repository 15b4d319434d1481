#pragma once
#include <cstdint>

namespace tt {

// The one seedable generator behind every uniform draw of the game (xoshiro256**).
class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t NextU64();
  // Uniform in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Uniform in [min, max].
  static float Range(float min, float max);
  static float Value();  // [0, 1)
  static uint64_t seed();
};

}  // namespace tt
