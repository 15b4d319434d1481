/*
 * Runs daily tasks from two paths that share one stored time stamp per task: Tick fires a task
 * when the clock reads its time of day, and OfflineRestore makes up for the days missed. Both
 * stamp the task before calling its action, so neither path repeats a run the other has made.
 * Start adds the daily reset, then Run catches up and begins the loop.
 */
#include "common/time/TimedTaskMgr.h"

#include "common/seams/Analytics.h"
#include "common/seams/MetaGame.h"
#include "common/seams/Tuning.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimeUtil.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace tt {
namespace {

Ref<TimedTaskMgr>& Current() {
  static Ref<TimedTaskMgr> current;
  return current;
}

TimeSpan TimeOfDayOf(const TimedTaskMgr::InternalTask& t) {
  return {int64_t{t.hour} * 3600000 + int64_t{t.minute} * 60000 + int64_t{t.second} * 1000};
}

}  // namespace

TimedTaskMgr* TimedTaskMgr::Instance() { return Current().Get(); }

TimedTaskMgr* TimedTaskMgr::Create() {
  if (auto* live = Instance()) return live;
  GameObject* go = GameObject::CreateIn(Engine::Get().scenes().persistentScene(), "TimedTaskMgr");
  auto* mgr = go->AddComponent<TimedTaskMgr>();
  Current() = mgr;
  return mgr;
}

void TimedTaskMgr::AddTask(InternalTask task) { m_taskList.push_back(std::move(task)); }

void TimedTaskMgr::Start() {
  // Covers a component that was added without Create.
  if (!Instance()) Current() = this;
  // Must come before Run, whose catch-up goes through the list as it stands.
  AddTask({0, 0, 0, 0, &TimedTaskMgr::ZeroTask});
  Run();
}

void TimedTaskMgr::OnDestroy() {
  // Another instance may be the registered one; destroying this one must leave that in place.
  if (Instance() == this) Current().Reset();
}

void TimedTaskMgr::Run() {
  OfflineRestore();
  // Without this a second Run would leave two loops, and each second would be counted twice.
  StopRoutine(loop_);
  loop_ = StartRoutine(gameObject(), SecondLoop());
}

Routine TimedTaskMgr::SecondLoop() {
  while (true) {
    co_await Wait(1.f);
    Tick();
  }
}

void TimedTaskMgr::Tick() {
  auto& prefs = PlayerPrefsMgr::Instance();
  const int64_t total = prefs.OnlineTotalSeconds() + 1;
  prefs.SetOnlineTotalSeconds(total);
  // True once per full minute: at total 119 the quotient is still 1, at 120 it becomes 2, which
  // exceeds the stored 1 and sends the event.
  if (prefs.UploadOnlineMinutes() < total / 60) {
    prefs.SetUploadOnlineMinutes(total / 60);
    Provider<IAnalytics>::Get().Upload(events::kOnlineTime, {}, {}, {}, {});
  }

  const DateTime now = TimeMgr::Instance().NowTime().TruncateToSeconds();
  const int64_t h = TimeUtil::ToTimeStamp(now);
  // Index loop: an action may add tasks.
  for (size_t i = 0; i < m_taskList.size(); ++i) {
    // Copied because an action that adds a task may reallocate the vector while its own entry is
    // in use.
    const InternalTask task = m_taskList[i];
    // A stamp at or after now means the task has run for this moment; after the clock is set back,
    // it waits until the clock has passed the stamp.
    if (prefs.GetLastExecuteTimestamp(task.id) >= h) continue;
    if (now.Hour() == task.hour && now.Minute() == task.minute && now.Second() == task.second) {
      prefs.SetLastExecuteTimestamp(task.id, h);
      if (task.taskAction) task.taskAction(1, false);
    }
  }
}

void TimedTaskMgr::OfflineRestore() {
  auto& prefs = PlayerPrefsMgr::Instance();
  const DateTime now = TimeMgr::Instance().NowTime().TruncateToSeconds();
  for (size_t i = 0; i < m_taskList.size(); ++i) {
    const InternalTask task = m_taskList[i];
    const int64_t last = prefs.GetLastExecuteTimestamp(task.id);
    const TimeSpan span = now - TimeUtil::ToDateTime(last);
    // Also skips a negative span, when the clock has been set back behind the last run.
    if (span < TimeSpan::FromDays(1)) continue;
    DateTime target = now.Date() + TimeOfDayOf(task);
    // Before the task's time of day the latest due moment was yesterday's: at 09:00, a 10:00 task
    // is stamped with 10:00 of the day before.
    if (now.TimeOfDay() < TimeOfDayOf(task)) target = target.AddDays(-1);
    // Stores the due moment, not the current time, so later spans are measured from the task's own
    // time of day.
    prefs.SetLastExecuteTimestamp(task.id, TimeUtil::ToTimeStamp(target));
    // Last run Monday 00:00, now Thursday 08:00: the span is 3 days 8 hours, so times is 3.
    // Without an earlier run the days since 1970 would be counted, hence the 1.
    const int times = last <= 0 ? 1 : static_cast<int>(span.Days());
    if (task.taskAction) task.taskAction(times, last == 0);
  }
}

void TimedTaskMgr::OnApplicationPause(bool paused) {
  log::Info(std::string("OnApplicationPause:") + (paused ? "True" : "False"));
  if (!paused) OfflineRestore();
}

// Sets the allowances to their daily values instead of adding to them, so several missed days
// grant no more than one.
void TimedTaskMgr::ZeroTask(int /*times*/, bool /*first*/) {
  auto& prefs = PlayerPrefsMgr::Instance();
  ITuning& tuning = Provider<ITuning>::Get();
  for (ToolType tool : kAllToolTypes) prefs.SetWatchAdsToolTimes(tool, tuning.WatchAdsPropTimesInDay());
  prefs.SetPropNoAdsTimes(tuning.NoAdsPropTimesInDay());
  prefs.SetDoubleLivesTimes(tuning.LiveTimes());
  // The claim's own day has not passed while the clock stands on or before it (set back).
  const int64_t today = TimeMgr::Instance().NowTime().Date().Ms() / TimeSpan::kMsPerDay;
  // Both sides are whole days since 1970. Without a claim the check-in day stays where it is, so
  // days away skip no reward.
  if (prefs.IsTodayCheckIn() && today > prefs.CheckInDate()) {
    prefs.Batch([&] {
      prefs.SetIsTodayCheckIn(false);
      int day = prefs.CheckInDay() + 1;
      // Seven-day cycle: after day 7 the sum is 8 and wraps to 1; a stored value that is negative
      // also ends up at 1.
      if (day >= 8 || day < 1) day = 1;
      prefs.SetCheckInDay(day);
    });
    if (prefs.LoginInTimes() != 1) Provider<IMetaGame>::Get().DailyRewardAutoOpen();
  }
  prefs.SetLastTaskDay(TimeMgr::Instance().NowTime().Day());
  Provider<IMetaGame>::Get().ResetGoldTask();
}

}  // namespace tt
