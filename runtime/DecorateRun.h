#pragma once
// The desktop run of the decorating mode (--decorate): the mode opens at once; with
// --autoplay a bot colours the room through real taps, finishes it and opens the album,
// with screenshots before, during and after.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace tt {

struct DesktopOptions;
class GameApp;
class IRenderer;

namespace runtime {

struct DecorateDriver {
  std::function<void(Vec2)> tap;
  // Lets the game run for that many seconds; false when the run must stop (the window
  // closed, a signal).
  std::function<bool(float)> wait;
  std::function<void(const std::string&)> shot;
};

// Colours every piece of the open room (buying palettes with coins, else with videos),
// finishes it, goes on to the next room and opens the album. Returns "" when it got
// through, else why it stopped.
std::string ColourRoomByTaps(DecorateDriver& d);

int RunDecorate(const DesktopOptions& opt, GameApp& app, IRenderer* renderer, bool headless);

}  // namespace runtime
}  // namespace tt
