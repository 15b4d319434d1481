#pragma once
// The bots' choice of the next tap, shared by the game's built-in player and the level
// tools' bots: complete a triple, then make a pair, then uncover the most.
#include "game/rules/RandomSource.h"

namespace tt::rules {

// inTray: tiles of the candidate's kind in the tray (not vanishing); frees: the tiles
// below that only it still covers. Higher is better.
constexpr int ChoiceKey(int inTray, int frees) {
  int cat = inTray >= 2 ? 2 : (inTray == 1 ? 1 : 0);
  return cat * 16 + frees;
}

// Keeps the best candidate offered. Without a random source the first of the best wins;
// with one, equals are chosen among uniformly (one draw per equal after the first). The
// source's own type keeps the bots' hot loop free of virtual calls.
template <class Random = RandomSource>
class BestChoice {
 public:
  explicit BestChoice(Random* ties = nullptr) : ties_(ties) {}
  void Offer(int id, int key) {
    if (key > bestKey_) {
      bestKey_ = key;
      best_ = id;
      count_ = 1;
    } else if (key == bestKey_ && ties_ && ties_->Range(0, ++count_) == 0) {
      best_ = id;
    }
  }
  int best() const { return best_; }
  int bestKey() const { return bestKey_; }

 private:
  Random* ties_;
  int best_ = -1, bestKey_ = -1, count_ = 0;
};

}  // namespace tt::rules
