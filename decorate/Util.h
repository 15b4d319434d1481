#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace tt::decorate {

struct Util {
  // "#RRGGBB", "0xRRGGBB" or "RRGGBBAA" (alpha only when exactly 8 digits remain). Digits
  // that are not hexadecimal read as 0, with a log line, so a bad table shows black
  // rather than stopping the room.
  static Color HexToColor(std::string_view hex);
};

}  // namespace tt::decorate
