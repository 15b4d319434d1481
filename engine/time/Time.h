#pragma once
#include <cstdint>
#include <memory>

namespace tt {

// Where the real clock reads from: seconds on a monotonic scale with any origin.
class RealClockSource {
 public:
  virtual ~RealClockSource() = default;
  virtual double Now() = 0;
};

// The default source: the machine's monotonic clock (std::chrono::steady_clock).
class SteadyClockSource : public RealClockSource {
 public:
  double Now() override;
};

// A source moved by hand. With followFrames, every frame also moves it by the frame's dt,
// so tests that step the engine see real time pass exactly as fast as the frames.
class ManualClockSource : public RealClockSource {
 public:
  explicit ManualClockSource(bool followFrames = false) : followFrames(followFrames) {}
  double Now() override { return now; }
  void Advance(double seconds) {
    if (seconds > 0) now += seconds;
  }
  double now = 0;
  bool followFrames;
};

struct TimeState {
  float deltaTime = 0, unscaledDeltaTime = 0;
  double time = 0, unscaledTime = 0;
  float realDeltaTime = 0;
  double realtime = 0;  // the real clock at this frame's start, since start-up
  int64_t frameCount = 0;
  float timeScale = 1;
  bool paused = false;
};

// The clocks of the frame loop. The game clock is scaled (timeScale) and stops while
// paused; the unscaled clock is the sum of the frames' dt. The real clock is the wall
// clock (a monotonic source), whatever speed the frames run at: a headless loop may step
// many frames in a real second. Values other than realtimeSinceStartup are those of the
// frame being run.
class Time {
 public:
  static float deltaTime() { return s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static double time() { return s_.time; }
  static double unscaledTime() { return s_.unscaledTime; }
  // Real seconds between this frame's start and the previous one's.
  static float realDeltaTime() { return s_.realDeltaTime; }
  // Real seconds since start-up at this frame's start.
  static double realtime() { return s_.realtime; }
  // Real seconds since start-up, read now.
  static double realtimeSinceStartup();
  static int64_t frameCount() { return s_.frameCount; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float s) { s_.timeScale = s < 0 ? 0 : s; }
  static bool paused() { return s_.paused; }
  static void SetPaused(bool p) { s_.paused = p; }

  // Replaces the real clock's source (null: the steady clock) and restarts it from 0.
  static void SetRealClock(std::shared_ptr<RealClockSource> source);
  static RealClockSource& realClock();

  using State = TimeState;
  // Every clock back to 0; the real clock starts again from its source's reading now.
  static void Reset();
  // Advances the clocks by one frame of dt seconds of game time (before scaling).
  static void BeginFrame(float dt);

 private:
  static TimeState s_;
};

}  // namespace tt
