/*
 * Drives coroutines from the frame loop: a started routine gets a task slot, runs at once to its
 * first suspension, and is resumed by later passes when its wait is due. Awaiting a wait arms the
 * task with a kind, clock value and frame number, which the passes in OnPhase test. Awaiting
 * another routine moves the task's leaf inward, and its end moves it back out. User code may start
 * or stop routines from inside a step, a predicate or a frame destructor, so slots are looked up
 * again by index afterwards and checked by generation.
 */
#include "engine/routine/Routine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace tt {
namespace {

// Frame times are floats summed in doubles; a wait of 0.3 s must not miss its frame by
// a rounding error.
constexpr double kSlack = 1e-5;

// Starts at 1, so a default handle, whose runner id is 0, matches no runner. A handle kept from an
// earlier runner fails the id check in Find.
uint32_t g_nextRunnerId = 1;
uint32_t g_nextSchedulerId = 1;  // 0 is every runner's default scheduler

// Null when there is no engine or it has no runner. Callers take that as nothing running, so a
// scheduler may be destroyed after the engine is gone.
RoutineRunner* CurrentRunner() {
  Engine* e = Engine::Current();
  return e ? e->FindModule<RoutineRunner>() : nullptr;
}

RoutineRunner* RunnerForStart(const char* what) {
  Engine* e = Engine::Current();
  if (!e) {
    log::Error(std::string(what) + ": no engine; the routine does not start");
    return nullptr;
  }
  return &e->Module<RoutineRunner>();
}

// An exception_ptr can only be inspected by rethrowing it. The pointer must not be null.
std::string Describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Both parameters are by value, so they live in the coroutine frame for the whole wait. An
// exception from fn escapes the routine and is logged by Resume.
Routine DelayRoutine(float seconds, std::function<void()> fn) {
  co_await Wait(seconds);
  if (fn) fn();
}

}  // namespace

// ---- awaitables ----

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  // Runs when a routine has finished but its frame still exists. With an awaiting routine, the
  // leaf moves back to it and control passes straight on. A root has none, so control returns to
  // Resume, which sees root.done().
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.runner) p.runner->SetLeaf(p.task, p.continuation);
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle outer) noexcept {
  promise_type& ip = inner.promise();
  promise_type& op = outer.promise();
  // The inner routine shares the outer's task, so a wait it arms suspends the whole chain. If A
  // awaits B and B awaits Wait(1), the leaf is B during the wait and A again once B returns.
  ip.runner = op.runner;
  ip.task = op.task;
  ip.continuation = outer;
  if (op.runner) op.runner->SetLeaf(op.task, inner);
  return inner;  // the inner routine starts now, in this frame
}

void Routine::NestedAwaiter::await_resume() const {
  // Rethrows inside the outer routine, which may catch it. Uncaught, it climbs one await at a time
  // to the root, where Resume logs it.
  if (inner && inner.promise().exception) std::rethrow_exception(inner.promise().exception);
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  if (auto* r = h.promise().runner) r->Arm(h.promise().task, RoutineRunner::WaitKind::Game, seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  if (auto* r = h.promise().runner) r->Arm(h.promise().task, RoutineRunner::WaitKind::Real, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  if (auto* r = h.promise().runner) r->Arm(h.promise().task, RoutineRunner::WaitKind::NextFrame, 0);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  if (auto* r = h.promise().runner) r->Arm(h.promise().task, RoutineRunner::WaitKind::EndOfFrame, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  // The task gets its own copy of the predicate, as ArmUntil takes it by value.
  if (auto* r = h.promise().runner) r->ArmUntil(h.promise().task, pred);
}

// ---- handle and scheduler ----

bool RoutineHandle::running() const {
  RoutineRunner* r = CurrentRunner();
  return r && r->IsRunning(*this);
}

RoutineScheduler::RoutineScheduler() : id_(g_nextSchedulerId++) {}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine r, GameObject* lifetime) {
  RoutineRunner* runner = RunnerForStart("RoutineScheduler::Start");
  return runner ? runner->StartOnScheduler(id_, std::move(r), lifetime) : RoutineHandle{};
}

RoutineHandle RoutineScheduler::DelayCall(float seconds, std::function<void()> fn, GameObject* lifetime) {
  return Start(DelayRoutine(seconds, std::move(fn)), lifetime);
}

void RoutineScheduler::StopAll() {
  if (RoutineRunner* r = CurrentRunner()) r->StopScheduler(id_);
}

int RoutineScheduler::runningCount() const {
  RoutineRunner* r = CurrentRunner();
  return r ? r->CountOnScheduler(id_) : 0;
}

// ---- runner ----

RoutineRunner::RoutineRunner() : id_(g_nextRunnerId++) {}

RoutineRunner::~RoutineRunner() {
  // Set first: destroying frames can run code that starts routines, and the start methods refuse
  // them from here on.
  closing_ = true;
  for (uint32_t i = 1; i < tasks_.size(); ++i)
    if (tasks_[i].live) {
      tasks_[i].running = false;
      Release(i);
    }
}

// Reuses the most recently freed slot first. Growing tasks_ invalidates every Task reference, so
// callers take theirs after this call. The slot is not live until Launch.
uint32_t RoutineRunner::Allocate() {
  if (!free_.empty()) {
    uint32_t idx = free_.back();
    free_.pop_back();
    return idx;
  }
  tasks_.emplace_back();
  return static_cast<uint32_t>(tasks_.size() - 1);
}

RoutineHandle RoutineRunner::Start(GameObject* owner, Routine r) {
  // On each early return the by-value r is destroyed, and its unstarted frame with it.
  if (!r.valid()) {
    log::Warning("StartRoutine: empty routine");
    return {};
  }
  if (!owner) {
    log::Error("StartRoutine: no owner; the routine does not start");
    return {};
  }
  if (!owner->activeInHierarchy()) {
    log::Warning("StartRoutine: '" + owner->name() + "' is inactive; the routine does not start");
    return {};
  }
  if (closing_) return {};
  uint32_t idx = Allocate();
  tasks_[idx].owner = owner->Id();
  tasks_[idx].onScheduler = false;
  // The owner must be set before linking, because Unlink finds the list head through it.
  Link(idx, ListKind::Owner, owner->Id());
  return Launch(idx, std::move(r));
}

RoutineHandle RoutineRunner::StartOnScheduler(uint32_t schedulerId, Routine r, GameObject* lifetime) {
  if (!r.valid()) {
    log::Warning("StartRoutineOnScheduler: empty routine");
    return {};
  }
  if (closing_) return {};
  uint32_t idx = Allocate();
  Task& t = tasks_[idx];
  t.onScheduler = true;
  t.scheduler = schedulerId;
  // Without a lifetime object the owner stays null and the task is in no object list, so only its
  // own end or an explicit stop finishes it.
  if (lifetime) {
    t.owner = lifetime->Id();
    Link(idx, ListKind::Lifetime, t.owner);
  }
  return Launch(idx, std::move(r));
}

RoutineHandle RoutineRunner::Launch(uint32_t idx, Routine r) {
  // Ownership of the frame passes from r to the task; Release destroys it.
  Routine::Handle h = r.Release();
  Task& t = tasks_[idx];
  t.root = t.leaf = h;
  t.live = true;
  ++live_;
  h.promise().runner = this;
  h.promise().task = idx;
  order_.emplace_back(idx, t.generation);
  // Built before the first step, because a routine that ends in that step frees its slot and
  // raises the generation. The handle returned is then already stale and reports not running.
  RoutineHandle handle(id_, idx, t.generation);
  Resume(idx);  // runs until its first suspension
  return handle;
}

void RoutineRunner::Resume(uint32_t idx) {
  Task& t = tasks_[idx];
  // The wait is cleared before the step, so a value of None afterwards means that the routine
  // suspended without arming anything.
  if (t.wait == WaitKind::EndOfFrame) --endOfFrameWaiters_;
  t.wait = WaitKind::None;
  std::function<bool()> done = std::move(t.until);  // released after the step
  t.until = nullptr;
  t.running = true;
  Routine::Handle leaf = t.leaf;
  leaf.resume();  // may start, stop or resize anything: re-read the slot afterwards
  Task& after = tasks_[idx];
  after.running = false;
  // Completion is tested before the stop request, so a routine that stops itself and then throws
  // still has its exception logged.
  if (after.root.done()) {
    if (after.root.promise().exception) LogFailure(after, Describe(after.root.promise().exception));
    Release(idx);
  } else if (after.stopRequested) {
    Release(idx);
  } else if (after.wait == WaitKind::None) {
    // Cannot happen with the allowed awaitables; kept so a stuck frame is never leaked.
    log::Error("Routine suspended without a wait; stopped");
    Release(idx);
  }
}

void RoutineRunner::Kill(uint32_t idx) {
  Task& t = tasks_[idx];
  if (!t.live) return;
  // A running frame cannot be destroyed under its own feet, so Resume or the predicate check
  // releases it later. It is unlinked now, or StopList would find the same head for ever.
  if (t.running) {
    t.stopRequested = true;
    Unlink(idx);
    return;
  }
  Release(idx);
}

void RoutineRunner::Release(uint32_t idx) {
  Task& t = tasks_[idx];
  if (!t.live) return;
  Routine::Handle root = t.root;
  // Moved out so that the predicate's captures are destroyed on return, after the slot has been
  // reset.
  std::function<bool()> until = std::move(t.until);
  if (t.wait == WaitKind::EndOfFrame) --endOfFrameWaiters_;
  Unlink(idx);
  // A new generation makes old handles and order_ entries stale. Zero is skipped on wrap-around,
  // so 0xFFFFFFFF is followed by 1, and a default handle's generation 0 matches no slot.
  uint32_t gen = t.generation + 1;
  t = Task{};
  t.generation = gen == 0 ? 1 : gen;
  free_.push_back(idx);
  --live_;
  orderDirty_ = true;
  // Last: the frame's destructors may start or stop routines, and this slot is free now.
  if (root) root.destroy();
}

// Pushes the task at the front, so StopList stops the newest first. Index 0 marks the end of a
// list, which works because slot 0 is never used.
void RoutineRunner::Link(uint32_t idx, ListKind kind, ObjectId obj) {
  std::vector<uint32_t>& heads = kind == ListKind::Owner ? ownerHeads_ : lifetimeHeads_;
  if (heads.size() <= obj.index) heads.resize(obj.index + 1, 0);
  Task& t = tasks_[idx];
  t.list = kind;
  t.prev = 0;
  t.next = heads[obj.index];
  if (t.next) tasks_[t.next].prev = idx;
  heads[obj.index] = idx;
}

void RoutineRunner::Unlink(uint32_t idx) {
  Task& t = tasks_[idx];
  // Makes a second call harmless: Kill unlinks a running task and Release unlinks it again.
  if (t.list == ListKind::None) return;
  std::vector<uint32_t>& heads = t.list == ListKind::Owner ? ownerHeads_ : lifetimeHeads_;
  if (t.prev) tasks_[t.prev].next = t.next;
  else heads[t.owner.index] = t.next;
  if (t.next) tasks_[t.next].prev = t.prev;
  t.prev = t.next = 0;
  t.list = ListKind::None;
}

void RoutineRunner::StopList(std::vector<uint32_t>& heads, ObjectId obj) {
  // Every Kill unlinks its task, so this ends. A task of an older object in the same slot
  // would have a dead owner; it is stopped too.
  while (obj.index < heads.size() && heads[obj.index]) Kill(heads[obj.index]);
}

void RoutineRunner::Arm(uint32_t idx, WaitKind kind, double seconds) {
  Task& t = tasks_[idx];
  // Keeps endOfFrameWaiters_ equal to the number of tasks in that wait, whichever kind replaces
  // it.
  if (t.wait == WaitKind::EndOfFrame) --endOfFrameWaiters_;
  t.wait = kind;
  t.armFrame = Time::frameCount();
  t.seconds = seconds > 0 ? seconds : 0;  // also turns NaN into 0
  if (kind == WaitKind::Game) t.since = Time::time();
  else if (kind == WaitKind::Real) t.since = Time::realtime();
  else if (kind == WaitKind::EndOfFrame) ++endOfFrameWaiters_;
}

void RoutineRunner::ArmUntil(uint32_t idx, std::function<bool()> pred) {
  Arm(idx, WaitKind::Until, 0);
  // An empty predicate counts as true, so the wait then acts like NextFrame.
  if (!pred) pred = [] { return true; };
  tasks_[idx].until = std::move(pred);
}

void RoutineRunner::SetLeaf(uint32_t idx, Routine::Handle h) {
  if (idx < tasks_.size()) tasks_[idx].leaf = h;
}

bool RoutineRunner::OwnerAllowsResume(const Task& t) const {
  // A scheduler routine only needs its lifetime object, if it has one, to exist; that object may
  // be inactive. An owned routine needs its owner active as well.
  if (t.onScheduler) return t.owner.IsNull() || Object::Lookup(t.owner) != nullptr;
  auto* o = static_cast<GameObject*>(Object::Lookup(t.owner));
  return o && o->activeInHierarchy();
}

void RoutineRunner::LogFailure(const Task& t, const std::string& what) const {
  std::string where;
  if (auto* o = static_cast<GameObject*>(Object::Lookup(t.owner))) where = "'" + o->name() + "'";
  else if (t.onScheduler && t.owner.IsNull()) where = "the scheduler";
  else where = "a destroyed object";
  log::Error("Routine on " + where + " stopped by an exception: " + what);
}

RoutineRunner::Task* RoutineRunner::Find(RoutineHandle h) {
  // The runner id, index and generation must all match, so a handle to a reused slot finds
  // nothing.
  if (h.runner_ != id_ || h.index_ == 0 || h.index_ >= tasks_.size()) return nullptr;
  Task& t = tasks_[h.index_];
  return t.live && t.generation == h.generation_ ? &t : nullptr;
}

const RoutineRunner::Task* RoutineRunner::Find(RoutineHandle h) const {
  return const_cast<RoutineRunner*>(this)->Find(h);
}

void RoutineRunner::Stop(RoutineHandle h) {
  if (Find(h)) Kill(h.index_);
}

void RoutineRunner::StopAll(GameObject* owner) {
  if (owner) StopList(ownerHeads_, owner->Id());
}

void RoutineRunner::StopScheduler(uint32_t schedulerId) {
  // Collected first: destructors of the stopped frames may start new routines.
  std::vector<std::pair<uint32_t, uint32_t>> victims;
  for (uint32_t i = 1; i < tasks_.size(); ++i) {
    const Task& t = tasks_[i];
    if (t.live && t.onScheduler && t.scheduler == schedulerId) victims.emplace_back(i, t.generation);
  }
  for (auto [idx, gen] : victims)
    if (tasks_[idx].live && tasks_[idx].generation == gen) Kill(idx);
}

void RoutineRunner::SetPaused(RoutineHandle h, bool paused) {
  // The armed clock value is left alone. A Wait(2) armed at 10, paused at 11 and unpaused at 15 is
  // due in the next Routines pass.
  if (Task* t = Find(h)) t->paused = paused;
}

bool RoutineRunner::IsRunning(RoutineHandle h) const {
  const Task* t = Find(h);
  return t && !t->stopRequested;
}

int RoutineRunner::CountOnScheduler(uint32_t schedulerId) const {
  int n = 0;
  for (uint32_t i = 1; i < tasks_.size(); ++i) {
    const Task& t = tasks_[i];
    // Leaves out tasks that are only finishing their last step, in agreement with IsRunning.
    if (t.live && !t.stopRequested && t.onScheduler && t.scheduler == schedulerId) ++n;
  }
  return n;
}

void RoutineRunner::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Routines) RunRoutinesPass();
  else if (phase == FramePhase::LateUpdate) RunEndOfFramePass();
  else return;
  // Done after the pass, since the passes walk order_ by position and removing entries would shift
  // it.
  if (orderDirty_) Compact();
}

void RoutineRunner::RunRoutinesPass() {
  // Read once, so every routine in the pass is judged against the same instant.
  const int64_t frame = Time::frameCount();
  const double game = Time::time();
  const double real = Time::realtime();
  // Routines started during this pass are appended beyond n, and armed in this frame.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Copied, not referenced: a resumed routine may start others and reallocate order_.
    const auto [idx, gen] = order_[i];
    Task* t = &tasks_[idx];
    if (t->generation != gen || !t->live || t->running || t->paused || t->stopRequested) continue;
    if (t->armFrame >= frame) continue;  // never resumed in the frame it suspended in
    bool ready = false;
    switch (t->wait) {
      case WaitKind::NextFrame: ready = true; break;
      // With a wait of 0.3 s armed at 10.0, a frame at 10.299995 is accepted, because 0.299995 is
      // not below 0.29999.
      case WaitKind::Game: ready = game - t->since >= t->seconds - kSlack; break;
      case WaitKind::Real: ready = real - t->since >= t->seconds - kSlack; break;
      case WaitKind::Until: {
        // Moved out while it runs: the predicate may start routines and grow tasks_.
        std::function<bool()> pred = std::move(t->until);
        // Makes a Kill from inside the predicate set stopRequested instead of freeing the slot, so
        // the slot is still this task's afterwards.
        t->running = true;
        std::string failure;
        try {
          ready = pred();
        } catch (const std::exception& e) {
          failure = e.what();
        } catch (...) {
          failure = "unknown exception";
        }
        t = &tasks_[idx];
        t->running = false;
        t->until = std::move(pred);
        if (!failure.empty()) {
          LogFailure(*t, failure + " (in WaitUntil)");
          Kill(idx);
          continue;
        }
        // The predicate stopped its own routine; running is false again, so this Kill releases it
        // at once.
        if (t->stopRequested) {
          Kill(idx);
          continue;
        }
        break;
      }
      case WaitKind::EndOfFrame:
      case WaitKind::None: break;
    }
    if (!ready) continue;
    // A routine whose owner is gone or inactive is ended here, not postponed.
    if (!OwnerAllowsResume(*t)) {
      Kill(idx);
      continue;
    }
    Resume(idx);
  }
}

void RoutineRunner::RunEndOfFramePass() {
  // Skips the walk over order_ in frames where nothing waits for the end.
  if (endOfFrameWaiters_ == 0) return;
  // One visit per routine: an end-of-frame wait armed during this pass, or by a routine
  // started in it (appended beyond n), belongs to the next frame.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [idx, gen] = order_[i];
    Task& t = tasks_[idx];
    // There is no armFrame test here, unlike the other pass, so a wait armed earlier in this frame
    // is resumed in it.
    if (t.generation != gen || !t.live || t.wait != WaitKind::EndOfFrame) continue;
    if (t.running || t.paused || t.stopRequested) continue;
    if (!OwnerAllowsResume(t)) {
      Kill(idx);
      continue;
    }
    Resume(idx);
  }
}

void RoutineRunner::Compact() {
  orderDirty_ = false;
  std::erase_if(order_, [this](const std::pair<uint32_t, uint32_t>& e) {
    const Task& t = tasks_[e.first];
    return !t.live || t.generation != e.second;
  });
}

void RoutineRunner::OnObjectDeactivated(GameObject* obj) {
  // Only the owner list is stopped; scheduler routines tied to obj as a lifetime object carry on.
  if (obj) StopList(ownerHeads_, obj->Id());
}

void RoutineRunner::OnObjectDestroyed(GameObject* obj) {
  if (!obj) return;
  StopList(ownerHeads_, obj->Id());
  StopList(lifetimeHeads_, obj->Id());
}

// ---- free functions ----

RoutineHandle StartRoutine(GameObject* owner, Routine r) {
  RoutineRunner* runner = RunnerForStart("StartRoutine");
  return runner ? runner->Start(owner, std::move(r)) : RoutineHandle{};
}

void StopRoutine(RoutineHandle h) {
  if (RoutineRunner* r = CurrentRunner()) r->Stop(h);
}

void StopAllRoutines(GameObject* owner) {
  if (RoutineRunner* r = CurrentRunner()) r->StopAll(owner);
}

void SetRoutinePaused(RoutineHandle h, bool paused) {
  if (RoutineRunner* r = CurrentRunner()) r->SetPaused(h, paused);
}

RoutineHandle StartRoutineOnScheduler(Routine r, GameObject* lifetime) {
  RoutineRunner* runner = RunnerForStart("StartRoutineOnScheduler");
  return runner ? runner->StartOnScheduler(0, std::move(r), lifetime) : RoutineHandle{};
}

// If the start is refused, the suspended routine is destroyed with fn inside it, and fn is not
// called.
RoutineHandle DelayCall(GameObject* owner, float seconds, std::function<void()> fn) {
  return StartRoutine(owner, DelayRoutine(seconds, std::move(fn)));
}

}  // namespace tt
