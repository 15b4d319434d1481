#pragma once
// The whole game, headless: null renderer and audio, a memory store, a fixed wall clock,
// a real clock that moves with the frames (realClock; advance it by hand for more) and a
// fixed seed. Tests drive it like a player: advance time, tap, look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/WallClock.h"
#include "engine/log/Log.h"
#include "engine/store/MemoryStore.h"
#include "engine/time/Time.h"
#include "game/shell/GameApp.h"

namespace tt {

class GameView;
class Tile;
class NullAudioBackend;
namespace host {
class ScriptedHost;
}
namespace testing {
class FakeLotteryService;
}

class GameHarness : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Boots the game; tests that need another seed or store call it themselves with
  // autoBoot = false.
  bool Boot(uint64_t seed = 7);
  bool autoBoot = true;
  // Boot at the initial scene (splash, loading, title) instead of no scene.
  bool splash = false;
  // Boot again on the store of the last boot: a restart of the game on the same device.
  bool keepStore = false;
  // The packaged resources Boot reads; empty: the build's.
  std::string assetsDir;
  // Draw with the offscreen renderer (540 x 960) instead of the null one.
  bool offscreen = false;

  void Advance(float seconds);
  void Frames(int n);
  // A tap at the centre of the object at a path under the canvas ("GameView/Panel/...").
  bool Tap(const std::string& path);
  void TapAt(Vec2 canvasPos);
  // A tap on the tile at `index` of layer `layer` (creation order), through the input path.
  void TapTile(int layer, int index);
  // Taps the three tiles of a kind still on the board, one after another, and lets them land.
  void MatchKind(int kind);
  GameObject* Find(const std::string& path) const;

  GameView& view() const;
  Tile* TileAt(int layer, int index) const;
  // Clip names played, in order.
  std::vector<std::string> SoundsPlayed() const;
  void ClearSounds();
  // Starts a level and waits until the board takes taps.
  bool PlayLevel(int chapter, int level);
  // Every GameProgress notice seen since boot, in order.
  const std::vector<int>& progress() const { return progress_; }
  int CountProgress(int value) const;

  std::unique_ptr<GameApp> app;
  std::shared_ptr<store::MemoryStore> store;
  std::shared_ptr<device::FixedClock> clock;
  std::shared_ptr<ManualClockSource> realClock;
  std::unique_ptr<log::ScopedCapture> logCapture;
  NullAudioBackend* audio = nullptr;
  // The host application as the tests script it; every call is recorded.
  std::shared_ptr<host::ScriptedHost> host;
  // The cash service every boot installs: in memory, paying every lottery at once.
  testing::FakeLotteryService* lottery = nullptr;

 private:
  std::vector<int> progress_;
};

}  // namespace tt
