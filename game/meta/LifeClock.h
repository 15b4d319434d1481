#pragma once
// The lives' clocks as the title screen shows them: the refill countdown, the infinite
// lives' time left, and the offline credit on start and resume. The lives' own counters
// provide it; the null object knows only the stored count (no countdown, nothing
// credited).
#include "common/core/Provider.h"

namespace tt {

class NullLifeClock;

class ILifeClock {
 public:
  using Null = NullLifeClock;
  virtual ~ILifeClock() = default;
  // LifeCounter.IsReachedMax: the count is at the refill limit.
  virtual bool IsReachedMax() = 0;
  // LifeCounter.RemainSecond: seconds until the next life; below 0 while unknown.
  virtual int RemainSecond() = 0;
  // InfiniteLife.InfiniteSecond: seconds of infinite lives left.
  virtual int InfiniteSecond() = 0;
  // LifeCounter.AddOfflineLife / InfiniteLife.InfiniteAddOfflineTime.
  virtual void AddOfflineLife() = 0;
  virtual void InfiniteAddOfflineTime() = 0;
};

class NullLifeClock : public ILifeClock {
 public:
  bool IsReachedMax() override;
  int RemainSecond() override { return -1; }
  int InfiniteSecond() override { return 0; }
  void AddOfflineLife() override {}
  void InfiniteAddOfflineTime() override {}
};

}  // namespace tt
