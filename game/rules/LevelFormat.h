#pragma once
// The level asset (`GameLevel`) as the game loads it: parsing and the checks every shipped
// level passes. The game's loader and the level tool share these, so a level that validates
// here is one the board can build.
#include <string>
#include <string_view>
#include <vector>

namespace tt::rules {

// Board geometry in grid units (half a tile). A tile's face and overlap area span two units
// each way, so tiles of one layer overlap when |dx| < 2 and |dy| < 2.
inline constexpr int kMaxLayers = 6;
inline constexpr int kMinGridX = 0, kMaxGridX = 17;  // 9 tiles across, shifted layers reach 17
inline constexpr int kMinGridY = 0, kMaxGridY = 20;  // 11 tiles down
inline constexpr int kMaxKinds = 15;                 // pictures per theme in the tile atlas
inline constexpr float kOriginX = 67.0f, kOriginY = -69.0f;   // grid (0, 0) in a container
inline constexpr float kOffsetX = 57.5f, kOffsetY = -59.0f;   // one grid unit
inline constexpr float kTileWidth = 115.0f, kTileHeight = 118.0f;

struct GridPos {
  int x = 0;
  int y = 0;
  bool operator==(const GridPos&) const = default;
};

// Two tiles whose rectangles overlap with positive area.
inline bool Overlaps(GridPos a, GridPos b) {
  int dx = a.x - b.x, dy = a.y - b.y;
  return dx > -2 && dx < 2 && dy > -2 && dy < 2;
}

struct GameLevel {
  int MaxLevelTime = 0;
  std::vector<int> Types;
  int Count = 0;
  std::vector<std::string> Positions;  // one string per layer, bottom first
  // Positions parsed, per layer in string order (empty items skipped).
  std::vector<std::vector<GridPos>> layers;

  int TileCount() const;
  int KindCount() const { return static_cast<int>(Types.size()); }
};

enum class Fault {
  NoFile,
  BadJson,
  BadField,
  BadPosition,
  TooManyLayers,
  NoTiles,
  CountMismatch,
  TypesSumMismatch,
  CountNotMultipleOf3,
  TypeNotMultipleOf3,
  NegativeType,
  TooManyKinds,
  DuplicatePosition,
  OverlappingTiles,
  OutOfGrid,
  HiddenOverlap,  // a tile lies on one two or more layers down that the layer between leaves open
  TooLarge,
};
const char* FaultName(Fault f);

struct Problem {
  Fault fault;
  std::string detail;
  std::string Line() const;  // "fault-name: detail"
};

struct LoadResult {
  GameLevel asset;
  std::vector<Problem> problems;
  bool ok() const { return problems.empty(); }
};

// "4,2|6,2|" -> positions; false (with the offending item) when an item is not x,y in whole
// decimal numbers.
bool ParsePositions(std::string_view text, std::vector<GridPos>& out, std::string* badItem = nullptr);
std::string FormatPositions(const std::vector<GridPos>& layer);

// Reads the four fields and checks everything; problems are empty for a good level.
LoadResult ParseLevel(std::string_view json);
LoadResult LoadLevelFile(const std::string& path);
// Checks a level already in memory (the fields and `layers` must agree).
std::vector<Problem> ValidateLevel(const GameLevel& level);

std::string LevelToJson(const GameLevel& level);
// Builds the asset of a layout: Types = DivideGroupsPre3(tiles, kinds).
GameLevel MakeLevel(const std::vector<std::vector<GridPos>>& layers, int kinds, int maxLevelTime = 180);

// "Levels/Chapter_{0}/Level_{1}" as a file below an assets folder.
std::string LevelFilePath(const std::string& levelsDir, int chapter, int level);
// Chapter and level from a path ending in Chapter_C/Level_L.json; false otherwise.
bool ChapterLevelFromPath(const std::string& path, int& chapter, int& level);

}  // namespace tt::rules
