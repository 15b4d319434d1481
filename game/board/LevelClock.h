#pragma once
// The level clock of the game screen: 180 s on a draining bar with three stars, a star
// about to go blinks, every triple after the first adds time, and while a star blinks
// the freeze offer may show; a freeze (granted by the screen after a video) stops the
// clock for a while. The clock never ends a level; it only decides its stars.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace ui {
class Animator;
class Image;
class Text;
}  // namespace ui
class BaseView;

class LevelClock {
 public:
  static constexpr int kMaxLevelTime = 180000;  // ms, every level
  static constexpr std::array<float, 3> star_progress{0.2f, 0.5f, 0.8f};
  static constexpr float wait_0_2 = 0.2f;
  static constexpr int kTickMs = 200;
  static constexpr int kTimeBonus = 6000;     // ms per triple after the first
  static constexpr int kStarWarning = 11000;  // ms before a star goes: it blinks
  static constexpr float FreezeShowTotalTime = 11.f;
  static constexpr float kBlinkAlpha = 0.5f;
  static constexpr float kBlinkHalf = 0.6f;

  // Finds the time bar, the stars and the freeze offer in the screen's layout.
  void Bind(const BaseView& view);

  // A new level: full time, three steady stars, no offer, no freeze.
  void ResetForLevel(int chapter, int level);
  // A revive: the stars and warnings as at the start, a freeze used stays used; the
  // time is refilled by RefillAfterRevive once the clock runs again.
  void ResetForRevive();
  void RefillAfterRevive();

  // Starts the ticking routine on owner (an inactive owner starts nothing) / stops it.
  void Start(GameObject* owner);
  void Stop();
  void AddTimeBonus();
  // Per frame while the clock runs: the offer's and the freeze's own timers.
  void UpdateFrame(float dt);
  // A freeze of freezeLevel after a video: the blinking star goes steady, the offer
  // becomes the countdown.
  void GrantFreeze(int freezeLevel);

  bool isPlaying() const { return _isPlaying; }
  int currentLevelTime() const { return _currentLevelTime; }
  int maxLevelTime() const { return _maxLevelTime; }
  int levelStar() const { return _levelStar; }
  const std::array<int, 3>& star_times() const { return _starTimes; }
  bool isShowFreeze() const { return _isShowFreeze; }
  bool isFreezingTime() const { return _isFreezingTime; }
  bool hasFreezeTime() const { return _hasFreezeTime; }
  float freezingTotalTime() const { return _freezingTotalTime; }
  float gameInterval() const { return _gameInterval; }
  bool StarBlinking(int i) const;

 private:
  Routine LevelTimeClocking();
  void Tick();
  void ComputeStarTimes();
  void ResetStars();
  void ShowBar();
  void SetBarFrozen(bool frozen);
  void SetStarAlpha(int i, float alpha);
  void StartStarBlink(int i);
  void StopStarBlink(int i);
  void ShowFreezeOffer();
  void PlayFreeze(const char* state);
  void ShowFreezeCountdown(bool on);

  Ref<ui::Image> img_progress;
  std::array<Ref<ui::Image>, 3> img_stars;
  std::array<TweenPtr, 3> _starTweens;
  Ref<GameObject> _freeze;
  Ref<ui::Animator> _freezeAnim;
  Ref<ui::Image> _freezeMask;
  Ref<GameObject> _freezing;
  Ref<ui::Text> _freezeTime;

  int _chapter = 1, _level = 1;
  bool _isPlaying = false;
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
