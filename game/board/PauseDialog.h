#pragma once
// The pause dialog of a level: continue, restart (a life), help, home, and the sound
// and music switches. It acts once its closing has finished.
#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Toggle;
}
class UIButton;

class PauseDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "PauseDialog";
  enum class GameState { Resume = 0, Restart = 1, GoHome = 2 };

  EViewType ViewType() const override { return EViewType::SubDialog; }
  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { CloseWith(GameState::Resume); }

  // Closes at once without acting (a new level starts meanwhile).
  void Dismiss();
  GameState gameState() const { return m_gameState; }

 private:
  void CloseWith(GameState state);
  void OnClickRestart();

  GameState m_gameState = GameState::Resume;
  bool m_silent = false;
  Ref<ui::Toggle> toggle_sound;
  Ref<ui::Toggle> toggle_music;
};

}  // namespace tt
