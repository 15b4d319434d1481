#pragma once
// The desktop device: display detection, the window or the offscreen surface, SDL's
// event queue turned into engine input, and a 60 fps frame pacer.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace tt {

class OffscreenRenderer;
class SdlWindowRenderer;

// Typed text and the few editing keys a one-line text field needs.
enum class TextKey { None, Backspace, Enter, Tab };
struct TextInputEvent {
  std::string text;  // UTF-8 typed since the last event; empty for a key
  TextKey key = TextKey::None;
  bool shift = false;
};

class Platform {
 public:
  // DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts. Checked once.
  static bool HasDisplay();
  // No display: SDL events only (no video); returns the offscreen renderer to install.
  static std::unique_ptr<OffscreenRenderer> InitHeadless(int width = 540, int height = 960);
  // Starts SDL video and opens the window; null (with a log line) when that fails.
  static std::unique_ptr<SdlWindowRenderer> InitWindow(int width = 540, int height = 960,
                                                       const std::string& title = "TileTrio");
  // Drains SDL's events into the current engine: the left mouse button as pointer 0,
  // touch fingers by their ids, both in canvas units; Escape (or the device back key)
  // as the back key; closing the window asks to quit. False once quitting was asked.
  static bool PumpEvents();
  static bool quitRequested();
  static void RequestQuit();
  // Receives typed text and editing keys during PumpEvents; an empty hook stops it.
  // Text input is switched on while a hook is set (SDL sends no text otherwise).
  using TextInputHook = std::function<void(const TextInputEvent&)>;
  static void SetTextInputHook(TextInputHook hook);
  // Told when the window loses (false) or regains (true) the input focus; empty: nobody.
  static void SetFocusHook(std::function<void(bool focused)> hook);
  // Closes SDL's subsystems started here.
  static void Shutdown();

  // A point of a window (in window points) on the canvas, through the letterbox of the
  // window's output (pixels; larger than the points on high-density screens).
  static Vec2 WindowToCanvas(Vec2 windowPoint, int windowWidth, int windowHeight, int outputWidth, int outputHeight);
};

// Paces the frame loop: Wait() sleeps until the next frame is due and returns the real
// seconds since the previous frame. After a stall it resumes at once instead of
// rushing to catch up, and the step it reports is capped so the game never leaps.
class FramePacer {
 public:
  explicit FramePacer(double fps = 60, double maxStep = 0.1);
  float Wait();
  double fps() const { return 1.0 / period_.count(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> period_;
  double maxStep_;
  Clock::time_point last_{}, next_{};
  bool started_ = false;
};

}  // namespace tt
