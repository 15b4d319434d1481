/*
 * Turns theme and progress values into their member names.
 */
#include "common/core/GameTypes.h"

namespace tt {

// The switch has no default, so compilers can warn about a new member without a name; the final
// return serves values outside the enumeration.
const char* ThemeName(Theme t) {
  switch (t) {
    case Theme::Fruit: return "Fruit";
    case Theme::Food: return "Food";
    case Theme::Christmas: return "Christmas";
  }
  return "";
}

const char* GameProgressName(GameProgress p) {
  switch (p) {
    case GameProgress::Match: return "Match";
    case GameProgress::Win: return "Win";
    case GameProgress::Lost: return "Lost";
    case GameProgress::TileReset: return "TileReset";
    case GameProgress::MapInit: return "MapInit";
    case GameProgress::TileClick: return "TileClick";
  }
  return "";
}

}  // namespace tt
