#pragma once
// Lives over time: the refill countdown (one life per interval while below the maximum,
// also for the time the application was away) and the infinite-life countdown (30
// minutes per grant, spending is free meanwhile). Both countdowns run on the framework's
// scheduler, so they outlive every screen; they announce LifeCountdown on the game model
// at each tick and the life count's setter announces LifeCount.
//
// The application shell calls OnApplicationPause when the game goes to the background or
// quits and OnApplicationResume when it comes back; the title screen calls
// OnApplicationResume when it is created (the offline credit at start).
#include <cstdint>

#include "game/meta/LifeClock.h"

namespace tt {

class LifeCounter {
 public:
  // Seconds to the next life (never below 0; may exceed Interval after the clock went back).
  static int RemainSecond();
  // Seconds per life, the A/B value read when the counter is first used.
  static int Interval();
  static bool IsReachedMax();
  // Starts the countdown below the maximum (a running one goes on), resets it at the maximum.
  static void StartLifeCounter();
  // Credits the lives earned since the stored quit time and restarts the countdown.
  static void AddOfflineLife();
  // Whether a countdown is running.
  static bool IsCounting();

  // Stores the quit time; nothing else has to be saved.
  static void OnApplicationPause();
  // AddOfflineLife, then InfiniteLife::InfiniteAddOfflineTime.
  static void OnApplicationResume();

  // Seconds from the stored quit time to now; negative when the clock went back.
  static int64_t SecondsSinceQuit();
  // Until the network time is known the offline credit waits (then runs as a resume).
  static void DeferUntilTimeKnown();

 private:
  static void Tick(int second);
};

class InfiniteLife {
 public:
  static constexpr int kInterval = 1800;
  static int Interval() { return kInterval; }
  // Seconds of infinite life left; Interval while no period runs.
  static int InfiniteSecond();
  static bool IsRunning();
  // Grants one period: fills the lives and makes spending free (another 30 minutes on
  // top of what is left if one runs).
  static void StartInfiniteLife();
  // Starts the countdown from InfiniteSecond unless one runs.
  static void StartTimeCounting();
  // Takes the time away off a running period. Time that went backwards gives nothing.
  static void InfiniteAddOfflineTime();
  static bool IsCounting();

 private:
  static void Tick(int second);
};

// The title screen's view of the two counters.
class CounterLifeClock : public ILifeClock {
 public:
  bool IsReachedMax() override { return LifeCounter::IsReachedMax(); }
  int RemainSecond() override { return LifeCounter::RemainSecond(); }
  int InfiniteSecond() override { return InfiniteLife::InfiniteSecond(); }
  void AddOfflineLife() override { LifeCounter::AddOfflineLife(); }
  void InfiniteAddOfflineTime() override { InfiniteLife::InfiniteAddOfflineTime(); }
};

}  // namespace tt
