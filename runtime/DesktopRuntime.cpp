#include "runtime/DesktopRuntime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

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
#include "common/ui/Dialog.h"
#include "game/board/BotDialogs.h"
#include "game/board/CompleteDialog.h"
#include "game/board/GameView.h"
#include "game/board/GuideView.h"
#include "game/cash/BalanceCompleteDialog.h"
#include "game/cash/BalanceDialog.h"
#include "game/cash/RedeemDialog.h"
#include "common/ui/UIButton.h"
#include "game/board/LevelControl.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameApp.h"
#include "game/shell/LevelCatalog.h"
#include "game/shell/StartUp.h"
#include "game/shell/StopSignals.h"
#include "game/meta/LevelModel.h"
#include "runtime/DecorateRun.h"
#include "runtime/RewardsDemo.h"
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
  Session(const DesktopOptions& o, GameApp& a) : opt(o), app(a) {}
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
  // Started at the splash: the bot goes through the title screen and the result dialog's
  // buttons instead of starting levels itself.
  bool titleMode = false;
  std::function<void(Vec2)> tap;
  bool shotLoading = false;
  bool titleShown = false;  // the title screen was shot since it last opened
  bool levelOpen = false;   // a level was started from the title and has not ended
  bool goingHome = false;   // the bot pressed "home" on the result dialog
  bool done = false;        // title mode: the run asked for is over
  double titleSince = -1;
  double resultTapAt = -1;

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

  // A level is about to start: its result, its screenshots and the stuck watch begin anew.
  void BeginLevelWatch() {
    pendingResult = false;
    shotStart = false;
    if (bot) bot->ResetCount();
    levelStart = Time::time();
    lastAction = levelStart;
    lastTaps = 0;
    HoldBotForShot();
  }

  void StartNext(bool sameLevel) {
    // Without a life the game opens no level: nothing the bot can press changes that.
    if (UserModel::Instance().LifeCount() < 1) {
      EndRun("no lives left", kStuckStatus);
      return;
    }
    BeginLevelWatch();
    if (sameLevel) view->RestartLevel();
    else view->NextLevel();
  }

  // The result dialog has ended its animation (stars and star bar included).
  bool ResultSettled() const {
    if (Time::unscaledTime() - resultAt <= 1.2) return false;
    UIMgr* ui = UIMgr::Current();
    auto* d = ui ? dynamic_cast<CompleteDialog*>(ui->FindView(CompleteDialog::ViewName)) : nullptr;
    if (!d || ui->GetState(CompleteDialog::ViewName) != EViewState::Open) return true;
    if (d->starsAnimRunning() || d->IsClosing()) return false;
    // A dialog the card opened (the star chest, a balance) is shot once it has grown in.
    for (const std::string& v : ui->OpenViewNames())
      if (auto* o = dynamic_cast<Dialog*>(ui->FindView(v)); o && (o->IsOpening() || o->IsClosing())) return false;
    return true;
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

  static bool IsOpen(const char* view) {
    UIMgr* ui = UIMgr::Current();
    return ui && ui->GetState(view) == EViewState::Open;
  }

  // Taps the object at a path under an open view through the input path.
  bool TapIn(const char* view, const char* path) {
    UIMgr* ui = UIMgr::Current();
    IView* v = ui ? ui->FindView(view) : nullptr;
    GameObject* o = v && v->root() ? v->root()->Find(path) : nullptr;
    if (!o || !o->activeInHierarchy() || !tap) return false;
    tap(o->transform().worldRect().center());
    lastAction = Time::time();
    return true;
  }

  // Title mode, once per frame: the loading screen's shot, the title's shot, the start
  // button, and the result dialog's next or home button.
  bool TitleTick() {
    if (!shotLoading && IsOpen("LoadingView") && Time::unscaledTime() > 3.0) {
      shotLoading = true;
      Shot("loading");
    }
    const bool onTitle = IsOpen("TitleView") && !IsOpen(GameView::ViewName);
    if (!onTitle) {
      titleSince = -1;
      return true;
    }
    if (titleSince < 0) {
      titleSince = Time::unscaledTime();
      titleShown = false;
      goingHome = false;
      levelOpen = false;
    }
    // Let the title settle (its buttons spring in) before the shot and the tap.
    if (Time::unscaledTime() - titleSince < 1.0) return true;
    if (!titleShown) {
      titleShown = true;
      Shot("title_" + std::to_string(levelsPlayed));
    }
    if (done) return false;
    if (!opt.autoplay) return true;
    if (UserModel::Instance().LifeCount() < 1) {
      EndRun("no lives left", kStuckStatus, LatestLevelName());
      return false;
    }
    if (!levelOpen) {
      levelOpen = true;
      BeginLevelWatch();
      TapIn("TitleView", "Panel/start_button");
    }
    return true;
  }

  static std::string LatestLevelName() {
    LevelModel& lm = LevelModel::Instance();
    return std::to_string(lm.LatestChapter()) + "-" + std::to_string(lm.LatestLevel());
  }

  // The result card in title mode: next after a win, home after a loss and at the end.
  void PressResult(bool last) {
    if (resultTapAt >= 0 && Time::unscaledTime() - resultTapAt < 1.5) return;
    // A dialog opened over the result card (rating, balance, a chest) goes first.
    if (BotDialogs::ActAbove(CompleteDialog::ViewName, tap)) {
      resultTapAt = Time::unscaledTime();
      lastAction = Time::time();
      return;
    }
    resultTapAt = Time::unscaledTime();
    if (last || result != GameProgress::Win) {
      goingHome = true;
      done = last;
      TapIn(CompleteDialog::ViewName, "Panel/btn_close");
      return;
    }
    if (!TapIn(CompleteDialog::ViewName, "Panel/btn_right")) TapIn(CompleteDialog::ViewName, "Panel/btn_left");
    pendingResult = false;
    shotStart = false;
    if (bot) bot->ResetCount();
    levelStart = Time::time();
    lastAction = levelStart;
    lastTaps = 0;
    HoldBotForShot();
  }

  // A reward dialog over the title screen or the result card is taken (or left) first,
  // as a player would; true while one is open.
  bool TakeRewardScreens() {
    // Their buttons are the bot's table's.
    static const char* const screens[] = {"SigninRewardBoxDialog", "DailyRewardDialog", "StarRewardBoxDialog",
                                          "RewardBoxDialog"};
    UIMgr* ui = UIMgr::Current();
    for (const char* view : screens) {
      // A closing dialog still swallows taps.
      auto* d = ui ? dynamic_cast<Dialog*>(ui->FindView(view)) : nullptr;
      if (d && d->IsClosing()) return true;
      if (!IsOpen(view)) continue;
      const BotDialogs::Known* row = BotDialogs::Find(view);
      if (opt.autoplay && row && row->button) TapIn(view, row->button);
      return true;
    }
    return false;
  }

  // One frame's worth of supervision; false when the run should end.
  bool Tick() {
    if (TakeRewardScreens()) return !(opt.autoplay && Stuck());
    if (titleMode && !TitleTick()) return false;
    if (titleMode && !IsOpen(GameView::ViewName)) return true;
    if (!shotStart && view->levelLoaded() && !view->inputBlocked() && Time::time() - levelStart > 1.5) {
      shotStart = true;
      Shot("level_" + LevelName() + "_start");
      if (bot) bot->SetEnabled(true);
    }
    if (opt.autoplay && Stuck()) return false;
    if (pendingResult && ResultSettled()) {
      if (!(titleMode && resultTapAt >= resultAt)) Shot("level_" + LevelName() + (result == GameProgress::Win ? "_win" : "_lost"));
      int limit = opt.maxLevels > 0 ? opt.maxLevels : (opt.headless ? 3 : 0);
      if (titleMode) {
        if (!opt.autoplay) {
          pendingResult = false;
          return true;
        }
        if (UserModel::Instance().LifeCount() < 1 && !(limit > 0 && levelsPlayed >= limit)) {
          EndRun("no lives left", kStuckStatus);
          return false;
        }
        PressResult(limit > 0 && levelsPlayed >= limit);
        return true;
      }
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
  // Without a level to go to the game starts as a player's does: splash, loading, title.
  const bool titleMode = opt.chapter <= 0 && opt.demo.empty() && !opt.decorate;
  cfg.splash = titleMode;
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
  // The lives earned while the game was closed (the title screen credits them itself when
  // the game starts there); the quit time is stored on every way out.
  if (!titleMode) LifeCounter::OnApplicationResume();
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
  } else if (opt.demo == "cash") {
    // The cash dialogs one after another, each on screen for a screenshot.
    if (app.gameView() && app.gameView()->root()) app.gameView()->root()->SetActive(false);
    auto shot = [&](const char* name) {
      e.Advance(1.2f);
      if (!opt.shotsDir.empty()) renderer->SaveScreenshot(opt.shotsDir + "/" + name + ".png");
    };
    BalanceDialog::Open(0.25f, true);
    shot("cash_balance");
    if (GuideView* g = GuideView::OpenGuide()) {
      if (GameObject* p = g->phase(BalanceDialog::kRedeemGuide))
        if (UIButton* b = p->GetComponent<UIButton>(); b && b->onClick) b->onClick(b);
      shot("cash_balance_step");
    }
    if (UIMgr* mgr = UIMgr::Instance()) {
      mgr->GetView<BalanceDialog>()->CloseImmediately();
      mgr->Open<RedeemDialog>();
      shot("cash_redeem");
      mgr->GetView<RedeemDialog>()->CloseImmediately();
      mgr->Open<BalanceCompleteDialog>();
      shot("cash_full_balance_start");
      e.Advance(3.0f);
      shot("cash_full_balance");
    }
    return 0;
  } else if (opt.demo == "rewards") {
    return runtime::RunRewardsDemo(app, renderer, opt.shotsDir);
  } else if (!opt.demo.empty()) {
    log::Error("unknown demo '" + opt.demo + "' (known: widgets, cash, rewards)");
    return 2;
  }
  if (opt.decorate) {
    if (app.gameView() && app.gameView()->root()) app.gameView()->root()->SetActive(false);
    return runtime::RunDecorate(opt, app, renderer, headless);
  }

  Session s(opt, app);
  s.view = app.gameView();
  s.renderer = renderer;
  s.titleMode = titleMode;
  s.tap = [&e](Vec2 p) { e.Module<InputModule>().Tap(p); };
  // The window's focus is the application's foreground; closing it is quitting.
  Platform::SetFocusHook([](bool focused) { ApplicationEvents::Pause(!focused); });
  s.view->onResult = [&s](GameProgress r) { s.OnResult(r); };
  if (opt.autoplay) {
    s.bot = app.canvas()->AddComponent<AutoPlayer>();
    s.bot->tap = [&e](Vec2 p) { e.Module<InputModule>().Tap(p); };
    GameView* v = s.view;
    s.bot->canTap = [v] {
      return Session::IsOpen(GameView::ViewName) && v->levelLoaded() && !v->isGameFinish() && !v->inputBlocked();
    };
    if (headless) s.bot->interval = 0.35f;
  }
  int chapter = opt.chapter > 0 ? opt.chapter : 1, level = opt.level > 0 ? opt.level : 1;
  s.levelStart = Time::time();
  s.lastAction = s.levelStart;
  s.HoldBotForShot();
  if (titleMode) {
    // The title screen's start button opens the levels.
  } else if (UserModel::Instance().LifeCount() < 1) {
    s.EndRun("no lives left", Session::kStuckStatus, std::to_string(chapter) + "-" + std::to_string(level));
    std::fprintf(stderr, "%s\n", s.endReason.c_str());
    return s.endStatus;
  }
  if (!titleMode) s.view->Open(chapter, level, "Desktop");
  if (!titleMode && !s.view->levelLoaded()) {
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
      if (!opt.autoplay && !titleMode && Time::unscaledTime() > 4.0) break;
      // Without the bot a headless start shows the title screen and ends.
      if (!opt.autoplay && titleMode && s.titleShown) break;
      // The loading screen waits for the time; a run that never gets past it is stuck.
      if (titleMode && Time::unscaledTime() > 60.0 && !Session::IsOpen("TitleView") &&
          Session::IsOpen("LoadingView")) {
        s.EndRun("the loading screen never ended (no network time)", Session::kStuckStatus, "1-1");
        break;
      }
      // A later level that fails to load leaves the bot nothing to play.
      if (opt.autoplay && !s.view->levelLoaded() && (!titleMode || Session::IsOpen(GameView::ViewName))) {
        if (!titleMode || s.view->isGameFinish()) break;
      }
    }
    ApplicationEvents::Quit();
    if (StopSignals::Requested()) return StatusOfSignal(StopSignals::Requested());
    if (!opt.autoplay && !titleMode) s.Shot("level_" + s.LevelName());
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
    if (opt.autoplay && (s.levelsPlayed < asked || (!titleMode && !s.view->levelLoaded()))) {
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
  ApplicationEvents::Quit();
  if (StopSignals::Requested()) return StatusOfSignal(StopSignals::Requested());
  if (!s.endReason.empty()) {
    std::fprintf(stderr, "%s\n", s.endReason.c_str());
    return s.endStatus;
  }
  return 0;
}

}  // namespace tt
