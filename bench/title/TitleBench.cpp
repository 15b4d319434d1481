// Start-up to the title screen's first frame, and one frame of the title screen and of
// the level select, drawn offscreen at 540 x 960.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "common/seams/FrameworkHost.h"
#include "common/ui/UIMgr.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/store/MemoryStore.h"
#include "engine/time/Time.h"
#include "game/meta/LevelSelectDialog.h"
#include "game/meta/TitleView.h"
#include "game/shell/GameApp.h"
#include "runtime/Root.h"
#include "BuildPaths.h"

namespace tt {
namespace {

// The server's time at once: the benchmark measures the game, not a network.
class InstantTime : public INetworkTime {
 public:
  void RequestNetWorkTime(std::function<void(int64_t)> onTime) override { onTime(1766491200000LL); }
};

bool IsOpen(const char* view) {
  UIMgr* ui = UIMgr::Current();
  return ui && ui->GetState(view) == EViewState::Open;
}

std::unique_ptr<GameApp> MakeApp(IRenderer** renderer = nullptr) {
  log::SetMinLevel(log::Level::Error);
  log::RemoveSink(log::StderrSink());  // the boot's diagnostics are not the benchmark's output
  GameAppConfig cfg;
  cfg.assetsDir = TT_ASSETS_DIR;
  cfg.seed = 11;
  cfg.store = std::make_shared<store::MemoryStore>();
  auto r = Platform::InitHeadless();
  if (renderer) *renderer = r.get();
  cfg.renderer = std::move(r);
  cfg.audio = std::make_unique<NullAudioBackend>();
  cfg.startServices = false;
  cfg.splash = true;
  auto app = runtime::BuildGame(std::move(cfg));
  Provider<INetworkTime>::Install(std::make_shared<InstantTime>());
  // The bar's fake 14.5 s and the first check's wait pass in a frame or two: what is left
  // is the work of the frames themselves.
  Time::SetTimeScale(1000);
  if (!app->Boot()) return nullptr;
  return app;
}

// Frames until the title screen has drawn its first frame; -1 when it never does.
int RunToTitle(GameApp& app) {
  for (int i = 1; i <= 600; ++i) {
    app.engine().Step(Engine::kFixedStep);
    if (IsOpen(TitleView::ViewName)) {
      Time::SetTimeScale(1);
      app.engine().Step(Engine::kFixedStep);  // the title's first frame, drawn
      return i + 1;
    }
  }
  Time::SetTimeScale(1);
  return -1;
}

void MaybeShot(IRenderer* r, const char* name) {
  if (const char* dir = std::getenv("TILETRIO_BENCH_SHOTS"); dir && *dir && r)
    r->SaveScreenshot(std::string(dir) + "/" + name + ".png");
}

// Boot through splash and loading to the title's first frame drawn (cold: atlases,
// layouts and sprite caches are loaded on the way).
void BM_StartUpToTitleFirstFrame(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    auto app = MakeApp();
    if (!app) {
      state.SkipWithError("no game");
      break;
    }
    frames = RunToTitle(*app);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
    if (frames < 0) {
      state.SkipWithError("the title screen never opened");
      break;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToTitleFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TitleScreenFrame(benchmark::State& state) {
  IRenderer* r = nullptr;
  auto app = MakeApp(&r);
  if (!app || RunToTitle(*app) < 0) {
    state.SkipWithError("no title screen");
    return;
  }
  app->engine().Advance(2);  // settled, caches warm
  MaybeShot(r, "bench_title");
  for (auto _ : state) app->engine().Step(Engine::kFixedStep);
}
BENCHMARK(BM_TitleScreenFrame)->Unit(benchmark::kMillisecond);

void BM_LevelSelectFrame(benchmark::State& state) {
  IRenderer* r = nullptr;
  auto app = MakeApp(&r);
  if (!app || RunToTitle(*app) < 0) {
    state.SkipWithError("no title screen");
    return;
  }
  UIMgr::Instance()->Open<LevelSelectDialog>();
  app->engine().Advance(2);  // opened, auto-scrolled, caches warm
  if (!IsOpen(LevelSelectDialog::ViewName)) {
    state.SkipWithError("the level select did not open");
    return;
  }
  MaybeShot(r, "bench_level_select");
  for (auto _ : state) app->engine().Step(Engine::kFixedStep);
}
BENCHMARK(BM_LevelSelectFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
