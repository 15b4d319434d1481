/*
 * Handles a button's clicks and its switch between enabled and disabled. A click runs onClick or,
 * when disabled, shows a toast; the base click handling, the sound and the report follow.
 * SetDisabled may start a routine that later calls SetEnabled. m_enableTimer holds that one
 * pending re-enable, and both setters and OnDestroy stop it. The layout types are registered
 * during static initialisation.
 */
#include "common/ui/UIButton.h"

#include <mutex>

#include "common/audio/AudioMgr.h"
#include "common/core/Scheduler.h"
#include "common/host/AppFace.h"
#include "common/ui/DontDestroyBehaviour.h"
#include "common/ui/NewLinkText.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "engine/res/LayoutLoader.h"
#include "engine/ui/Graphic.h"

namespace tt {
namespace {

// Holds a Ref across the wait, so nothing happens if the button is gone by then.
Routine EnableAfter(Ref<UIButton> button, float seconds) {
  co_await Wait(seconds);
  if (UIButton* b = button.Get()) b->SetEnabled();
}

}  // namespace

void UIButton::OnClick(std::function<void(UIButton*)> callback) {
  onClick = std::move(callback);
  // The path is taken once, here: moving the object later does not change the tag, and it stays
  // empty if OnClick is not called and nothing else sets it.
  tag = gameObject() ? gameObject()->path() : std::string();
}

// A tag of "Root/Panel/Close" is reported as "Root-Panel-Close".
std::string UIButton::ReportEntrance() const {
  std::string e = tag;
  for (char& c : e)
    if (c == '/') c = '-';
  return e;
}

void UIButton::OnPointerClick(PointerEventData& e) {
  // Taken first: the callback may close the view and take the button with it.
  const int sound = SoundId;
  const std::string entrance = ReportEntrance();
  Ref<UIButton> self(this);
  // A button that is merely not interactable also lands here; with an empty msg_key the toast
  // shows nothing.
  if (m_disabled || !IsInteractable()) {
    Toast::Open(msg_key);
  } else if (onClick) {
    auto cb = onClick;  // a copy: the callback may replace itself
    cb(this);
  }
  // The callback may have destroyed the button; the sound and the report after this use only the
  // values copied above.
  if (self) ui::Button::OnPointerClick(e);
  if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayClipById(sound);
  common::AppFace::Instance().Upload("all_button_click", entrance, "", "");
}

void UIButton::SetDisabled(const std::string& key, bool autoEnable, bool grey) {
  m_disabled = true;
  msg_key = key;
  if (grey)
    for (ui::Graphic* g : gameObject()->GetComponentsInChildren<ui::Graphic>(true)) UIMgr::SetToGrey(g);
  // Stopped before a new one starts, so repeated calls leave one timer that counts from the last
  // call.
  if (m_enableTimer.running()) StopRoutine(m_enableTimer);
  m_enableTimer = {};
  // On the framework scheduler: a button of a hidden view still comes back on time.
  if (autoEnable && CDTime > 0) m_enableTimer = FrameworkScheduler::Start(EnableAfter(this, CDTime), gameObject());
}

void UIButton::SetEnabled() {
  m_disabled = false;
  if (m_enableTimer.running()) StopRoutine(m_enableTimer);
  m_enableTimer = {};
  // Whether the graphics were greyed is not remembered, so all those found are reset either way.
  for (ui::Graphic* g : gameObject()->GetComponentsInChildren<ui::Graphic>(true)) UIMgr::ResetGraphic(g);
}

void UIButton::OnDestroy() {
  if (m_enableTimer.running()) StopRoutine(m_enableTimer);
  ui::Button::OnDestroy();
}

void RegisterUILayoutComponents() {
  static std::once_flag once;
  // The static initialiser below and explicit callers both come here; the types are registered
  // only once.
  std::call_once(once, [] {
    using Json = nlohmann::json;
    LayoutComponentRegistry::Register("UIButton", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {"interactable", "transition", "normalColor", "pressedColor", "disabledColor", "targetGraphic",
                        "soundId", "key", "cdTime"}))
        return false;
      auto* b = o.AddComponent<UIButton>();
      if (!c.Bool(j, "interactable", b->interactable) ||
          !c.Enum(j, "transition", b->transition,
                  {{"None", ui::Transition::None}, {"ColorTint", ui::Transition::ColorTint}}) ||
          !c.ColorValue(j, "normalColor", b->normalColor) || !c.ColorValue(j, "pressedColor", b->pressedColor) ||
          !c.ColorValue(j, "disabledColor", b->disabledColor) || !c.Int(j, "soundId", b->SoundId) ||
          !c.Int(j, "key", b->Key) || !c.Float(j, "cdTime", b->CDTime))
        return false;
      // Zero is accepted and means that the button is not re-enabled by itself.
      if (b->CDTime < 0) return c.Fail("field 'cdTime': must not be negative");
      // The setter below reaches the button through this Ref and does nothing if the button no
      // longer exists when it runs.
      Ref<UIButton> ref(b);
      return c.ComponentRef<ui::Graphic>(
          o, j, "targetGraphic",
          [ref](ui::Graphic* g) {
            if (UIButton* btn = ref.Get()) btn->targetGraphic = g;
          },
          "Graphic");
    });
    LayoutComponentRegistry::Register("DontDestroyBehaviour", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {})) return false;
      o.AddComponent<DontDestroyBehaviour>();
      return true;
    });
    RegisterLinkTextLayoutComponent();
  });
}

// Layouts that use these types may be loaded before any view manager exists.
[[maybe_unused]] static const bool kRegistered = (RegisterUILayoutComponents(), true);

}  // namespace tt
