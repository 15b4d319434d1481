// Costs of the board on the game screen with the largest shipped level: a level load (warm,
// and the first one of a booted game), a tap through its landing and triple, and one
// rendered frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/audio/null/NullAudio.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/store/MemoryStore.h"
#include "game/board/AutoPlayer.h"
#include "game/board/GameControl.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameApp.h"
#include "runtime/Root.h"
#include "engine/tween/Tween.h"
#include "game/rules/LevelFormat.h"
#include "BuildPaths.h"
#include "BenchGame.h"

namespace tt {
namespace {

using benchgame::Largest;
Largest FindLargest() { return benchgame::FindLargestLevel(); }

std::unique_ptr<GameApp> MakeApp(bool offscreen) {
  std::unique_ptr<IRenderer> renderer;
  if (offscreen) renderer = Platform::InitHeadless();
  else renderer = std::make_unique<NullRenderer>();
  auto app = runtime::BuildGame(benchgame::QuietConfig(std::move(renderer)));
  if (!app->Boot()) return nullptr;
  // Every level start costs a life; the benchmarks start many.
  UserModel::Instance().SetLifeCount(1 << 30);
  return app;
}

void WaitForBoard(GameApp& app) {
  for (int i = 0; i < 600 && app.gameView()->inputBlocked(); ++i) app.engine().Step(Engine::kFixedStep);
}

// A level load as the game does it with its screen open (a restart or the next level): the
// old board goes, the level is parsed and dealt, and every tile is made on its layer.
void BM_LevelLoad(benchmark::State& state) {
  Largest big = FindLargest();
  auto app = MakeApp(false);
  if (!app || big.tiles == 0) {
    state.SkipWithError("no game or no levels");
    return;
  }
  GameView* view = app->gameView();
  view->Open(big.chapter, big.level);
  WaitForBoard(*app);
  for (auto _ : state) {
    view->Open(big.chapter, big.level);
    state.PauseTiming();
    int made = LevelControl::Instance().TileCount();
    app->engine().Step(Engine::kFixedStep);  // the old board's objects go at the frame's end
    state.ResumeTiming();
    if (made != big.tiles) {
      state.SkipWithError("the load did not make every tile");
      break;
    }
  }
  state.counters["tiles"] = big.tiles;
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

// The first level load of a freshly booted game, from the tap that opens the game screen to
// its first frame drawn offscreen with every tile made: atlases, the screen's widgets and the
// sprite caches are all cold.
void BM_FirstLevelLoadCold(benchmark::State& state) {
  Largest big = FindLargest();
  if (big.tiles == 0) {
    state.SkipWithError("no levels");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto app = MakeApp(true);
    if (!app) {
      state.SkipWithError("no game");
      break;
    }
    state.ResumeTiming();
    app->gameView()->Open(big.chapter, big.level);
    app->engine().Step(Engine::kFixedStep);
    state.PauseTiming();
    int made = LevelControl::Instance().TileCount();
    app.reset();
    state.ResumeTiming();
    if (made != big.tiles) {
      state.SkipWithError("the load did not make every tile");
      break;
    }
  }
  state.counters["tiles"] = big.tiles;
}
BENCHMARK(BM_FirstLevelLoadCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// From a tap until the tray is still again, with a triple: frames and time per frame.
void BM_TapToSettled(benchmark::State& state) {
  Largest big = FindLargest();
  auto app = MakeApp(false);
  if (!app || big.tiles == 0) {
    state.SkipWithError("no game or no levels");
    return;
  }
  int64_t frames = 0, taps = 0;
  GameView* view = app->gameView();
  for (auto _ : state) {
    state.PauseTiming();
    if (view->isGameFinish() || !view->levelLoaded() || LevelControl::Instance().TileCount() == 0 || taps % 40 == 0) {
      view->Open(big.chapter, big.level);
      WaitForBoard(*app);
    }
    Tile* t = AutoPlayer::Choose();
    state.ResumeTiming();
    if (!t) continue;
    t->OnClick();
    ++taps;
    // Until nothing in the tray moves and any triple is gone.
    for (int i = 0; i < 240; ++i) {
      app->engine().Step(Engine::kFixedStep);
      ++frames;
      bool busy = false;
      for (Tile* b : GameControl::Instance().boxTiles()) busy |= tweens::IsTweening(b->gameObject());
      if (!busy && !GameControl::Instance().CheckMatch()) break;
    }
  }
  state.counters["frames_per_tap"] = taps ? static_cast<double>(frames) / static_cast<double>(taps) : 0;
  // Seconds per simulated frame of the tap's aftermath.
  state.counters["s_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TapToSettled)->Unit(benchmark::kMillisecond);

// One frame of the game screen with the largest board, drawn offscreen at 540 x 960.
void BM_GameScreenFrame(benchmark::State& state) {
  Largest big = FindLargest();
  auto app = MakeApp(true);
  if (!app || big.tiles == 0) {
    state.SkipWithError("no game or no levels");
    return;
  }
  app->gameView()->Open(big.chapter, big.level);
  WaitForBoard(*app);
  for (int i = 0; i < 10; ++i) app->engine().Step(Engine::kFixedStep);  // warm the sprite caches
  for (auto _ : state) app->engine().Step(Engine::kFixedStep);
  state.counters["tiles"] = big.tiles;
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
