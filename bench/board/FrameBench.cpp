// Frame times of a whole level as a player meets it, drawn offscreen at 540 x 960 on a
// freshly booted game: the pause dialog opened and closed once, then the level played by
// the bot to its result dialog, which is watched until its stars and star bar are done and
// the star chest that a full bar opens over it has opened its box and shows its button.
// Every frame is timed whole (update and render); the tails are what a player feels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "common/ui/UIMgr.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/time/Time.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/store/MemoryStore.h"
#include "game/board/AutoPlayer.h"
#include "game/board/CompleteDialog.h"
#include "game/board/GameView.h"
#include "game/board/PauseDialog.h"
#include "game/board/Tile.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameApp.h"
#include "runtime/Root.h"
#include "BuildPaths.h"
#include "BenchGame.h"

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of each frame of one phase.
struct Phase {
  std::vector<double> ms;
  double Percentile(double p) const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(s.size() - 1) + 0.5);
    return s[std::min(i, s.size() - 1)];
  }
  void Report(benchmark::State& state, const std::string& name) const {
    state.counters[name + "_frames"] = static_cast<double>(ms.size());
    state.counters[name + "_p50_ms"] = Percentile(0.5);
    state.counters[name + "_p90_ms"] = Percentile(0.9);
    state.counters[name + "_p99_ms"] = Percentile(0.99);
    state.counters[name + "_max_ms"] = Percentile(1.0);
  }
};

double TimedStep(Engine& e) {
  auto t0 = Clock::now();
  e.Step(Engine::kFixedStep);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

std::unique_ptr<GameApp> BootOffscreen() {
  auto app = runtime::BuildGame(benchgame::QuietConfig(Platform::InitHeadless()));
  if (!app->Boot()) return nullptr;
  UserModel::Instance().SetLifeCount(1 << 20);
  return app;
}

// Level 1-2: a full first-chapter board, no tutorial step in the way.
constexpr int kChapter = 1, kLevel = 2;
// The headless bot's pause between taps, in frames.
constexpr int kTapFrames = 21;

void BM_LevelFrames(benchmark::State& state) {
  Phase play, pauseOpen, pauseClose, result;
  double firstFrame = 0;
  int stars = -2;
  bool chestShown = false;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = BootOffscreen();
    if (!app) {
      state.SkipWithError("no game");
      return;
    }
    Engine& e = app->engine();
    UIMgr* ui = UIMgr::Instance();
    GameView* view = app->gameView();
    view->onGuide = nullptr;
    state.ResumeTiming();

    view->Open(kChapter, kLevel, "Bench");
    if (!view->levelLoaded()) {
      state.SkipWithError("the level did not load");
      return;
    }
    // The frame that draws the freshly loaded board first: its own figure (the level load).
    firstFrame = TimedStep(e);
    for (int i = 0; i < 600 && view->inputBlocked(); ++i) play.ms.push_back(TimedStep(e));

    // The pause dialog, opened as its button does, for one second; then back to the game.
    view->PauseGame();
    auto* pause = ui->Open<PauseDialog>();
    for (int i = 0; i < 60; ++i) pauseOpen.ms.push_back(TimedStep(e));
    if (pause) pause->Back();
    for (int i = 0; i < 600 && ui->GetState(PauseDialog::ViewName) == EViewState::Open; ++i)
      pauseClose.ms.push_back(TimedStep(e));
    for (int i = 0; i < 30; ++i) play.ms.push_back(TimedStep(e));

    // The level to its end, one tap every kTapFrames frames when the board takes one.
    int wait = 0;
    for (int i = 0; i < 60 * 600 && !view->isGameFinish(); ++i) {
      if (--wait <= 0 && view->levelLoaded() && !view->inputBlocked()) {
        if (Tile* t = AutoPlayer::Choose()) t->OnClick();
        wait = kTapFrames;
      }
      double ms = TimedStep(e);
      // The frame that ends the level opens the result dialog: it counts as the dialog's.
      (view->isGameFinish() ? result : play).ms.push_back(ms);
    }
    if (!view->isGameFinish()) {
      state.SkipWithError("the bot did not finish the level");
      return;
    }
    stars = view->lastResult();
    // The result dialog until its stars and bar are done, and the star chest over it until
    // its continue button stands, and a second more has passed.
    auto* done = dynamic_cast<CompleteDialog*>(ui->FindView(CompleteDialog::ViewName));
    auto chestBusy = [ui] {
      if (ui->GetState(StarRewardBoxDialog::ViewName) != EViewState::Open) return false;
      auto* chest = dynamic_cast<StarRewardBoxDialog*>(ui->FindView(StarRewardBoxDialog::ViewName));
      GameObject* button = chest ? chest->Find("Panel/btn_continue") : nullptr;
      return chest && (chest->busy() || !button || button->transform().localScale.x < 1.f);
    };
    double settledAt = -1;
    for (int i = 0; i < 60 * 20; ++i) {
      result.ms.push_back(TimedStep(e));
      if (ui->GetState(StarRewardBoxDialog::ViewName) == EViewState::Open) chestShown = true;
      bool busy = (done && ui->GetState(CompleteDialog::ViewName) == EViewState::Open && done->starsAnimRunning()) ||
                  chestBusy();
      if (busy) settledAt = -1;
      if (!busy && settledAt < 0 && static_cast<int>(result.ms.size()) > 72) settledAt = Time::unscaledTime();
      if (settledAt >= 0 && Time::unscaledTime() - settledAt > 1.0) break;
    }
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
  play.Report(state, "play");
  pauseOpen.Report(state, "pause_open");
  pauseClose.Report(state, "pause_close");
  result.Report(state, "result");
  Phase all;
  for (const Phase* p : {&play, &pauseOpen, &pauseClose, &result}) all.ms.insert(all.ms.end(), p->ms.begin(), p->ms.end());
  all.Report(state, "all");
  state.counters["first_frame_ms"] = firstFrame;
  state.counters["stars"] = stars;
  state.counters["star_chest"] = chestShown ? 1 : 0;
}
BENCHMARK(BM_LevelFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tt
