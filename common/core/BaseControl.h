#pragma once
// Controllers: lazily created singletons whose Init runs once at creation, with helpers
// that run on the framework scheduler (they outlive any view).
#include <functional>

#include "common/core/Scheduler.h"
#include "common/core/Singleton.h"

namespace tt {

template <class T>
class BaseControl : public Singleton<T> {
 public:
  RoutineHandle WaitForFrame(std::function<void()> fn) { return FrameworkScheduler::WaitForFrame(std::move(fn)); }
  RoutineHandle WaitForSeconds(float seconds, std::function<void()> fn) {
    return FrameworkScheduler::WaitForSeconds(seconds, std::move(fn));
  }
  RoutineHandle StartRoutine(Routine r) { return FrameworkScheduler::Start(std::move(r)); }
  void StopRoutine(RoutineHandle h) { FrameworkScheduler::Stop(h); }

 protected:
  BaseControl() = default;
};

}  // namespace tt
