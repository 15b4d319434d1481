#include "game/meta/LifeCounter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "common/core/Scheduler.h"
#include "common/core/Singleton.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Tuning.h"
#include "common/time/Clocker.h"
#include "common/time/TimeMgr.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "game/meta/GameModel.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr int64_t kIntMax = std::numeric_limits<int>::max();

int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, kIntMax)); }

// The counters' state, dropped with the other singletons between runs of the harness.
struct LivesState : Singleton<LivesState> {
  int RemainSecond = 0;
  int Interval = 300;
  // "The clocker exists": a countdown was started and has not ended or been dropped.
  // The Clocker object itself is kept, since a countdown ends inside its own callback.
  bool hasClocker = false;
  Clocker clocker;

  int InfiniteSecond = InfiniteLife::kInterval;
  bool hasInfiniteClocker = false;
  Clocker infiniteClocker;

  // An offline credit asked for before the game's time was known; it runs once it is.
  bool pendingResume = false;
  RoutineHandle waitForTime;

  ~LivesState() override {
    if (waitForTime.running()) FrameworkScheduler::Stop(waitForTime);
  }

 protected:
  void Init() override {
    const int cd = Provider<ITuning>::Get().LiveCd();
    if (cd > 0) {
      Interval = cd;
    } else {
      log::Error("LifeCounter: refill interval " + std::to_string(cd) + " is not positive; using 300");
    }
  }
};

LivesState& S() { return LivesState::Instance(); }
PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
void Announce(ENotice code) { GameModel::Instance().DataUpdate(code); }
int64_t NowStamp() { return TimeUtil::ToTimeStamp(TimeMgr::Instance().NowTime()); }

// Before the network time arrives the game's "now" is the start of the calendar: no
// elapsed time may be taken from it, nor a quit time stored.
bool TimeKnown() {
  const TimeMgr& t = TimeMgr::Instance();
  return !t.isUseNetTime || t.HasSynced();
}

Routine WaitForTime() {
  while (!TimeKnown()) co_await WaitRealtime(0.25f);
  LivesState& s = LivesState::Instance();
  if (!s.pendingResume) co_return;
  s.pendingResume = false;
  LifeCounter::OnApplicationResume();
}

}  // namespace

// ---- refill

int LifeCounter::RemainSecond() { return std::max(0, S().RemainSecond); }
int LifeCounter::Interval() { return S().Interval; }
bool LifeCounter::IsCounting() { return S().hasClocker; }

bool LifeCounter::IsReachedMax() {
  UserModel& user = UserModel::Instance();
  return user.LifeCount() >= user.LifeMaximum;
}

void LifeCounter::StartLifeCounter() {
  LivesState& s = S();
  if (IsReachedMax()) {
    s.RemainSecond = s.Interval;
    if (s.hasClocker) s.clocker.StopClocker();
    s.hasClocker = false;
    Announce(ENotice::LifeCountdown);
    return;
  }
  if (s.hasClocker) {
    log::Info("时钟不为空");
    return;
  }
  // Nothing credited yet this run (no offline credit before the first spend): a whole
  // interval, not a free life at once.
  if (s.RemainSecond <= 0) s.RemainSecond = s.Interval;
  s.hasClocker = true;
  s.clocker.StartClocker([](int i) { Tick(i); }, s.RemainSecond, /*invokeStart=*/true, 0);
}

void LifeCounter::Tick(int second) {
  LivesState& s = S();
  const int i = std::max(0, second);
  Prefs().SetLastQuitTimeRemain(i);
  s.RemainSecond = i;
  Announce(ENotice::LifeCountdown);
  if (i > 0) return;
  log::Info("时间结束");
  s.RemainSecond = s.Interval;
  s.hasClocker = false;
  UserModel& user = UserModel::Instance();
  user.SetLifeCount(user.LifeCount() + 1);
}

int64_t LifeCounter::SecondsSinceQuit() { return (NowStamp() - Prefs().LastQuitTimeStamp()) / 1000; }

void LifeCounter::AddOfflineLife() {
  log::Info("处理离线奖励");
  LivesState& s = S();
  if (!TimeKnown()) {
    DeferUntilTimeKnown();
    return;
  }
  const int64_t elapsed = SecondsSinceQuit();
  int64_t remainAtQuit = Prefs().LastQuitTimeRemain();
  if (remainAtQuit < 0 || remainAtQuit > kIntMax) {
    log::Warning("LifeCounter: stored seconds to the next life " + std::to_string(remainAtQuit) +
                 " out of range; reading 0");
    remainAtQuit = 0;
  }
  const int64_t over = elapsed - remainAtQuit;
  int64_t gained = 0;
  if (over < 0) {
    // Also when the clock went back: the wait grows by the backward step.
    s.RemainSecond = ClampToInt(remainAtQuit - elapsed);
  } else {
    gained = over / s.Interval + 1;
    s.RemainSecond = ClampToInt(s.Interval * gained - over);
  }
  if (s.hasClocker) s.clocker.StopClocker();
  s.hasClocker = false;
  StartLifeCounter();

  UserModel& user = UserModel::Instance();
  const int room = user.LifeMaximum - user.LifeCount();
  if (room < 0) return;
  user.SetLifeCount(user.LifeCount() + static_cast<int>(std::clamp<int64_t>(gained, 0, room)));
}

void LifeCounter::DeferUntilTimeKnown() {
  LivesState& s = S();
  if (s.pendingResume) return;
  log::Warning("LifeCounter: the game's time is not known yet; the lives earned offline wait for it");
  s.pendingResume = true;
  s.waitForTime = FrameworkScheduler::Start(WaitForTime());
}

void LifeCounter::OnApplicationPause() {
  if (!TimeKnown()) {
    log::Warning("LifeCounter: the game's time is not known; the last quit time is kept");
    return;
  }
  Prefs().SetLastQuitTimeStamp(NowStamp());
}

void LifeCounter::OnApplicationResume() {
  if (!TimeKnown()) {
    DeferUntilTimeKnown();
    return;
  }
  AddOfflineLife();
  InfiniteLife::InfiniteAddOfflineTime();
}

// ---- infinite life

int InfiniteLife::InfiniteSecond() { return std::max(0, S().InfiniteSecond); }
bool InfiniteLife::IsRunning() { return Prefs().IsInfiniteLife(); }
bool InfiniteLife::IsCounting() { return S().hasInfiniteClocker; }

void InfiniteLife::StartInfiniteLife() {
  UserModel& user = UserModel::Instance();
  if (user.LifeCount() < user.LifeMaximum) user.SetLifeCount(user.LifeMaximum);
  LivesState& s = S();
  if (Prefs().IsInfiniteLife()) {
    s.InfiniteSecond = ClampToInt(static_cast<int64_t>(s.InfiniteSecond) + kInterval);
    if (s.hasInfiniteClocker) s.infiniteClocker.StopClocker();
    s.hasInfiniteClocker = false;
  } else {
    Prefs().SetIsInfiniteLife(true);
  }
  StartTimeCounting();
}

void InfiniteLife::StartTimeCounting() {
  LivesState& s = S();
  if (s.hasInfiniteClocker) {
    log::Info("无穷计时器不为空");
    return;
  }
  s.hasInfiniteClocker = true;
  s.infiniteClocker.StartClocker([](int i) { Tick(i); }, std::max(0, s.InfiniteSecond), /*invokeStart=*/true, 0);
}

void InfiniteLife::Tick(int second) {
  LivesState& s = S();
  const int i = std::max(0, second);
  Prefs().SetLastQuitTimeInfiniteRemain(i);
  s.InfiniteSecond = i;
  if (i == 0) {
    log::Info("无穷倒计时结束");
    s.InfiniteSecond = kInterval;
    s.hasInfiniteClocker = false;
    Prefs().SetIsInfiniteLife(false);
  }
  Announce(ENotice::LifeCountdown);
}

void InfiniteLife::InfiniteAddOfflineTime() {
  if (!Prefs().IsInfiniteLife()) return;
  LivesState& s = S();
  if (!TimeKnown()) {
    LifeCounter::DeferUntilTimeKnown();
    return;
  }
  // A clock that went back gives no time: only the time forward is taken off.
  const int64_t elapsed = std::max<int64_t>(0, LifeCounter::SecondsSinceQuit());
  int64_t remain = Prefs().LastQuitTimeInfiniteRemain();
  if (remain < 0) {
    log::Warning("InfiniteLife: stored seconds left " + std::to_string(remain) + " are negative; reading 0");
    remain = 0;
  }
  s.InfiniteSecond = ClampToInt(remain - elapsed);
  if (s.hasInfiniteClocker) s.infiniteClocker.StopClocker();
  s.hasInfiniteClocker = false;
  StartTimeCounting();
}

}  // namespace tt
