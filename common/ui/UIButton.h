#pragma once
// The framework's button: a Button that also plays its click sound, reports the click,
// and can be switched to a disabled state in which a press shows a message instead of
// running the callback. In a layout: { "type": "UIButton", "soundId": 3, "key": 1,
// "cdTime": 2, ... } plus the Button fields.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"

namespace tt {

class UIButton : public ui::Button {
 public:
  // The button's own callback; the Button's listener list still runs for plain listeners.
  std::function<void(UIButton*)> onClick;
  int SoundId = 0;  // 0 plays the default click
  int Key = 0;      // tells apart buttons sharing one handler
  float CDTime = 0;
  bool m_disabled = false;
  std::string msg_key;  // shown when pressed while disabled
  std::string tag;      // the button's object path, taken by OnClick

  void OnClick(std::function<void(UIButton*)> callback);
  void SetSoundId(int id) { SoundId = id; }
  void SetKey(int key) { Key = key; }
  void SetCDTime(float seconds) { CDTime = seconds; }
  // Disabled: a press shows `key` (if any). grey: every graphic below is greyed.
  // autoEnable with CDTime > 0 enables it again after CDTime seconds; otherwise a
  // pending re-enable is cancelled.
  void SetDisabled(const std::string& key, bool autoEnable, bool grey);
  void SetEnabled();
  bool GetEnabled() const { return !m_disabled; }

  void OnPointerClick(PointerEventData& e) override;
  void OnDestroy() override;

  // The report entrance: the tag with "/" as "-".
  std::string ReportEntrance() const;

 private:
  RoutineHandle m_enableTimer;
};

// Registers the framework's layout component types ("UIButton", "DontDestroyBehaviour",
// "NewLinkText"); safe to call more than once.
void RegisterUILayoutComponents();

}  // namespace tt
