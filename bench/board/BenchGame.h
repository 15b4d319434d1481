#pragma once
// What the game-screen benchmarks share: the largest shipped level, and the configuration of
// a game booted for measuring (the shipped assets, a fixed seed, a store in memory, no sound,
// no servers answering in the background, the terminal quiet but for real failures).
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"
#include "engine/store/MemoryStore.h"
#include "game/rules/LevelFormat.h"
#include "game/shell/GameApp.h"
#include "BuildPaths.h"

namespace tt::benchgame {

struct Largest {
  int chapter = 1, level = 1, tiles = 0;
};

inline Largest FindLargestLevel() {
  Largest best;
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(std::string(TT_ASSETS_DIR) + "/Levels", ec)) {
    int c = 0, l = 0;
    if (!rules::ChapterLevelFromPath(e.path().string(), c, l)) continue;
    rules::LoadResult r = rules::LoadLevelFile(e.path().string());
    if (r.ok() && r.asset.TileCount() > best.tiles) best = {c, l, r.asset.TileCount()};
  }
  return best;
}

// The renderer is the caller's.
inline GameAppConfig QuietConfig(std::unique_ptr<IRenderer> renderer) {
  log::SetMinLevel(log::Level::Error);
  log::SetSinkFilter(log::StderrSink(), log::SinkFilter{log::Level::Error, false});
  GameAppConfig cfg;
  cfg.assetsDir = TT_ASSETS_DIR;
  cfg.seed = 11;
  cfg.store = std::make_shared<store::MemoryStore>();
  cfg.renderer = std::move(renderer);
  cfg.audio = std::make_unique<NullAudioBackend>();
  cfg.startServices = false;
  return cfg;
}

}  // namespace tt::benchgame
