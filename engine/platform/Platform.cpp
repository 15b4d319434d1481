/*
 * Runs the game's link to SDL: it starts the subsystems, creates the renderer, turns SDL events
 * into engine input and paces frames. The flags and hooks are file-level, so the whole process
 * shares them. PumpEvents reads SDL's queue only once StartEvents has succeeded. Pointer events
 * pass through MapWindowPoint and WindowToCanvas before they are queued on the InputModule.
 * Shutdown stops the subsystems and resets their flags, so a later Init call can start them again.
 * FramePacer uses none of this state.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cstdlib>
#include <thread>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace tt {

namespace {
bool g_quit = false;
// Tried and ok are kept apart so that a failed video start is remembered and not repeated;
// StartEvents, by contrast, tries again after a failure.
bool g_videoTried = false, g_videoOk = false;
bool g_eventsOk = false;
Platform::TextInputHook g_textHook;
std::function<void(bool)> g_focusHook;
bool g_textInputOn = false;

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool StartEvents() {
  if (g_eventsOk) return true;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log::Warning(std::string("Platform: SDL events unavailable: ") + SDL_GetError());
    return false;
  }
  g_eventsOk = true;
  return true;
}

bool StartVideo() {
  if (g_videoTried) return g_videoOk;
  g_videoTried = true;
  g_videoOk = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!g_videoOk) log::Warning(std::string("Platform: no video: ") + SDL_GetError());
  return g_videoOk;
}

// Where a window point lands on the canvas, for the window an event belongs to.
bool MapWindowPoint(Uint32 windowId, float x, float y, bool normalized, Vec2& out) {
  SDL_Window* win = SDL_GetWindowFromID(windowId);
  // When the event's window id finds no window, the one with mouse focus stands in; without that
  // the point is dropped.
  if (!win) win = SDL_GetMouseFocus();
  if (!win) return false;
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  SDL_Renderer* r = SDL_GetRenderer(win);
  // Without a usable renderer the output counts as large as the window, so points and pixels are
  // the same.
  if (!r || SDL_GetRendererOutputSize(r, &ow, &oh) != 0) {
    ow = ww;
    oh = wh;
  }
  // SDL gives finger positions as 0..1 of the window: x 0.5 in a window 540 wide becomes 270.
  if (normalized) {
    x *= static_cast<float>(ww);
    y *= static_cast<float>(wh);
  }
  out = Platform::WindowToCanvas({x, y}, ww, wh, ow, oh);
  return true;
}

}  // namespace

// Scales window points to output pixels, then undoes the letterbox and flips y. For a 540 x 960
// window with a 1080 x 1920 output, (270, 240) becomes pixel (540, 480) and canvas point (540,
// 1440).
Vec2 Platform::WindowToCanvas(Vec2 p, int windowWidth, int windowHeight, int outputWidth, int outputHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  float sx = static_cast<float>(outputWidth) / windowWidth, sy = static_cast<float>(outputHeight) / windowHeight;
  return CanvasMapping::Fit(outputWidth, outputHeight).ToCanvas({p.x * sx, p.y * sy});
}

bool Platform::HasDisplay() {
  if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
  return StartVideo();
}

std::unique_ptr<OffscreenRenderer> Platform::InitHeadless(int width, int height) {
  // A failure here does not stop a headless run; PumpEvents then only reports the quit flag.
  StartEvents();
  auto r = std::make_unique<OffscreenRenderer>(width, height);
  if (!r->ok()) return nullptr;
  return r;
}

std::unique_ptr<SdlWindowRenderer> Platform::InitWindow(int width, int height, const std::string& title) {
  if (!StartEvents() || !StartVideo()) {
    log::Error("Platform: cannot open a window without video");
    return nullptr;
  }
  return SdlWindowRenderer::Create(width, height, title);
}

bool Platform::PumpEvents() {
  if (!g_eventsOk) return !g_quit;
  // Started here and not in SetTextInputHook, so a hook may be set before video is up.
  if (g_textHook && g_videoOk && !g_textInputOn) {
    SDL_StartTextInput();
    g_textInputOn = true;
  }
  Engine* engine = Engine::Current();
  // Without an engine the queue is still drained: quit, focus and text hooks work, while pointer
  // and back events are dropped.
  InputModule* input = engine ? &engine->Module<InputModule>() : nullptr;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Vec2 at;
    switch (e.type) {
      case SDL_QUIT:
        g_quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_quit = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && g_focusHook) g_focusHook(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && g_focusHook) g_focusHook(true);
        break;
      case SDL_KEYDOWN:
        // Repeats are filtered for the back key only, so holding Escape goes back once while a
        // held Backspace keeps reaching the text hook.
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && input)
          input->QueueBack();
        if (g_textHook) {
          TextInputEvent t;
          switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE: t.key = TextKey::Backspace; break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: t.key = TextKey::Enter; break;
            case SDLK_TAB: t.key = TextKey::Tab; break;
            default: break;
          }
          t.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
          if (t.key != TextKey::None) g_textHook(t);
        }
        break;
      case SDL_TEXTINPUT:
        if (g_textHook) g_textHook(TextInputEvent{e.text.text, TextKey::None, false});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches also arrive as mouse events; they are taken as fingers below.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !input) break;
        if (MapWindowPoint(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false,
                           at))
          input->QueuePointer(0, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, at);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK) || !input) break;
        if (MapWindowPoint(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false,
                           at))
          input->QueuePointer(0, PointerPhase::Move, at);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (!input) break;
        if (!MapWindowPoint(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true, at)) break;
        PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                          : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                   : PointerPhase::Move;
        // SDL's finger id is 64 bits wide; keeping the low 31 bits gives an int that is never
        // negative.
        input->QueuePointer(static_cast<int>(e.tfinger.fingerId & 0x7FFFFFFF), ph, at);
        break;
      }
      default:
        break;
    }
  }
  return !g_quit;
}

bool Platform::quitRequested() { return g_quit; }
void Platform::RequestQuit() { g_quit = true; }

void Platform::SetFocusHook(std::function<void(bool)> hook) { g_focusHook = std::move(hook); }

void Platform::SetTextInputHook(TextInputHook hook) {
  g_textHook = std::move(hook);
  if (!g_textHook && g_textInputOn) {
    if (g_videoOk) SDL_StopTextInput();
    g_textInputOn = false;
  }
}

void Platform::Shutdown() {
  g_textHook = nullptr;
  g_textInputOn = false;
  if (g_videoOk) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (g_eventsOk) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  g_videoOk = g_eventsOk = g_videoTried = false;
}

FramePacer::FramePacer(double fps, double maxStep)
    : period_(1.0 / (fps > 0 ? fps : 60)), maxStep_(maxStep > 0 ? maxStep : 0.1) {}

float FramePacer::Wait() {
  auto step = std::chrono::duration_cast<Clock::duration>(period_);
  // The first call has no previous frame to measure, so it returns the nominal period without
  // sleeping.
  if (!started_) {
    started_ = true;
    last_ = Clock::now();
    next_ = last_ + step;
    return static_cast<float>(period_.count());
  }
  if (Clock::now() < next_) std::this_thread::sleep_until(next_);
  auto now = Clock::now();
  double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // The deadline advances from the previous deadline, not from now, so small oversleeps do not add
  // up to a slower rate.
  next_ += step;
  if (next_ < now) next_ = now + step;  // fell behind: no burst of catch-up frames
  // With the default cap, a 250 ms stall is reported as 0.1 s.
  return static_cast<float>(std::min(dt, maxStep_));
}

}  // namespace tt
