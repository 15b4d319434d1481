#include "common/time/Clocker.h"

#include <cmath>

#include "common/core/Scheduler.h"
#include "engine/time/Time.h"

namespace tt {

Clocker::Clocker(GameObject* behaviour) : m_behaviour(behaviour), hasBehaviour_(behaviour != nullptr) {}

Clocker::~Clocker() {
  ++serial_;
  StopRoutine(m_clocker);
}

void Clocker::StartClocker(OnClock onClock, int second, bool invokeStart, float delay) {
  Begin(std::move(onClock), second, invokeStart, delay, false);
}

void Clocker::StartRealTimeClocker(OnClock onClock, int second, bool invokeStart, float) {
  Begin(std::move(onClock), second, invokeStart, 0, true);
}

void Clocker::Begin(OnClock onClock, int second, bool invokeStart, float delay, bool realTime) {
  ++serial_;
  StopRoutine(m_clocker);
  m_clocker = {};
  onClock_ = std::move(onClock);
  second_ = second;
  invokeStart_ = invokeStart;
  realTime_ = realTime;
  m_clocking = true;
  retained_ = true;
  if (realTime) {
    started_ = true;
    lastReal_ = Time::realtimeSinceStartup();
    const unsigned serial = serial_;
    if (invokeStart_ && onClock_) onClock_(second_);
    if (serial != serial_) return;  // the callback started or stopped a countdown
    if (second_ <= 0) {
      Finish();
      return;
    }
  } else {
    started_ = false;
    pending_ = delay > 0 ? delay : 0;
  }
  Launch();
}

void Clocker::Launch() {
  launched_ = false;
  const unsigned serial = serial_;
  Routine r = realTime_ ? RealClock(serial) : GameClock(serial);
  // The routine runs at once up to its first wait; a callback in that stretch may have
  // finished this countdown or started another one, whose handle must not be replaced.
  RoutineHandle h;
  if (hasBehaviour_) {
    GameObject* owner = m_behaviour.Get();
    if (owner) h = StartRoutine(owner, std::move(r));
  } else {
    h = FrameworkScheduler::Start(std::move(r));
  }
  if (serial != serial_ || !m_clocking) return;
  m_clocker = h;
  launched_ = true;
}

void Clocker::Finish() {
  m_clocking = false;
  launched_ = false;
  retained_ = false;
  m_clocker = {};
}

void Clocker::StopClocker() {
  if (!m_clocking) return;
  if (!realTime_ && pending_ > 0) {
    double waited = Time::time() - armedAt_;
    pending_ = static_cast<float>(std::max(0.0, pending_ - waited));
  }
  ++serial_;
  StopRoutine(m_clocker);
  m_clocker = {};
  m_clocking = false;
  launched_ = false;
}

bool Clocker::IsClocking() const {
  // A routine ended by its owner's deactivation is not clocking any more.
  return m_clocking && (!launched_ || m_clocker.running());
}

void Clocker::RecoverClocker() {
  if (!retained_ || IsClocking()) return;
  m_clocking = true;
  Launch();
}

Routine Clocker::GameClock(unsigned serial) {
  // Members carry the state, so a stopped countdown can be picked up by a new routine.
  while (serial == serial_) {
    if (pending_ > 0) {
      armedAt_ = Time::time();
      co_await Wait(pending_);
      if (serial != serial_) co_return;
    }
    pending_ = 0;
    if (!started_) {
      started_ = true;
      pending_ = 1;  // armed before the call, so a stop inside it keeps a whole second
      armedAt_ = Time::time();
      if (invokeStart_ && onClock_) onClock_(second_);
      if (serial != serial_) co_return;  // the callback restarted or stopped us
      if (second_ <= 0) {
        Finish();
        co_return;
      }
      continue;
    }
    --second_;
    if (second_ <= 0) {
      Finish();
      OnClock cb = onClock_;  // the call may start a new countdown on this clocker
      if (cb) cb(second_);
      co_return;
    }
    pending_ = 1;
    armedAt_ = Time::time();
    if (onClock_) onClock_(second_);
  }
}

Routine Clocker::RealClock(unsigned serial) {
  while (serial == serial_) {
    co_await NextFrame();
    if (serial != serial_) co_return;
    double now = Time::realtimeSinceStartup();
    double elapsed = now - lastReal_;
    if (elapsed <= 1.0) continue;
    second_ -= static_cast<int>(std::floor(elapsed));
    lastReal_ = now;  // the fraction is dropped
    if (onClock_) onClock_(second_);
    if (serial != serial_) co_return;
    if (second_ <= 0) {
      Finish();
      co_return;
    }
  }
}

}  // namespace tt
