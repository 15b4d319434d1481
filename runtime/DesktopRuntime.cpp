#include "runtime/DesktopRuntime.h"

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
#include "common/ui/UIMgr.h"
#include "game/board/AutoPlayer.h"
#include "game/board/BotDialogs.h"
#include "game/board/CompleteDialog.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameApp.h"
#include "game/shell/LevelCatalog.h"
#include "game/shell/StopSignals.h"
#include "runtime/Root.h"

namespace tt {
namespace {

std::string DefaultDataDir() {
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
  // Set when the run must end early: the line saying why and the exit status.
  std::string endReason;
  int endStatus = 0;
  double lastAction = 0;  // game time of the bot's last tap or dialog step
  int lastTaps = 0;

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
    resultAt = Time::unscaledTime();
    ++levelsPlayed;
    if (opt.autoplay) {
      std::printf("Level %s: %s, %d taps, %.1f s\n", LevelName().c_str(), r == GameProgress::Win ? "Win" : "Lost",
                  bot ? bot->taps() : 0, Time::time() - levelStart);
      std::fflush(stdout);
    }
  }

  // The bot waits for the start screenshot, so that it shows the settled board.
  void HoldBotForShot() {
    if (bot && !opt.shotsDir.empty()) bot->SetEnabled(false);
  }

  void EndRun(const std::string& why, int status, std::string level = {}) {
    endReason = "Level " + (level.empty() ? LevelName() : level) + ": the bot cannot go on: " + why;
    endStatus = status;
  }

  void StartNext(bool sameLevel) {
    // Without a life the game opens no level: nothing the bot can press changes that.
    if (UserModel::Instance().LifeCount() < 1) {
      EndRun("no lives left", kStuckStatus);
      return;
    }
    pendingResult = false;
    shotStart = false;
    if (bot) bot->ResetCount();
    levelStart = Time::time();
    lastAction = levelStart;
    lastTaps = 0;
    HoldBotForShot();
    if (sameLevel) view->RestartLevel();
    else view->NextLevel();
  }

  // The result dialog has ended its animation (stars and star bar included).
  bool ResultSettled() const {
    if (Time::unscaledTime() - resultAt <= 1.2) return false;
    UIMgr* ui = UIMgr::Current();
    auto* d = ui ? dynamic_cast<CompleteDialog*>(ui->FindView(CompleteDialog::ViewName)) : nullptr;
    if (!d || ui->GetState(CompleteDialog::ViewName) != EViewState::Open) return true;
    return !d->starsAnimRunning() && !d->IsClosing();
  }

  // A level in which the bot has done nothing for a long while is blocked by something
  // it does not know.
  bool Stuck() {
    if (!bot || pendingResult) return false;
    if (bot->taps() != lastTaps || !bot->enabled()) {
      lastTaps = bot->taps();
      lastAction = Time::time();
      return false;
    }
    if (Time::time() - lastAction < kStuckSeconds) return false;
    std::string what, open;
    for (const std::string& v : BotDialogs::Unknown()) what += (what.empty() ? "" : ", ") + v;
    if (UIMgr* ui = UIMgr::Current())
      for (const std::string& v : ui->OpenViewNames())
        if (v != GameView::ViewName && v.find("Toast") == std::string::npos) open += (open.empty() ? "" : ", ") + v;
    const std::string waited = std::to_string(static_cast<int>(kStuckSeconds)) + " s";
    if (!what.empty()) EndRun("it does not know the open " + what, kStuckStatus);
    else if (!open.empty()) EndRun("it has waited " + waited + " on " + open, kStuckStatus);
    else EndRun("the board has taken no tap for " + waited, kStuckStatus);
    return true;
  }

  // One frame's worth of supervision; false when the run should end.
  bool Tick() {
    if (!shotStart && view->levelLoaded() && !view->inputBlocked() && Time::time() - levelStart > 1.5) {
      shotStart = true;
      Shot("level_" + LevelName() + "_start");
      if (bot) bot->SetEnabled(true);
    }
    if (opt.autoplay && Stuck()) return false;
    if (pendingResult && ResultSettled()) {
      Shot("level_" + LevelName() + (result == GameProgress::Win ? "_win" : "_lost"));
      int limit = opt.maxLevels > 0 ? opt.maxLevels : (opt.headless ? 3 : 0);
      if (limit > 0 && levelsPlayed >= limit) return false;
      if (!opt.autoplay) {
        pendingResult = false;  // the player chooses on the result card
        return true;
      }
      StartNext(false);
      if (!endReason.empty()) return false;
    }
    return true;
  }

  static constexpr int kStuckStatus = 3;
  static constexpr double kStuckSeconds = 30;
};

// The terminal shows results and real failures; --verbose shows every line. The log
// file in the data folder always has everything.
void SetTerminalLog(bool verbose) {
  log::SetSinkFilter(log::StderrSink(), verbose ? log::SinkFilter{} : log::SinkFilter{log::Level::Error, false});
}

int StatusOfSignal(int signal) {
  log::Info(std::string("stopped by ") + StopSignals::Name(signal));
  return 128 + signal;
}

}  // namespace

int RunDesktop(const DesktopOptions& opt, const std::string& builtAssetsDir) {
  StopSignals::Install();
  SetTerminalLog(opt.verbose);
  bool headless = opt.headless || !Platform::HasDisplay();
  if (!opt.headless && headless) log::Info("no display: running headless");
  if (!opt.shotsDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(opt.shotsDir, ec);
  }

  GameAppConfig cfg;
  cfg.assetsDir = opt.assetsDir.empty() ? DefaultAssetsDir(builtAssetsDir) : opt.assetsDir;
  if (opt.chapter > 0 && std::filesystem::exists(cfg.assetsDir)) {
    LevelCatalog levels = LevelCatalog::Scan(cfg.assetsDir);
    if (!levels.Has(opt.chapter, opt.level)) {
      std::fprintf(stderr, "tiletrio: --level %d-%d does not exist; %s\n", opt.chapter, opt.level,
                   levels.Describe().c_str());
      return 2;
    }
  }
  cfg.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  cfg.settingsPath = opt.settingsPath;
  cfg.seed = opt.seed ? *opt.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  IRenderer* renderer = nullptr;
  if (headless) {
    auto r = Platform::InitHeadless();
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
  cfg.host = runtime::MakeDesktopHost(opt, cfg.dataDir);
  if (!std::filesystem::exists(cfg.assetsDir)) {
    log::Error("assets folder not found: " + cfg.assetsDir + " (build first, or pass --assets DIR)");
    return 1;
  }

  std::unique_ptr<GameApp> game = runtime::BuildGame(std::move(cfg));
  GameApp& app = *game;
  if (!app.Boot()) return app.folderInUse() ? 2 : 1;
  Engine& e = app.engine();
  // The lives earned while the game was closed; the quit time is stored on every way out.
  LifeCounter::OnApplicationResume();
  struct QuitTime {
    ~QuitTime() { LifeCounter::OnApplicationPause(); }
  } quitTime;

  if (opt.demo == "widgets") {
    GameObject* demo = Resources::Get().Instantiate("Demo/Widgets", app.canvas());
    if (!demo) return 1;
    if (app.gameView() && app.gameView()->root()) app.gameView()->root()->SetActive(false);
    e.Advance(1.0f);
    if (!opt.shotsDir.empty()) renderer->SaveScreenshot(opt.shotsDir + "/demo_widgets.png");
    if (headless) return 0;
    FramePacer pacer;
    while (Platform::PumpEvents() && !StopSignals::Requested()) e.Step(pacer.Wait());
    return StopSignals::Requested() ? StatusOfSignal(StopSignals::Requested()) : 0;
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
    s.bot->tap = [&e](Vec2 p) { e.Module<InputModule>().Tap(p); };
    GameView* v = s.view;
    s.bot->canTap = [v] { return v->levelLoaded() && !v->isGameFinish() && !v->inputBlocked(); };
    if (headless) s.bot->interval = 0.35f;
  }
  int chapter = opt.chapter > 0 ? opt.chapter : 1, level = opt.level > 0 ? opt.level : 1;
  s.levelStart = Time::time();
  s.lastAction = s.levelStart;
  s.HoldBotForShot();
  if (UserModel::Instance().LifeCount() < 1) {
    s.EndRun("no lives left", Session::kStuckStatus, std::to_string(chapter) + "-" + std::to_string(level));
    std::fprintf(stderr, "%s\n", s.endReason.c_str());
    return s.endStatus;
  }
  s.view->Open(chapter, level, "Desktop");
  if (!s.view->levelLoaded()) {
    log::Error("level " + std::to_string(chapter) + "-" + std::to_string(level) + " could not be loaded");
    if (headless) return 1;
  }

  if (headless) {
    // As fast as the machine goes, on the fixed frame step; a bot that gets stuck ends
    // the run instead of hanging it.
    while (!StopSignals::Requested()) {
      Platform::PumpEvents();
      e.Step(Engine::kFixedStep);
      if (!s.Tick()) break;
      if (!opt.autoplay && Time::unscaledTime() > 4.0) break;
      // A later level that fails to load leaves the bot nothing to play.
      if (opt.autoplay && !s.view->levelLoaded()) break;
    }
    if (StopSignals::Requested()) return StatusOfSignal(StopSignals::Requested());
    if (!opt.autoplay) s.Shot("level_" + s.LevelName());
    if (!opt.shotsDir.empty()) std::printf("screenshots: %s (%d)\n", opt.shotsDir.c_str(), s.shotsTaken);
    if (!s.endReason.empty()) {
      std::fflush(stdout);
      log::Diagnostic(log::Level::Error, s.endReason);  // the file keeps it; the terminal gets it once, below
      std::fprintf(stderr, "%s\n", s.endReason.c_str());
      return s.endStatus;
    }
    // The bot's run did what was asked only if it played every level asked for (at
    // least one when no count was asked).
    const int asked = opt.maxLevels > 0 ? opt.maxLevels : (opt.headless ? 3 : 1);
    if (opt.autoplay && (s.levelsPlayed < asked || !s.view->levelLoaded())) {
      log::Error("autoplay stopped at level " + s.LevelName() + " after " + std::to_string(s.levelsPlayed) +
                 " level(s) played" + (s.view->levelLoaded() ? "" : ": the level could not be loaded"));
      return 1;
    }
    return 0;
  }
  FramePacer pacer;
  while (Platform::PumpEvents() && !StopSignals::Requested()) {
    e.Step(pacer.Wait());
    if (!s.Tick()) break;
  }
  if (StopSignals::Requested()) return StatusOfSignal(StopSignals::Requested());
  if (!s.endReason.empty()) {
    std::fprintf(stderr, "%s\n", s.endReason.c_str());
    return s.endStatus;
  }
  return 0;
}

}  // namespace tt
