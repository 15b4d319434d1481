/*
 * Turns anchors, pivot and offsets into sizes, points and matrices by walking up the parents on
 * each call. Nothing is cached, so a change to an ancestor shows at once. Without a parent, the
 * parent size and anchor reference are zero. The setters solve the same equations backwards for
 * the current anchors and pivot, so set those first.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/GameObject.h"

namespace tt {

Vec2 RectTransform::parentSize() const {
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? p->transform().size() : Vec2{0, 0};
}

Vec2 RectTransform::size() const {
  Vec2 ps = parentSize();
  // With anchors 0 and 1 in an 800-wide parent, sizeDelta -20 gives 780; equal anchors leave
  // sizeDelta alone.
  return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::parentPivotOrigin() const {
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  if (!p) return {0, 0};
  const RectTransform& pt = p->transform();
  Vec2 ps = pt.size();
  return {-pt.pivot.x * ps.x, -pt.pivot.y * ps.y};
}

Vec2 RectTransform::anchorReference() const {
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  if (!p) return {0, 0};
  Vec2 ps = parentSize();
  Vec2 mn = parentPivotOrigin();
  // For an 800-wide parent with pivot 0.5, mn.x is -400; anchors 0.25 and 0.75 with pivot 0 give
  // -200.
  return {mn.x + ps.x * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
          mn.y + ps.y * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

Vec2 RectTransform::localPosition() const { return anchorReference() + anchoredPosition; }

void RectTransform::SetLocalPosition(Vec2 p) { anchoredPosition = p - anchorReference(); }

Affine RectTransform::localToWorld() const {
  Affine local = Affine::TRS(localPosition(), localRotation, localScale);
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? p->transform().localToWorld() * local : local;
}

Vec2 RectTransform::position() const {
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  Vec2 lp = localPosition();
  // Own rotation and scale turn about the pivot and cannot move it, so the parent's matrix is
  // enough.
  return p ? p->transform().localToWorld().Apply(lp) : lp;
}

void RectTransform::SetPosition(Vec2 world) {
  GameObject* p = owner_ ? owner_->parent() : nullptr;
  SetLocalPosition(p ? p->transform().worldToLocal().Apply(world) : world);
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  Rect r = rect();
  Affine m = localToWorld();
  out[0] = m.Apply({r.xMin(), r.yMin()});
  out[1] = m.Apply({r.xMin(), r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::worldRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  // Under rotation, any corner can be the extreme one.
  Vec2 mn = c[0], mx = c[0];
  for (int i = 1; i < 4; ++i) {
    mn = {std::min(mn.x, c[i].x), std::min(mn.y, c[i].y)};
    mx = {std::max(mx.x, c[i].x), std::max(mx.y, c[i].y)};
  }
  return Rect::FromMinMax(mn, mx);
}

Vec2 RectTransform::lossyScale() const {
  Vec2 s = localScale;
  // Multiplies scales only; rotations between the levels are not taken into account.
  for (GameObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent())
    s = Vec2::Scale(s, p->transform().localScale);
  return s;
}

void RectTransform::SetSize(Vec2 s) {
  Vec2 ps = parentSize();
  sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * ps.x, s.y - (anchorMax.y - anchorMin.y) * ps.y};
}

}  // namespace tt
