// The game's clock, countdowns and the daily scheduler.
#include <gtest/gtest.h>

#include "CommonFixture.h"
#include "support/FakeSeams.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/time/Clocker.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimeUtil.h"
#include "common/time/TimedTaskMgr.h"
#include "engine/time/Time.h"

namespace tt {
namespace {

// Checks date arithmetic and stamps, the choice between network and device time, countdowns on the
// game clock and the real clock, and the scheduler that runs daily tasks. Time moves as the tests
// step the engine, 60 frames to a second, or set the device clock. Countdown tests record each
// callback value, and some also its frame, so both the count and its timing are compared.
// Scheduler tests register a recording task and follow the last-run stamps kept in the
// preferences, since the number of missed midnights is worked out from those.
class TimeTest : public testing::CommonFixture {
 protected:
  // Records (elapsed game seconds rounded to frames, value) of every call.
  struct Calls {
    std::vector<int> values;
    std::vector<int64_t> frames;
    Clocker::OnClock Fn() {
      // The callback holds a pointer to this recorder, so a Calls must outlive the Clocker that
      // uses it; the tests declare it first.
      return [this](int v) {
        values.push_back(v);
        frames.push_back(Time::frameCount());
      };
    }
  };
};

TEST(TimeUtilTest, StampsAreMillisecondsOfTheSameWallClock) {
  DateTime d = DateTime::Of(2024, 3, 10, 23, 59, 59, 500);
  EXPECT_EQ(TimeUtil::ToTimeStamp(d), device::Compose({2024, 3, 10, 23, 59, 59, 500}));
  EXPECT_EQ(TimeUtil::ToDateTime(TimeUtil::ToTimeStamp(d)), d);
  // A stamp of 0 for 1 January 1970 shows that no time zone offset is mixed in.
  EXPECT_EQ(TimeUtil::ToTimeStamp(DateTime::Of(1970, 1, 1)), 0);
  // 23:59:59.500 plus half a second is exactly midnight, which already belongs to the 11th.
  EXPECT_EQ(d.AddSeconds(0.5).Day(), 11);
  EXPECT_EQ(d.Date(), DateTime::Of(2024, 3, 10));
  EXPECT_EQ(d.TruncateToSeconds().Millisecond(), 0);
  EXPECT_EQ(d.ToString(), "2024-03-10 23:59:59");
  EXPECT_EQ(DateTime::Of(2024, 13, 1), DateTime::Of(2025, 1, 1));
  EXPECT_EQ(DateTime::MinValue().Year(), 1);
  EXPECT_LT(TimeUtil::ToTimeStamp(DateTime::MinValue()), 0);
  // The difference is 3 days and 8 hours; Days gives the whole days only.
  EXPECT_EQ((DateTime::Of(2024, 3, 13, 8) - DateTime::Of(2024, 3, 10)).Days(), 3);
}

TEST_F(TimeTest, NowFollowsTheLastNetworkTimeOnTheRealClock) {
  auto& tm = TimeMgr::Instance();
  EXPECT_EQ(tm.NowTime().Year(), 1);  // not synchronised yet
  engine_->Advance(1.f);
  // The synchronised time is an anchor that real elapsed time is added to: 10:00:00 plus 2.5 s
  // reads 10:00:02.5, within 20 ms.
  tm.SyncTime(DateTime::Of(2024, 6, 1, 10, 0, 0));
  Time::SetPaused(true);  // the game clock stops; "now" does not
  engine_->Advance(2.5f);
  Time::SetPaused(false);
  const auto now = tm.NowTime();
  EXPECT_EQ(now.Hour(), 10);
  EXPECT_EQ(now.Second(), 2);
  EXPECT_NEAR(static_cast<double>((now - DateTime::Of(2024, 6, 1, 10)).ms), 2500, 20);

  // Without network time the device clock is returned as it is, and the earlier synchronisation no
  // longer counts.
  tm.isUseNetTime = false;
  SetLocalTime({2023, 12, 31, 22, 15, 0});
  EXPECT_EQ(tm.NowTime(), DateTime::Of(2023, 12, 31, 22, 15, 0));
}

TEST_F(TimeTest, GameClockCountdownTicksEverySecond) {
  Calls calls;
  Clocker c;
  // The arguments are the callback, the seconds to count, whether to report the starting value,
  // and a delay in seconds. The callback receives the seconds left, so a count of 3 without a
  // start call gives 2, 1, 0.
  c.StartClocker(calls.Fn(), 3, false, 0);
  EXPECT_TRUE(c.IsClocking());
  engine_->Frames(59);
  EXPECT_TRUE(calls.values.empty());
  engine_->Frames(1);
  EXPECT_EQ(calls.values, (std::vector<int>{2}));
  engine_->Frames(120);
  EXPECT_EQ(calls.values, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(calls.frames, (std::vector<int64_t>{60, 120, 180}));
  EXPECT_FALSE(c.IsClocking());
  engine_->Advance(3.f);
  EXPECT_EQ(calls.values.size(), 3u);
}

TEST_F(TimeTest, InvokeStartAndDelay) {
  struct Case {
    int second;
    bool invokeStart;
    float delay;
    std::vector<int> values;
    std::vector<int64_t> frames;
  };
  // The delay also holds back the start call: 2 s with a delay of 0.5 s reports at frames 30, 90
  // and 150. A count of zero or less never ticks; it gives the start value once if asked, even a
  // negative one, and ends.
  const Case cases[] = {
      {5, true, 0, {5, 4, 3, 2, 1, 0}, {0, 60, 120, 180, 240, 300}},
      {0, true, 0, {0}, {0}},
      {0, false, 0, {}, {}},
      {2, true, 0.5f, {2, 1, 0}, {30, 90, 150}},
      {-3, true, 0, {-3}, {0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.second);
    Calls calls;
    Clocker c;
    const int64_t start = Time::frameCount();
    c.StartClocker(calls.Fn(), k.second, k.invokeStart, k.delay);
    // Seven seconds outlast the longest case, which ends at frame 300.
    engine_->Advance(7.f);
    // The frame counter runs on from case to case, so the frames are made relative to this case's
    // start.
    for (auto& f : calls.frames) f -= start;
    EXPECT_EQ(calls.values, k.values);
    EXPECT_EQ(calls.frames, k.frames);
    EXPECT_FALSE(c.IsClocking());
  }
}

TEST_F(TimeTest, AStoppedCountdownResumesFromWhereItWas) {
  Calls calls;
  Clocker c;
  c.StartClocker(calls.Fn(), 5, false, 0);
  engine_->Frames(150);  // 2.5 s: 4, 3
  c.StopClocker();
  EXPECT_FALSE(c.IsClocking());
  EXPECT_TRUE(c.HasClocker());
  // Time spent stopped does not count on the game clock, however long it lasts.
  engine_->Advance(10.f);
  EXPECT_EQ(calls.values, (std::vector<int>{4, 3}));

  c.RecoverClocker();
  EXPECT_TRUE(c.IsClocking());
  engine_->Frames(29);
  EXPECT_EQ(calls.values.size(), 2u);
  engine_->Frames(1);  // the half second left of the interrupted wait
  EXPECT_EQ(calls.values, (std::vector<int>{4, 3, 2}));
  engine_->Advance(2.1f);
  EXPECT_EQ(calls.values, (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_FALSE(c.IsClocking());
  c.RecoverClocker();  // nothing left to resume
  EXPECT_FALSE(c.IsClocking());
}

TEST_F(TimeTest, GameClockCountdownWaitsWhileTheGameClockIsPaused) {
  Calls game, real;
  Clocker g, r;
  g.StartClocker(game.Fn(), 10, false, 0);
  r.StartRealTimeClocker(real.Fn(), 10, false, 0);
  Time::SetPaused(true);
  // The extra 0.1 s keeps the third real-time tick clear of the boundary, so rounding cannot lose
  // it.
  engine_->Advance(3.1f);
  Time::SetPaused(false);
  EXPECT_TRUE(game.values.empty());
  EXPECT_EQ(real.values, (std::vector<int>{9, 8, 7}));
}

TEST_F(TimeTest, RealTimeCountdownCatchesUpAfterASuspension) {
  Calls calls;
  Clocker c;
  c.StartRealTimeClocker(calls.Fn(), 5, true, 0);
  EXPECT_EQ(calls.values, (std::vector<int>{5}));
  engine_->Frames(59);  // under a second
  EXPECT_EQ(calls.values, (std::vector<int>{5}));
  // Two frames take the total to 61, one past the full second, so the result does not hang on
  // rounding at exactly 60.
  engine_->Frames(2);
  EXPECT_EQ(calls.values, (std::vector<int>{5, 4}));
  engine_->Step(2.5f);  // one long frame: two whole seconds at once, the half dropped
  EXPECT_EQ(calls.values, (std::vector<int>{5, 4, 2}));
  EXPECT_TRUE(c.IsClocking());
  // All the whole seconds are taken off in one call and not clamped: 2 - 30 = -28. A callback must
  // therefore treat any value of zero or below as the end, not wait for an exact 0.
  engine_->Step(30.f);  // the application was suspended
  EXPECT_EQ(calls.values, (std::vector<int>{5, 4, 2, -28}));
  EXPECT_FALSE(c.IsClocking());
}

TEST_F(TimeTest, RealTimeCountdownCountsTheStoppedTimeOnResume) {
  Calls calls;
  Clocker c;
  c.StartRealTimeClocker(calls.Fn(), 10, false, 0);
  engine_->Advance(1.1f);
  EXPECT_EQ(calls.values, (std::vector<int>{9}));
  c.StopClocker();
  engine_->Advance(4.f);
  EXPECT_EQ(calls.values.size(), 1u);
  // The last tick was at 1 s and the countdown resumes at about 5.1 s, so four whole seconds are
  // due at once and 9 becomes 5 in a single call.
  c.RecoverClocker();
  engine_->Frames(1);
  EXPECT_EQ(calls.values, (std::vector<int>{9, 5}));
}

TEST_F(TimeTest, AClockerOnAViewObjectEndsWithItAndRecovers) {
  Calls calls;
  GameObject* view = GameObject::Create("TitleView");
  Clocker c(view);
  c.StartClocker(calls.Fn(), 4, false, 0);
  engine_->Advance(1.05f);
  // The clocker's routine runs on the view, so deactivating it ends the countdown without
  // StopClocker. The remaining count of 3 must survive that for RecoverClocker to go on with 2.
  view->SetActive(false);  // the view closes: its routines end
  EXPECT_FALSE(c.IsClocking());
  engine_->Advance(3.f);
  EXPECT_EQ(calls.values, (std::vector<int>{3}));
  view->SetActive(true);
  c.RecoverClocker();
  engine_->Advance(3.1f);
  EXPECT_EQ(calls.values, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(TimeTest, ACallbackMayRestartItsOwnClocker) {
  Clocker c;
  std::vector<int> values;
  int restarts = 0;
  // The callback names itself to restart, so it is a std::function captured by reference.
  std::function<void(int)> fn = [&](int v) {
    values.push_back(v);
    // Only the first zero restarts, which gives 0 from the first run and 1, 0 from the second. The
    // run that is ending must not clear the state of the one started inside its own callback.
    if (v == 0 && restarts++ == 0) c.StartClocker(fn, 2, false, 0);
  };
  c.StartClocker(fn, 1, false, 0);
  engine_->Advance(4.f);
  EXPECT_EQ(values, (std::vector<int>{0, 1, 0}));
  EXPECT_FALSE(c.IsClocking());
}

// --- the daily scheduler -------------------------------------------------------------

class SchedulerTest : public testing::CommonFixture {
 protected:
  // One call of the recording task: how many midnights it stands for, and whether it was the first
  // run of the installation.
  struct Run {
    int times;
    bool first;
  };
  void SetUp() override {
    CommonFixture::SetUp();
    // With the device clock in charge, SetLocalTime decides what the scheduler takes as now.
    TimeMgr::Instance().isUseNetTime = false;
  }
  // Starts the scheduler with a recording task (id 9) beside the daily reset.
  TimedTaskMgr& Start() {
    TimedTaskMgr* mgr = TimedTaskMgr::Create();
    // The task is added before the first frame, because the catch-up done there must already see
    // it.
    mgr->AddTask({9, 0, 0, 0, [this](int times, bool first) { runs.push_back({times, first}); }});
    engine_->Frames(1);  // Start: catch-up, then the loop
    return *mgr;
  }
  int64_t LastRun(int id) { return PlayerPrefsMgr::Instance().GetLastExecuteTimestamp(id); }
  static int64_t Stamp(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return TimeUtil::ToTimeStamp(DateTime::Of(y, mo, d, h, mi, s));
  }
  std::vector<Run> runs;
};

TEST_F(SchedulerTest, FirstRunResetsOnceAndRecordsTodaysMidnight) {
  SetLocalTime({2024, 3, 10, 14, 30, 0});
  Start();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].times, 1);
  EXPECT_TRUE(runs[0].first);
  // The stamp is the day's midnight, not 14:30, so later catch-ups can count in calendar days.
  EXPECT_EQ(LastRun(9), Stamp(2024, 3, 10));
  EXPECT_EQ(LastRun(0), Stamp(2024, 3, 10));
  // The daily reset did its work.
  auto& p = PlayerPrefsMgr::Instance();
  EXPECT_EQ(p.GetWatchAdsToolTimes(ToolType::Match), 10);
  EXPECT_EQ(p.DoubleLivesTimes(), 10);
  // LastTaskDay is the day of the month, here the 10th; the tens above it are allowances.
  EXPECT_EQ(p.LastTaskDay(), 10);
}

TEST_F(SchedulerTest, CatchUpCountsTheMidnightsThatPassed) {
  struct Case {
    const char* what;
    device::DateTime left, resumed;
    std::vector<Run> expected;
    int64_t lastRun;
  };
  // Midnights count, not spans of 24 hours: from 23:00 on the 10th to 08:00 on the 13th is only 2
  // days and 9 hours, yet gives 3. Landing exactly on midnight counts that midnight, and a resume
  // on the same day runs nothing and leaves the stamp alone.
  const Case cases[] = {
      {"23:00 to 08:00 the next day", {2024, 3, 10, 23, 0, 0}, {2024, 3, 11, 8, 0, 0}, {{1, false}}, Stamp(2024, 3, 11)},
      {"three midnights", {2024, 3, 10, 23, 0, 0}, {2024, 3, 13, 8, 0, 0}, {{3, false}}, Stamp(2024, 3, 13)},
      {"same day", {2024, 3, 10, 15, 0, 0}, {2024, 3, 10, 23, 59, 59}, {}, Stamp(2024, 3, 10)},
      {"exactly at midnight", {2024, 3, 10, 23, 0, 0}, {2024, 3, 11, 0, 0, 0}, {{1, false}}, Stamp(2024, 3, 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored stamps and singletons are both cleared so that each case begins as a fresh
    // installation; the device clock has to be chosen again after that.
    store_->DeleteAll();
    SingletonRegistry::ResetAll();
    TimeMgr::Instance().isUseNetTime = false;
    SetLocalTime({2024, 3, 10, 9, 0, 0});  // first run of the day
    // The first run of a fresh installation records today's midnight.
    TimedTaskMgr* mgr = TimedTaskMgr::Instance();
    // A manager that is still there already carries the recording task, so it only repeats the
    // catch-up; going through Start() could register the task twice.
    if (mgr) mgr->OfflineRestore();
    else mgr = &Start();
    ASSERT_EQ(LastRun(9), Stamp(2024, 3, 10));
    // The first run was only preparation, so its record is dropped and just the calls caused by
    // the resume are compared.
    runs.clear();
    SetLocalTime(c.left);
    mgr->OnApplicationPause(true);
    SetLocalTime(c.resumed);
    mgr->OnApplicationPause(false);
    ASSERT_EQ(runs.size(), c.expected.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].times, c.expected[i].times);
      EXPECT_EQ(runs[i].first, c.expected[i].first);
    }
    EXPECT_EQ(LastRun(9), c.lastRun);
  }
  EXPECT_EQ(Count("OnApplicationPause:True"), 4);
  EXPECT_EQ(Count("OnApplicationPause:False"), 4);
}

TEST_F(SchedulerTest, RunningAcrossMidnightResetsOnceAtZeroHour) {
  TimeMgr::Instance().isUseNetTime = true;
  // Network time is anchored ten seconds before midnight, so stepping the engine carries the clock
  // over it without touching the device time.
  TimeMgr::Instance().SyncTime(DateTime::Of(2024, 3, 10, 23, 59, 50));
  TimedTaskMgr& mgr = Start();
  ASSERT_EQ(runs.size(), 1u);  // the first run of this installation
  runs.clear();
  engine_->Advance(9.f);
  EXPECT_TRUE(runs.empty());
  engine_->Advance(2.f);  // 00:00:00 passes
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].times, 1);
  EXPECT_FALSE(runs[0].first);
  EXPECT_EQ(LastRun(9), Stamp(2024, 3, 11));
  engine_->Advance(3.f);
  mgr.OnApplicationPause(true);
  // Midnight of the 11th is already recorded, so a pause and resume afterwards must not run the
  // task a second time.
  mgr.OnApplicationPause(false);
  EXPECT_EQ(runs.size(), 1u);
  // Online time counted every second of play.
  EXPECT_GE(PlayerPrefsMgr::Instance().OnlineTotalSeconds(), 13);
}

TEST_F(SchedulerTest, OnlineMinutesAreReportedOncePerMinute) {
  int reports = 0;
  testing::Faked<testing::FakeAnalytics>().upload = [&](const std::string& code, const std::string&,
                                                        const std::string&, const std::string&, const std::string&) {
    if (code == events::kOnlineTime) ++reports;
  };
  SetLocalTime({2024, 3, 10, 12, 0, 0});
  // Starting from 58 s, the first second gives 59 and no report, and the second completes a
  // minute. The five seconds after that stay within the next minute.
  PlayerPrefsMgr::Instance().SetOnlineTotalSeconds(58);
  Start();
  engine_->Advance(1.05f);
  EXPECT_EQ(reports, 0);
  engine_->Advance(1.f);  // 60 s in total
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(PlayerPrefsMgr::Instance().UploadOnlineMinutes(), 1);
  engine_->Advance(5.f);
  EXPECT_EQ(reports, 1);
}

TEST_F(SchedulerTest, TheDailyResetAdvancesTheCheckInCycleOnlyAfterAClaim) {
  int autoOpens = 0, goldResets = 0;
  testing::FakeMetaGame& meta = testing::Faked<testing::FakeMetaGame>();
  meta.dailyRewardAutoOpen = [&] { ++autoOpens; };
  meta.resetGoldTask = [&] { ++goldResets; };
  testing::FakeTuning& tuning = testing::Faked<testing::FakeTuning>();
  // The three tuning values differ, so each allowance checked at the end can be traced to its own
  // source.
  tuning.watchAdsPropTimesInDay = [] { return 6; };
  tuning.noAdsPropTimesInDay = [] { return 2; };
  tuning.liveTimes = [] { return 4; };
  SetLocalTime({2024, 3, 14, 0, 0, 0});
  auto& p = PlayerPrefsMgr::Instance();

  struct Case {
    bool claimed;
    int day, logins;
    int dayAfter, opens;
  };
  // The automatic dialog needs both a claim and more than one login; the third and fourth rows
  // each take away one of these.
  const Case cases[] = {
      {true, 7, 3, 1, 1},   // the seventh day wraps to the first
      {true, 3, 3, 4, 1},
      {true, 3, 1, 4, 0},   // first login of the installation: no automatic dialog
      {false, 3, 3, 3, 0},  // a day without a claim does not advance
  };
  for (const auto& c : cases) {
    autoOpens = 0;
    p.SetIsTodayCheckIn(c.claimed);
    p.SetCheckInDay(c.day);
    p.SetLoginInTimes(c.logins);
    // The reset is called directly, as for one missed midnight that is not the first run, so no
    // scheduler has to exist.
    TimedTaskMgr::ZeroTask(1, false);
    EXPECT_EQ(p.CheckInDay(), c.dayAfter);
    EXPECT_FALSE(p.IsTodayCheckIn());
    EXPECT_EQ(autoOpens, c.opens);
  }
  // Unlike autoOpens, this counter is not cleared between cases, so 4 means one gold reset per
  // case, claimed or not.
  EXPECT_EQ(goldResets, 4);
  EXPECT_EQ(p.GetWatchAdsToolTimes(ToolType::Undo), 6);
  EXPECT_EQ(p.GetWatchAdsToolTimes(ToolType::Reset), 6);
  EXPECT_EQ(p.PropNoAdsTimes(), 2);
  EXPECT_EQ(p.DoubleLivesTimes(), 4);
  EXPECT_EQ(p.LastTaskDay(), 14);
}

}  // namespace
}  // namespace tt
