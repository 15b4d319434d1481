/*
 * Moves a single tween through its life: delay, start, loops, completion and death. The
 * time-driven calls (Advance, Complete, Goto, Kill with complete) all go through RenderAt, which
 * starts the tween when due, works out the play position, has ApplyPosition turn it into a value,
 * and then fires the callbacks. A callback may kill the tween, so killed_ is tested again after
 * each step that can run outside code. Kill after completion is decided outside RenderAt, once
 * OnComplete has returned. The sequence-building calls here only log an error; TweenSequence
 * overrides them.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace tt {

uint64_t Tween::changes_ = 0;

// While fn runs the slot is empty, so a nested Fire of the same slot does nothing. Afterwards fn
// goes back unless the callback installed another, which lets onUpdate_ fire on every update.
void Tween::Fire(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> fn;
  fn.swap(slot);
  fn();
  if (!slot) slot.swap(fn);
}

Tween::Tween() = default;
Tween::Tween(double duration) : duration_(duration > 0 ? duration : 0) {}
Tween::~Tween() = default;

Tween& Tween::SetEase(Ease e) {
  ease_ = e;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

// Ignored after the start, because RenderAt reads the flag once, while starting, to turn the speed
// into a duration.
Tween& Tween::SetSpeedBased(bool on) {
  if (!started_) speedBased_ = on;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  unscaled_ = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  target_ = target ? target->Id() : ObjectId{};
  // Kept apart from target_ so that targetGone can tell a tween that never had a target from one
  // whose target was destroyed.
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::SetId(int id) {
  id_ = id;
  return *this;
}

Tween& Tween::SetAutoKill(bool on) {
  autoKill_ = on;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  onKill_ = std::move(fn);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}

double Tween::FullDuration() const {
  // Tested before the endless case, so an endless tween of zero length has length 0 and can end.
  if (duration_ <= 0) return 0;
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return duration_ * loops_;
}

float Tween::Duration(bool includeLoops) const {
  return static_cast<float>(includeLoops ? FullDuration() : duration_);
}

float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops || duration_ <= 0) return static_cast<float>(pos_);
  if (completed_) return static_cast<float>(duration_);
  // With loops of 0.5 s and pos_ at 1.2, two whole loops are taken off and 0.2 is left. A
  // completed tween returned earlier, since this would give 0 at a loop boundary.
  return static_cast<float>(pos_ - std::floor(pos_ / duration_) * duration_);
}

void Tween::MarkKilled() {
  if (killed_) return;
  killed_ = true;
  ++changes_;
}

void Tween::Advance(float dt) {
  RenderAt(t_ + dt, false);
  KillAfterCompleteIfAuto();
}

void Tween::KillAfterCompleteIfAuto() {
  // Runs after RenderAt, so an OnComplete that calls Restart has already cleared completed_ and
  // the tween lives on.
  if (completed_ && autoKill_ && !killed_ && !nested_) Kill(false);
}

void Tween::RenderAt(double T, bool forceEnd) {
  if (killed_) return;
  // Written as a negated test so that NaN becomes 0 too.
  if (!(T >= 0)) T = 0;
  if (!started_) {
    if (!forceEnd && T < delay_ - kEps) {
      t_ = T;
      return;
    }
    // Set before Startup and onStart_, so a nested RenderAt cannot start the tween twice. Restart
    // leaves it set, which keeps the start value.
    started_ = true;
    BeforeStartup();
    Startup();
    if (speedBased_) {
      speedBased_ = false;
      if (!nested_) {
        double speed = duration_;
        // Distance needs the start value, so this follows Startup. A speed of 200 over a distance
        // of 100 gives 0.5 s.
        duration_ = speed > 0 ? Distance() / speed : 0;
      }
    }
    Fire(onStart_);
    if (killed_) return;
  }
  const double full = FullDuration();
  double pos = T - delay_;
  // A restarted tween skips the delay test above, so during its delay it is held at position 0.
  if (pos < 0) pos = 0;
  bool ending = false;
  if (forceEnd) {
    ending = true;
    if (loops_ >= 0 || duration_ <= 0) pos = full;
    else pos = (std::floor(pos_ / duration_) + 1) * duration_;  // end of the current loop
  } else if (pos >= full - kEps) {
    pos = full;
    ending = true;
  }
  t_ = ending ? delay_ + pos : T;
  const double old = pos_;
  pos_ = pos;
  ApplyPosition(old, pos, ending);
  if (killed_) return;
  Fire(onUpdate_);
  if (killed_) return;
  if (ending) {
    if (!completed_) {
      // Set before the callback, so Complete called from inside OnComplete returns at once.
      completed_ = true;
      Fire(onComplete_);
    }
  } else {
    completed_ = false;
  }
}

void Tween::LoopPoint(double pos, bool ending, int64_t& loop, double& local) const {
  if (duration_ <= 0) {
    loop = loops_ > 0 ? loops_ - 1 : 0;
    local = 0;
    return;
  }
  // The end lies on a loop boundary, where floor would name the next loop. Three loops of 0.5 s
  // end at 1.5 as loop 2 with local 0.5, not as loop 3 with local 0.
  if (ending) {
    loop = loops_ >= 0 ? loops_ - 1 : std::max<int64_t>(0, std::llround(pos / duration_) - 1);
    local = duration_;
    return;
  }
  loop = static_cast<int64_t>(std::floor(pos / duration_));
  local = std::clamp(pos - static_cast<double>(loop) * duration_, 0.0, duration_);
}

void Tween::ApplyPosition(double, double newPos, bool ending) {
  // One division per update: loop and progress both come from the quotient.
  int64_t loop = 0;
  double t = 1;
  if (duration_ <= 0 || ending) {
    double local;
    LoopPoint(newPos, ending, loop, local);
  } else {
    double q = newPos / duration_;
    if (loops_ == 1) {
      t = std::min(q, 1.0);
    } else {
      loop = static_cast<int64_t>(std::floor(q));
      t = std::clamp(q - static_cast<double>(loop), 0.0, 1.0);
    }
  }
  // Flipped before easing, so odd loops retrace the same curve. A Yoyo tween with two loops ends
  // on loop 1, with t going from 1 to 0: back at its start value.
  if (loopType_ == LoopType::Yoyo && (loop & 1)) t = 1 - t;
  ApplyValue(Evaluate(ease_, static_cast<float>(t)), loopType_ == LoopType::Incremental ? loop : 0);
}

void Tween::Rewind() {
  if (pos_ > 0) ApplyPosition(pos_, 0, false);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();  // a callback may drop the last owner
  if (complete && !completed_) RenderAt(t_, true);
  // OnComplete may have killed the tween already; without this test OnKill would run twice.
  if (killed_) return;
  MarkKilled();
  Fire(onKill_);
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  TweenPtr keep = weak_from_this().lock();
  RenderAt(t_, true);
  KillAfterCompleteIfAuto();
}

void Tween::Restart() {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();
  if (started_) {
    // Must come before pos_ is cleared, since Rewind does nothing when pos_ is 0.
    Rewind();
  }
  if (killed_) return;
  t_ = 0;
  pos_ = 0;
  completed_ = false;
  playing_ = true;
}

void Tween::Goto(float t, bool play) {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();
  // Adding the delay puts T past it, so a tween still waiting starts at once.
  RenderAt(delay_ + std::max(0.0, static_cast<double>(t)), false);
  if (killed_) return;
  playing_ = play;
  KillAfterCompleteIfAuto();
}

void Tween::Pause() { playing_ = false; }

void Tween::Play() {
  if (!killed_) playing_ = true;
}

Tween& Tween::NotASequence(const char* op) {
  log::Error(std::string("Tween::") + op + ": not a sequence");
  return *this;
}

Tween& Tween::Append(const TweenPtr&) { return NotASequence("Append"); }
Tween& Tween::Prepend(const TweenPtr&) { return NotASequence("Prepend"); }
Tween& Tween::Join(const TweenPtr&) { return NotASequence("Join"); }
Tween& Tween::Insert(float, const TweenPtr&) { return NotASequence("Insert"); }
Tween& Tween::AppendInterval(float) { return NotASequence("AppendInterval"); }
Tween& Tween::PrependInterval(float) { return NotASequence("PrependInterval"); }
Tween& Tween::AppendCallback(std::function<void()>) { return NotASequence("AppendCallback"); }
Tween& Tween::InsertCallback(float, std::function<void()>) { return NotASequence("InsertCallback"); }

// The reference overloads find the owning pointer and pass it to the virtual versions, so a
// sequence needs to override only those.
Tween& Tween::Append(Tween& t) { return Append(t.weak_from_this().lock()); }
Tween& Tween::Prepend(Tween& t) { return Prepend(t.weak_from_this().lock()); }
Tween& Tween::Join(Tween& t) { return Join(t.weak_from_this().lock()); }
Tween& Tween::Insert(float atTime, Tween& t) { return Insert(atTime, t.weak_from_this().lock()); }

}  // namespace tt
