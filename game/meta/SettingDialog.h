#pragma once
// Settings: the sound, music and vibration switches (stored by the audio manager), help,
// the terms-of-use and privacy pages, and a restore-purchases link kept hidden.
#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Toggle;
}

class SettingDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "SettingDialog";

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnBack() override { Close(); }

  // Opens the address of a build setting ("links.termsOfUse") in the system browser.
  static void OpenLink(const char* setting);
  void OnClickRestore();

  Ref<ui::Toggle> tgSound;
  Ref<ui::Toggle> tgMusic;
  Ref<ui::Toggle> tgVibration;
  Ref<GameObject> btn_term;
  Ref<GameObject> btn_privacy;
  Ref<GameObject> btn_restore;
};

}  // namespace tt
