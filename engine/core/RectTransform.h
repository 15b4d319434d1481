#pragma once
#include "engine/core/Math.h"

namespace tt {

class GameObject;

// Placement of an object inside its parent's rectangle. y grows upwards. The anchors are
// fractions of the parent's rectangle; the pivot is a fraction of this rectangle; the
// anchored position is the pivot's offset from the anchor reference point.
class RectTransform {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 localScale{1, 1};
  float localRotation = 0;  // degrees about z, counter-clockwise
  float z = 0;              // depth, for world-space scenes

  GameObject* gameObject() const { return owner_; }

  // Size of this rectangle, resolved against the parent's.
  Vec2 size() const;
  // This rectangle in its own space (origin at the pivot).
  Rect rect() const;
  // Pivot position in the parent's space (origin at the parent's pivot).
  Vec2 localPosition() const;
  void SetLocalPosition(Vec2 p);
  Vec3 localPosition3() const { return {localPosition(), z}; }
  // Pivot position in world (canvas) space.
  Vec2 position() const;
  void SetPosition(Vec2 world);
  Affine localToWorld() const;
  Affine worldToLocal() const { return localToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return worldToLocal().Apply(world); }
  // Corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vec2 out[4]) const;
  // Axis-aligned bounds of the world corners.
  Rect worldRect() const;
  Vec2 lossyScale() const;
  void SetSize(Vec2 s);  // size with the current anchors
  // Stretch over the whole parent.
  void Stretch() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }

 private:
  friend class GameObject;
  Vec2 anchorReference() const;
  Vec2 parentSize() const;
  Vec2 parentPivotOrigin() const;
  GameObject* owner_ = nullptr;
};

}  // namespace tt
