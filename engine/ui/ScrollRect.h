#pragma once
// A scrolling view: the content rectangle moves inside the viewport when dragged, keeps
// moving with inertia after release, and springs back (elastic) or stops (clamped) at
// its edges. Runs on the real clock, as UI does while the game is paused.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

namespace tt::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<GameObject> content;
  Ref<GameObject> viewport;  // null: this object
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  std::vector<std::function<void(Vec2)>> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // 0..1 per axis: (0, 0) shows the content's lower-left end, (1, 1) its upper-right.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  GameObject* View() const;
  // Content and view bounds in the view's space; content grown to the view's size
  // where it is smaller (so a short list rests at its top or left as its pivot says).
  bool Bounds(Rect& view, Rect& contentBounds) const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalizedAxis(float v, int axis);
  Vec2 LocalCursor(Vec2 canvasPos) const;

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;
  Vec2 lastNotified_;
  bool notified_ = false;
};

}  // namespace tt::ui
