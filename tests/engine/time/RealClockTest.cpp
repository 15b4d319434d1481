/*
 * Checks that real time and frame time run apart. The fixture installs a ManualClockSource, so
 * stepping the engine moves game time while Advance moves real time, and the next Step carries
 * that into the per-frame values. The tests follow this split through Time, WaitRealtime and
 * tweens, then cover a source that follows frames and the default clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/Engine.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "support/Hook.h"

namespace tt {
namespace {

// The coroutine writes through done only after it resumes, so the flag must outlive the wait.
Routine WaitReal(float seconds, bool* done) {
  co_await WaitRealtime(seconds);
  *done = true;
}

// The real clock stands still while frames run, and moves only when the test moves it.
class RealClockTest : public ::testing::Test {
 protected:
  // The clock goes in before the engine is built, so the engine starts on the manual source.
  void SetUp() override {
    Time::SetRealClock(clock);
    engine = std::make_unique<Engine>();
    owner = GameObject::Create("Owner");
  }
  // The engine is destroyed while its clock is still installed; null then brings back the default
  // clock for later tests.
  void TearDown() override {
    engine.reset();
    Time::SetRealClock(nullptr);
  }
  std::shared_ptr<ManualClockSource> clock = std::make_shared<ManualClockSource>();
  std::unique_ptr<Engine> engine;
  GameObject* owner = nullptr;
};

TEST_F(RealClockTest, FramesDoNotMoveTheRealClock) {
  engine->Frames(600);  // 10 s of game time
  EXPECT_NEAR(Time::time(), 10.0, 1e-3);
  EXPECT_NEAR(Time::unscaledTime(), 10.0, 1e-3);
  EXPECT_EQ(Time::realtime(), 0);
  EXPECT_EQ(Time::realtimeSinceStartup(), 0);
  clock->Advance(0.25);
  // This getter reads the source at once, whereas realtime and realDeltaTime hold their values
  // until the next Step.
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.25);
  EXPECT_EQ(Time::realtime(), 0) << "the frame's value changes only at the next frame";
  engine->Step();
  EXPECT_DOUBLE_EQ(Time::realtime(), 0.25);
  EXPECT_FLOAT_EQ(Time::realDeltaTime(), 0.25f);
  // The clock has not moved since the last step, so the delta falls back to 0 instead of staying
  // at 0.25.
  engine->Step();
  EXPECT_EQ(Time::realDeltaTime(), 0);
}

TEST_F(RealClockTest, RealtimeWaitsAndUnscaledTweensFollowTheRealClockOnly) {
  bool waited = false;
  StartRoutine(owner, WaitReal(0.5f, &waited));
  float x = 0, y = 0;
  // SetUpdate(true) puts this tween on real time. Being linear from 0 to 1 over one second, its
  // value equals the seconds elapsed.
  tweens::To(owner, [&] { return x; }, [&](float v) { x = v; }, 1.f, 1.f)->SetEase(Ease::Linear).SetUpdate(true);
  tweens::To(owner, [&] { return y; }, [&](float v) { y = v; }, 1.f, 1.f)->SetEase(Ease::Linear);
  engine->Frames(120);  // 2 s of frames, no real time
  EXPECT_FALSE(waited);
  EXPECT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 1) << "a scaled tween follows the frames";

  clock->Advance(0.25);
  engine->Step();
  EXPECT_FALSE(waited);
  EXPECT_NEAR(x, 0.25f, 1e-4);
  clock->Advance(0.25);
  engine->Step();
  EXPECT_TRUE(waited);
  EXPECT_NEAR(x, 0.5f, 1e-4);
}

TEST_F(RealClockTest, AClockThatFollowsFramesKeepsStepTiming) {
  auto follow = std::make_shared<ManualClockSource>(/*followFrames=*/true);
  Time::SetRealClock(follow);
  engine = std::make_unique<Engine>();
  engine->Frames(30);
  EXPECT_NEAR(Time::realtime(), 0.5, 1e-6);
  EXPECT_FLOAT_EQ(Time::realDeltaTime(), Engine::kFixedStep);
  follow->Advance(1);  // by hand on top of the frames
  engine->Step();
  // Half a second from 30 frames, one second by hand, and one more fixed step.
  EXPECT_NEAR(Time::realtime(), 1.5 + Engine::kFixedStep, 1e-6);
}

TEST(SteadyRealClockTest, TheDefaultClockIsTheMachinesMonotonicClock) {
  Time::SetRealClock(nullptr);
  Engine engine;
  const auto start = std::chrono::steady_clock::now();
  engine.Frames(600);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The sleep shows up in realtime only once another step has sampled the clock.
  engine.Step();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(Time::realtime(), 0.02);
  // The margin allows for the engine being built slightly before start is taken.
  EXPECT_LE(Time::realtime(), wall + 0.01) << "ten seconds of frames are not ten real seconds";
  EXPECT_LT(Time::realtime(), Time::unscaledTime());
}

}  // namespace
}  // namespace tt
