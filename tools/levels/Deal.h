#pragma once
// The deal of the board rules, drawn through the game's one generator (tt::Random) as the
// game draws it, and the seeded deal the tools reproduce boards with.
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "game/rules/Deal.h"

namespace tt::levels {

using rules::ApplyTutorialArrangement;
using rules::DivideGroupsPre3;
using rules::GoldIndex;
using rules::kFixType;

// tt::Random as the rules' random source.
class GameRandom final : public rules::RandomSource {
 public:
  int Range(int min, int maxExclusive) override { return Random::Range(min, maxExclusive); }
};

inline std::vector<int> RandomList(std::vector<int>& list) {
  GameRandom random;
  return rules::RandomList(list, random);
}

inline std::vector<int> RandomType(const std::vector<int>& typesArr, int chapter, int level, bool guideMayShow) {
  GameRandom random;
  return rules::RandomType(typesArr, chapter, level, guideMayShow, random);
}

// Seeds tt::Random with `seed` and deals (what the game deals after `--seed seed`).
inline std::vector<int> DealWithSeed(const std::vector<int>& typesArr, int chapter, int level, uint64_t seed,
                                     bool guideMayShow = true) {
  Random::Seed(seed);
  return RandomType(typesArr, chapter, level, guideMayShow);
}

}  // namespace tt::levels
