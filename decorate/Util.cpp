/*
 * Turns colour text from the tables into engine colours and forwards pointer queries to the world
 * input.
 */
#include "decorate/Util.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/world/WorldInput.h"

namespace tt::decorate {
namespace {

int Digit(char c, bool& bad) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  bad = true;
  return 0;
}

}  // namespace

Color Util::HexToColor(std::string_view hex) {
  std::string s;
  for (size_t i = 0; i < hex.size(); ++i) {
    if (hex[i] == '#') continue;
    // Skips both characters of an "0x" prefix; a 0 followed by anything else is a digit.
    if (hex[i] == '0' && i + 1 < hex.size() && hex[i + 1] == 'x') {
      ++i;
      continue;
    }
    s += hex[i];
  }
  bool bad = s.size() < 6;
  auto byte = [&](size_t at) -> int {
    if (at + 1 >= s.size()) {
      bad = true;
      return 0;
    }
    return Digit(s[at], bad) * 16 + Digit(s[at + 1], bad);
  };
  // "#FF8000" gives 255, 128 and 0, so about (1, 0.502, 0), with alpha 255 because only six digits
  // remain.
  const int r = byte(0), g = byte(2), b = byte(4);
  const int a = s.size() == 8 ? byte(6) : 255;
  if (bad) log::Error("HexToColor: \"" + std::string(hex) + "\" is not a colour; the missing digits read as 0");
  return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

std::vector<RaycastResult> Util::IsPointerOverWidget(Vec2 screenPosition) { return WidgetsUnderPoint(screenPosition); }

}  // namespace tt::decorate
