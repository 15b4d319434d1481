#pragma once
// One tile of the level editor's grid. A tap removes it from the layout or restores it;
// removed tiles stay on screen, faded, so they can be tapped back.
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/rules/LevelFormat.h"

namespace tt {

namespace ui {
class Image;
class EventTrigger;
}  // namespace ui

class EditorTile : public Component {
 public:
  static constexpr Color enableColor{1, 1, 1, 1};
  static constexpr Color hideColor{0.43529412f, 0.43529412f, 0.43529412f, 0.5f};
  // Wider spacing than the game's grid, so that gaps and removed tiles are easy to see
  // and to tap.
  static constexpr Vec2 originPos{76, -77.5f};
  static constexpr Vec2 offsetPos{61, -65};
  static constexpr const char* kTemplate = "Prefabs/EditorTile";

  // A tile from the pool under `container`, of kind `type`, at grid position (x, y) of
  // layer position.z; present (not removed).
  static EditorTile* Creat(int type, Vec3 position, GameObject* container);
  static Vec2 GridToLocal(Vec2 grid) { return Vec2::Scale(grid, offsetPos) + originPos; }

  int Type = 1;
  int Layer = 0;
  Vec2 GamePosition;
  bool IsHide = false;

  rules::GridPos gridPos() const {
    return {static_cast<int>(std::lround(GamePosition.x)), static_cast<int>(std::lround(GamePosition.y))};
  }
  // Same layer and same grid position.
  bool operator==(const EditorTile& o) const { return Layer == o.Layer && GamePosition == o.GamePosition; }
  bool Is(int layer, rules::GridPos p) const { return Layer == layer && gridPos() == p; }

  // The tap action: removes a present tile, restores a removed one, and updates the
  // editor's list of removed tiles and its count.
  void OnClick();
  // Back to the pool.
  void Recycle();

  const ui::Image* face() const { return img_bg; }
  const ui::Image* icon() const { return img_icon; }

 private:
  void FindParts();
  void SetColor(Color c);

  ui::Image* img_bg = nullptr;
  ui::Image* img_icon = nullptr;
  ui::EventTrigger* _eventTrigger = nullptr;
};

}  // namespace tt
