#pragma once
// Seams through which framework code reaches features built above it (the A/B tuning
// values, analytics events, the daily reward dialog, the title screen's gold task). The
// game fills them at start-up; until then each gives the documented fallback or does
// nothing. Reset with the other singletons, so a test sees only the hooks it installs.
#include <cstdint>
#include <functional>

#include "common/core/Singleton.h"

namespace tt {

class GameHooks : public Singleton<GameHooks> {
 public:
  static GameHooks& Get() { return Instance(); }

  // Tuning values (GlobalABTest / GlobalCfg).
  std::function<int()> liveInit;                // lives of a fresh installation; fallback 15
  std::function<int()> liveTimes;               // double-lives offers per day; fallback 10
  std::function<int()> watchAdsPropTimesInDay;  // video tool grants per tool per day; fallback 10
  std::function<int()> noAdsPropTimesInDay;     // tool grants without a video per day; fallback 0

  // Analytics events sent by the framework's own state.
  std::function<void(int total)> reportDailyReward;  // "AllCheckInTime" was written
  std::function<void(int value)> reportGoldTileGet;  // "goldHaveGotValue" was written
  std::function<void()> reportOnlineTime;            // a new whole minute of play

  // The daily reset's reach into the meta game.
  std::function<void()> dailyRewardAutoOpen;  // DailyRewardDialog.AutoOpen
  std::function<void()> resetGoldTask;        // TitleView.ResetGoldTask

  int LiveInit() const { return liveInit ? liveInit() : 15; }
  int LiveTimes() const { return liveTimes ? liveTimes() : 10; }
  int WatchAdsPropTimesInDay() const { return watchAdsPropTimesInDay ? watchAdsPropTimesInDay() : 10; }
  int NoAdsPropTimesInDay() const { return noAdsPropTimesInDay ? noAdsPropTimesInDay() : 0; }
  void ReportDailyReward(int total) const {
    if (reportDailyReward) reportDailyReward(total);
  }
  void ReportGoldTileGet(int value) const {
    if (reportGoldTileGet) reportGoldTileGet(value);
  }
  void ReportOnlineTime() const {
    if (reportOnlineTime) reportOnlineTime();
  }
  void DailyRewardAutoOpen() const {
    if (dailyRewardAutoOpen) dailyRewardAutoOpen();
  }
  void ResetGoldTask() const {
    if (resetGoldTask) resetGoldTask();
  }
};

}  // namespace tt
