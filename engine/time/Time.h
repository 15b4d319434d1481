#pragma once
#include <cstdint>

namespace tt {

struct TimeState {
  float deltaTime = 0, unscaledDeltaTime = 0;
  double time = 0, unscaledTime = 0;
  int64_t frameCount = 0;
  float timeScale = 1;
  bool paused = false;
};

// The clocks of the frame loop. The game clock is scaled (timeScale) and stops while
// paused; the real clock is not. Values are those of the frame being run.
class Time {
 public:
  static float deltaTime() { return s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static double time() { return s_.time; }
  static double unscaledTime() { return s_.unscaledTime; }
  static double realtimeSinceStartup() { return s_.unscaledTime; }
  static int64_t frameCount() { return s_.frameCount; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float s) { s_.timeScale = s < 0 ? 0 : s; }
  static bool paused() { return s_.paused; }
  static void SetPaused(bool p) { s_.paused = p; }

  using State = TimeState;
  static void Reset() { s_ = State{}; }
  // Advances the clocks by one frame of dt real seconds.
  static void BeginFrame(float dt);

 private:
  static TimeState s_;
};

}  // namespace tt
