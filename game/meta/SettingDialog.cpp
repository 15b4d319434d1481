/*
 * Connects the settings panel to the audio manager, the help dialog and the web pages. Init finds
 * the controls and attaches their handlers, OnLanguage fills in the texts, and OnShow copies the
 * stored audio values into the switches. From then on a flip goes directly to the audio manager,
 * so the dialog keeps no copy of the values.
 */
#include "game/meta/SettingDialog.h"

#include "common/Settings.h"
#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/seams/FrameworkHost.h"
#include "common/ui/NewLinkText.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/meta/HelpDialog.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

const char* BoolText(bool v) { return v ? "True" : "False"; }

// A switch that stores its value through the audio manager when the player flips it.
void WireToggle(ui::Toggle* t, const char* logName, void (AudioMgr::*set)(bool)) {
  // A panel without this switch is accepted. The handler keeps logName as a bare pointer, so
  // callers must pass text that outlives the switch, such as a literal. It looks the audio manager
  // up at each flip and stores nothing when there is none.
  if (!t) return;
  t->onValueChanged.push_back([logName, set](bool on) {
    log::Diagnostic(log::Level::Error, std::string(logName) + " " + BoolText(on));
    if (AudioMgr* a = AudioMgr::Instance()) (a->*set)(on);
  });
}

}  // namespace

void SettingDialog::OpenLink(const char* setting) {
  const std::string url = Settings::GetString(setting);
  if (url.empty()) {
    log::Error(std::string("SettingDialog: no address in the setting ") + setting);
    return;
  }
  device::OpenUrl(url);
}

void SettingDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_help"))
    b->OnClick([](UIButton*) {
      // The help takes this dialog's place and brings it back when it closes.
      if (UIMgr* mgr = UIMgr::Instance())
        if (auto* help = mgr->GetView<HelpDialog>()) {
          help->SetOpenFromView(ViewName);
          help->Open();
        }
    });
  btn_term = Find("Panel/btn_term");
  btn_privacy = Find("Panel/btn_privacy");
  btn_restore = Find("Panel/btn_restore");
  if (auto* b = Find<UIButton>("Panel/btn_term")) b->OnClick([](UIButton*) { OpenLink("links.termsOfUse"); });
  if (auto* b = Find<UIButton>("Panel/btn_privacy")) b->OnClick([](UIButton*) { OpenLink("links.privacyPolicy"); });
  // The handler is attached even though the button is hidden just below.
  if (auto* b = Find<UIButton>("Panel/btn_restore")) b->OnClick([this](UIButton*) { OnClickRestore(); });
  // Restoring is not offered: the two other links take the row.
  if (GameObject* r = btn_restore.Get()) r->SetActive(false);
  if (GameObject* t = btn_term.Get()) t->transform().anchoredPosition = {-221, -236};
  if (GameObject* p = btn_privacy.Get()) p->transform().anchoredPosition = {221, -236};
  tgSound = Find<ui::Toggle>("Panel/toggle_sound");
  tgMusic = Find<ui::Toggle>("Panel/toggle_music");
  tgVibration = Find<ui::Toggle>("Panel/toggle_vibration");
  // Each call adds one more listener, so wiring a switch twice would log and store every flip
  // twice.
  WireToggle(tgSound.Get(), "OnSoundValueChanged", &AudioMgr::SetSoundOn);
  WireToggle(tgMusic.Get(), "OnMusicValueChanged", &AudioMgr::SetMusicOn);
  WireToggle(tgVibration.Get(), "OnVibrationValueChanged", &AudioMgr::SetVibrationOn);
}

void SettingDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  auto label = [&](const char* path, const char* key) {
    if (auto* t = Find<ui::Text>(path)) t->SetText(cfg.GetMessage(key));
  };
  // The anchor tag carries no address: the page comes from the button's click handler, through
  // OpenLink.
  auto link = [&](const char* path, const char* key) {
    if (auto* t = Find<NewLinkText>(path)) t->SetText("<a href=0>" + cfg.GetMessage(key) + "</a>");
  };
  label("Panel/title/Text", "setting_title");
  label("Panel/lb_sound", "sound");
  label("Panel/lb_music", "music");
  label("Panel/lb_vibration", "vibration");
  label("Panel/btn_help/Text", "help");
  link("Panel/btn_term/Text", "term_use");
  link("Panel/btn_privacy/Text", "privacy_policy");
  link("Panel/btn_restore/Text", "restore_purchase");
}

void SettingDialog::OnShow() {
  // The switches may have changed elsewhere (the pause dialog) since the last showing.
  AudioMgr* a = AudioMgr::Instance();
  // Setting the value without notifying keeps the listener from logging it and storing it again as
  // if the player had flipped the switch. Without an audio manager the switches show on.
  if (ui::Toggle* t = tgSound.Get()) t->SetIsOnWithoutNotify(a ? a->SoundOn() : true);
  if (ui::Toggle* t = tgMusic.Get()) t->SetIsOnWithoutNotify(a ? a->MusicOn() : true);
  if (ui::Toggle* t = tgVibration.Get()) t->SetIsOnWithoutNotify(a ? a->VibrationOn() : true);
}

// The answer may come after the dialog has closed, so the callback captures nothing from it. Ads
// are marked as removed only on success; a failure changes no stored value and only shows a toast.
void SettingDialog::OnClickRestore() {
  Provider<IFrameworkHost>::Get().RestoreNoAds([](bool ok) {
    if (!ok) {
      Toast::Open("remove_failed");
      return;
    }
    UserModel::Instance().SetIsRemoveAds(true);
    Toast::Open("remove_succeeded");
  });
}

}  // namespace tt
