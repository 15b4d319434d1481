#include "engine/time/Time.h"

namespace tt {

TimeState Time::s_{};

void Time::BeginFrame(float dt) {
  if (dt < 0) dt = 0;
  s_.unscaledDeltaTime = dt;
  s_.deltaTime = s_.paused ? 0.f : dt * s_.timeScale;
  s_.unscaledTime += dt;
  s_.time += s_.deltaTime;
  ++s_.frameCount;
}

}  // namespace tt
