// The window backend and the event pump, on SDL's display-less "offscreen" video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <thread>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace tt {
namespace {

// Drives the platform layer through SDL's own window and event queue without a display. The window
// tests share one window for the whole suite, so SetUp restores its size before each of them. They
// either draw with Frame and read the output back, or push SDL events, pump them and step an
// engine to see which input arrives. The remaining tests need no window and check display
// detection and frame timing.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before InitWindow, because SDL chooses its video driver when the video subsystem
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The suite owns this raw pointer until TearDownTestSuite deletes it. It stays null if no
    // window could be made, and SetUp then skips the tests.
    window_ = Platform::InitWindow(540, 960).release();
  }
  static void TearDownTestSuite() {
    // Deleted before Shutdown so that the renderer's destructor runs while the platform is still
    // up.
    delete window_;
    window_ = nullptr;
    Platform::Shutdown();
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "SDL offscreen video driver unavailable";
    SDL_SetWindowSize(window_->window(), 540, 960);
    SDL_PumpEvents();
  }
  void Frame(Color fill) {
    // Corners go bottom-left, top-left, top-right, bottom-right in canvas units with y pointing
    // up, covering the full 1080 x 1920 canvas.
    Vec2 q[4] = {{0, 0}, {0, 1920}, {1080, 1920}, {1080, 0}};
    window_->BeginFrame(Color::Black());
    window_->DrawQuad(nullptr, {}, q, fill, DrawState{});
    window_->EndFrame();
  }
  static SdlWindowRenderer* window_;
};

SdlWindowRenderer* WindowTest::window_ = nullptr;

TEST_F(WindowTest, DrawsTheCanvasIntoTheWindowAndLetterboxesAfterAResize) {
  Frame(Color(1, 0, 0));
  auto img = window_->ReadOutput();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 540);
  EXPECT_EQ(img->height, 960);
  EXPECT_FLOAT_EQ(window_->pixelScale(), 0.5f);
  Color c = img->At(270, 480);
  EXPECT_GT(c.r, 0.99f);
  EXPECT_LT(c.g, 0.01f);

  SDL_SetWindowSize(window_->window(), 1080, 1080);  // landscape-ish: bars left and right
  Platform::PumpEvents();
  Frame(Color(0, 0, 1));
  img = window_->ReadOutput();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 1080);
  EXPECT_EQ(img->height, 1080);
  EXPECT_FLOAT_EQ(window_->pixelScale(), 1080.f / 1920.f);
  EXPECT_GT(img->At(540, 540).b, 0.99f);
  // At scale 0.5625 the canvas is about 608 pixels wide, which leaves some 236 on each side, so x
  // = 20 lies well inside the left bar.
  Color bar = img->At(20, 540);
  EXPECT_NEAR(bar.r, window_->barColor.r, 0.01f);
  EXPECT_NEAR(bar.b, window_->barColor.b, 0.01f);
}

TEST_F(WindowTest, EventsBecomeCanvasPointersBackKeyAndQuit) {
  Engine engine;
  auto& input = engine.Module<InputModule>();
  struct Seen {
    Vec2 pos;
    PointerPhase phase;
  };
  std::vector<Seen> seen;
  input.SetWorldTapHandler([&](Vec2 p, PointerPhase ph) {
    seen.push_back({p, ph});
    return true;
  });
  Uint32 id = SDL_GetWindowID(window_->window());
  // SDL_PushEvent returns 1 only if the event was queued, 0 if a filter dropped it. A failed
  // ASSERT leaves just this lambda, not the test.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 270;
  e.button.y = 480;
  push(e);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = id;
  m.motion.state = SDL_BUTTON_LMASK;
  m.motion.x = 54;
  m.motion.y = 96;
  push(m);
  SDL_Event hover = m;  // motion with no button held is not a pointer
  hover.motion.state = 0;
  push(hover);
  SDL_Event right = e;  // right button ignored
  right.button.button = SDL_BUTTON_RIGHT;
  push(right);
  e.type = SDL_MOUSEBUTTONUP;
  push(e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  push(k);
  EXPECT_TRUE(Platform::PumpEvents());
  engine.Step();
  // Five mouse events were pushed; the hover and the right button are dropped, leaving down, move
  // and up.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].phase, PointerPhase::Down);
  EXPECT_NEAR(seen[0].pos.x, 540, 0.01f);
  EXPECT_NEAR(seen[0].pos.y, 960, 0.01f);
  EXPECT_EQ(seen[1].phase, PointerPhase::Move);
  // Window point (54, 96) at half scale: x = 54 / 0.5 = 108, y = 1920 - 96 / 0.5 = 1728.
  EXPECT_NEAR(seen[1].pos.x, 108, 0.01f);
  EXPECT_NEAR(seen[1].pos.y, 1728, 0.01f);
  EXPECT_EQ(seen[2].phase, PointerPhase::Up);
  EXPECT_TRUE(input.backPressed());

  seen.clear();
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.windowID = id;
  f.tfinger.fingerId = 3;
  // SDL gives finger positions as fractions of the window from its top left, so 0.25 becomes x =
  // 0.25 * 1080 = 270 and y = 0.75 * 1920 = 1440.
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.25f;
  push(f);
  EXPECT_TRUE(Platform::PumpEvents());
  engine.Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].pos.x, 270, 0.01f);
  EXPECT_NEAR(seen[0].pos.y, 1440, 0.01f);
  EXPECT_TRUE(input.IsPointerDown(3));
  // The Escape press counted for the earlier step only.
  EXPECT_FALSE(input.backPressed());

  SDL_Event q{};
  q.type = SDL_QUIT;
  push(q);
  EXPECT_FALSE(Platform::PumpEvents());
  EXPECT_TRUE(Platform::quitRequested());
}

TEST(PlatformTest, NoDisplayWithoutADisplayVariable) {
  // Copied into strings because a pointer from getenv may not survive unsetenv.
  std::string d = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string w = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(Platform::HasDisplay());
  if (!d.empty()) setenv("DISPLAY", d.c_str(), 1);
  if (!w.empty()) setenv("WAYLAND_DISPLAY", w.c_str(), 1);
}

TEST(FramePacerTest, FirstStepIsOneFrameAndStallsAreCapped) {
  FramePacer pacer(60, 0.1);
  // No earlier frame exists to measure from, so the first step is the nominal period.
  EXPECT_FLOAT_EQ(pacer.Wait(), 1.f / 60);
  // Never wakes early: a frame is at least (nearly) one period long.
  EXPECT_GE(pacer.Wait(), 1.f / 60 * 0.95f);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // The 150 ms sleep exceeds the 0.1 s cap, so the cap itself comes back.
  EXPECT_FLOAT_EQ(pacer.Wait(), 0.1f);
}

}  // namespace
}  // namespace tt
