#pragma once
// How a level's kinds are dealt when it loads. The draws go through the source handed in
// (the game's one generator in play and in the tools), in this order, so a seed gives the
// same board everywhere:
//   1. RandomType: a pool holds kinds 1..n (n = number of Types entries); for each entry in
//      order, Range(0, poolSize) picks the pool index, that kind is removed from the
//      pool and appended Types[i] times.
//   2. RandomList: while elements remain, Range(0, remaining) picks the index of the
//      next element of the shuffled list; the element is removed, the rest keep their order.
//   3. Chapter 1 level 1 with the first guide still to show: kind 1 is moved to the
//      creation-order positions 27, 31, 35 (swaps, no draws).
// Nothing else draws in between; the game's LoadLevel reads the generator only here.
#include <vector>

#include "game/rules/RandomSource.h"

namespace tt::rules {

// Creation-order positions that hold kind 1 in the tutorial level.
inline constexpr int kFixType[3] = {27, 31, 35};

// `group` tile counts, each a multiple of 3, adding up to allCount when it is a multiple of 3.
std::vector<int> DivideGroupsPre3(int allCount, int group);

// A new list with the elements in random order; `list` is left empty.
std::vector<int> RandomList(std::vector<int>& list, RandomSource& random);

// The kinds in creation order. `guideMayShow` is the first guide's PlayerPrefs flag; it only
// matters in chapter 1, level 1.
std::vector<int> RandomType(const std::vector<int>& typesArr, int chapter, int level, bool guideMayShow,
                            RandomSource& random);

// The tutorial arrangement alone (step 3 above), applied in place.
void ApplyTutorialArrangement(std::vector<int>& kinds);

// The creation-order index of the gold tile: the last tile of goldType, or -1.
int GoldIndex(const std::vector<int>& kinds, int goldType);

}  // namespace tt::rules
