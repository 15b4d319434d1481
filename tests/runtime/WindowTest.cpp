// The real window, on a virtual X server: the game opens it, the bot plays a level in
// it, and the screenshots read back from the window show what the offscreen renderer
// draws for the same run.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "support/TestDir.h"

namespace tt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using testing::ReadAll;

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
  return {};
}

// Waits for a child; its exit status (128 + signal when killed), or -1 when it still
// runs after `seconds`.
int WaitFor(pid_t& pid, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  if (WaitFor(pid, 3) == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

// Mean absolute difference per colour channel (0..255) of the canvas areas of two
// screenshots, sampled on a's pixels: the bars around the canvas and any difference
// in output size drop out.
double CanvasDifference(const Image& a, const Image& b) {
  const CanvasMapping ma = CanvasMapping::Fit(a.width, a.height), mb = CanvasMapping::Fit(b.width, b.height);
  const PixelRect area = ma.CanvasArea().Intersect({0, 0, a.width, a.height});
  double sum = 0;
  long n = 0;
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) {
      const Vec2 p = mb.ToOutput(ma.ToCanvas({x + 0.5f, y + 0.5f}));
      const int bx = std::clamp(static_cast<int>(p.x), 0, b.width - 1);
      const int by = std::clamp(static_cast<int>(p.y), 0, b.height - 1);
      const uint8_t* pa = &a.rgba[(static_cast<size_t>(y) * a.width + x) * 4];
      const uint8_t* pb = &b.rgba[(static_cast<size_t>(by) * b.width + bx) * 4];
      for (int c = 0; c < 3; ++c) sum += std::abs(int(pa[c]) - int(pb[c]));
      n += 3;
    }
  return n ? sum / n : 255;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = (fs::read_symlink("/proc/self/exe").parent_path() / "tiletrio").string();
    if (!fs::exists(exe_)) GTEST_SKIP() << exe_ << " is not built";
    dir_ = testing::FreshTestDir("window");
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (./tiletrio.sh deps installs it)";
    std::string why;
    display_ = StartXvfb(xvfb, why);
    if (display_.empty()) GTEST_SKIP() << "Xvfb could not start: " << why;
  }
  void TearDown() override {
    Stop(window_);
    Stop(offscreen_);
    Stop(xvfb_);
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Xvfb picks a free display itself and writes its number once it accepts clients.
  std::string StartXvfb(const std::string& xvfb, std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
      why = "no pipe";
      return {};
    }
    const std::string log = (dir_ / "xvfb.log").string();
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
      ::close(fds[0]);
      std::FILE* out = std::freopen(log.c_str(), "w", stdout);
      if (!out || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(126);
      const std::string fd = std::to_string(fds[1]);
      // The X server is the system's, not ours: no preloaded sanitizer or drivers of a test run.
      ::unsetenv("LD_PRELOAD");
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t got = ::read(fds[0], buf, sizeof buf);
      if (got <= 0) break;  // Xvfb ended
      number.append(buf, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      Stop(xvfb_);
      why = "no display number within 20 s; its log: " + ReadAll(log);
      return {};
    }
    return ":" + number;
  }

  // Starts one bot run of level 1-1 in `name`/ (its data, screenshots and output).
  pid_t Start(const std::string& name, bool window) {
    const fs::path run = dir_ / name;
    fs::create_directories(run);
    std::vector<std::string> args{"--autoplay", "--shots", (run / "shots").string(), "--level", "1-1", "--levels",
                                  "1",          "--seed",  "1",   "--data-dir", (run / "data").string()};
    // The window run says on the terminal which window it opened.
    args.insert(args.begin(), window ? "--verbose" : "--headless");
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(run.c_str()) != 0) ::_exit(126);
      std::FILE* out = std::freopen((run / "out.txt").c_str(), "w", stdout);
      std::FILE* err = std::freopen((run / "err.txt").c_str(), "w", stderr);
      if (!out || !err) ::_exit(126);
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (window) {
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
      } else {
        ::unsetenv("DISPLAY");
      }
      std::vector<char*> argv{exe_.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(exe_.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }
  std::string Out(const std::string& name) const { return ReadAll(dir_ / name / "out.txt"); }
  std::string Err(const std::string& name) const { return ReadAll(dir_ / name / "err.txt"); }
  std::optional<Image> Shot(const std::string& name, const std::string& file) const {
    return Image::Load((dir_ / name / "shots" / file).string());
  }

  std::string exe_, display_;
  fs::path dir_;
  pid_t xvfb_ = -1, window_ = -1, offscreen_ = -1;
};

TEST_F(RealWindow, TheBotPlaysALevelInTheWindowAndItsScreenshotsMatchTheOffscreenOnes) {
  // Both at once: the window plays in real time, the offscreen run as fast as it can.
  window_ = Start("window", true);
  offscreen_ = Start("offscreen", false);
  ASSERT_GT(window_, 0);
  ASSERT_GT(offscreen_, 0);
  // A loaded machine gets plenty of room; a good run takes about 25 s.
  ASSERT_EQ(WaitFor(offscreen_, 120), 0) << Err("offscreen");
  ASSERT_EQ(WaitFor(window_, 120), 0) << Err("window");
  ASSERT_NE(Err("window").find("Window: opened "), std::string::npos) << "no window was opened:\n" << Err("window");
  EXPECT_EQ(Err("window").find("running headless"), std::string::npos) << Err("window");
  EXPECT_EQ(Err("window").find("[error] Renderer"), std::string::npos) << Err("window");
  EXPECT_EQ(Err("window").find("[error] Window"), std::string::npos) << Err("window");
  EXPECT_EQ(Out("window").rfind("Level 1-1: ", 0), 0u) << Out("window");
  ASSERT_EQ(Out("offscreen").rfind("Level 1-1: ", 0), 0u) << Out("offscreen");
  // The same seed plays the same game: the window's level ends as the offscreen one does.
  const std::string result = Out("offscreen").substr(0, Out("offscreen").find(','));
  EXPECT_EQ(Out("window").rfind(result, 0), 0u) << Out("window") << " vs " << Out("offscreen");
  const std::string end = "level_1-1_" + std::string(result.find("Win") != std::string::npos ? "win" : "lost") + ".png";

  auto windowStart = Shot("window", "level_1-1_start.png"), windowEnd = Shot("window", end);
  auto offStart = Shot("offscreen", "level_1-1_start.png");
  ASSERT_TRUE(windowStart && windowEnd && offStart) << "screenshots missing in " << dir_;
  EXPECT_GE(windowStart->width, 180);
  EXPECT_GE(windowStart->height, 320);
  // The settled board looks the same in both; the renderers may differ a little where
  // they blend or scale.
  const double same = CanvasDifference(*offStart, *windowStart);
  EXPECT_LT(same, 4.0) << "the window's start screenshot differs from the offscreen one; both are in " << dir_;
  // A stale or blank read-back would not show the level's end: the measure tells apart
  // screens that differ.
  const double apart = CanvasDifference(*windowStart, *windowEnd);
  EXPECT_GT(apart, same + 8.0) << "the window's end screenshot shows its start";
  std::printf("mean channel difference: window vs offscreen start %.2f, window start vs end %.2f\n", same, apart);
}

}  // namespace
}  // namespace tt
