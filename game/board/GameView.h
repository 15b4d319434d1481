#pragma once
// The screen on which a level is played: the six layers, the tray, the bars, and the
// answers to the board's notices.
#include <any>
#include <functional>
#include <string>

#include "common/notice/ENotice.h"
#include "common/ui/FullView.h"
#include "engine/core/GameObject.h"

namespace tt {

namespace ui {
class Text;
}

class GameView : public FullView {
 public:
  static constexpr const char* ViewName = "GameView";

  // The game screen of the view manager (created on first use).
  static GameView* Instance();

  void Open(int chapter, int level, const std::string& entrance = "");
  void RestartLevel(const std::string& entrance = "RestartInGame");
  void NextLevel();
  void StartLevel(int chapter, int level);

  int chapter() const { return _chapter; }
  int level() const { return _level; }
  bool isGameFinish() const { return _isGameFinish; }
  bool inputBlocked() const;
  bool levelLoaded() const { return _loaded; }
  int tileGroups() const { return _tileGroups; }
  // The last result: -1 lost, else stars; nothing until the level ends.
  int lastResult() const { return _lastResult; }
  // Told of every result, for the bot's report and tests.
  std::function<void(GameProgress result)> onResult;
  // The level to go on with after `level` of `chapter` (the next one, or the first of the
  // next chapter); false after the last shipped level.
  static bool NextOf(int& chapter, int& level);

  void Init() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void OnNotice(ENotice type, const std::any& payload);
  void Block(bool on);
  void ShowResult(bool won);
  void ShowLoadError();

  GameObject* _blank = nullptr;
  GameObject* _result = nullptr;
  ui::Text* _lbLevel = nullptr;
  int _chapter = 1, _level = 1;
  int _tileGroups = 0;
  bool _hasMatched = false;
  bool _isGameFinish = false;
  bool _loaded = false;
  int _lastResult = 0;
  bool _registered = false;
  bool _shown = false;
};

}  // namespace tt
