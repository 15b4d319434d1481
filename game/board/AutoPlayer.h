#pragma once
// The built-in player: picks the tile a sensible player would and taps it through the
// real input path, with a pause between taps so a watcher can follow.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tt {

class Tile;

class AutoPlayer : public Component {
 public:
  // Seconds between taps.
  float interval = 0.45f;
  // Delivers a tap at a canvas position (the input module in the game).
  std::function<void(Vec2)> tap;
  // Whether the board takes taps now (input not blocked, level running).
  std::function<bool()> canTap;
  int taps() const { return taps_; }
  void ResetCount() { taps_ = 0; }

  // The tile the bot would tap now, by the bots' one choice rule (complete a triple, else
  // pair, else uncover the most; the topmost among equals); nullptr when nothing can be
  // tapped.
  static Tile* Choose();
  // Canvas position of a tile's centre.
  static Vec2 TapPoint(const Tile* t);

  void Update() override;

 private:
  float wait_ = 0;
  int taps_ = 0;
};

}  // namespace tt
