#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace tt::decorate {

struct Util {
  // "#RRGGBB", "0xRRGGBB" or "RRGGBBAA" (alpha only when exactly 8 digits remain). Digits
  // that are not hexadecimal read as 0, with a log line, so a bad table shows black
  // rather than stopping the room.
  static Color HexToColor(std::string_view hex);
  // The interface widgets under a screen point, topmost first (empty: the point is free
  // for the room).
  static std::vector<RaycastResult> IsPointerOverWidget(Vec2 screenPosition);
};

}  // namespace tt::decorate
