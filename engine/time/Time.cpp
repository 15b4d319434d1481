/*
 * Advances the frame loop's clocks, held in one static state, and measures real time from a
 * movable origin. BeginFrame updates the game and unscaled clocks, then samples the real one;
 * SetRealClock and Reset take a new origin.
 */
#include "engine/time/Time.h"

#include <chrono>

namespace tt {
namespace {

std::shared_ptr<RealClockSource>& Source() {
  static std::shared_ptr<RealClockSource> s = std::make_shared<SteadyClockSource>();
  return s;
}
// Source() creates its static on first use, so the clock exists when this initializer runs.
double g_origin = Source()->Now();

}  // namespace

TimeState Time::s_{};

double SteadyClockSource::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Time::SetRealClock(std::shared_ptr<RealClockSource> source) {
  Source() = source ? std::move(source) : std::make_shared<SteadyClockSource>();
  g_origin = Source()->Now();
  s_.realtime = 0;
  s_.realDeltaTime = 0;
}

RealClockSource& Time::realClock() { return *Source(); }

double Time::realtimeSinceStartup() {
  const double t = Source()->Now() - g_origin;
  return t > 0 ? t : 0;
}

void Time::Reset() {
  s_ = State{};
  g_origin = Source()->Now();
}

void Time::BeginFrame(float dt) {
  if (dt < 0) dt = 0;
  // The manual clock moves before it is read below, so this frame's realDeltaTime already includes
  // dt.
  if (auto* manual = dynamic_cast<ManualClockSource*>(Source().get()); manual && manual->followFrames)
    manual->Advance(dt);
  s_.unscaledDeltaTime = dt;
  s_.deltaTime = s_.paused ? 0.f : dt * s_.timeScale;
  s_.unscaledTime += dt;
  s_.time += s_.deltaTime;
  const double real = realtimeSinceStartup();
  s_.realDeltaTime = real > s_.realtime ? static_cast<float>(real - s_.realtime) : 0.f;
  s_.realtime = real;
  ++s_.frameCount;
}

}  // namespace tt
