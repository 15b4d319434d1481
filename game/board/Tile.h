#pragma once
// One piece on the board: a face with a kind picture, a place in a layer, and an overlap
// area through which it learns whether tiles of the layer directly above cover it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace tt {

class BoxCollider2D;
class TileList;
namespace ui {
class Image;
class EventTrigger;
class Canvas;
}  // namespace ui

class Tile : public Component {
 public:
  static constexpr Color enableColor{1, 1, 1, 1};
  static constexpr Color disableColor{0.5f, 0.5f, 0.5f, 1};
  static constexpr Vec2 originPos{67, -69};
  static constexpr Vec2 offsetPos{57.5f, -59};
  static constexpr float kMoveSpeed = 2500;  // units per second

  using Finish = std::function<void(Tile*)>;

  // A tile from the pool under `layer`, of kind `type` at grid position (x, y) of layer
  // number position.z.
  static Tile* Creat(int type, Vec3 position, GameObject* layer, bool gold);
  // The screen offset of a grid position inside its container.
  static Vec2 GridToLocal(Vec2 grid) { return Vec2::Scale(grid, offsetPos) + originPos; }

  int Type = 0;
  bool IsGold = false;

  int layer() const { return _layer; }
  int upCount() const { return _upCount; }
  Vec2 gamePosition() const { return _gamePosition; }
  GameObject* gameLayer() const { return _gameLayer.Get(); }
  bool isMoving() const { return _tweener && _tweener->IsActive() && _tweener->IsPlaying(); }
  // Tappable: detection on and nothing of the layer above lies on it.
  bool isTappable() const;
  bool detectionOn() const;
  const ui::Image* face() const { return img_bg; }

  void SetPosition();
  void SetType(int type);
  void SetTrigger(bool isTrigger);
  void SetColor(bool isLight);
  void SetEnable(bool isEnable);
  void SetGameSiblingIndex(GameObject* obj = nullptr);
  void Move(Vec2 direction, Finish onFinish = nullptr);
  void ResetPosition(ui::Canvas* canvas);
  // Off the board at once; the object goes back to the pool after `duration`.
  void Recycle(float duration);
  // What a tap on the tile does (also run by the Match tool on the player's behalf).
  void OnClick();

  void OnTriggerEnter2D(BoxCollider2D* other) override;
  void OnTriggerExit2D(BoxCollider2D* other) override;

 private:
  void FindParts();
  void ChangeUpCount(BoxCollider2D* other, int delta);
  void RecycleDecorations();
  // The board list the tile belongs to, or null once it has left the board.
  TileList* boardList() const;

  ui::Image* img_bg = nullptr;
  ui::Image* img_icon = nullptr;
  BoxCollider2D* _collider = nullptr;
  ui::EventTrigger* _eventTrigger = nullptr;

  int _layer = 0;
  int _upCount = 0;
  Vec2 _gamePosition;
  Ref<GameObject> _gameLayer;
  bool _onBoard = false;  // listed in its layer's TileList
  Ref<GameObject> _placeHolder;
  Ref<GameObject> _fluXay;
  TweenPtr _tweener;
  Finish _tweenerFinish;
};

// The short effect where a triple vanishes.
class Matching : public Component {
 public:
  static Matching* Creat(int type, GameObject* layer, Vec2 worldPosition);
  void AnimFinish();

 private:
  std::vector<ui::Image*> _images;
};

}  // namespace tt
