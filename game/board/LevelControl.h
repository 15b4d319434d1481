#pragma once
// Loads a level's layout, deals the kinds, lays the tiles out in six layers and flies
// them in; redistributes the layers after a reset; answers a kind's picture.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "game/board/TileList.h"
#include "game/rules/Deal.h"
#include "game/rules/LevelFormat.h"

namespace tt {

struct Sprite;
class Tile;
class Atlas;

using rules::GameLevel;

class LevelControl : public Singleton<LevelControl> {
 public:
  static constexpr int LayersLength = 6;
  static constexpr std::array<Vec2, 4> _layerPositions{Vec2{0, 2000}, Vec2{2000, 0}, Vec2{0, -2000},
                                                       Vec2{-2000, 0}};
  static constexpr std::array<int, 3> fixType{rules::kFixType[0], rules::kFixType[1], rules::kFixType[2]};
  static constexpr float wait_0_3 = 0.3f;
  static constexpr float wait_0_5 = 0.5f;

  std::shared_ptr<const Sprite> tile_bg;
  std::shared_ptr<const Sprite> tile_bg_gold;
  std::array<Ref<GameObject>, LayersLength> Layers;
  // The board's tiles by layer; a tray tile stays in its layer's list until it vanishes.
  std::array<TileList, LayersLength> TileLists;
  int CurrentLevel = 0, CurrentChapter = 0;

  std::shared_ptr<const Sprite> GetTileSprite(int type) const;
  // The loaded level, or nothing when its asset is missing or malformed (logged with the
  // file and the fault); the board is then left empty.
  const GameLevel* LoadLevel(int chapter, int level);
  // Where level text comes from; unset: the packaged resources. The editor's test play
  // and the tests hand in layouts that are not packaged.
  std::function<std::optional<std::string>(const std::string& path)> levelSource;
  // The creation-order index of the gold tile: the last tile of goldType, or -1.
  static int GoldIndex(const std::vector<int>& kinds, int goldType);
  std::vector<int> RandomType(const std::vector<int>& typesArr, int chapter, int level);
  Routine InitMap(int layerCount, bool isInit);
  void ResetMap();

  int currentLayersLength() const { return _currentLayersLength; }
  const GameLevel* currentLevel() const { return _level ? &*_level : nullptr; }
  int TileCount() const;
  // The fly-in is running.
  bool isLayingOut() const { return _initMap.running(); }

 protected:
  void Init() override;

 private:
  static void RecycleAll(TileList& list);

  std::shared_ptr<Atlas> iconAtlas;
  int _currentLayersLength = 0;
  std::optional<GameLevel> _level;
  RoutineHandle _initMap;
};

}  // namespace tt
