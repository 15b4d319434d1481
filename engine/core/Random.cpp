/*
 * Holds one global xoshiro256** state that every draw advances, so a given seed and order of calls
 * reproduces the same sequence. Access is not synchronised.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace tt {
namespace {

struct State {
  uint64_t s[4]{};
  uint64_t seed = 0;
};

State& St() {
  static State st = [] {
    State x;
    return x;
  }();
  return st;
}

// Spreads one seed over four state words; a state of all zeros would make NextU64 return zero
// forever.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }

struct Seeder {
  Seeder() { Random::Seed(0x5EED); }
} g_seeder;

}  // namespace

void Random::Seed(uint64_t seed) {
  State& st = St();
  st.seed = seed;
  uint64_t x = seed;
  for (auto& v : st.s) v = SplitMix(x);
}

uint64_t Random::seed() { return St().seed; }

uint64_t Random::NextU64() {
  uint64_t* s = St().s;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened to 64 bits because the distance between two ints can exceed INT_MAX.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  // limit is a multiple of span. For span 10 the top six raw values are redrawn, as they would
  // favour 0 to 5.
  do v = NextU64(); while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

// A float holds 24 bits exactly, so the result stays below 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>(1ull << 24); }

float Random::Range(float min, float max) {
  float v = static_cast<float>(NextU64() >> 40) / static_cast<float>((1ull << 24) - 1);
  // Rounding can carry min + (max - min) * v just past max: hold it to the bounds.
  float r = min + (max - min) * v;
  float lo = std::min(min, max), hi = std::max(min, max);
  return std::clamp(r, lo, hi);
}

}  // namespace tt
