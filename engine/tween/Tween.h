#pragma once
// Tweens and sequences, advanced once per frame in the Tweens phase. The code: Ease.cpp
// (curves), Tween.cpp (the core), Sequence.cpp, ValueTweens.cpp (value tweens and the
// factories) and TweenManager.cpp.
//
//   tweens::AnchorPos(rt, {0, 120}, 0.3f)->SetEase(Ease::OutBack).OnComplete([] { ... });
//   auto seq = tweens::Sequence();
//   seq->Append(tweens::Scale(rt, 0.9f, 0.1f)).AppendInterval(0.1f).AppendCallback([] { ... });
//
// Time rules:
// - A tween captures its start value when it starts: in its first update after its delay
//   (inside a sequence: when the sequence reaches it). So a tween appended after another
//   on the same property starts where the first one left it.
// - A tween created before the Tweens phase of a frame advances in that phase by the
//   frame's delta; one created during the phase (by a callback) first advances next frame.
// - A tween completes in the first update in which its elapsed time reaches its duration
//   (less 1e-5 s, to absorb float rounding); the end value is then set exactly.
// - Leftover time carries on: past a delay into the tween, past one loop into the next,
//   and past one step of a sequence into the next (a sequence is driven by one playhead,
//   so its steps never drift).
// - A tween linked to a target (SetTarget, or the factories) dies silently, with no
//   callbacks at all, once the target is destroyed.
// - Completed tweens are killed (OnKill runs) unless SetAutoKill(false).
// - The default ease is OutQuad; sequences and punches default to Linear.
// - Inside a sequence a tween follows its sequence: its own Pause/Play/SetUpdate/
//   SetSpeedBased do not apply, and endless loops count as one.
// - Sequence callbacks fire when the playhead passes them moving forward (playing, a
//   forward Goto, Complete); moving backwards re-arms them.
// Callbacks may create, kill, complete or restart any tween, including their own.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace tt {

class RectTransform;

enum class LoopType {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // every loop continues from the previous end (sequences: as Restart)
};

class Tween;
class TweenSequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<TweenSequence>;

// A tween or a sequence (TweenSequence). Factories in tt::tweens create them running.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  // loops: how many times it plays; -1 (or any negative) plays forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The duration argument becomes a speed in units per second; the duration is
  // distance / speed, worked out when the tween starts.
  Tween& SetSpeedBased(bool on = true);
  // Runs on the real clock: time scale and pause do not affect it.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetTarget(Object* target);
  Tween& SetId(int id);
  Tween& SetAutoKill(bool on);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);
  Tween& OnStart(std::function<void()> fn);

  // Sequence building (only on tweens made by tweens::Sequence(); logged otherwise).
  // A tween added to a sequence leaves the manager; the sequence plays it.
  virtual Tween& Append(const TweenPtr& t);
  Tween& Append(Tween& t);
  virtual Tween& Prepend(const TweenPtr& t);
  Tween& Prepend(Tween& t);
  // At the start time of the last tween, callback or interval added.
  virtual Tween& Join(const TweenPtr& t);
  Tween& Join(Tween& t);
  virtual Tween& Insert(float atTime, const TweenPtr& t);
  Tween& Insert(float atTime, Tween& t);
  virtual Tween& AppendInterval(float seconds);
  virtual Tween& PrependInterval(float seconds);
  virtual Tween& AppendCallback(std::function<void()> fn);
  virtual Tween& InsertCallback(float atTime, std::function<void()> fn);

  void Pause();
  void Play();
  // Stops the tween for good. With complete, it first jumps to the end and calls OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end (an endless tween: the end of its current loop) and calls OnComplete.
  void Complete();
  // Back to the start (start values are kept) including the delay, and plays.
  void Restart();
  // Jumps to time t (delay excluded, loops included); reaching the end completes it.
  void Goto(float t, bool play = false);

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !completed_; }
  bool IsComplete() const { return completed_; }
  bool IsSequence() const { return AsSequence() != nullptr; }
  virtual TweenSequence* AsSequence() { return nullptr; }
  virtual const TweenSequence* AsSequence() const { return nullptr; }
  // One loop times the loops (infinity for endless loops). A speed-based tween knows its
  // duration once it has started.
  float Duration(bool includeLoops = true) const;
  // Time played since the start, delay excluded; without loops: within the current loop.
  float Elapsed(bool includeLoops = true) const;
  Object* target() const { return Object::Lookup(target_); }
  int id() const { return id_; }

 protected:
  Tween();
  explicit Tween(double duration);

  // Captures start values (the tween is starting).
  virtual void Startup() {}
  // Distance covered, for speed-based tweens (after Startup).
  virtual float Distance() const { return 0; }
  // Sets the value at eased progress e of loop `loop` (for incremental loops).
  virtual void ApplyValue(float /*e*/, int64_t /*loop*/) {}
  // Moves the play position from oldPos to newPos (after the delay, loops included).
  virtual void ApplyPosition(double oldPos, double newPos, bool ending);
  // Back to the start position, for Restart of a started tween.
  virtual void Rewind();
  // Just before Startup, the first time the tween plays.
  virtual void BeforeStartup() {}

  // Calls a callback held in slot. Swapped out while it runs, so the callback may
  // replace itself; a replacement it installs wins.
  static void Fire(std::function<void()>& slot);
  // Bumped whenever a tween is killed or nested, so the manager compacts only when needed.
  static uint64_t changes_;

  Ease ease_ = Ease::OutQuad;

 private:
  friend class TweenManager;
  friend class TweenSequence;

  static constexpr double kEps = 1e-5;

  double FullDuration() const;
  double Span() const { return delay_ + FullDuration(); }
  bool targetGone() const { return hasTarget_ && !Object::Lookup(target_); }
  // Advances by dt (top-level tweens, from the manager).
  void Advance(float dt);
  // Moves to time T (delay included). forceEnd jumps to the end.
  void RenderAt(double T, bool forceEnd);
  void LoopPoint(double pos, bool ending, int64_t& loop, double& local) const;
  void KillAfterCompleteIfAuto();
  void MarkKilled();
  // Logs that a sequence operation was asked of a tween that is not one.
  Tween& NotASequence(const char* op);

  double t_ = 0;         // time including the delay
  double pos_ = 0;       // time after the delay, loops included
  double duration_ = 0;  // one loop
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  ObjectId target_;
  int id_ = 0;
  std::function<void()> onComplete_, onUpdate_, onKill_, onStart_;
  std::weak_ptr<Tween> parent_;  // the sequence playing it
  bool hasTarget_ = false;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool playing_ = true;
  bool unscaled_ = false;
  bool speedBased_ = false;
  bool autoKill_ = true;
  bool nested_ = false;
};

// Steps on one playhead: tweens and callbacks at start times, played in start order.
class TweenSequence final : public Tween {
 public:
  TweenSequence();

  using Tween::Append;
  using Tween::Insert;
  using Tween::Join;
  using Tween::Prepend;
  Tween& Append(const TweenPtr& t) override;
  Tween& Prepend(const TweenPtr& t) override;
  Tween& Join(const TweenPtr& t) override;
  Tween& Insert(float atTime, const TweenPtr& t) override;
  Tween& AppendInterval(float seconds) override;
  Tween& PrependInterval(float seconds) override;
  Tween& AppendCallback(std::function<void()> fn) override;
  Tween& InsertCallback(float atTime, std::function<void()> fn) override;

  TweenSequence* AsSequence() override { return this; }
  const TweenSequence* AsSequence() const override { return this; }
  // The tweens it plays, in start order (callbacks left out).
  template <class F>
  void ForEachTween(F&& fn) const {
    for (const Item& it : items_)
      if (it.tween) fn(it.tween);
  }

 protected:
  void ApplyPosition(double oldPos, double newPos, bool ending) override;
  void Rewind() override;
  void BeforeStartup() override { RecomputeDuration(); }

 private:
  struct Item {
    double start = 0;
    TweenPtr tween;  // a tween, or a callback (shared: it may run while the items move)
    std::shared_ptr<std::function<void()>> callback;
    bool fired = false;
  };

  bool CanAdopt(const TweenPtr& t, const char* op);
  void AddItem(double start, const TweenPtr& t, std::function<void()> fn);
  void RecomputeDuration();
  void ShiftItems(double by);
  double SequenceTime(int64_t loop, double local) const;
  void SweepPass(int64_t loop, double from, double to);
  void Sweep(double sTo, bool forward);

  std::vector<Item> items_;  // sorted by start; equal starts in insertion order
  double cursor_ = 0;        // end set by intervals
  double lastStart_ = 0;     // where Join puts the next item
};

// Plays every top-level tween (phase Tweens).
class TweenManager : public EngineModule {
 public:
  ~TweenManager() override;
  void Add(TweenPtr t);
  void OnPhase(FramePhase phase) override;

  int KillTweensOf(Object* target, bool complete);
  int Kill(int id, bool complete);
  int KillAll(bool complete);
  int PauseTweensOf(Object* target);
  int PlayTweensOf(Object* target);
  bool IsTweening(Object* target) const;
  // Tweens that are registered and not killed.
  int activeCount() const;

 private:
  template <class F>
  int ForTarget(ObjectId id, F&& fn);
  void Compact();

  std::vector<TweenPtr> tweens_;
  std::vector<TweenPtr> graveyard_;
  uint64_t seenChanges_ = 0;
};

namespace tweens {

TweenPtr To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenPtr To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
TweenPtr To(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);

// These link to rt.gameObject().
TweenPtr AnchorPos(RectTransform& rt, Vec2 to, float duration);  // anchoredPosition
TweenPtr LocalMove(RectTransform& rt, Vec2 to, float duration);  // localPosition
TweenPtr Move(RectTransform& rt, Vec2 toWorld, float duration);  // world position
TweenPtr Scale(RectTransform& rt, Vec2 to, float duration);
TweenPtr Scale(RectTransform& rt, float to, float duration);
// Straight from the current angle to toDegrees (0 to 360 is one full turn).
TweenPtr Rotate(RectTransform& rt, float toDegrees, float duration);
// Punches swing out by `punch` and back, and end exactly where they started. vibrato is
// swings per second (at least two half swings); elasticity 0..1 scales the swings past
// the start.
TweenPtr PunchScale(RectTransform& rt, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr PunchPosition(RectTransform& rt, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr PunchRotation(RectTransform& rt, float punch, float duration, int vibrato = 10, float elasticity = 1);
// Counts from `from` to `to`, calling set with the rounded value.
TweenPtr Counter(Object* target, int from, int to, float duration, std::function<void(int)> set);
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);
SequencePtr Sequence();

int KillTweensOf(Object* target, bool complete = false);
int Kill(int id, bool complete = false);
int KillAll(bool complete = false);
int PauseTweensOf(Object* target);
int PlayTweensOf(Object* target);
bool IsTweening(Object* target);
int ActiveCount();

}  // namespace tweens
}  // namespace tt
