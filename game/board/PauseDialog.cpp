/*
 * Lets the player leave or resume a paused level and publishes the decision when the dialog
 * closes, not when a button is pressed. CloseWith stores a GameState, and OnClose turns it into
 * one LevelChoice notice. OnShow puts the state back to Resume, so a choice from an earlier
 * showing cannot leak into this one. The sound and music toggles act on AudioMgr at once.
 */
#include "game/board/PauseDialog.h"

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/ui/UIButton.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/board/MetaScreens.h"
#include "game/board/LevelChoice.h"
#include "game/meta/UserModel.h"

namespace tt {

void PauseDialog::Init() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  auto label = [&](const char* path, const char* key) {
    if (auto* t = Find<ui::Text>(path)) t->SetText(cfg.GetMessage(key));
  };
  label("Panel/title/Text", "pause_title");
  label("Panel/btn_continue/Text", "pause_continue");
  label("Panel/btn_restart/Text", "pause_restart");
  label("Panel/btn_tip/Text", "pause_help");
  label("Panel/lb_sound", "sound");
  label("Panel/lb_music", "music");
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { CloseWith(GameState::Resume); });
  if (auto* b = Find<UIButton>("Panel/btn_continue")) b->OnClick([this](UIButton*) { CloseWith(GameState::Resume); });
  if (auto* b = Find<UIButton>("Panel/btn_restart")) b->OnClick([this](UIButton*) { OnClickRestart(); });
  if (auto* b = Find<UIButton>("Panel/btn_tip")) b->OnClick([](UIButton*) { Provider<IMetaScreens>::Get().OpenHelpDialog(); });
  if (auto* b = Find<UIButton>("Panel/btn_home")) b->OnClick([this](UIButton*) { CloseWith(GameState::GoHome); });
  toggle_sound = Find<ui::Toggle>("Panel/toggle_sound");
  toggle_music = Find<ui::Toggle>("Panel/toggle_music");
  if (ui::Toggle* t = toggle_sound.Get())
    t->onValueChanged.push_back([](bool on) {
      if (AudioMgr* a = AudioMgr::Instance()) a->SetSoundOn(on);
    });
  if (ui::Toggle* t = toggle_music.Get())
    t->onValueChanged.push_back([](bool on) {
      if (AudioMgr* a = AudioMgr::Instance()) a->SetMusicOn(on);
    });
}

void PauseDialog::OnShow() {
  m_gameState = GameState::Resume;
  m_silent = false;
  AudioMgr* a = AudioMgr::Instance();
  // Setting the toggle without notifying keeps this refresh from calling back into AudioMgr as if
  // the player had switched it. Without an AudioMgr the toggle shows on.
  if (ui::Toggle* t = toggle_sound.Get()) t->SetIsOnWithoutNotify(a ? a->SoundOn() : true);
  if (ui::Toggle* t = toggle_music.Get()) t->SetIsOnWithoutNotify(a ? a->MusicOn() : true);
}

void PauseDialog::CloseWith(GameState state) {
  m_gameState = state;
  Close();
}

// The life count is only checked here, not reduced; the Restart notice is what carries the request
// onward.
void PauseDialog::OnClickRestart() {
  // A restart costs a life: with none left the lives dialog opens and this one stays.
  if (UserModel::Instance().LifeCount() < 1) {
    Provider<IMetaScreens>::Get().OpenLivesDialog();
    return;
  }
  CloseWith(GameState::Restart);
}

void PauseDialog::Dismiss() {
  // The flag has to be set before closing starts, since OnClose reads it to decide whether to
  // publish.
  m_silent = true;
  CloseImmediately();
}

void PauseDialog::OnClose() {
  // Copying and clearing the flag limits a dismissal to one closing; left set, it would swallow
  // the next choice too.
  const bool silent = m_silent;
  m_silent = false;
  if (silent) return;
  switch (m_gameState) {
    case GameState::Resume: LevelChoice::Publish(LevelChoice::Kind::Resume); break;
    case GameState::Restart: LevelChoice::Publish(LevelChoice::Kind::Restart, "PauseDialog"); break;
    case GameState::GoHome: LevelChoice::Publish(LevelChoice::Kind::Home); break;
  }
}

}  // namespace tt
