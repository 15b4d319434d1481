#pragma once
// A plain model of the board and tray rules, written apart from the tool's code so that its
// answers can be checked against it: covering straight from the geometry, the tray as a list
// of kinds in slot order, a triple vanishing when its rightmost tile lands, a seventh tile
// without a triple losing.
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace trayrules {

struct Tile {
  int layer, x, y, kind;
};

inline std::vector<std::pair<int, int>> ParseLayer(const std::string& s) {
  std::vector<std::pair<int, int>> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, '|')) {
    if (item.empty()) continue;
    size_t c = item.find(',');
    out.push_back({std::atoi(item.substr(0, c).c_str()), std::atoi(item.substr(c + 1).c_str())});
  }
  return out;
}

class Game {
 public:
  // positions: one "x,y|..." string per layer; kinds in creation order.
  Game(const std::vector<std::string>& positions, const std::vector<int>& kinds) {
    size_t k = 0;
    for (size_t l = 0; l < positions.size(); ++l)
      for (auto [x, y] : ParseLayer(positions[l])) tiles.push_back({static_cast<int>(l), x, y, kinds.at(k++)});
    present.assign(tiles.size(), true);
  }

  bool Covered(int t) const {
    for (size_t u = 0; u < tiles.size(); ++u) {
      if (!present[u] || tiles[u].layer != tiles[t].layer + 1) continue;
      if (std::abs(tiles[u].x - tiles[t].x) < 2 && std::abs(tiles[u].y - tiles[t].y) < 2) return true;
    }
    return false;
  }

  // False when the tap is not allowed (gone, covered, lost, or a full tray).
  bool Tap(int t) {
    if (t < 0 || t >= static_cast<int>(tiles.size()) || !present[t] || Covered(t) || lost) return false;
    if (tray.size() >= 7) return false;
    present[t] = false;
    int kind = tiles[t].kind;
    int same = 0, last = -1;
    for (size_t i = 0; i < tray.size(); ++i)
      if (tray[i] == kind) {
        ++same;
        last = static_cast<int>(i);
      }
    size_t slot = (same > 0 && same != 3) ? static_cast<size_t>(last + 1) : tray.size();
    tray.insert(tray.begin() + static_cast<long>(slot), kind);
    if (slot >= 2 && tray[slot - 1] == kind && tray[slot - 2] == kind)
      tray.erase(tray.begin() + static_cast<long>(slot) - 2, tray.begin() + static_cast<long>(slot) + 1);
    if (tray.size() >= 7) lost = true;
    return true;
  }

  bool Won() const {
    for (bool p : present)
      if (p) return false;
    return tray.empty() && !lost;
  }

  std::vector<Tile> tiles;
  std::vector<bool> present;
  std::vector<int> tray;
  bool lost = false;
};

// Replays taps; true when every tap was allowed and the board ends cleared.
inline bool ReplayWins(const std::vector<std::string>& positions, const std::vector<int>& kinds,
                       const std::vector<int>& taps, std::string* why = nullptr) {
  Game g(positions, kinds);
  for (size_t i = 0; i < taps.size(); ++i) {
    if (!g.Tap(taps[i])) {
      if (why) *why = "tap " + std::to_string(i) + " (tile " + std::to_string(taps[i]) + ") not allowed";
      return false;
    }
    if (g.lost) {
      if (why) *why = "lost at tap " + std::to_string(i);
      return false;
    }
  }
  if (!g.Won() && why) *why = "board not cleared";
  return g.Won();
}

// Exhaustive search over every tap order, for tiny boards: can the board be cleared?
class BruteForce {
 public:
  explicit BruteForce(Game g) : start_(std::move(g)) {}
  bool Winnable() {
    failed_.clear();
    return Search(start_);
  }

 private:
  std::string Key(const Game& g) const {
    std::string k;
    for (bool p : g.present) k += p ? '1' : '0';
    k += '/';
    for (int t : g.tray) k += std::to_string(t) + ",";
    return k;
  }
  bool Search(const Game& g) {
    if (g.Won()) return true;
    std::string key = Key(g);
    if (failed_.count(key)) return false;
    for (size_t t = 0; t < g.tiles.size(); ++t) {
      Game next = g;
      if (!next.Tap(static_cast<int>(t)) || next.lost) continue;
      if (Search(next)) return true;
    }
    failed_.insert(key);
    return false;
  }
  Game start_;
  std::set<std::string> failed_;
};

}  // namespace trayrules
