// One frame of a decorating room with every piece coloured, and the room's photo (the
// camera captured alone at the screen's size, sampled, JPEG-encoded and stored), drawn
// offscreen at 540 x 960.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/ui/UIMgr.h"
#include "decorate/Furniture.h"
#include "decorate/GamePrefs.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/store/MemoryStore.h"
#include "engine/time/Time.h"
#include "game/shell/GameApp.h"
#include "runtime/Root.h"
#include "BuildPaths.h"

namespace tt {
namespace {

using decorate::FurnitureMgr;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The raw pointer is taken before the config takes ownership, so `renderer` is for use only after
// a non-null return and while the app lives: a failed boot also sets it, then destroys the app.
std::unique_ptr<GameApp> MakeApp(IRenderer** renderer) {
  log::SetMinLevel(log::Level::Error);
  log::RemoveSink(log::StderrSink());
  GameAppConfig cfg;
  cfg.assetsDir = TT_ASSETS_DIR;
  cfg.seed = 11;
  cfg.store = std::make_shared<store::MemoryStore>();
  auto r = Platform::InitHeadless();
  *renderer = r.get();
  cfg.renderer = std::move(r);
  cfg.audio = std::make_unique<NullAudioBackend>();
  cfg.startServices = false;
  auto app = runtime::BuildGame(std::move(cfg));
  if (!app->Boot()) return nullptr;
  return app;
}

// The mode open on `room` with every piece in style `style`, settled.
FurnitureMgr* OpenColouredRoom(GameApp& app, int room, int style) {
  // Neither Create nor Enter takes a room number; the room is passed through the preferences, so
  // it is set before both.
  decorate::GamePrefs::Instance().SetCurRoomNum(room);
  FurnitureMgr* mgr = FurnitureMgr::Create();
  if (!mgr) return nullptr;
  mgr->Enter(nullptr, true);
  if (!mgr->IsOpen()) return nullptr;
  mgr->SetAllColor(style);
  app.engine().Advance(2);  // fades done, first photo taken, caches warm
  return mgr;
}

// Writes a picture only when TILETRIO_BENCH_SHOTS is set and not empty: with "out", room 2 gives
// out/bench_room_2.png.
void MaybeShot(IRenderer* r, const std::string& name) {
  if (const char* dir = std::getenv("TILETRIO_BENCH_SHOTS"); dir && *dir && r)
    r->SaveScreenshot(std::string(dir) + "/" + name + ".png");
}

// Sorts the caller's samples in place, so their time order is lost. The ranks are plain indices:
// 200 samples give p50 at index 100, p99 at 198 and the worst at 199. With no samples the counters
// stay unset.
void Tails(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["worst_ms"] = ms.back();
}

void BM_ColouredRoomFrame(benchmark::State& state) {
  IRenderer* r = nullptr;
  auto app = MakeApp(&r);
  FurnitureMgr* mgr = app ? OpenColouredRoom(*app, static_cast<int>(state.range(0)), 1) : nullptr;
  // Null covers both a game that did not boot and a room that did not open, so `r` is not touched
  // in either case.
  if (!mgr) {
    state.SkipWithError("no room");
    return;
  }
  // Taken ahead of the loop, so that writing the file is in no frame's time.
  MaybeShot(r, "bench_room_" + std::to_string(state.range(0)));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    app->engine().Step(Engine::kFixedStep);
    ms.push_back(MsSince(t0));
  }
  state.counters["pieces"] = static_cast<double>(mgr->allItems.size());
  Tails(state, ms);
}
BENCHMARK(BM_ColouredRoomFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RoomPhoto(benchmark::State& state) {
  IRenderer* r = nullptr;
  auto app = MakeApp(&r);
  FurnitureMgr* mgr = app ? OpenColouredRoom(*app, 1, 1) : nullptr;
  decorate::ScreenshotMgr* shots = decorate::ScreenshotMgr::Instance();
  if (!mgr || !shots) {
    state.SkipWithError("no room");
    return;
  }
  std::vector<double> ms;
  size_t chars = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    shots->Finish_Test(1);
    ms.push_back(MsSince(t0));
    // Read after the sample is pushed, so the lookup is outside the percentiles, though still
    // inside the benchmark's own loop time. Only the last photo's length is kept.
    chars = decorate::GamePrefs::Instance().Tex_RoomFurniture(1).size();
  }
  // A length of zero means the timed calls left no photo for room 1, so the run is reported as an
  // error.
  if (chars == 0) state.SkipWithError("no photo stored");
  state.counters["base64_chars"] = static_cast<double>(chars);
  Tails(state, ms);
}
// With 20 samples the p99 index is 20 * 99 / 100 = 19, the last one, so p99 equals the worst here.
BENCHMARK(BM_RoomPhoto)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
