#pragma once
// Enumerations shared by the board, the meta game and the store keys. Persistent keys
// use the member names, so the names here are part of the stored format.
#include <array>

#include "common/core/ToolType.h"

namespace tt {

// Payload of the GameProgress notice.
enum class GameProgress { Match = 0, Win = 1, Lost = 2, TileReset = 3, MapInit = 4, TileClick = 5 };


// Tile picture set.
enum class Theme { Fruit = 0, Food = 1, Christmas = 2 };
inline constexpr std::array<Theme, 3> kAllThemes{Theme::Fruit, Theme::Food, Theme::Christmas};

// Member names ("Undo", "Christmas"); "" for a value that is not a member.
const char* ThemeName(Theme t);
const char* GameProgressName(GameProgress p);

}  // namespace tt
