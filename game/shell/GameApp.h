#pragma once
// Brings the game up on an engine: settings, the device store, resources, audio, the
// canvas and the game screen. The composition root (runtime/) builds it with its host,
// its local services and the seams' providers, for the desktop and for the tests alike.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/log/Log.h"

namespace tt {

namespace store {
class KeyValueStore;
}
namespace host {
class IHostHandler;
}
class FolderLock;
class GameView;

// The local servers the composition root embeds: started once the settings are read and
// before the first request, stopped at shutdown.
// What Start did: not embedded (the settings point at other servers), or embedded and
// serving at baseUrl (empty when they could not start).
struct LocalServices {
  bool embedded = false;
  std::string baseUrl;
};
class ILocalServices {
 public:
  virtual ~ILocalServices() = default;
  virtual LocalServices Start(const std::string& dataDir, const std::string& assetsDir) = 0;
  virtual void Stop() = 0;
};
class IRenderer;
class IAudioBackend;

struct GameAppConfig {
  std::string assetsDir;     // the packaged resources
  std::string dataDir;       // the player's state (store, log); empty: memory only
  std::string settingsPath;  // empty: the development defaults
  std::optional<uint64_t> seed;
  // Backends; null: the null renderer and the null audio backend.
  std::unique_ptr<IRenderer> renderer;
  std::unique_ptr<IAudioBackend> audio;
  // The device store; null: a SQLite file in dataDir (or memory without a dataDir).
  std::shared_ptr<store::KeyValueStore> store;
  // The host behind the bridge (the root's desktop or scripted host); Boot fails without.
  std::shared_ptr<host::IHostHandler> host;
  // The local servers to start; null: none.
  std::shared_ptr<ILocalServices> services;
  // Start the local servers and talk to them (tests leave them off and start their own).
  bool startServices = true;
  // Start at the initial scene (splash, loading, title); false: no scene, the caller opens
  // a level itself. The loading screen then syncs the time and fetches the tables.
  bool splash = false;
  // The canvas the layouts are drawn for: the game's portrait reference.
  Vec2 referenceResolution{1080, 1920};
};

class GameApp {
 public:
  explicit GameApp(GameAppConfig config);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // False (with a log line) when something the game cannot run without is missing.
  bool Boot();
  // Boot failed because another copy uses the data folder.
  bool folderInUse() const { return folderInUse_; }
  Engine& engine() { return *engine_; }
  // The view manager's root object; every canvas of the views lies below it.
  GameObject* canvas() const { return canvas_.Get(); }
  GameView* gameView() const;
  // The folder the screenshots and logs default to.
  const GameAppConfig& config() const { return config_; }
  // Every singleton, module and object of the game goes; a fresh GameApp starts clean.
  void Shutdown();

 private:
  GameAppConfig config_;
  std::unique_ptr<Engine> engine_;
  Ref<GameObject> canvas_;
  std::shared_ptr<log::Sink> logFile_;
  std::unique_ptr<FolderLock> folderLock_;
  bool folderInUse_ = false;
  bool down_ = false;
  bool servicesStarted_ = false;
};

}  // namespace tt
