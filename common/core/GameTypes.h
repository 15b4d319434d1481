#pragma once
// Enumerations shared by the board, the meta game and the store keys. Persistent keys
// use the member names, so the names here are part of the stored format.
#include <array>

namespace tt {

// Payload of the GameProgress notice.
enum class GameProgress { Match = 0, Win = 1, Lost = 2, TileReset = 3, MapInit = 4, TileClick = 5 };

enum class ToolType { Undo = 0, Reset = 1, Match = 2 };
inline constexpr std::array<ToolType, 3> kAllToolTypes{ToolType::Undo, ToolType::Reset, ToolType::Match};

// Tile picture set.
enum class Theme { Fruit = 0, Food = 1, Christmas = 2 };
inline constexpr std::array<Theme, 3> kAllThemes{Theme::Fruit, Theme::Food, Theme::Christmas};

// Member names ("Undo", "Christmas"); "" for a value that is not a member.
const char* ThemeName(Theme t);
const char* ToolTypeName(ToolType t);
const char* GameProgressName(GameProgress p);

}  // namespace tt
