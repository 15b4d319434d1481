/*
 * Checks when coroutine routines start, resume, stop and fail, frame by frame. A fixture steps a
 * real engine on a manual clock at 60 frames a second, so waits in seconds turn into exact frame
 * numbers. The small routines record marks, with frame and phase, in a shared trace, and count
 * their live coroutine frames through a probe object; the tests then compare marks and counts
 * after a known number of steps. Routines hold raw pointers to this state, so it has to outlive
 * the engine that runs them.
 */
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "support/Hook.h"

namespace tt {
namespace {

// One mark: the frame count and engine phase are those at the moment of marking.
struct Event {
  std::string what;
  int64_t frame;
  FramePhase phase;
};

// What routines did, and in which frame and phase.
struct Trace {
  std::vector<Event> events;
  // Needs a live engine, because the phase is read from the current instance.
  void Mark(std::string what) { events.push_back({std::move(what), Time::frameCount(), Engine::Get().phase()}); }
  // Returns the first match, or null. The pointer goes into the vector, so a later Mark may
  // invalidate it.
  const Event* Find(const std::string& what) const {
    for (const Event& e : events)
      if (e.what == what) return &e;
    return nullptr;
  }
  int Count(const std::string& what) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Event& e : events) n += e.what == what;
    return n;
  }
  int IndexOf(const std::string& what) const {
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i].what == what) return static_cast<int>(i);
    return -1;
  }
};

// Lives in a routine's frame: the count drops when the frame is destroyed.
struct Probe {
  explicit Probe(int* alive) : alive_(alive) { ++*alive_; }
  ~Probe() { --*alive_; }
  // A copy would not raise the count but its destructor would lower it, so copying is ruled out.
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  int* alive_;
};

using testing::Hook;

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real clock moves with the frames, as in every test that steps the engine.
    Time::SetRealClock(std::make_shared<ManualClockSource>(/*followFrames=*/true));
    // Created after the real clock is in place, so the engine never runs a frame on another clock
    // here.
    engine = std::make_unique<Engine>();
    owner = GameObject::Create("Owner");
    hook = owner->AddComponent<Hook>();
  }
  void TearDown() override {
    // The engine goes first: destroying it destroys the routine frames still suspended, and only
    // then can the probe count below be expected to be zero.
    engine.reset();
    // The clock is set through a static call and would otherwise outlast this fixture.
    Time::SetRealClock(nullptr);
    EXPECT_EQ(alive, 0) << "a routine frame outlived the engine";
  }
  // Returns with the given frame completed, and does nothing if the count is already there.
  void RunTo(int64_t frame) {
    while (Time::frameCount() < frame) engine->Step();
  }

  // Members, not locals: routines still running at the end of a test point at them until
  // TearDown destroys the engine.
  log::ScopedCapture logs;
  Trace tr;
  int alive = 0, a = 0, b = 0, c = 0;
  // Declared after the trace and counters, so member destruction too would take the engine down
  // before the things its routines point at.
  std::unique_ptr<Engine> engine;
  GameObject* owner = nullptr;
  Hook* hook = nullptr;
};

// ---- routines used by the tests ----

Routine Ticker(int* count, int* alive) {
  // Sits in the coroutine frame, so the live count tells whether that frame still exists,
  // whichever way the routine ended.
  Probe p(alive);
  for (;;) {
    // The first increment happens inside the start call, so after n further frames the count is n
    // + 1. Tests below rely on this: two frames give 3.
    ++*count;
    co_await NextFrame();
  }
}

Routine WaitGame(Trace* tr, float s) {
  co_await Wait(s);
  tr->Mark("resumed");
}

Routine WaitReal(Trace* tr, float s) {
  co_await WaitRealtime(s);
  tr->Mark("resumed");
}

// ---- exact resumption frames ----

enum class StartAt { Update, Routines, BetweenFrames };

// One wait to test: a factory that makes the routine, plus the frame and phase in which it must
// resume.
struct ResumeCase {
  const char* name;
  Routine (*make)(Trace*);
  // For example, offset 5 with a start in frame 3 means resumption in frame 8.
  int64_t offset[3];  // frames after the start frame, by StartAt
  FramePhase phase;
};

// These wrappers fix the seconds, so that each wait fits the plain function pointer in the table.
// At 60 frames a second 0.3 s is 18 frames, 0.05 s is 3 and 0.5 s is 30.
Routine Wait03(Trace* tr) { return WaitGame(tr, 0.3f); }
Routine Wait0(Trace* tr) { return WaitGame(tr, 0); }
Routine Wait005(Trace* tr) { return WaitGame(tr, 0.05f); }
Routine WaitOneFrameTime(Trace* tr) { return WaitGame(tr, 1.f / 60.f); }
Routine Real05(Trace* tr) { return WaitReal(tr, 0.5f); }
Routine Next(Trace* tr) {
  co_await NextFrame();
  tr->Mark("resumed");
}
Routine End(Trace* tr) {
  co_await EndOfFrame();
  tr->Mark("resumed");
}
Routine UntilFrame8(Trace* tr) {
  // The tests start this in frame 3, so it is due 5 frames later.
  co_await WaitUntil([] { return Time::frameCount() >= 8; });
  tr->Mark("resumed");
}
Routine UntilTrue(Trace* tr) {
  // The condition holds from the outset, yet the table expects the routine one frame later: a wait
  // never finishes in the frame where it began.
  co_await WaitUntil([] { return true; });
  tr->Mark("resumed");
}

// Starts make(tr) from inside the Routines phase of `frame`.
Routine Spawner(int64_t frame, Routine (*make)(Trace*), Trace* tr, GameObject* owner) {
  // Condition waits resume in the Routines phase, which places the start below inside a running
  // pass.
  co_await WaitUntil([frame] { return Time::frameCount() >= frame; });
  StartRoutine(owner, make(tr));
}

// Runs one check for each pairing of a wait with a place to start it from.
class ResumeFrameTest : public RoutineTest, public ::testing::WithParamInterface<std::tuple<ResumeCase, StartAt>> {};

TEST_P(ResumeFrameTest, ResumesInTheExactFrame) {
  const auto [c, at] = GetParam();
  constexpr int64_t kStart = 3;
  // Marks each frame's component LateUpdate, so that the order against end-of-frame routines can
  // be compared by position in the trace.
  hook->late = [&] { tr.Mark("component late"); };
  if (at == StartAt::Update) {
    hook->update = [&] {
      // The hook runs every frame; the comparison makes it start the routine once.
      if (Time::frameCount() == kStart) StartRoutine(owner, c.make(&tr));
    };
  } else if (at == StartAt::Routines) {
    StartRoutine(owner, Spawner(kStart, c.make, &tr, owner));
  } else {
    // Frame 3 is already complete here while the count still reads 3, so its LateUpdate has
    // passed. That is why EndOfFrame has offset 1 for this start and 0 for the others.
    RunTo(kStart);
    StartRoutine(owner, c.make(&tr));
  }
  const int64_t expected = kStart + c.offset[static_cast<int>(at)];
  // Stops one frame short to catch an early resumption. For EndOfFrame started between frames that
  // is frame 3 again, and nothing is stepped.
  RunTo(expected - 1);
  EXPECT_EQ(tr.Find("resumed"), nullptr) << "resumed early";
  // Three frames beyond the due one, so that a second resumption would show in the count.
  RunTo(expected + 3);
  const Event* e = tr.Find("resumed");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->frame, expected);
  EXPECT_EQ(e->phase, c.phase);
  EXPECT_EQ(tr.Count("resumed"), 1);
  if (c.phase == FramePhase::LateUpdate) {
    // After the component LateUpdate of the same frame.
    int late = -1;
    for (std::size_t i = 0; i < tr.events.size(); ++i)
      if (tr.events[i].what == "component late" && tr.events[i].frame == expected) late = static_cast<int>(i);
    EXPECT_LT(late, tr.IndexOf("resumed"));
  }
}

// The three offsets follow the order of StartAt. A zero wait and a wait of one frame time both
// cost one frame, and only EndOfFrame depends on where the routine was started.
const ResumeCase kResumeCases[] = {
    {"Wait03", Wait03, {18, 18, 18}, FramePhase::Routines},
    {"Wait0", Wait0, {1, 1, 1}, FramePhase::Routines},
    {"Wait005", Wait005, {3, 3, 3}, FramePhase::Routines},
    {"WaitOneFrameTime", WaitOneFrameTime, {1, 1, 1}, FramePhase::Routines},
    {"WaitRealtime05", Real05, {30, 30, 30}, FramePhase::Routines},
    {"NextFrame", Next, {1, 1, 1}, FramePhase::Routines},
    {"EndOfFrame", End, {0, 0, 1}, FramePhase::LateUpdate},
    {"WaitUntilFrame8", UntilFrame8, {5, 5, 5}, FramePhase::Routines},
    {"WaitUntilTrue", UntilTrue, {1, 1, 1}, FramePhase::Routines},
};

// Builds names such as Wait03_FromUpdate. The array must keep the order of StartAt, and the names
// may hold only letters, digits and underscores to be accepted by GoogleTest.
std::string ResumeCaseName(const ::testing::TestParamInfo<std::tuple<ResumeCase, StartAt>>& info) {
  static const char* kAt[] = {"FromUpdate", "FromRoutines", "BetweenFrames"};
  return std::string(std::get<0>(info.param).name) + "_" + kAt[static_cast<int>(std::get<1>(info.param))];
}

// Nine waits times three starting points give 27 tests.
INSTANTIATE_TEST_SUITE_P(Awaitables, ResumeFrameTest,
                         ::testing::Combine(::testing::ValuesIn(kResumeCases),
                                            ::testing::Values(StartAt::Update, StartAt::Routines,
                                                              StartAt::BetweenFrames)),
                         ResumeCaseName);

Routine Steps(Trace* tr) {
  tr->Mark("a");
  co_await NextFrame();
  tr->Mark("b");
}

TEST_F(RoutineTest, StartRunsUntilTheFirstSuspension) {
  RoutineHandle h = StartRoutine(owner, Steps(&tr));
  // No step has run yet: the start call itself executes the body up to its first wait.
  ASSERT_EQ(tr.events.size(), 1u);
  EXPECT_EQ(tr.events[0].what, "a");
  EXPECT_TRUE(h.running());
  engine->Step();
  EXPECT_EQ(tr.Count("b"), 1);
  // The step resumed the body and it ran off its end, which finishes the routine.
  EXPECT_FALSE(h.running());
}

Routine EndOfFrameLoop(Trace* tr) {
  for (int i = 0; i < 3; ++i) {
    // The next wait begins while LateUpdate is being handled, and must hold until the following
    // frame instead of being served again in the same one.
    co_await EndOfFrame();
    tr->Mark("end");
  }
}

TEST_F(RoutineTest, RepeatedEndOfFrameResumesOncePerFrame) {
  StartRoutine(owner, EndOfFrameLoop(&tr));
  engine->Frames(5);
  ASSERT_EQ(tr.events.size(), 3u);
  // The routine started before frame 1, so its marks fall in frames 1, 2 and 3; the last two of
  // the five frames add nothing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tr.events[i].frame, i + 1);
}

TEST_F(RoutineTest, TimeScaleAndPauseSlowGameWaitsOnly) {
  // Separate traces, because both routines leave the same mark.
  Trace game, real;
  Time::SetTimeScale(0.5f);
  StartRoutine(owner, WaitGame(&game, 0.3f));
  StartRoutine(owner, WaitReal(&real, 0.3f));
  engine->Frames(40);
  ASSERT_NE(game.Find("resumed"), nullptr);
  ASSERT_NE(real.Find("resumed"), nullptr);
  // At half speed 0.3 s of game time takes 36 frames, while the real wait still takes 18.
  EXPECT_EQ(game.Find("resumed")->frame, 36);
  EXPECT_EQ(real.Find("resumed")->frame, 18);

  Trace pausedGame, pausedReal;
  Time::SetTimeScale(1);
  Time::SetPaused(true);
  // Started at frame 40. The real wait of 0.1 s ends 6 frames later, in frame 46, while the game
  // wait makes no progress for the 100 paused frames.
  StartRoutine(owner, WaitGame(&pausedGame, 0.1f));
  StartRoutine(owner, WaitReal(&pausedReal, 0.1f));
  engine->Frames(100);
  EXPECT_EQ(pausedGame.Find("resumed"), nullptr);
  ASSERT_NE(pausedReal.Find("resumed"), nullptr);
  EXPECT_EQ(pausedReal.Find("resumed")->frame, 40 + 6);
  Time::SetPaused(false);
  engine->Frames(10);
  ASSERT_NE(pausedGame.Find("resumed"), nullptr);
  // Counting begins only at frame 140, when the pause ends, so the full 6 frames are still to
  // come.
  EXPECT_EQ(pausedGame.Find("resumed")->frame, 140 + 6);
}

// ---- nesting ----

Routine Inner(Trace* tr, int* alive) {
  Probe p(alive);
  tr->Mark("inner start");
  co_await NextFrame();
  co_await NextFrame();
  tr->Mark("inner end");
}

Routine Outer(Trace* tr, int* alive) {
  Probe p(alive);
  tr->Mark("outer start");
  // Awaiting a routine runs it at once, up to its first wait, and holds this one until it has
  // ended.
  co_await Inner(tr, alive);
  tr->Mark("outer after");
  co_await NextFrame();
  tr->Mark("outer end");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndThenTheOuterContinues) {
  RoutineHandle h = StartRoutine(owner, Outer(&tr, &alive));
  // Both frames exist before any step, since the inner routine began within the start call.
  EXPECT_EQ(alive, 2);
  ASSERT_NE(tr.Find("inner start"), nullptr);
  EXPECT_EQ(tr.Find("inner start")->frame, 0);  // started at once, not a frame later
  engine->Frames(5);
  ASSERT_NE(tr.Find("outer end"), nullptr);
  // Two single-frame waits from frame 0 end in frame 2. The outer routine goes on in that same
  // frame, and its own wait then ends in frame 3.
  EXPECT_EQ(tr.Find("inner end")->frame, 2);
  EXPECT_EQ(tr.Find("outer after")->frame, 2);  // same frame as the inner end
  EXPECT_EQ(tr.Find("outer end")->frame, 3);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysTheInnerOne) {
  RoutineHandle h = StartRoutine(owner, Outer(&tr, &alive));
  engine->Step();
  ASSERT_EQ(alive, 2);
  StopRoutine(h);
  // The outer frame owns the inner one, which is suspended halfway through its waits; both probes
  // are gone without another step.
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(h.running());
  engine->Frames(5);
  EXPECT_EQ(tr.Find("inner end"), nullptr);
  EXPECT_EQ(tr.Find("outer after"), nullptr);
}

Routine Thrower(int* alive) {
  Probe p(alive);
  co_await NextFrame();
  throw std::runtime_error("inner failure");
}

Routine Catcher(Trace* tr, int* alive) {
  try {
    co_await Thrower(alive);
  } catch (const std::runtime_error& e) {
    tr->Mark(std::string("caught ") + e.what());
  }
  // Placed after the handler because C++ does not allow co_await inside a catch block.
  co_await NextFrame();
  tr->Mark("continued");
}

TEST_F(RoutineTest, ExceptionOfANestedRoutineReachesTheAwaitingRoutine) {
  StartRoutine(owner, Catcher(&tr, &alive));
  engine->Frames(3);
  // The throw and the catch both happen in frame 1, the continuation in frame 2. An exception
  // caught by the awaiting routine counts as handled, so no error is logged.
  EXPECT_EQ(tr.Count("caught inner failure"), 1);
  EXPECT_EQ(tr.Count("continued"), 1);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(logs->CountAtLeast(log::Level::Error), 0);
}

// ---- stopping ----

TEST_F(RoutineTest, StopByHandleDestroysLocalsAtOnceAndStaleHandlesAreHarmless) {
  RoutineHandle first = StartRoutine(owner, Ticker(&a, &alive));
  engine->Frames(2);
  // One from the start call and one for each of the two frames.
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(first.running());
  StopRoutine(first);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(first.running());
  engine->Frames(2);
  EXPECT_EQ(a, 3);

  // A new routine may reuse the slot; the old handle must not reach it.
  RoutineHandle second = StartRoutine(owner, Ticker(&b, &alive));
  StopRoutine(first);
  EXPECT_TRUE(second.running());
  EXPECT_FALSE(first.running());
  EXPECT_FALSE(first == second);
  // A default handle refers to no routine, so stopping it changes nothing.
  StopRoutine(RoutineHandle{});
  EXPECT_TRUE(second.running());
}

Routine StopOther(RoutineHandle* victim, Trace* tr) {
  co_await NextFrame();
  // Reads the handle through a pointer, because the victim is started after this routine and its
  // handle is filled in later.
  StopRoutine(*victim);
  tr->Mark("stopped other");
}

Routine StopSelf(RoutineHandle* self, Trace* tr, int* alive) {
  Probe p(alive);
  co_await NextFrame();
  // The routine is executing in the frame it stops, so that frame cannot go away here; it is
  // destroyed when the next wait is reached.
  StopRoutine(*self);
  tr->Mark("after stop");  // runs on to the next suspension
  co_await NextFrame();
  tr->Mark("never");
}

TEST_F(RoutineTest, StopsDuringThePassTakeEffectAtOnce) {
  RoutineHandle victim;
  StartRoutine(owner, StopOther(&victim, &tr));  // earlier in the pass than the victim
  victim = StartRoutine(owner, Ticker(&a, &alive));
  RoutineHandle self;
  // The handle is assigned after the start call returns. That is early enough, since the routine
  // waits a frame before it reads it.
  self = StartRoutine(owner, StopSelf(&self, &tr, &alive));
  // The ticker and the self-stopping routine; the one that stops the ticker carries no probe.
  EXPECT_EQ(alive, 2);
  engine->Step();
  EXPECT_EQ(a, 1);  // not resumed after being stopped in this pass
  EXPECT_EQ(tr.Count("stopped other"), 1);
  EXPECT_EQ(tr.Count("after stop"), 1);
  EXPECT_FALSE(self.running());
  EXPECT_EQ(alive, 0);
  engine->Frames(2);
  EXPECT_EQ(tr.Count("never"), 0);
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThatOwner) {
  GameObject* other = GameObject::Create("Other");
  StartRoutine(owner, Ticker(&a, &alive));
  StartRoutine(owner, Ticker(&b, &alive));
  RoutineHandle keep = StartRoutine(other, Ticker(&c, &alive));
  StopAllRoutines(owner);
  EXPECT_EQ(alive, 1);
  engine->Frames(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // One from the start and three frames, untouched by stopping the other owner's routines.
  EXPECT_EQ(c, 4);
  EXPECT_TRUE(keep.running());
}

TEST_F(RoutineTest, DestroyedOwnerStopsItsRoutinesAtTheFrameEnd) {
  RoutineHandle h = StartRoutine(owner, Ticker(&a, &alive));
  hook->update = [&] {
    // Destruction is deferred, so the owner and its routines last through the rest of frame 3.
    if (Time::frameCount() == 3) GameObject::Destroy(owner);
  };
  RunTo(2);
  EXPECT_EQ(a, 3);
  engine->Step();  // frame 3: destroyed at its end, so the routine still ran in it
  EXPECT_EQ(a, 4);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(h.running());
  engine->Frames(3);
  EXPECT_EQ(a, 4);
}

TEST_F(RoutineTest, DeactivatingTheOwnerOrAnAncestorStopsRoutinesAtOnce) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  GameObject* sibling = GameObject::Create("Sibling");
  RoutineHandle hOwner = StartRoutine(owner, Ticker(&a, &alive));
  RoutineHandle hChild = StartRoutine(child, Ticker(&b, &alive));
  RoutineHandle hSibling = StartRoutine(sibling, Ticker(&c, &alive));
  engine->Step();
  owner->SetActive(false);
  EXPECT_FALSE(hOwner.running());
  EXPECT_EQ(alive, 2);
  // The child itself is never switched off; losing an active parent is enough to stop its routine.
  parent->SetActive(false);
  EXPECT_FALSE(hChild.running());
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(hSibling.running());
  // Coming back does not bring them back.
  owner->SetActive(true);
  parent->SetActive(true);
  engine->Frames(2);
  // Start plus one step gives 2, and reactivation adds nothing. The sibling ran through both later
  // frames and reaches 4.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 4);
}

Routine DeactivateOwn(GameObject* self, Trace* tr, int* alive) {
  Probe p(alive);
  co_await NextFrame();
  // As with stopping itself, the routine runs on to its next wait and is destroyed there.
  self->SetActive(false);
  tr->Mark("after deactivate");
  co_await NextFrame();
  tr->Mark("never");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnerEndsAtItsNextWait) {
  RoutineHandle h = StartRoutine(owner, DeactivateOwn(owner, &tr, &alive));
  engine->Step();
  EXPECT_EQ(tr.Count("after deactivate"), 1);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(h.running());
  owner->SetActive(true);
  engine->Frames(2);
  EXPECT_EQ(tr.Count("never"), 0);
}

TEST_F(RoutineTest, InactiveOrMissingOwnerStartsNothing) {
  owner->SetActive(false);
  RoutineHandle h = StartRoutine(owner, Steps(&tr));
  EXPECT_FALSE(h.running());
  // Even the first mark is missing: creating a routine does not run its body, and the refused
  // start never did.
  EXPECT_TRUE(tr.events.empty());
  EXPECT_TRUE(logs->Contains("'Owner' is inactive"));
  RoutineHandle n = StartRoutine(nullptr, Steps(&tr));
  EXPECT_FALSE(n.running());
  EXPECT_TRUE(tr.events.empty());
  EXPECT_TRUE(logs->Contains("StartRoutine: no owner"));
}

TEST_F(RoutineTest, PausedRoutineIsNotResumedButItsWaitKeepsCounting) {
  RoutineHandle h = StartRoutine(owner, WaitGame(&tr, 0.1f));
  engine->Step();
  // The 0.1 s wait is due in frame 6, but the pause lasts from frame 1 to frame 20.
  SetRoutinePaused(h, true);
  engine->Frames(19);
  EXPECT_EQ(tr.Find("resumed"), nullptr);
  EXPECT_TRUE(h.running());
  SetRoutinePaused(h, false);
  engine->Step();
  ASSERT_NE(tr.Find("resumed"), nullptr);
  // Resumes in the first frame after the pause. Had the wait stood still, five more frames would
  // have been needed.
  EXPECT_EQ(tr.Find("resumed")->frame, 21);
}

// ---- schedulers ----

TEST_F(RoutineTest, SchedulerRoutineSurvivesDeactivationAndEndsWithItsLifetime) {
  // The object passed here only limits the lifetime; it does not own the routine, so neither
  // deactivation nor StopAllRoutines reaches it.
  RoutineHandle h = StartRoutineOnScheduler(Ticker(&a, &alive), owner);
  engine->Step();
  owner->SetActive(false);
  StopAllRoutines(owner);  // owner routines only; this one is the scheduler's
  engine->Frames(3);
  EXPECT_TRUE(h.running());
  // One from the start, one from the first step and three with the object inactive.
  EXPECT_EQ(a, 5);
  GameObject::Destroy(owner);
  EXPECT_TRUE(h.running());  // until the frame end
  engine->Step();
  EXPECT_FALSE(h.running());
  EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, SchedulerWithoutLifetimeRunsUntilStoppedOrDestroyed) {
  RoutineHandle other = StartRoutineOnScheduler(Ticker(&c, &alive));
  {
    // A local scheduler owns what it starts, and its destructor at the closing brace destroys
    // those frames.
    RoutineScheduler views;
    views.Start(Ticker(&a, &alive));
    RoutineHandle hb = views.Start(Ticker(&b, &alive));
    EXPECT_EQ(views.runningCount(), 2);
    engine->Frames(2);
    StopRoutine(hb);
    EXPECT_EQ(views.runningCount(), 1);
    // Left are the first routine here and the one started on the shared scheduler outside.
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 1);  // the scheduler took its routine with it
  EXPECT_TRUE(other.running());
  engine->Frames(2);
  // Fixed at the start plus two frames, while the outside routine ran through both pairs of frames
  // to reach 5.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(c, 5);
}

TEST_F(RoutineTest, EngineTeardownDestroysEveryFrame) {
  StartRoutine(owner, Ticker(&a, &alive));
  StartRoutineOnScheduler(Ticker(&b, &alive));
  engine->Step();
  ASSERT_EQ(alive, 2);
  // Reset by hand to look at the count; TearDown then resets an empty pointer, which does nothing.
  engine.reset();
  EXPECT_EQ(alive, 0);
}

// ---- failures and helpers ----

Routine ThrowAtOnce() {
  throw std::runtime_error("bad start");
  // Never reached, but it makes the function a coroutine. Without it the throw would leave the
  // call itself, before StartRoutine had anything to run.
  co_return;
}

Routine ThrowLater(int* alive) {
  Probe p(alive);
  co_await Wait(0.1f);
  throw std::logic_error("bad step");
}

Routine ThrowingWait(int* alive) {
  Probe p(alive);
  // The return type has to be spelled out, as a body that only throws would be deduced as void.
  co_await WaitUntil([]() -> bool { throw std::runtime_error("bad predicate"); });
}

TEST_F(RoutineTest, ExceptionsAreLoggedWithTheOwnerAndStopOnlyThatRoutine) {
  RoutineHandle survivor = StartRoutine(owner, Ticker(&a, &alive));
  RoutineHandle atOnce, later, inWait;
  // The failure happens during the start call, yet it must end in the log and not in the caller.
  EXPECT_NO_THROW(atOnce = StartRoutine(owner, ThrowAtOnce()));
  EXPECT_FALSE(atOnce.running());
  later = StartRoutine(owner, ThrowLater(&alive));
  inWait = StartRoutine(owner, ThrowingWait(&alive));
  // The ticker, the delayed thrower and the throwing wait; the routine that failed at once has
  // already ended.
  EXPECT_EQ(alive, 3);
  EXPECT_NO_THROW(engine->Frames(8));
  EXPECT_FALSE(later.running());
  EXPECT_FALSE(inWait.running());
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(survivor.running());
  // One from the start and eight frames: failures around it did not cost the ticker a frame.
  EXPECT_EQ(a, 9);
  EXPECT_EQ(logs->CountAtLeast(log::Level::Error), 3);
  EXPECT_EQ(logs->Count("Routine on 'Owner'"), 3);
  EXPECT_TRUE(logs->Contains("bad start"));
  EXPECT_TRUE(logs->Contains("bad step"));
  EXPECT_TRUE(logs->Contains("bad predicate"));
}

TEST_F(RoutineTest, DelayCallFiresOnTimeUnlessItsOwnerGoes) {
  int64_t firedAt = -1;
  bool other = false;
  GameObject* temp = GameObject::Create("Temp");
  DelayCall(owner, 0.5f, [&] { firedAt = Time::frameCount(); });
  DelayCall(temp, 0.1f, [&] { other = true; });
  // Stops the pending call, which was due in frame 6 and so would have fired within the 40 frames.
  temp->SetActive(false);
  engine->Frames(40);
  EXPECT_EQ(firedAt, 30);
  EXPECT_FALSE(other);

  RoutineScheduler s;
  bool throwing = false;
  // A delay of 0 still waits for the next step, so the callback throws inside the step, where it
  // is caught and logged.
  s.DelayCall(0, [&] {
    throwing = true;
    throw std::runtime_error("bad callback");
  });
  EXPECT_NO_THROW(engine->Step());
  EXPECT_TRUE(throwing);
  // With no owner to name, the message names the scheduler.
  EXPECT_TRUE(logs->Contains("Routine on the scheduler stopped by an exception: bad callback"));
}

}  // namespace
}  // namespace tt
