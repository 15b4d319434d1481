/*
 * Runs the game as a desktop program, in a window or headless. RunDesktop settles folders and
 * seed, builds renderer and host, boots GameApp, and then either shows the widget demo or opens a
 * level. From there the loop steps the engine and calls Session::Tick, while the view reports
 * results to Session::OnResult. Tick acts on a result after a short wait: it takes the picture,
 * then ends the run at the level limit, starts the next level or leaves the choice to the player.
 */
#include "game/shell/DesktopRuntime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/sdl/SdlAudio.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/res/Resources.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "game/board/AutoPlayer.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/shell/GameApp.h"
#include "game/shell/HostBridge.h"

namespace tt {
namespace {

std::string DefaultDataDir() {
  // A variable set to an empty string counts as unset; with neither set, the folder is relative to
  // the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tiletrio";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tiletrio";
  return ".tiletrio";
}

std::string DefaultAssetsDir(const std::string& built) {
  if (const char* a = std::getenv("TILETRIO_ASSETS"); a && *a) return a;
  return built;
}

// What the bot and the screenshots do around the levels.
struct Session {
  // Both references are kept, not copied, so the options and the app must outlive the session.
  const DesktopOptions& opt;
  GameApp& app;
  GameView* view = nullptr;
  AutoPlayer* bot = nullptr;
  IRenderer* renderer = nullptr;
  int levelsPlayed = 0;
  bool pendingResult = false;
  GameProgress result = GameProgress::Win;
  double levelStart = 0;
  double resultAt = 0;
  bool shotStart = false;
  int shotsTaken = 0;

  std::string LevelName() const { return std::to_string(view->chapter()) + "-" + std::to_string(view->level()); }

  void Shot(const std::string& name) {
    if (opt.shotsDir.empty() || !renderer) return;
    std::string path = opt.shotsDir + "/" + name + ".png";
    if (renderer->SaveScreenshot(path)) ++shotsTaken;
    else log::Warning("screenshot failed: " + path);
  }

  void OnResult(GameProgress r) {
    pendingResult = true;
    result = r;
    // Unscaled time, so a changed time scale does not alter the wait before Tick acts.
    resultAt = Time::unscaledTime();
    ++levelsPlayed;
    if (opt.autoplay) {
      std::printf("Level %s: %s, %d taps, %.1f s\n", LevelName().c_str(), r == GameProgress::Win ? "Win" : "Lost",
                  bot ? bot->taps() : 0, Time::time() - levelStart);
      std::fflush(stdout);
    }
  }

  void StartNext(bool sameLevel) {
    pendingResult = false;
    shotStart = false;
    if (bot) bot->ResetCount();
    levelStart = Time::time();
    if (sameLevel) view->RestartLevel();
    else view->NextLevel();
  }

  // One frame's worth of supervision; false when the run should end.
  bool Tick() {
    if (!shotStart && view->levelLoaded() && !view->inputBlocked() && Time::time() - levelStart > 1.5) {
      shotStart = true;
      Shot("level_" + LevelName() + "_start");
    }
    if (pendingResult && Time::unscaledTime() - resultAt > 1.2) {
      Shot("level_" + LevelName() + (result == GameProgress::Win ? "_win" : "_lost"));
      // Without maxLevels the limit is 3 when the headless option is set and otherwise 0, which
      // means none.
      int limit = opt.maxLevels > 0 ? opt.maxLevels : (opt.headless ? 3 : 0);
      if (limit > 0 && levelsPlayed >= limit) return false;
      if (!opt.autoplay) {
        pendingResult = false;  // the player chooses on the result card
        return true;
      }
      StartNext(false);
    }
    return true;
  }
};

}  // namespace

int RunDesktop(const DesktopOptions& opt, const std::string& builtAssetsDir) {
  bool headless = opt.headless || !Platform::HasDisplay();
  if (!opt.headless && headless) log::Info("no display: running headless");
  if (!opt.shotsDir.empty()) {
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be made does not stop the run
    // here.
    std::filesystem::create_directories(opt.shotsDir, ec);
  }

  GameAppConfig cfg;
  cfg.assetsDir = opt.assetsDir.empty() ? DefaultAssetsDir(builtAssetsDir) : opt.assetsDir;
  cfg.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  cfg.settingsPath = opt.settingsPath;
  // A given seed is used even when it is 0; otherwise the clock's ticks make runs differ.
  cfg.seed = opt.seed ? *opt.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  IRenderer* renderer = nullptr;
  if (headless) {
    auto r = Platform::InitHeadless();
    // The plain pointer is taken before ownership moves into cfg, because the screenshots need the
    // renderer later.
    renderer = r.get();
    cfg.renderer = std::move(r);
  } else {
    auto r = Platform::InitWindow();
    if (!r) {
      log::Error("could not open a window; try --headless");
      return 1;
    }
    renderer = r.get();
    cfg.renderer = std::move(r);
    cfg.audio = SdlAudioBackend::Create();
  }
  cfg.host = HostBridge::MakeDesktopHost(opt, cfg.dataDir);
  if (!std::filesystem::exists(cfg.assetsDir)) {
    log::Error("assets folder not found: " + cfg.assetsDir + " (build first, or pass --assets DIR)");
    return 1;
  }

  GameApp app(std::move(cfg));
  // Code 2 sets a folder already in use apart from other boot failures.
  if (!app.Boot()) return app.folderInUse() ? 2 : 1;
  Engine& e = app.engine();

  if (opt.demo == "widgets") {
    GameObject* demo = Resources::Get().Instantiate("Demo/Widgets", app.canvas());
    if (!demo) return 1;
    if (app.gameView() && app.gameView()->root()) app.gameView()->root()->SetActive(false);
    e.Advance(1.0f);
    if (!opt.shotsDir.empty()) renderer->SaveScreenshot(opt.shotsDir + "/demo_widgets.png");
    if (headless) return 0;
    FramePacer pacer;
    while (Platform::PumpEvents()) e.Step(pacer.Wait());
    return 0;
  } else if (!opt.demo.empty()) {
    log::Error("unknown demo '" + opt.demo + "' (known: widgets)");
    return 2;
  }

  Session s{opt, app};
  s.view = app.gameView();
  s.renderer = renderer;
  s.view->onResult = [&s](GameProgress r) { s.OnResult(r); };
  if (opt.autoplay) {
    s.bot = app.canvas()->AddComponent<AutoPlayer>();
    // The bot plays through the input module rather than calling the view directly.
    s.bot->tap = [&e](Vec2 p) { e.Module<InputModule>().Tap(p); };
    GameView* v = s.view;
    // Holds the bot back while the level loads, once it is finished and while input is blocked.
    s.bot->canTap = [v] { return v->levelLoaded() && !v->isGameFinish() && !v->inputBlocked(); };
    if (headless) s.bot->interval = 0.35f;
  }
  // Zero or negative numbers become 1, so 0 and 0 open level 1-1.
  int chapter = opt.chapter > 0 ? opt.chapter : 1, level = opt.level > 0 ? opt.level : 1;
  s.levelStart = Time::time();
  s.view->Open(chapter, level, "Desktop");
  if (!s.view->levelLoaded()) {
    log::Error("level " + std::to_string(chapter) + "-" + std::to_string(level) + " could not be loaded");
    // Only a headless run ends here; a window stays open with the error logged.
    if (headless) return 1;
  }

  if (headless) {
    // As fast as the machine goes, on the fixed frame step; a bot that gets stuck ends
    // the run instead of hanging it.
    double limit = opt.autoplay ? 600.0 * std::max(1, opt.maxLevels > 0 ? opt.maxLevels : 3) : 5.0;
    // With the bot, limit allows 600 s for each planned level, so 5 levels give 3000 s and no
    // maxLevels gives 1800 s. Without it the loop leaves just after 4 s.
    while (Time::unscaledTime() < limit) {
      Platform::PumpEvents();
      e.Step(Engine::kFixedStep);
      if (!s.Tick()) break;
      if (!opt.autoplay && Time::unscaledTime() > 4.0) break;
    }
    if (!opt.autoplay) s.Shot("level_" + s.LevelName());
    if (!opt.shotsDir.empty()) std::printf("screenshots: %s (%d)\n", opt.shotsDir.c_str(), s.shotsTaken);
    return 0;
  }
  FramePacer pacer;
  // Ends when PumpEvents returns false or Tick reaches the level limit.
  while (Platform::PumpEvents()) {
    e.Step(pacer.Wait());
    if (!s.Tick()) break;
  }
  return 0;
}

}  // namespace tt
