/*
 * Turns pointer events and setter calls into widget state, then into visuals, then into listener
 * calls. Buttons, toggles and sliders take their interactable check and tint from Selectable.
 * Listeners are called from a copy of the list, with a Ref to the widget checked before each one,
 * since a listener may destroy the widget. A toggle and its group call each other: switching one
 * on makes the group switch the others off through the same setter.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace tt::ui {

// ---- Selectable

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::GroupsAllowInteraction(gameObject()); }

// The press is dropped so that the widget does not come back in its pressed colour when it is
// switched on again.
void Selectable::SetInteractable(bool on) {
  interactable = on;
  if (!on) pressed_ = false;
  ApplyTint();
}

Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return gameObject()->GetComponent<Graphic>();
}

// Disabled wins over pressed, and pressed over normal, so a widget blocked by a canvas group in
// mid-press shows the disabled colour.
void Selectable::ApplyTint() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = Target();
  if (!g) return;
  if (!IsInteractable()) g->stateTint = disabledColor;
  else if (pressed_) g->stateTint = pressedColor;
  else g->stateTint = normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

// There is no interactable check here: a release must clear the press even if the widget was
// disabled while held.
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
  pressed_ = false;
  if (transition == Transition::ColorTint)
    if (Graphic* g = Target()) g->stateTint = Color::White();
}

void Selectable::LateUpdate() { ApplyTint(); }  // the flag and the groups may change any time

// ---- Button

namespace {
Button::ClickHook& ClickSound() {
  static Button::ClickHook hook;
  return hook;
}
}  // namespace

void Button::SetClickSoundHook(ClickHook h) { ClickSound() = std::move(h); }

void Button::OnPointerClick(PointerEventData&) { Click(); }

// Returns true once the click is accepted, even with no listeners. The sound hook runs before
// them.
bool Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  Ref<Button> self(this);
  if (ClickSound()) ClickSound()(*this);
  // A copy: a listener may change the list (or destroy the button's view).
  auto listeners = onClick;
  for (auto& fn : listeners) {
    if (!self) break;
    if (fn) fn();
  }
  return true;
}

// ---- Toggle

void Toggle::SetIsOn(bool on, bool notify) {
  ToggleGroup* g = group.Get();
  // With A the only toggle on, switching A off returns here without an event; if B is on too, A
  // may go off.
  if (!on && isOn_ && g && !g->allowSwitchOff && isActiveAndEnabled()) {
    // The last toggle on in a group that must keep one stays on.
    bool other = false;
    for (Toggle* t : g->ActiveToggles())
      if (t != this) other = true;
    if (!other) return;
  }
  if (on == isOn_) return;
  // The state is stored before the group is told, so the group's list of active toggles already
  // includes this one and it can skip it.
  isOn_ = on;
  ShowGraphic();
  Ref<Toggle> self(this);
  // The others are switched off first, so their listeners hear false before this toggle's
  // listeners hear true.
  if (on && g) g->NotifyOn(this, notify);
  if (!self || !notify) return;
  auto listeners = onValueChanged;
  for (auto& fn : listeners) {
    if (!self) break;
    if (fn) fn(on);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGraphic(Graphic* g) {
  graphic = g;
  ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group.Get()) old->Unregister(this);
  group = g;
  // An inactive toggle only remembers its group; OnEnable registers it later.
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->NotifyOn(this, true);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowGraphic();
  if (ToggleGroup* g = group.Get()) g->Register(this);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group.Get()) g->Unregister(this);
}

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also sweeps out references whose toggle no longer exists.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  for (Toggle* t : ActiveToggles())
    if (t != on) {
      bool keep = allowSwitchOff;
      allowSwitchOff = true;  // switching the others off must not be refused
      t->SetIsOn(false, notify);
      allowSwitchOff = keep;
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Without this the last one would refuse: with A and B on, A goes off because B is still on,
  // then B stays.
  allowSwitchOff = true;
  for (Toggle* t : ActiveToggles()) t->SetIsOn(false, notify);
  allowSwitchOff = keep;
}

// ---- Slider

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. Reversed bounds work: from 10 to 0, a value of 2.5 gives
  // -7.5 / -10 = 0.75.
  if (maxValue == minValue) return 0;
  return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
  // std::clamp needs its low bound first, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value is unchanged, because the bounds or the direction may have changed
  // since the last call.
  UpdateVisuals();
  if (!changed || !notify) return;
  Ref<Slider> self(this);
  auto listeners = onValueChanged;
  for (auto& fn : listeners) {
    if (!self) break;
    // Passes this call's value, so later listeners still get it if an earlier one sets the slider
    // again.
    if (fn) fn(v);
  }
}

void Slider::SetNormalizedValue(float n, bool notify) { SetValue(Lerp(minValue, maxValue, Clamp01(n)), notify); }

// Shows the value through anchors, which are fractions of the parent, and leaves the other axis
// alone. At 0.25 the fill spans 0 to 0.25 with the handle at 0.25; reversed, it spans 0.75 to 1
// with the handle at 0.75.
void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = horizontal ? 0 : 1;
  auto setAxis = [&](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (GameObject* f = fillRect.Get()) {
    RectTransform& t = f->transform();
    if (reverse) {
      setAxis(t.anchorMin, 1 - n);
      setAxis(t.anchorMax, 1);
    } else {
      setAxis(t.anchorMin, 0);
      setAxis(t.anchorMax, n);
    }
  }
  if (GameObject* h = handleRect.Get()) {
    RectTransform& t = h->transform();
    float p = reverse ? 1 - n : n;
    setAxis(t.anchorMin, p);
    setAxis(t.anchorMax, p);
  }
}

void Slider::SetFromPointer(Vec2 canvasPos) {
  // The area the value spans: the handle's or the fill's container, else the slider.
  GameObject* area = gameObject();
  // The anchors are relative to the parent, so measuring in the parent puts the handle's anchors
  // where the pointer is.
  if (GameObject* h = handleRect.Get(); h && h->parent()) area = h->parent();
  else if (GameObject* f = fillRect.Get(); f && f->parent()) area = f->parent();
  const RectTransform& t = area->transform();
  Vec2 local = t.InverseTransformPoint(canvasPos);
  Rect r = t.rect();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float len = horizontal ? r.w : r.h;
  if (len <= 0) return;
  // The rectangle's origin depends on the pivot, so it is subtracted: with x = -100, width 200 and
  // a local x of -50 the result is 0.25, or 0.75 reversed. Points outside are clamped by
  // SetNormalizedValue.
  float n = horizontal ? (local.x - r.x) / len : (local.y - r.y) / len;
  if (reverse) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnBeginDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fits the stored value to the current bounds and places the fill and handle without telling
  // listeners.
  SetValue(value_, false);
}

// ---- EventTrigger

void EventTrigger::AddListener(EventTriggerType type, Callback cb) {
  // Callbacks for one event type share a single entry and run in the order they were added.
  for (auto& e : triggers)
    if (e.eventID == type) {
      e.callbacks.push_back(std::move(cb));
      return;
    }
  triggers.push_back({type, {std::move(cb)}});
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  Ref<EventTrigger> self(this);
  auto entries = triggers;  // a callback may edit the list
  for (auto& entry : entries) {
    if (entry.eventID != type) continue;
    for (auto& cb : entry.callbacks) {
      if (!self) return;
      if (cb) cb(e);
    }
  }
}

}  // namespace tt::ui
