/*
 * Runs the level's countdown and turns the time left into stars. Start launches a routine that
 * calls Tick every 0.2 s to drain the time, draw the bar and judge the stars, while UpdateFrame
 * moves the offer and freeze timers by frame time. The two meet in _isFreezingTime, which
 * GrantFreeze sets, UpdateFrame clears and Tick reads to hold the time. ResetForLevel must come
 * before the first Tick, because it fills the star times and counters Tick compares.
 */
#include "game/board/LevelClock.h"

#include <algorithm>

#include "common/audio/AudioMgr.h"
#include "common/ui/BaseView.h"
#include "engine/text/Format.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "common/core/Provider.h"
#include "common/seams/Tuning.h"
#include "game/board/FreezeTimeDialog.h"
#include "game/meta/LevelModel.h"

namespace tt {
namespace {

// The time bar turns icy while the clock is frozen.
constexpr Color kFrozenBar{0.55f, 0.85f, 1.f, 1.f};

}  // namespace

void LevelClock::Bind(const BaseView& view) {
  img_progress = view.Find<ui::Image>("Panel/Top/progress/fg");
  for (int s = 0; s < 3; ++s)
    img_stars[static_cast<std::size_t>(s)] =
        view.Find<ui::Image>("Panel/Top/progress/star" + std::to_string(s + 1) + "/icon");
  _freeze = view.Find("Panel/FreezeTime");
  _freezeAnim = view.Find<ui::Animator>("Panel/FreezeTime");
  _freezeMask = view.Find<ui::Image>("Panel/FreezeTime/Mask");
  _freezing = view.Find("Panel/FreezeTime/Freezing");
  _freezeTime = view.Find<ui::Text>("Panel/FreezeTime/Freezing/Time");
}

void LevelClock::Start(GameObject* owner) {
  _isPlaying = true;
  // A repeated Start replaces the running routine; two at once would drain the time twice as fast.
  StopRoutine(_clock);
  if (owner && owner->activeInHierarchy()) _clock = StartRoutine(owner, LevelTimeClocking());
}

void LevelClock::Stop() {
  _isPlaying = false;
  StopRoutine(_clock);
  _clock = {};
}

Routine LevelClock::LevelTimeClocking() {
  while (_isPlaying) {
    Tick();
    co_await Wait(wait_0_2);
  }
}

void LevelClock::Tick() {
  _gameInterval += wait_0_2;
  if (_currentLevelTime < 1) return;  // at 0 the level goes on with no stars
  // A freeze stops only the drain; the star checks below still run, so a bonus can win a star back
  // meanwhile.
  if (!_isFreezingTime) _currentLevelTime = std::max(0, _currentLevelTime - kTickMs);
  ShowBar();
  if (_levelStar > 0) {
    const int k = _levelStar - 1;
    const int T = _starTimes[static_cast<std::size_t>(k)];
    if (T + kStarWarning > _currentLevelTime) {
      // _showStarAnim is _levelStar - 1 before the top star's warning and _levelStar - 2 once it
      // has begun, so one warning starts one blink. Draining from full with three stars, T is
      // 144000: the blink starts at 154800 and the star goes at 143800.
      if (_levelStar == _showStarAnim + 1) {
        StartStarBlink(k);
        --_showStarAnim;
      }
      // Unlike _showStarAnim, this counter is not raised again by a time bonus, so a star that is
      // threatened a second time brings no second offer until a reset.
      if (_levelStar == _showFreeze + 1) {
        _showFreeze = _levelStar - 2;
        LevelModel& lm = LevelModel::Instance();
        if (lm.GetCurrentTotalLevelCount(_chapter, _level) >= Provider<ITuning>::Get().FreezeLevel() && !_hasFreezeTime)
          ShowFreezeOffer();
      }
    } else if (_levelStar == _showStarAnim + 2) {
      // A time bonus lifted the clock above the warning.
      StopStarBlink(k);
      SetStarAlpha(k, 1);
      ++_showStarAnim;
    }
    // Strict here and in the check for the next star up: at exactly T a held star stays and a lost
    // one does not return.
    if (_currentLevelTime < T) {
      StopStarBlink(k);
      SetStarAlpha(k, 0);
      --_levelStar;
    }
    // No star is above the third, and _starTimes[3] would be out of range.
    if (_levelStar == 3) return;
  }
  // A bonus lifted the clock above the next star up.
  if (_starTimes[static_cast<std::size_t>(_levelStar)] < _currentLevelTime) {
    SetStarAlpha(_levelStar, 1);
    ++_levelStar;
    ++_showStarAnim;
  }
}

// Capped at the full time: 176000 ms becomes 180000, not 182000. Stars are not judged here, so one
// won back shows at the next Tick.
void LevelClock::AddTimeBonus() {
  _currentLevelTime = std::min(_currentLevelTime + kTimeBonus, _maxLevelTime);
  ShowBar();
}

void LevelClock::SetBarFrozen(bool frozen) {
  ui::Image* bar = img_progress.Get();
  if (!bar) return;
  // The green fill greyed and tinted: icy blue while the clock is frozen.
  bar->grey = frozen;
  bar->color = frozen ? kFrozenBar : Color::White();
}

void LevelClock::ShowBar() {
  if (ui::Image* bar = img_progress.Get())
    bar->fillAmount = _maxLevelTime > 0 ? static_cast<float>(_currentLevelTime) / static_cast<float>(_maxLevelTime) : 0;
}

// Needs _maxLevelTime set first. For 180000 ms the limits are 36000, 90000 and 144000, for the
// first, second and third star.
void LevelClock::ComputeStarTimes() {
  for (std::size_t i = 0; i < 3; ++i)
    _starTimes[i] = static_cast<int>(static_cast<double>(star_progress[i]) * _maxLevelTime);
}

void LevelClock::ResetForLevel(int chapter, int level) {
  _chapter = chapter;
  _level = level;
  _maxLevelTime = _currentLevelTime = kMaxLevelTime;
  ShowBar();
  _levelStar = 3;
  ComputeStarTimes();
  ResetStars();
  _showStarAnim = _showFreeze = 2;
  // The flags are read here before the next line clears them.
  if (_isShowFreeze || _isFreezingTime) PlayFreeze("FreezeTimeOut");
  _hasFreezeTime = _isShowFreeze = _isFreezingTime = false;
  SetBarFrozen(false);
  _gameInterval = 0;
}

void LevelClock::ResetForRevive() {
  // Stars, warnings and the freeze offer as at the start; a freeze used stays used.
  ComputeStarTimes();
  ResetStars();
  _levelStar = 3;
  _showStarAnim = _showFreeze = 2;
  PlayFreeze("FreezeTimeOut");
  _isShowFreeze = false;
  _isFreezingTime = false;
  SetBarFrozen(false);
}

void LevelClock::RefillAfterRevive() {
  // Full time before the clock's first tick, so that tick does not judge the old time.
  _currentLevelTime = _maxLevelTime;
  ShowBar();
}

void LevelClock::ResetStars() {
  for (int i = 0; i < 3; ++i) {
    StopStarBlink(i);
    SetStarAlpha(i, 1);
  }
}

void LevelClock::SetStarAlpha(int i, float alpha) {
  if (i < 0 || i > 2) return;
  if (ui::Image* img = img_stars[static_cast<std::size_t>(i)].Get()) img->SetAlpha(alpha);
}

void LevelClock::StartStarBlink(int i) {
  if (i < 0 || i > 2) return;
  auto k = static_cast<std::size_t>(i);
  StopStarBlink(i);
  ui::Image* img = img_stars[k].Get();
  if (!img) return;
  TweenPtr t = tweens::Fade(*img, kBlinkAlpha, kBlinkHalf);
  // Endless, so it lasts until StopStarBlink kills it; one fade down and back takes 1.2 s.
  t->SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  _starTweens[k] = t;
}

// Sets no alpha itself, so a caller that wants the star fully lit or gone sets that next.
void LevelClock::StopStarBlink(int i) {
  if (i < 0 || i > 2) return;
  auto k = static_cast<std::size_t>(i);
  if (_starTweens[k]) _starTweens[k]->Kill();
  _starTweens[k].reset();
}

bool LevelClock::StarBlinking(int i) const {
  if (i < 0 || i > 2) return false;
  const TweenPtr& t = _starTweens[static_cast<std::size_t>(i)];
  return t && t->IsActive();
}

// ---- freeze time

void LevelClock::PlayFreeze(const char* state) {
  if (ui::Animator* a = _freezeAnim.Get(); a && a->Play(state)) return;
  // Without the animation the offer simply appears or goes.
  if (GameObject* f = _freeze.Get()) {
    bool in = std::string_view(state) == "FreezeTimeIn";
    f->transform().localScale = in ? Vec2{1, 1} : Vec2{0, 0};
  }
}

void LevelClock::ShowFreezeCountdown(bool on) {
  if (GameObject* f = _freezing.Get()) f->SetActive(on);
}

void LevelClock::ShowFreezeOffer() {
  _freezeShowingTime = 0;
  _isShowFreeze = true;
  // The countdown sits on the same panel and is not hidden when a freeze ends, so it must go
  // before the offer appears.
  ShowFreezeCountdown(false);
  if (ui::Image* m = _freezeMask.Get()) m->fillAmount = 0;
  PlayFreeze("FreezeTimeIn");
}

void LevelClock::UpdateFrame(float dt) {
  // Both timers stand still while the clock is stopped, so a pause uses up neither the offer nor
  // the freeze.
  if (!_isPlaying) return;
  if (_isShowFreeze) {
    _freezeShowingTime += dt;
    if (ui::Image* m = _freezeMask.Get())
      m->fillAmount = std::clamp(1 - (FreezeShowTotalTime - _freezeShowingTime) / FreezeShowTotalTime, 0.f, 1.f);
    if (_freezeShowingTime > FreezeShowTotalTime) {
      PlayFreeze("FreezeTimeOut");
      _isShowFreeze = false;
    }
  }
  if (_isFreezingTime) {
    _freezingTime += dt;
    if (ui::Text* t = _freezeTime.Get())
      t->SetText(text::Format("{0:00}", std::max(0.f, _freezingTotalTime - _freezingTime)));
    if (_freezingTime > _freezingTotalTime) {
      PlayFreeze("FreezeTimeOut");
      _isFreezingTime = false;
      SetBarFrozen(false);
    }
  }
}

void LevelClock::GrantFreeze(int freezeLevel) {
  // Stays set until ResetForLevel, so Tick makes no further offer in this level, even after a
  // revive.
  _hasFreezeTime = true;
  if (_levelStar >= 1) {
    // _showStarAnim is left alone, so Tick does not restart this blink while the held time is
    // still inside the warning.
    StopStarBlink(_levelStar - 1);
    SetStarAlpha(_levelStar - 1, 1);
  }
  PlayFreeze("FreezeTimeIn");
  _isShowFreeze = false;
  _isFreezingTime = true;
  _freezingTotalTime = static_cast<float>(FreezeTimeDialog::FreezeSeconds(freezeLevel));
  _freezingTime = 0;
  if (ui::Text* t = _freezeTime.Get()) t->SetText(text::Format("{0:00}", _freezingTotalTime));
  ShowFreezeCountdown(true);
  if (ui::Image* m = _freezeMask.Get()) m->fillAmount = 0;
  SetBarFrozen(true);
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(19);
}

}  // namespace tt
