#pragma once
// The home screen of the main scene: the next level, lives with their clock, coins and
// cash, every side screen, the one-time cash popup and the daily gold-tile task (five gold
// tiles collected in a day pay five decorating palettes).
#include <cstdint>
#include <memory>
#include <string>

#include "common/seams/MetaGame.h"
#include "common/time/Clocker.h"
#include "common/ui/FullView.h"
#include "engine/core/Object.h"

namespace tt {

class UIButton;
namespace ui {
class Text;
class Image;
}  // namespace ui

class TitleView : public FullView {
 public:
  static constexpr const char* ViewName = "TitleView";
  static constexpr int CONST_MAX_GOLD_TASK_PROGRESS = 5;
  // True while the title screen is shown (the daily reward reads it).
  static bool isOpen;

  // The life countdown: whole minutes (not capped) and seconds, "12:05", "100:00".
  static std::string LifeClockText(int seconds);
  // The gold task's time left to midnight: "30M15S" under an hour, else "5H3M".
  static std::string GoldClockText(int64_t leftMs);

  bool IsHome() const override { return true; }
  bool NeedUpdate() const override { return true; }
  void Init() override;
  void OnShow() override;
  void UpdateData(ENotice code) override;
  void OnLanguage() override;
  void UpdateFrame() override;
  void OnClose() override;

  // The midnight reset and the day check: the task opens again at 0 of 5.
  void ResetGoldTask();
  void UpdateGoldTaskProgress(bool tween);
  void UpdateLifeClockText();

  bool showCollectRedDot = true;

 private:
  void Bind(const char* path, void (TitleView::*action)(UIButton*));
  void SubUiShow(const char* entrance, const char* tab);
  void OnClickStart(UIButton*);
  void OnClickLives(UIButton*);
  void OnClickCoin(UIButton*);
  void OnClickCash(UIButton*);
  void OnClickBottom(UIButton* b);
  void OnClickBonus(UIButton*);
  void OnClickDecorate(UIButton*);
  void OnClickDaily(UIButton*);
  void OnClickCollect(UIButton*);
  void OnClickNoAds(UIButton*);
  void DrawLevelText();
  void DrawCoins();
  void DrawCash();
  void DrawGoldClock();
  void RefreshThemeDot();
  void RefreshCollectDot();
  void RefreshRemoveAds();
  void RefreshDecorateDot();
  void FlyPalette();
  void SetText(const char* path, const std::string& text);

  std::unique_ptr<Clocker> _popupClock;
  float _timer = 0;
  bool _giftCard = false;
  bool _registered = false;
};

// The meta game the framework asks for: the title screen, and the daily reset's gold task.
class TitleMetaGame : public NullMetaGame {
 public:
  void OpenTitleView() override;
  void ResetGoldTask() override;
  int TotalPlayedLevelCount() override;
};

}  // namespace tt
