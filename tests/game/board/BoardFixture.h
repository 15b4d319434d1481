#pragma once
// A game harness with hand-made boards: a layout and the kinds of its tiles in creation
// order, so each rule can be staged exactly.
#include <string>
#include <vector>

#include "support/GameHarness.h"
#include "game/board/GameControl.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "engine/ui/Graphic.h"
#include "game/board/Tile.h"

namespace tt {

class BoardTest : public GameHarness {
 protected:
  // layers: one "x,y|x,y|" string per layer; kinds: one per tile in creation order.
  // Loads it as level 99-1, waits for the fly-in, then deals the given kinds.
  bool LoadBoard(const std::vector<std::string>& layers, const std::vector<int>& kinds) {
    int count = static_cast<int>(kinds.size());
    std::string json = "{\"MaxLevelTime\":180,\"Count\":" + std::to_string(count) + ",\"Types\":[";
    // Types only need to add up; the test deals its own kinds below.
    int triples = count / 3;
    for (int i = 0; i < triples; ++i) json += (i ? ",3" : "3");
    json += "],\"Positions\":[";
    for (std::size_t i = 0; i < layers.size(); ++i) json += (i ? ",\"" : "\"") + layers[i] + "\"";
    json += "]}";
    LevelControl::Instance().levelSource = [json](const std::string& path) -> std::optional<std::string> {
      if (path == "Levels/Chapter_99/Level_1") return json;
      return std::nullopt;
    };
    if (!PlayLevel(99, 1)) return false;
    std::size_t k = 0;
    auto& lc = LevelControl::Instance();
    for (auto& list : lc.TileLists)
      for (Tile* t : list) {
        if (k >= kinds.size()) return false;
        t->SetType(kinds[k++]);
      }
    Frames(1);  // detection off for a step, as after a real re-deal
    for (auto& list : lc.TileLists)
      for (Tile* t : list) t->SetTrigger(true);
    Frames(2);  // the overlap world settles the covering
    return k == kinds.size();
  }

  // Frames until no tile moves (or the limit).
  void Settle(float maxSeconds = 3) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      bool moving = false;
      // A squeeze or a flight of any tray tile.
      for (Tile* t : GameControl::Instance().boxTiles()) moving |= tweens::IsTweening(t->gameObject());
      if (!moving) return;
      Frames(1);
    }
  }

  std::vector<int> TrayKinds() const {
    std::vector<int> v;
    for (Tile* t : GameControl::Instance().boxTiles()) v.push_back(t->Type);
    return v;
  }

  static std::string Row(int y, int n, int x0 = 0) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(x0 + 2 * i) + "," + std::to_string(y) + "|";
    return s;
  }
};

}  // namespace tt
