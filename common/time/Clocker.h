#pragma once
// A whole-second countdown for the user interface, on the game clock or on the real-time
// clock. It runs on a scheduler: the framework's (default; it survives hidden views) or
// an object of the owner's (it then ends when that object is deactivated, and
// RecoverClocker picks it up again where it was).
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace tt {

class Clocker {
 public:
  using OnClock = std::function<void(int second)>;

  explicit Clocker(GameObject* behaviour = nullptr);
  ~Clocker();
  Clocker(const Clocker&) = delete;
  Clocker& operator=(const Clocker&) = delete;

  // Counts `second` down by one every second of game time, calling onClock with each new
  // value (and, with invokeStart, once with the start value after `delay` seconds). The
  // countdown has ended, and IsClocking is false, by the call with 0 (or less).
  void StartClocker(OnClock onClock, int second, bool invokeStart = false, float delay = 0);
  // The same on the real-time clock (delay ignored): checked every frame, and after a
  // gap of more than a second every whole second elapsed is taken off at once, so the
  // value may go below 0 after a long suspension. The last call is made while clocking.
  void StartRealTimeClocker(OnClock onClock, int second, bool invokeStart = false, float delay = 0);
  // Stops a running countdown, keeping where it was.
  void StopClocker();
  // Resumes a stopped countdown from the value it had (the game clock's wait goes on
  // with what was left of it; the real-time clock counts the stopped time as elapsed).
  void RecoverClocker();

  bool IsClocking() const;
  // Whether a countdown is kept (running or stopped, not finished).
  bool HasClocker() const { return retained_; }
  int Remaining() const { return second_; }

 private:
  void Begin(OnClock onClock, int second, bool invokeStart, float delay, bool realTime);
  void Launch();
  void Finish();
  Routine GameClock(unsigned serial);
  Routine RealClock(unsigned serial);

  Ref<GameObject> m_behaviour;
  bool hasBehaviour_ = false;
  RoutineHandle m_clocker;
  bool m_clocking = false;
  bool retained_ = false;
  bool launched_ = false;  // a routine was started for the current run

  OnClock onClock_;
  int second_ = 0;
  bool realTime_ = false;
  bool started_ = false;  // the delay and the start call are behind us
  bool invokeStart_ = false;
  float pending_ = 0;     // what is left of the game clock's current wait
  double armedAt_ = 0;    // game time when that wait was armed
  double lastReal_ = 0;   // real time of the last real-clock tick
  unsigned serial_ = 0;   // tells a routine that it has been replaced
};

}  // namespace tt
