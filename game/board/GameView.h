#pragma once
// The screen on which a level is played: the six layers, the tray, the top bar with the
// level clock and its stars, the tool buttons and the freeze offer. It starts levels
// (spending a life), answers the board's notices and hands a finished level to the
// completion dialog.
#include <any>
#include <array>
#include <functional>
#include <string>

#include "common/notice/ENotice.h"
#include "common/ui/FullView.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/board/GuideView.h"
#include "game/meta/LevelModel.h"

namespace tt {

namespace ui {
class Animator;
class Image;
class Text;
}  // namespace ui
class UIButton;

class GameView : public FullView {
 public:
  static constexpr const char* ViewName = "GameView";

  // The level clock.
  static constexpr int kMaxLevelTime = 180000;  // ms, every level
  static constexpr std::array<float, 3> star_progress{0.2f, 0.5f, 0.8f};
  static constexpr float wait_0_2 = 0.2f;
  static constexpr int kTickMs = 200;
  static constexpr int kTimeBonus = 6000;       // ms per triple after the first
  static constexpr int kStarWarning = 11000;    // ms before a star goes: it blinks
  static constexpr float FreezeShowTotalTime = 11.f;
  static constexpr float kBlinkAlpha = 0.5f;
  static constexpr float kBlinkHalf = 0.6f;
  static constexpr std::array<const char*, 3> kToolSprites{"tool_undo", "tool_reset", "tool_match"};
  static constexpr const char* kLockSprite = "tool_lock";

  // The game screen of the view manager (created on first use).
  static GameView* Instance();
  // The game screen if it was ever created; never creates it.
  static GameView* Current();

  // Starts a level: with no life left the lives dialog opens instead. entrance names who
  // started it (analytics and the interstitial rule).
  void Open(int chapter, int level, const std::string& entrance = "");
  void RestartLevel(const std::string& entrance = "RestartInGame");
  void NextLevel();
  void StartLevel(int chapter, int level);
  // The clock runs again (once a triple was matched) / stops.
  void ResumeGame();
  void PauseGame();
  // After a loss: the level goes on with the stars restored and three tiles sent back.
  void Revive();
  // Advances the progress after a win.
  void SaveLatestLevel();
  // Leaves the level for the title screen (without one: plays the level again).
  void GoHome();
  void RefreshTool(int toolType);
  void RefreshToolCount(int toolType);
  void UpdateData(ENotice code) override;
  // The freeze offer was tapped.
  void OnClickFreezeTime();

  int chapter() const { return _chapter; }
  int level() const { return _level; }
  bool isGameFinish() const { return _isGameFinish; }
  bool inputBlocked() const;
  bool levelLoaded() const { return _loaded; }
  int tileGroups() const { return _tileGroups; }
  bool hasMatched() const { return _hasMatched; }
  bool isPlaying() const { return _isPlaying; }
  // The last result: -1 lost, else stars; nothing until the level ends.
  int lastResult() const { return _lastResult; }
  int currentLevelTime() const { return _currentLevelTime; }
  int maxLevelTime() const { return _maxLevelTime; }
  int levelStar() const { return _levelStar; }
  const std::array<int, 3>& star_times() const { return _starTimes; }
  bool isShowFreeze() const { return _isShowFreeze; }
  bool isFreezingTime() const { return _isFreezingTime; }
  bool hasFreezeTime() const { return _hasFreezeTime; }
  float freezingTotalTime() const { return _freezingTotalTime; }
  float gameInterval() const { return _gameInterval; }
  // Whether star i (0 to 2) of the time bar is blinking.
  bool StarBlinking(int i) const;
  // Told of every result, for the bot's report and tests.
  std::function<void(GameProgress result)> onResult;
  // The tutorial step the screen asks for (tests that play without the tutorial clear it).
  std::function<void(int index)> onGuide = &GuideView::Show;
  // The level to go on with after `level` of `chapter` among the shipped levels (the
  // next one, or the first of the next chapter); false after the last one.
  static bool NextOf(int& chapter, int& level);

  bool NeedUpdate() const override { return true; }
  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void UpdateFrame() override;

 private:
  void OnNotice(ENotice type, const std::any& payload);
  void OnResult(GameProgress p);
  void Block(bool on);
  void ShowLoadError();
  void CloseLevelDialogs();
  void UnlockToolsOnFirstPlay(int chapter, int level);
  void RefreshChest();
  void OnClickTool(UIButton* button);
  void OnClickPause();
  void OnClickChest();
  void PayChest(RewardType type);

  // The clock.
  Routine LevelTimeClocking();
  void Tick();
  void AddTimeBonus();
  void ResetClock();
  void ResetStars();
  void ShowBar();
  void SetBarFrozen(bool frozen);
  void SetStarAlpha(int i, float alpha);
  void StartStarBlink(int i);
  void StopStarBlink(int i);
  void ShowFreezeOffer();
  void PlayFreeze(const char* state);
  void ShowFreezeCountdown(bool on);
  void OnFreezeDialogClosed(bool watched, int freezeLevel);

  Ref<GameObject> _blank;
  Ref<ui::Text> _lbLevel;
  Ref<GameObject> _loadError;
  Ref<GameObject> chest;
  Ref<ui::Image> img_chest;
  std::array<Ref<UIButton>, 3> btn_tools;
  std::array<Ref<ui::Image>, 3> img_tools;
  std::array<Ref<ui::Text>, 3> lb_tools;
  std::array<Ref<GameObject>, 3> tools_tips;
  std::array<Ref<GameObject>, 3> tools_add;
  Ref<ui::Image> img_progress;
  std::array<Ref<ui::Image>, 3> img_stars;
  std::array<TweenPtr, 3> _starTweens;
  Ref<GameObject> _freeze;
  Ref<ui::Animator> _freezeAnim;
  Ref<ui::Image> _freezeMask;
  Ref<GameObject> _freezing;
  Ref<ui::Text> _freezeTime;

  int _chapter = 1, _level = 1;
  int _tileGroups = 0;
  bool _hasMatched = false;
  bool _isPlaying = false;
  bool _isGameFinish = false;
  bool _loaded = false;
  int _lastResult = 0;
  bool _registered = false;
  bool _shown = false;
  RoutineHandle _clock;

  int _maxLevelTime = kMaxLevelTime;
  int _currentLevelTime = kMaxLevelTime;
  std::array<int, 3> _starTimes{};
  int _levelStar = 3;
  int _showStarAnim = 2;
  int _showFreeze = 2;
  bool _isShowFreeze = false;
  float _freezeShowingTime = 0;
  bool _hasFreezeTime = false;
  bool _isFreezingTime = false;
  float _freezingTime = 0;
  float _freezingTotalTime = 30;
  float _gameInterval = 0;
};

}  // namespace tt
