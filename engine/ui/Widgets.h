#pragma once
// Interactive widgets: buttons, toggles, sliders and event triggers.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Graphic.h"

namespace tt::ui {

enum class Transition { None, ColorTint };

// Shared by the widgets a player presses: the interactable flag (with the canvas
// groups above) and the colour-tint feedback on the target graphic.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  // null: the Graphic on the same object
  Color normalColor = Color::White();
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

  // interactable, and no canvas group above says otherwise.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  void SetInteractable(bool on);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  Graphic* Target() const;
  void ApplyTint();

 private:
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  // Called in order on a click of an interactable button.
  std::vector<std::function<void()>> onClick;
  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick.clear(); }

  // A tap: a non-interactable button swallows it without clicking.
  void OnPointerClick(PointerEventData& e) override;
  // As if tapped (interactable buttons only); returns whether it clicked.
  bool Click();

  // Every click of every button reaches this hook first (the click sound).
  using ClickHook = std::function<void(Button&)>;
  static void SetClickSoundHook(ClickHook h);
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // shown while on
  Ref<ToggleGroup> group;
  std::vector<std::function<void(bool)>> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state; listeners hear of a change (notify false: they do not).
  void SetIsOn(bool on, bool notify = true);
  void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }
  void SetGroup(ToggleGroup* g);
  // Sets the graphic and shows or hides it for the current state.
  void SetGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

// At most one toggle of the group is on; with allowSwitchOff false, exactly one once any is.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyOn(Toggle* t, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, shown by a fill rectangle whose anchors follow
// the value and a handle placed at it; pressing or dragging sets it.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<GameObject> fillRect;
  Ref<GameObject> handleRect;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v, bool notify = true);
  float normalizedValue() const;
  void SetNormalizedValue(float n, bool notify = true);
  // Places the fill and the handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void SetFromPointer(Vec2 canvasPos);
  float value_ = 0;
};

enum class EventTriggerType { PointerDown, PointerUp, PointerClick };

// Callbacks per pointer event kind. A disabled trigger receives nothing (taps bubble on).
class EventTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  using Callback = std::function<void(PointerEventData&)>;
  struct Entry {
    EventTriggerType eventID;
    std::vector<Callback> callbacks;
  };
  std::vector<Entry> triggers;
  void AddListener(EventTriggerType type, Callback cb);
  void RemoveAll() { triggers.clear(); }

  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }

 private:
  void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace tt::ui
