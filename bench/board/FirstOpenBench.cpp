// The first level a player opens: the game boots through the splash and loading screens to
// the title, the title runs for one second of frames paced as a display shows them (what a
// player sees before tapping "play"), then the largest shipped level opens. Timed: the
// opening, from the tap to the first frame drawn offscreen with every tile made. Reported
// beside it: the slowest title frame while the game screen's atlases are read in the
// background, how many atlases the boot and the title decoded themselves, how many the
// opening still decoded itself and how many came ready from the background.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "common/seams/FrameworkHost.h"
#include "common/ui/UIMgr.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/res/Resources.h"
#include "engine/store/MemoryStore.h"
#include "engine/time/Time.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/meta/TitleView.h"
#include "game/meta/UserModel.h"
#include "game/rules/LevelFormat.h"
#include "game/shell/GameApp.h"
#include "runtime/Root.h"
#include "BuildPaths.h"
#include "BenchGame.h"

namespace tt {
namespace {

using Clock = std::chrono::steady_clock;

// The server's time at once: the benchmark measures the game, not a network.
class InstantTime : public INetworkTime {
 public:
  void RequestNetWorkTime(std::function<void(int64_t)> onTime) override { onTime(1766491200000LL); }
};

using benchgame::FindLargestLevel;
using benchgame::Largest;

bool TitleOpen() {
  UIMgr* ui = UIMgr::Current();
  return ui && ui->GetState(TitleView::ViewName) == EViewState::Open;
}

// Booted to the title's first frame drawn; null when the title never opens.
std::unique_ptr<GameApp> BootToTitle() {
  GameAppConfig cfg = benchgame::QuietConfig(Platform::InitHeadless());
  cfg.splash = true;
  auto app = runtime::BuildGame(std::move(cfg));
  Provider<INetworkTime>::Install(std::make_shared<InstantTime>());
  // The loading bar's fake seconds pass in a frame or two.
  Time::SetTimeScale(1000);
  if (!app->Boot()) return nullptr;
  bool title = false;
  for (int i = 0; i < 600 && !title; ++i) {
    app->engine().Step(Engine::kFixedStep);
    title = TitleOpen();
  }
  Time::SetTimeScale(1);
  if (!title) return nullptr;
  app->engine().Step(Engine::kFixedStep);
  UserModel::Instance().SetLifeCount(1 << 20);
  return app;
}

// One second of title frames, each started on a 60 Hz beat; the slowest frame's milliseconds.
double RunTitleSecond(GameApp& app) {
  double slowest = 0;
  const auto beat = std::chrono::microseconds(16667);
  auto next = Clock::now();
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_until(next);
    auto t0 = Clock::now();
    app.engine().Step(Engine::kFixedStep);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    next = t0 + beat;
  }
  return slowest;
}

void BM_FirstLevelOpenAfterTitle(benchmark::State& state) {
  Largest big = FindLargestLevel();
  if (big.tiles == 0) {
    state.SkipWithError("no levels");
    return;
  }
  double slowestTitle = 0;
  int decodedAtOpen = 0, prepared = 0, decodedBefore = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = BootToTitle();
    if (!app) {
      state.SkipWithError("the title screen never opened");
      break;
    }
    slowestTitle = std::max(slowestTitle, RunTitleSecond(*app));
    const Resources::AtlasLoads before = Resources::Get().atlasLoads();
    decodedBefore = before.decodedHere;
    state.ResumeTiming();
    GameView::Instance()->Open(big.chapter, big.level);
    app->engine().Step(Engine::kFixedStep);
    state.PauseTiming();
    const Resources::AtlasLoads after = Resources::Get().atlasLoads();
    decodedAtOpen = std::max(decodedAtOpen, after.decodedHere - before.decodedHere);
    prepared = after.prepared;
    int made = LevelControl::Instance().TileCount();
    app.reset();
    state.ResumeTiming();
    if (made != big.tiles) {
      state.SkipWithError("the open did not make every tile");
      break;
    }
  }
  state.counters["tiles"] = big.tiles;
  state.counters["title_max_ms"] = slowestTitle;
  state.counters["atlases_decoded_at_open"] = decodedAtOpen;
  state.counters["atlases_decoded_before_open"] = decodedBefore;
  state.counters["atlases_prepared"] = prepared;
}
BENCHMARK(BM_FirstLevelOpenAfterTitle)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tt
