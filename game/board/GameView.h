#pragma once
// The screen on which a level is played: the six layers, the tray, the top bar, the tool
// bar and the freeze offer. It runs the level flow: starts levels (spending a life),
// answers the board's notices and the level dialogs' choices, and hands a finished level
// to the completion dialog. The clock, the tool bar and the chest are its parts.
#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/notice/ENotice.h"
#include "common/ui/FullView.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/board/GuideView.h"
#include "game/board/LevelChest.h"
#include "game/board/LevelClock.h"
#include "game/board/ToolBar.h"
#include "game/meta/LevelModel.h"

namespace tt {

namespace ui {
class Text;
}  // namespace ui

class GameView : public FullView {
 public:
  static constexpr const char* ViewName = "GameView";

  static constexpr int kMaxLevelTime = LevelClock::kMaxLevelTime;
  static constexpr int kTickMs = LevelClock::kTickMs;
  static constexpr auto kToolSprites = ToolBar::kToolSprites;

  // The game screen of the view manager (created on first use).
  static GameView* Instance();
  // The game screen if it was ever created; never creates it.
  static GameView* Current();
  // The atlases the screen, its tiles and the dialogs made ready with it draw from, in the
  // order its first opening needs them.
  static const std::vector<std::string>& Atlases();
  // Has them read and decoded in the background and, once they are in, the level dialogs
  // made ready a piece a frame (a screen shown before the first level).
  void PrepareAssets();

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
  bool isPlaying() const { return clock_.isPlaying(); }
  // The last result: -1 lost, else stars; nothing until the level ends.
  int lastResult() const { return _lastResult; }
  int currentLevelTime() const { return clock_.currentLevelTime(); }
  int maxLevelTime() const { return clock_.maxLevelTime(); }
  int levelStar() const { return clock_.levelStar(); }
  const std::array<int, 3>& star_times() const { return clock_.star_times(); }
  bool isShowFreeze() const { return clock_.isShowFreeze(); }
  bool isFreezingTime() const { return clock_.isFreezingTime(); }
  bool hasFreezeTime() const { return clock_.hasFreezeTime(); }
  float freezingTotalTime() const { return clock_.freezingTotalTime(); }
  float gameInterval() const { return clock_.gameInterval(); }
  // Whether star i (0 to 2) of the time bar is blinking.
  bool StarBlinking(int i) const { return clock_.StarBlinking(i); }
  const LevelClock& clock() const { return clock_; }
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
  void OnLevelChoice(ENotice type, const std::any& payload);
  void OnGuideTrigger(GameProgress when);
  void OnResult(GameProgress p);
  void Block(bool on);
  void ShowLoadError();
  void CloseLevelDialogs();
  void OnClickPause();
  void OnFreezeDialogClosed(bool watched, int freezeLevel);
  void WarmNextResult();

  LevelClock clock_;
  ToolBar tools_;
  LevelChest chest_;

  Ref<GameObject> _blank;
  Ref<ui::Text> _lbLevel;
  Ref<GameObject> _loadError;

  int _chapter = 1, _level = 1;
  int _tileGroups = 0;
  bool _hasMatched = false;
  bool _isGameFinish = false;
  bool _loaded = false;
  int _lastResult = 0;
  // The result dialog is made ready for this level's results one a frame during play.
  int _resultsWarmed = kResultsToWarm;
  RoutineHandle _preparing;
  static constexpr int kResultsToWarm = 4;  // 0 to 3 stars
  bool _registered = false;
  bool _shown = false;
};

}  // namespace tt
