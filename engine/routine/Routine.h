#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   Routine LevelControl::InitMap(int layerCount, bool isInit) {
//     for (int i = 0; i < layerCount; ++i) { ...; co_await Wait(0.3f); }
//   }
//   RoutineHandle h = StartRoutine(gameObject(), InitMap(3, true));
//
// Write routines as member or free functions taking their arguments by value: a lambda
// with captures dies before the routine does.
//
// Resume rules (all in the Routines phase, after component Update, unless noted):
// - A routine never resumes in the frame in which it suspended, except for EndOfFrame.
// - Wait(s) armed at game time t0 resumes in the first later frame whose Time::time() - t0
//   >= s - 1e-5 (the slack absorbs float rounding of the frame times). At 60 fps,
//   Wait(0.3f) armed in frame F resumes in frame F + 18; Wait(0) in frame F + 1.
// - WaitRealtime(s): the same on the real clock (Time::realtime()), so time scale, pause
//   and the speed of the frame loop do not change it.
// - NextFrame(): the next frame.
// - EndOfFrame(): the LateUpdate phase of the current frame, after component LateUpdate
//   (or of the next frame, if this frame's end-of-frame pass has begun).
// - WaitUntil(pred): pred is checked once per frame from the next frame on.
// - co_await Other(...): the inner routine runs at once until it suspends; when it returns
//   the outer routine continues immediately. An exception from the inner routine is
//   rethrown at the co_await.
//
// A routine ends when it returns, when it is stopped, or when its owner is destroyed or
// leaves the active hierarchy. Ending destroys the coroutine frame, so the destructors of
// its locals run. A routine that stops itself (or deactivates its own owner) keeps running
// until its next co_await and is destroyed there. An exception escaping a routine is
// logged with the owner's name and ends that routine only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Object.h"

namespace tt {

class GameObject;
class RoutineRunner;
class Routine;
struct Wait;
struct WaitRealtime;
struct NextFrame;
struct EndOfFrame;
struct WaitUntil;

// Only the waits below and nested routines may be awaited inside a routine: any other
// awaitable could suspend it with nothing to resume it.
template <class A>
concept RoutineAwaitable =
    std::is_same_v<std::remove_cvref_t<A>, Wait> || std::is_same_v<std::remove_cvref_t<A>, WaitRealtime> ||
    std::is_same_v<std::remove_cvref_t<A>, NextFrame> || std::is_same_v<std::remove_cvref_t<A>, EndOfFrame> ||
    std::is_same_v<std::remove_cvref_t<A>, WaitUntil> ||
    (std::is_same_v<A, Routine> || std::is_same_v<A, Routine&&>);

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
    template <RoutineAwaitable A>
    A&& await_transform(A&& a) const noexcept {
      return static_cast<A&&>(a);
    }

    RoutineRunner* runner = nullptr;  // set once the routine runs under a runner
    uint32_t task = 0;                // the runner's record this routine belongs to
    std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one
    std::exception_ptr exception;
  };

  struct NestedAwaiter {
    Handle inner;
    bool await_ready() const noexcept { return !inner || inner.done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  // Nested routine: runs to its end, then the awaiting routine continues.
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{h_}; }

 private:
  friend class RoutineRunner;
  explicit Routine(Handle h) : h_(h) {}
  Handle Release() { return std::exchange(h_, {}); }
  void Reset() {
    if (h_) std::exchange(h_, {}).destroy();
  }
  Handle h_;
};

// Waits on the scaled game clock (Time::time()).
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits on the real clock (Time::realtime()).
struct WaitRealtime {
  explicit WaitRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// GCC 12 may destroy a temporary awaitable twice: with a predicate that owns resources
// (a captured shared_ptr), name the awaitable first: `WaitUntil w{...}; co_await w;`.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// A cheap, copyable reference to a started routine. Stale handles are harmless.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True until the routine returns or is stopped.
  bool running() const;
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class RoutineRunner;
  RoutineHandle(uint32_t runner, uint32_t index, uint32_t generation)
      : runner_(runner), index_(index), generation_(generation) {}
  uint32_t runner_ = 0, index_ = 0, generation_ = 0;
};

// A group of routines that no deactivation stops (a view manager's routines must keep
// running while its views are hidden). They end when they return, when stopped, when the
// scheduler is destroyed, or when their `lifetime` object (if given) is destroyed.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Routine r, GameObject* lifetime = nullptr);
  RoutineHandle DelayCall(float seconds, std::function<void()> fn, GameObject* lifetime = nullptr);
  void StopAll();
  int runningCount() const;
  uint32_t id() const { return id_; }

 private:
  uint32_t id_;
};

// Runs every routine of the engine (phases Routines and LateUpdate).
class RoutineRunner : public EngineModule {
 public:
  RoutineRunner();
  ~RoutineRunner() override;

  // Scheduler id 0 is the runner's own default scheduler.
  RoutineHandle Start(GameObject* owner, Routine r);
  RoutineHandle StartOnScheduler(uint32_t schedulerId, Routine r, GameObject* lifetime);
  void Stop(RoutineHandle h);
  void StopAll(GameObject* owner);
  void StopScheduler(uint32_t schedulerId);
  // A paused routine is not resumed; its waits keep counting. Deactivation still stops it.
  void SetPaused(RoutineHandle h, bool paused);
  bool IsRunning(RoutineHandle h) const;
  int CountOnScheduler(uint32_t schedulerId) const;
  int liveCount() const { return live_; }

  void OnPhase(FramePhase phase) override;
  void OnObjectDeactivated(GameObject* obj) override;
  void OnObjectDestroyed(GameObject* obj) override;

 private:
  friend struct Wait;
  friend struct WaitRealtime;
  friend struct NextFrame;
  friend struct EndOfFrame;
  friend struct WaitUntil;
  friend struct Routine::NestedAwaiter;
  friend struct Routine::FinalAwaiter;

  enum class WaitKind : uint8_t { None, NextFrame, Game, Real, EndOfFrame, Until };
  enum class ListKind : uint8_t { None, Owner, Lifetime };

  struct Task {
    Routine::Handle root;  // owned
    Routine::Handle leaf;  // the innermost routine, the one suspended
    std::function<bool()> until;
    double since = 0;  // clock value when the wait was armed
    double seconds = 0;
    int64_t armFrame = 0;
    ObjectId owner;     // owner, or lifetime object of a scheduler routine
    uint32_t scheduler = 0;
    uint32_t generation = 1;
    uint32_t prev = 0, next = 0;  // the per-object list (owner or lifetime)
    WaitKind wait = WaitKind::None;
    ListKind list = ListKind::None;
    bool live = false;
    bool onScheduler = false;
    bool running = false;
    bool stopRequested = false;
    bool paused = false;
  };

  uint32_t Allocate();
  RoutineHandle Launch(uint32_t idx, Routine r);
  void Resume(uint32_t idx);
  // Ends a task: at once if it is suspended, at its next suspension if it is running.
  void Kill(uint32_t idx);
  void Release(uint32_t idx);  // frees the slot and destroys the frame
  void Link(uint32_t idx, ListKind kind, ObjectId obj);
  void Unlink(uint32_t idx);
  void StopList(std::vector<uint32_t>& heads, ObjectId obj);
  void Arm(uint32_t idx, WaitKind kind, double seconds);
  void ArmUntil(uint32_t idx, std::function<bool()> pred);
  void SetLeaf(uint32_t idx, Routine::Handle h);
  bool OwnerAllowsResume(const Task& t) const;
  void LogFailure(const Task& t, const std::string& what) const;
  Task* Find(RoutineHandle h);
  const Task* Find(RoutineHandle h) const;
  void RunRoutinesPass();
  void RunEndOfFramePass();
  void Compact();

  uint32_t id_;
  std::vector<Task> tasks_{Task{}};  // slot 0 is never used
  std::vector<uint32_t> free_;
  // Live tasks in start order (index, generation); stale entries are skipped, then compacted.
  std::vector<std::pair<uint32_t, uint32_t>> order_;
  // Heads of the per-object lists, indexed by ObjectId::index.
  std::vector<uint32_t> ownerHeads_;
  std::vector<uint32_t> lifetimeHeads_;
  int endOfFrameWaiters_ = 0;
  int live_ = 0;
  bool orderDirty_ = false;
  bool closing_ = false;
};

// Starts r on owner: it runs at once until its first suspension. An inactive or null owner
// starts nothing (logged).
RoutineHandle StartRoutine(GameObject* owner, Routine r);
void StopRoutine(RoutineHandle h);
void StopAllRoutines(GameObject* owner);
void SetRoutinePaused(RoutineHandle h, bool paused);
// On the engine's default scheduler: survives deactivation of anything.
RoutineHandle StartRoutineOnScheduler(Routine r, GameObject* lifetime = nullptr);
// Calls fn after `seconds` of game time, unless owner is deactivated or destroyed first.
RoutineHandle DelayCall(GameObject* owner, float seconds, std::function<void()> fn);

}  // namespace tt
