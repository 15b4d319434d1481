/*
 * Runs the whole game inside the test process and plays it through its input module. SetUp swaps
 * the log sink and both clocks before Boot assembles the app, and TearDown destroys the app before
 * putting them back. Taps by path or by tile are turned into a canvas position and meet in TapAt.
 * Tiles are looked up in the game's own singletons, so the helpers need a booted app.
 */
#include "support/GameHarness.h"

#include <any>

#include "common/notice/NoticeCenter.h"
#include "engine/audio/null/NullAudio.h"
#include "host/ScriptedHost.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "game/board/AutoPlayer.h"
#include "game/board/GameControl.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "runtime/Root.h"
#include "support/FakeLotteryService.h"
#include "support/Paths.h"


namespace tt {

void GameHarness::SetUp() {
  logCapture = std::make_unique<log::ScopedCapture>();
  log::RemoveSink(log::StderrSink());
  // Milliseconds since 1970: 1766491200 s is 20445 days plus 43200 s, which is 12:00 UTC.
  clock = std::make_shared<device::FixedClock>(1766491200000LL, 0);  // a fixed winter noon
  device::SetWallClock(clock);
  realClock = std::make_shared<ManualClockSource>(/*followFrames=*/true);
  Time::SetRealClock(realClock);
  if (autoBoot) {
    ASSERT_TRUE(Boot()) << "the game did not boot";
  }
}

void GameHarness::TearDown() {
  // The app goes first, so its destructors still run under the fixed clocks and the log capture.
  app.reset();
  device::SetWallClock(nullptr);
  Time::SetRealClock(nullptr);
  log::AddSink(log::StderrSink());
  logCapture.reset();
}

bool GameHarness::Boot(uint64_t seed) {
  // The old app is destroyed before the next is built, so the two never overlap.
  app.reset();
  progress_.clear();
  // With keepStore set but no store yet, the first boot still gets a fresh one.
  if (!keepStore || !store) store = std::make_shared<store::MemoryStore>();
  GameAppConfig cfg;
  cfg.assetsDir = assetsDir.empty() ? std::string(::tt::testing::AssetsDir()) : assetsDir;
  cfg.seed = seed;
  cfg.store = store;
  // When no offscreen renderer comes back, the null one below takes its place and the boot goes
  // on.
  if (offscreen) cfg.renderer = Platform::InitHeadless();
  if (!cfg.renderer) cfg.renderer = std::make_unique<NullRenderer>();
  auto a = std::make_unique<NullAudioBackend>();
  // The config takes ownership of the backend; this raw pointer only observes it.
  audio = a.get();
  cfg.audio = std::move(a);
  host = std::make_shared<host::ScriptedHost>();
  cfg.host = host;
  cfg.startServices = false;  // parallel test programs would fight over the port
  cfg.splash = splash;
  app = runtime::BuildGame(std::move(cfg));  // the desktop's root, with the scripted host
  // The cash service in memory: no test reaches a real server by accident (a game running
  // on this machine may be listening at the settings' address).
  lottery = &testing::InstallFakeLotteryService();
  if (!app->Boot()) return false;
  // Registered after the app's own boot, so notices posted during it are not in progress_. The
  // pointer form of any_cast gives null for a payload of another type, which is then skipped.
  NoticeCenter::Instance().Register(
      ENotice::GameProgress, NoticeHandler(this, [this](ENotice, const std::any& p) {
        if (auto* g = std::any_cast<GameProgress>(&p)) progress_.push_back(static_cast<int>(*g));
      }));
  return true;
}

// Positions are gathered before the first tap and looked up again by TapTile, so indices must not
// shift between taps. Tiles already in the box are passed over.
void GameHarness::MatchKind(int kind) {
  std::vector<std::pair<int, int>> where;
  auto& lists = LevelControl::Instance().TileLists;
  for (int l = 0; l < LevelControl::LayersLength; ++l)
    for (int i = 0; i < static_cast<int>(lists[static_cast<std::size_t>(l)].size()); ++i) {
      Tile* t = lists[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
      if (t->Type == kind && !GameControl::Instance().InBox(t)) where.push_back({l, i});
    }
  ASSERT_EQ(where.size(), 3u) << "kind " << kind;
  for (auto [l, i] : where) {
    TapTile(l, i);
    Advance(0.4f);
  }
  Advance(1.0f);
}

void GameHarness::Advance(float seconds) { app->engine().Advance(seconds); }
void GameHarness::Frames(int n) { app->engine().Frames(n); }

// Goes breadth first: the path is tried from the canvas, then from objects one, two and three
// levels below it. The shallowest match wins; null when none fits.
GameObject* GameHarness::Find(const std::string& path) const {
  // Views live a few levels down (root, canvas, layer canvas): try the path from each.
  std::vector<GameObject*> level{app->canvas()};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<GameObject*> next;
    for (GameObject* o : level) {
      if (GameObject* hit = o->Find(path)) return hit;
      for (auto& ch : o->children()) next.push_back(ch.get());
    }
    level = std::move(next);
  }
  return nullptr;
}

void GameHarness::TapAt(Vec2 canvasPos) {
  app->engine().Module<InputModule>().Tap(canvasPos);
  Frames(1);
}

// False means only that the path was not found. The tap goes to a position, not to the object
// itself.
bool GameHarness::Tap(const std::string& path) {
  GameObject* o = Find(path);
  if (!o) return false;
  TapAt(o->transform().worldRect().center());
  return true;
}

// Only the index is checked, giving null outside the list; the layer must be a valid one.
Tile* GameHarness::TileAt(int layer, int index) const {
  auto& list = LevelControl::Instance().TileLists[static_cast<std::size_t>(layer)];
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
}

void GameHarness::TapTile(int layer, int index) {
  Tile* t = TileAt(layer, index);
  ASSERT_NE(t, nullptr) << "no tile " << index << " in layer " << layer;
  TapAt(AutoPlayer::TapPoint(t));
}

GameView& GameHarness::view() const { return *app->gameView(); }

std::vector<std::string> GameHarness::SoundsPlayed() const {
  std::vector<std::string> out;
  for (auto& p : audio->plays()) out.push_back(p.clip);
  return out;
}

void GameHarness::ClearSounds() { audio->ClearPlays(); }

// False when the level did not load or input is still blocked after 600 frames, so a stuck board
// cannot hang the test.
bool GameHarness::PlayLevel(int chapter, int level) {
  view().Open(chapter, level);
  if (!view().levelLoaded()) return false;
  for (int i = 0; i < 600 && view().inputBlocked(); ++i) Frames(1);
  return !view().inputBlocked();
}

int GameHarness::CountProgress(int value) const {
  int n = 0;
  for (int v : progress_) n += v == value;
  return n;
}

}  // namespace tt
