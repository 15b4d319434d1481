/*
 * Flattens a level's layers into one tile list and links each tile to the tiles it overlaps in the
 * neighbouring layers. BuildBoard numbers the tiles in creation order, and Label and
 * InitiallyUncovered read the finished list by those numbers.
 */
#include "tools/levels/Board.h"

namespace tt::levels {

std::string Board::Label(int tile) const {
  const BoardTile& t = tiles[static_cast<size_t>(tile)];
  return std::to_string(t.layer) + ":" + std::to_string(t.index);
}

bool BuildBoard(const GameLevel& level, Board& board, std::string* error) {
  board = Board{};
  board.layerCount = static_cast<int>(level.layers.size());
  if (level.TileCount() > kMaxTiles) {
    if (error) *error = std::to_string(level.TileCount()) + " tiles, the tools handle at most " + std::to_string(kMaxTiles);
    return false;
  }
  std::vector<int> layerStart;
  for (int l = 0; l < board.layerCount; ++l) {
    layerStart.push_back(board.size());
    const auto& layer = level.layers[static_cast<size_t>(l)];
    for (size_t i = 0; i < layer.size(); ++i) {
      BoardTile t;
      t.layer = l;
      t.index = static_cast<int>(i);
      t.pos = layer[i];
      board.tiles.push_back(t);
    }
  }
  // Closing entry, so that layer l is the range layerStart[l] up to layerStart[l + 1] for the last
  // layer too: layers of 4 and 3 tiles give 0, 4, 7.
  layerStart.push_back(board.size());
  for (int l = 1; l < board.layerCount; ++l) {
    for (int a = layerStart[static_cast<size_t>(l)]; a < layerStart[static_cast<size_t>(l) + 1]; ++a) {
      for (int b = layerStart[static_cast<size_t>(l) - 1]; b < layerStart[static_cast<size_t>(l)]; ++b) {
        BoardTile& up = board.tiles[static_cast<size_t>(a)];
        BoardTile& down = board.tiles[static_cast<size_t>(b)];
        if (!Overlaps(up.pos, down.pos)) continue;
        // Tested before either list is written, since both arrays hold only four entries. The
        // numbers stored below fit in uint8_t because the tile count was held to 192 above.
        if (up.nBelow >= kMaxNeighbours || down.nAbove >= kMaxNeighbours) {
          if (error) *error = "tile " + board.Label(a) + " overlaps too many tiles of the layer below (tiles of one layer overlap)";
          return false;
        }
        up.below[up.nBelow++] = static_cast<uint8_t>(b);
        down.above[down.nAbove++] = static_cast<uint8_t>(a);
      }
    }
  }
  return true;
}

std::vector<int> InitiallyUncovered(const Board& board) {
  std::vector<int> out;
  for (int i = 0; i < board.size(); ++i)
    if (board.tiles[static_cast<size_t>(i)].nAbove == 0) out.push_back(i);
  return out;
}

}  // namespace tt::levels
