/*
 * Turns queued pointer events into handler callbacks on game objects during the frame's Input
 * phase. A Down raycasts, walks up the parents of the front hit to find handlers, and records a
 * press; later Move and Up events work from that record and end in a drag or a click. A press that
 * hits nothing belongs to the world and reports to worldTap_ instead. Handlers may change objects
 * and presses, so event data is copied before they run and targets are looked up again through
 * references.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace tt {
namespace {

// The first object from `from` upwards with an enabled component implementing I.
template <class I>
GameObject* Bubble(GameObject* from) {
  // Yields the object rather than the component; Send then reaches the matching enabled components
  // on it.
  for (GameObject* o = from; o; o = o->parent())
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
  return nullptr;
}

// Calls f on every enabled component of o implementing I. Handlers are collected first:
// a callback may add, remove or destroy components.
template <class I, class F>
void Send(GameObject* o, F f) {
  if (!o || !o->activeInHierarchy()) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : o->components())
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
}

}  // namespace

void InputModule::QueuePointer(int pointerId, PointerPhase phase, Vec2 canvasPos) {
  queue_.push_back({pointerId, phase, canvasPos});
}

void InputModule::QueueBack() { backQueued_ = true; }

// Both events share one position, so the press stays within the drag threshold and can end as a
// click.
void InputModule::Tap(Vec2 canvasPos, int pointerId) {
  QueuePointer(pointerId, PointerPhase::Down, canvasPos);
  QueuePointer(pointerId, PointerPhase::Up, canvasPos);
}

bool InputModule::IsPointerDown(int pointerId) const {
  for (auto& p : presses_)
    if (p.pointerId == pointerId) return true;
  return false;
}

void InputModule::OnPhase(FramePhase p) {
  if (p != FramePhase::Input) return;
  // The flag holds until the next Input phase, and several QueueBack calls before it merge into
  // one. It is set before the queue runs, so handlers already see it.
  backThisFrame_ = backQueued_;
  backQueued_ = false;
  ProcessQueue();
}

void InputModule::ProcessQueue() {
  std::vector<Event> events;
  // Swapping first means events queued by a handler wait for the next run and cannot disturb this
  // loop.
  events.swap(queue_);
  for (const Event& e : events) {
    switch (e.phase) {
      case PointerPhase::Down: Down(e.pointerId, e.pos); break;
      case PointerPhase::Move: Move(e.pointerId, e.pos); break;
      case PointerPhase::Up: Up(e.pointerId, e.pos); break;
    }
  }
}

std::vector<RaycastResult> InputModule::RaycastAll(Vec2 p) const {
  std::vector<RaycastResult> out;
  if (raycaster_) raycaster_->RaycastAll(p, out);
  return out;
}

InputModule::Press* InputModule::Find(int id) {
  for (auto& p : presses_)
    if (p.pointerId == id) return &p;
  return nullptr;
}

void InputModule::Down(int id, Vec2 pos) {
  if (Find(id)) Up(id, pos);  // a down without its up: finish the old press first
  // An ignored extra pointer leaves no press, so its later Move and Up find nothing and do
  // nothing.
  if (!multiTouchEnabled && !presses_.empty()) return;
  Press p;
  p.pointerId = id;
  p.data.pointerId = id;
  p.data.position = p.data.pressPosition = p.last = pos;
  std::vector<RaycastResult> hits = RaycastAll(pos);
  if (hits.empty()) {
    // Decided once at Down: the press stays a world press even if it later moves over an object.
    p.world = true;
    presses_.push_back(p);
    if (worldTap_) worldTap_(pos, PointerPhase::Down);
    return;
  }
  GameObject* hit = hits.front().gameObject;
  GameObject* down = Bubble<IPointerDownHandler>(hit);
  GameObject* click = Bubble<IPointerClickHandler>(hit);
  p.data.hit = hit;
  p.data.pressed = down ? down : click;
  p.downTarget = down;
  p.clickTarget = click;
  // Stored before the callback, so IsPointerDown is already true inside OnPointerDown.
  presses_.push_back(p);
  PointerEventData data = p.data;
  Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void InputModule::Move(int id, Vec2 pos) {
  Press* p = Find(id);
  if (!p) return;
  p->data.delta = pos - p->last;
  p->data.position = p->last = pos;
  if (p->world) {
    if (worldTap_) worldTap_(pos, PointerPhase::Move);
    return;
  }
  // Measured from where the press began, not from the last position, so slow movement adds up. A
  // distance equal to the threshold still counts as a tap.
  if (!p->moved && Vec2::Distance(pos, p->data.pressPosition) > dragThreshold) {
    p->moved = true;
    // Searched from the object hit at Down, and once per press. With no drag handler the press
    // just stays marked as moved, which rules out a click.
    GameObject* drag = Bubble<IDragHandler>(p->data.hit.Get());
    if (!drag) return;
    p->dragTarget = drag;
    p->data.dragging = true;
    GameObject* released = nullptr;
    // When another object takes over the drag, such as a scroll area around a button, the pressed
    // one gets its OnPointerUp now. The reset keeps Up from sending it a second time.
    if (p->downTarget && p->downTarget.Get() != drag) {
      released = p->downTarget.Get();
      p->downTarget.Reset();
    }
    PointerEventData data = p->data;  // p may move while handlers run
    Send<IPointerUpHandler>(released, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
    return;
  }
  if (GameObject* drag = p->dragTarget.Get()) {
    PointerEventData data = p->data;
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
  }
}

void InputModule::Up(int id, Vec2 pos) {
  Press* found = Find(id);
  if (!found) return;
  // Copied and erased before any handler runs: the erase invalidates the pointer, and handlers
  // then see this pointer as no longer down.
  Press p = *found;
  presses_.erase(presses_.begin() + (found - presses_.data()));
  p.data.delta = pos - p.last;
  p.data.position = pos;
  if (p.world) {
    if (worldTap_) worldTap_(pos, PointerPhase::Up);
    return;
  }
  // Catches a release far from the press with no Move in between.
  if (Vec2::Distance(pos, p.data.pressPosition) > dragThreshold) p.moved = true;
  PointerEventData data = p.data;
  Send<IPointerUpHandler>(p.downTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // A finished drag does not also click. If the drag target is gone, the moved flag below still
  // stops the click.
  if (GameObject* drag = p.dragTarget.Get()) {
    Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    return;
  }
  if (p.moved || !p.clickTarget) return;
  std::vector<RaycastResult> hits = RaycastAll(pos);
  GameObject* click = hits.empty() ? nullptr : Bubble<IPointerClickHandler>(hits.front().gameObject);
  // The click needs the release to land on the same click target as the press. The raycast runs
  // after OnPointerUp, so changes made there count. If both sides are null the test passes, but
  // Send ignores a null object.
  if (click != p.clickTarget.Get()) return;
  Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace tt
