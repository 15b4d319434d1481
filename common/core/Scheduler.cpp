/*
 * Wraps delayed callbacks in small coroutines and starts them on the engine's scheduler.
 */
#include "common/core/Scheduler.h"

namespace tt::FrameworkScheduler {
namespace {

// fn is taken by value so that the coroutine owns it; a reference could dangle by the time the
// routine resumes.
Routine CallAtEndOfFrame(std::function<void()> fn) {
  co_await EndOfFrame();
  if (fn) fn();
}

Routine CallAfter(float seconds, std::function<void()> fn) {
  co_await Wait(seconds);
  // Calling an empty std::function would throw, hence the check.
  if (fn) fn();
}

}  // namespace

RoutineHandle Start(Routine r, GameObject* lifetime) { return StartRoutineOnScheduler(std::move(r), lifetime); }

RoutineHandle WaitForFrame(std::function<void()> fn, GameObject* lifetime) {
  return Start(CallAtEndOfFrame(std::move(fn)), lifetime);
}

RoutineHandle WaitForSeconds(float seconds, std::function<void()> fn, GameObject* lifetime) {
  return Start(CallAfter(seconds, std::move(fn)), lifetime);
}

void Stop(RoutineHandle h) { StopRoutine(h); }

}  // namespace tt::FrameworkScheduler
