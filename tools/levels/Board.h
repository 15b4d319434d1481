#pragma once
// A layout as the rules see it: tiles in creation order and who covers whom. A tile covers
// the tiles of the layer directly below whose rectangles it overlaps with positive area;
// tiles two or more layers apart never cover each other.
#include "game/rules/LevelFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tt::levels {

// The level record and its checks are the board rules' own.
using namespace tt::rules;

// The solver and the bots keep tile sets in three 64-bit words.
inline constexpr int kMaxTiles = 192;
// Non-overlapping tiles of one layer: at most four can overlap one tile of the next layer.
inline constexpr int kMaxNeighbours = 4;

struct BoardTile {
  int layer = 0;
  int index = 0;  // position in its layer's string
  GridPos pos;
  uint8_t nBelow = 0, nAbove = 0;
  uint8_t below[kMaxNeighbours] = {};  // tiles this one covers
  uint8_t above[kMaxNeighbours] = {};  // tiles covering this one
};

struct Board {
  std::vector<BoardTile> tiles;  // creation order: layer by layer, string order within
  int layerCount = 0;
  int size() const { return static_cast<int>(tiles.size()); }
  // "layer:index" of a creation-order tile.
  std::string Label(int tile) const;
};

// False with a reason when the layout is too large for the tools or has overlapping
// neighbours beyond what one layer allows (a level that validates never does).
bool BuildBoard(const GameLevel& level, Board& board, std::string* error = nullptr);

// Uncovered tiles of a full board, creation order.
std::vector<int> InitiallyUncovered(const Board& board);

}  // namespace tt::levels
