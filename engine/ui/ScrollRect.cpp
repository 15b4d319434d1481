/*
 * Moves a content rectangle inside a view from drags, inertia and edge springs. Drag events place
 * the content directly, while LateUpdate measures the drag speed, runs the motion after release
 * and reports position changes. Both paths rebuild the content's layout first, then ask
 * CalculateOffset how far the content has left a gap at the view's edges. That offset comes from
 * Bounds, which measures content and view in the view's local space. Velocity, the previous
 * position and the dragging flag are the state that links events to frames.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Layout.h"

namespace tt::ui {
namespace {

float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }

// How far a pull beyond the edge shows: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
  // The result has the sign of over and approaches viewSize without reaching it: a pull of 100 in
  // a view of 200 shows about 43. The guard avoids dividing by a zero view size.
  if (viewSize <= 0) return 0;
  float s = over < 0 ? -1.f : 1.f;
  return (1 - (1 / ((std::fabs(over) * 0.55f / viewSize) + 1))) * viewSize * s;
}

// Critically damped spring towards target (the classic game-gems smoothing).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The lower bound keeps omega finite. e approximates exp(-x), which keeps the step stable at
  // long frame times. From 0 towards 10 with smoothTime 0.1 and a 1/60 s frame, the first step
  // reaches about 0.44.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step has passed the target from either side; it then lands exactly on the target
  // with zero velocity, so the spring does not swing back.
  if ((originalTo - current > 0) == (out > originalTo)) {
    out = originalTo;
    velocity = dt > 0 ? (out - originalTo) / dt : 0;
  }
  return out;
}

}  // namespace

GameObject* ScrollRect::View() const {
  GameObject* v = viewport.Get();
  return v ? v : gameObject();
}

bool ScrollRect::Bounds(Rect& view, Rect& cb) const {
  GameObject* c = content.Get();
  if (!c) return false;
  const RectTransform& vt = View()->transform();
  view = vt.rect();
  // All four corners are converted and boxed, so a scaled or rotated content still gives an
  // upright rectangle in view space.
  Vec2 corners[4];
  c->transform().GetWorldCorners(corners);
  Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, mx{-mn.x, -mn.y};
  for (Vec2 w : corners) {
    Vec2 p = vt.InverseTransformPoint(w);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  Vec2 size = mx - mn, center = (mn + mx) * 0.5f;
  Vec2 pivot = c->transform().pivot;
  for (int a = 0; a < 2; ++a) {
    float excess = Axis(view.size(), a) - Axis(size, a);
    if (excess > 0) {
      // Growth is shared out by the pivot. A content 100 high with pivot y 1 in a view 400 high
      // has an excess of 300: its centre drops by 150, so the top edge stays put and the added
      // room lies below.
      Axis(center, a) -= excess * (Axis(pivot, a) - 0.5f);
      Axis(size, a) = Axis(view.size(), a);
    }
  }
  cb = {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
  return true;
}

// Returns the correction that makes the content, once moved by delta, cover the view again; zero
// means no gap. For a view 0..100, content at 10..210 gives -10 and content at -150..50 gives 50.
// Since Bounds grows small content to the view's size, a gap cannot open on both sides of an axis.
// The 0.001 margins ignore rounding noise.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view, cb;
  if (!Bounds(view, cb)) return offset;
  Vec2 mn = Vec2{cb.xMin(), cb.yMin()} + delta, mx = Vec2{cb.xMax(), cb.yMax()} + delta;
  if (horizontal) {
    float minOffset = view.xMin() - mn.x, maxOffset = view.xMax() - mx.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float minOffset = view.yMin() - mn.y, maxOffset = view.yMax() - mx.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

// An axis that is switched off keeps its position, whatever the caller computed for it.
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  GameObject* c = content.Get();
  if (!c) return;
  Vec2& ap = c->transform().anchoredPosition;
  if (horizontal) ap.x = p.x;
  if (vertical) ap.y = p.y;
}

Vec2 ScrollRect::normalizedPosition() {
  Rect view, cb;
  if (!Bounds(view, cb)) return {0, 0};
  Vec2 out;
  for (int a = 0; a < 2; ++a) {
    float vmin = a == 0 ? view.xMin() : view.yMin(), cmin = a == 0 ? cb.xMin() : cb.yMin();
    // hidden is the length that does not fit in the view. Content 1000 high in a view of 400 hides
    // 600; with its lower edge 150 below the view's, the result is 0.25. During an elastic pull
    // the value can leave 0..1. When nothing is hidden the division is avoided and the answer is 0
    // or 1.
    float hidden = Axis(cb.size(), a) - Axis(view.size(), a);
    if (hidden <= 0.001f) Axis(out, a) = vmin > cmin + 0.001f ? 1.f : 0.f;
    else Axis(out, a) = (vmin - cmin) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedAxis(float v, int axis) {
  GameObject* c = content.Get();
  Rect view, cb;
  if (!c || !Bounds(view, cb)) return;
  float hidden = Axis(cb.size(), axis) - Axis(view.size(), axis);
  float vmin = axis == 0 ? view.xMin() : view.yMin(), cmin = axis == 0 ? cb.xMin() : cb.yMin();
  // The inverse of normalizedPosition: v 0.25 with 600 hidden puts the content's lower edge 150
  // below the view's. v is not clamped, and the position is written even on an axis closed to
  // dragging.
  float target = vmin - v * hidden;
  float delta = target - cmin;
  Axis(c->transform().anchoredPosition, axis) += delta;
  Axis(velocity_, axis) = 0;
  // Without this, LateUpdate would take the jump for drag movement and turn it into speed.
  prevPosition_ = c->transform().anchoredPosition;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

Vec2 ScrollRect::LocalCursor(Vec2 canvasPos) const { return View()->transform().InverseTransformPoint(canvasPos); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  GameObject* c = content.Get();
  if (!c || !isActiveAndEnabled()) return;
  velocity_ = {};
  dragging_ = true;
  // The start points are kept for the whole drag, and OnDrag recomputes the position from them
  // each time. Rubber-band damping therefore never adds up from one event to the next.
  pointerStart_ = LocalCursor(e.position);
  contentStart_ = c->transform().anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  GameObject* c = content.Get();
  if (!dragging_ || !c) return;
  // The bounds below must reflect the content's size in this frame, for instance after items were
  // added.
  RebuildLayout(c);
  Vec2 pos = contentStart_ + (LocalCursor(e.position) - pointerStart_);
  Vec2 offset = CalculateOffset(pos - c->transform().anchoredPosition);
  // First brings the content to the edge, then, when elastic, lets it out again by the damped
  // distance. Pulled 100 past the left edge of a 200-wide view, offset is -100 and the content
  // ends about 43 past that edge.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    Rect view, cb;
    Bounds(view, cb);
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.w);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.h);
  }
  SetContentAnchoredPosition(pos);
}

// The velocity is kept, so LateUpdate can carry on with it as inertia.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  GameObject* c = content.Get();
  if (!c) return;
  RebuildLayout(c);
  float dt = Time::unscaledDeltaTime();
  Vec2 anchored = c->transform().anchoredPosition;
  if (!hasPrev_) {
    prevPosition_ = anchored;
    hasPrev_ = true;
  }
  // A zero time step would divide by zero in the drag speed, so motion waits for a frame with real
  // time in it.
  if (dt > 0) {
    Vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
      Vec2 pos = anchored;
      for (int a = 0; a < 2; ++a) {
        // An elastic axis beyond its edge is driven by the spring, which starts from the current
        // velocity so a fling runs smoothly into it. Speeds under 1 unit per second become 0,
        // which lets the motion end.
        if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
          float speed = Axis(velocity_, a);
          Axis(pos, a) = SmoothDamp(Axis(anchored, a), Axis(anchored, a) + Axis(offset, a), speed, elasticity, dt);
          if (std::fabs(speed) < 1) speed = 0;
          Axis(velocity_, a) = speed;
        } else if (inertia) {
          // The power makes the decay independent of frame rate: at rate 0.135 a speed of 1000
          // falls to 135 after one second, however many frames that takes.
          Axis(velocity_, a) *= std::pow(decelerationRate, dt);
          if (std::fabs(Axis(velocity_, a)) < 1) Axis(velocity_, a) = 0;
          Axis(pos, a) += Axis(velocity_, a) * dt;
        } else {
          Axis(velocity_, a) = 0;
        }
      }
      if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - anchored);
      SetContentAnchoredPosition(pos);
      if (!horizontal) velocity_.x = 0;
      if (!vertical) velocity_.y = 0;
    }
    if (dragging_ && inertia) {
      Vec2 now = c->transform().anchoredPosition;
      Vec2 v = (now - prevPosition_) / dt;
      // Blends in a share of the newest speed, 1/6 at 60 frames per second, so one jerky pointer
      // event does not decide the fling after release.
      velocity_ = Vec2::Lerp(velocity_, v, std::min(1.f, dt * 10));
    }
  }
  prevPosition_ = c->transform().anchoredPosition;
  Vec2 n = normalizedPosition();
  if (!notified_ || std::fabs(n.x - lastNotified_.x) > 1e-4f || std::fabs(n.y - lastNotified_.y) > 1e-4f) {
    // The first pass only records the starting position; listeners hear about changes from then
    // on.
    bool first = !notified_;
    notified_ = true;
    lastNotified_ = n;
    if (!first) {
      // A listener may destroy this component or change the listener list. The copy keeps the
      // iteration valid, the reference is tested before each call, and no member is touched after
      // the loop.
      Ref<ScrollRect> self(this);
      auto listeners = onValueChanged;
      for (auto& fn : listeners) {
        if (!self) break;
        if (fn) fn(n);
      }
    }
  }
}

}  // namespace tt::ui
