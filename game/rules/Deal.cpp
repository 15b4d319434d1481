/*
 * Turns tile counts per kind into a shuffled list with one kind per tile. RandomType makes all the
 * draws, partly through RandomList, and applies the tutorial swaps last; the other functions are
 * deterministic.
 */
#include "game/rules/Deal.h"

#include <cstddef>
#include <utility>

namespace tt::rules {

// 48 tiles in 5 groups give a base of 9 and a rest of 3, so 12, 9, 9, 9, 9. With 50 tiles the
// result is the same: a remainder of 1 or 2 is dropped.
std::vector<int> DivideGroupsPre3(int allCount, int group) {
  if (group <= 0) return {};
  int base = (allCount / (3 * group)) * 3;
  std::vector<int> out(static_cast<std::size_t>(group), base);
  int rest = allCount - base * group;
  if (rest > 2)
    for (int i = 0; i < rest / 3 && i < group; ++i) out[static_cast<std::size_t>(i)] += 3;
  return out;
}

std::vector<int> RandomList(std::vector<int>& list, RandomSource& random) {
  std::vector<int> out;
  out.reserve(list.size());
  while (!list.empty()) {
    int i = random.Range(0, static_cast<int>(list.size()));
    out.push_back(list[static_cast<std::size_t>(i)]);
    // The order-preserving erase is part of the seed's result; swapping in the last element would
    // deal another board.
    list.erase(list.begin() + i);
  }
  return out;
}

void ApplyTutorialArrangement(std::vector<int>& kinds) {
  auto isFixed = [](int i) { return i == kFixType[0] || i == kFixType[1] || i == kFixType[2]; };
  for (int pos : kFixType) {
    // The positions ascend, so the later ones are out of range too.
    if (pos >= static_cast<int>(kinds.size())) return;
    if (kinds[static_cast<std::size_t>(pos)] == 1) continue;
    for (std::size_t j = 0; j < kinds.size(); ++j) {
      // Skipping fixed positions keeps a kind 1 tile already in place from being pulled away
      // again.
      if (kinds[j] == 1 && !isFixed(static_cast<int>(j))) {
        std::swap(kinds[j], kinds[static_cast<std::size_t>(pos)]);
        break;
      }
    }
  }
}

std::vector<int> RandomType(const std::vector<int>& typesArr, int chapter, int level, bool guideMayShow,
                            RandomSource& random) {
  std::vector<int> pool;
  for (int k = 1; k <= static_cast<int>(typesArr.size()); ++k) pool.push_back(k);
  std::vector<int> kinds;
  // The pool starts with one kind per entry, so it cannot run out; a zero count still uses up a
  // draw and a kind.
  for (int count : typesArr) {
    int i = random.Range(0, static_cast<int>(pool.size()));
    int kind = pool[static_cast<std::size_t>(i)];
    pool.erase(pool.begin() + i);
    for (int c = 0; c < count; ++c) kinds.push_back(kind);
  }
  std::vector<int> out = RandomList(kinds, random);
  if (chapter == 1 && level == 1 && guideMayShow) ApplyTutorialArrangement(out);
  return out;
}

int GoldIndex(const std::vector<int>& kinds, int goldType) {
  if (goldType < 0) return -1;
  for (int k = static_cast<int>(kinds.size()) - 1; k >= 0; --k)
    if (kinds[static_cast<std::size_t>(k)] == goldType) return k;
  return -1;
}

}  // namespace tt::rules
