#include "game/shell/GameApp.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "common/audio/AudioMgr.h"
#include "common/core/Singleton.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/res/Resources.h"
#include "engine/store/MemoryStore.h"
#include "engine/platform/FolderLock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderPass.h"
#include "common/ui/UIMgr.h"
#include "game/board/GameView.h"
#include "game/shell/ABTest.h"
#include "decorate/GamePrefs.h"
#include "game/shell/HostBridge.h"
#include "game/shell/StartUp.h"
#include "network/ServerAddresses.h"
#include "network/TimeHttpClient.h"
#include "network/WebConfigControl.h"

namespace tt {

GameApp::GameApp(GameAppConfig config) : config_(std::move(config)) {
  SingletonRegistry::ResetAll();
  engine_ = std::make_unique<Engine>();
}

GameApp::~GameApp() { Shutdown(); }

void GameApp::Shutdown() {
  if (down_) return;
  down_ = true;
  engine_.reset();  // scenes first: views unsubscribe while the singletons still live
  if (servicesStarted_ && config_.services) config_.services->Stop();
  servicesStarted_ = false;
  if (logFile_) log::RemoveSink(logFile_);
  logFile_.reset();
  folderLock_.reset();
  SingletonRegistry::ResetAll();
  CommonPrefsMgr::SetDeviceStore(nullptr);
}

GameView* GameApp::gameView() const { return GameView::Instance(); }

bool GameApp::Boot() {
  if (config_.seed) Random::Seed(*config_.seed);
  ui::UIRoot::SetReferenceResolution(config_.referenceResolution);

  // Without its settings the game has no keys and no servers: the reason is logged.
  if (!(config_.settingsPath.empty() ? Settings::LoadDefault() : Settings::Load(config_.settingsPath))) return false;

  std::shared_ptr<store::KeyValueStore> st = config_.store;
  if (!st) {
    if (config_.dataDir.empty()) {
      st = std::make_shared<store::MemoryStore>();
    } else {
      std::string why;
      folderLock_ = FolderLock::Acquire(config_.dataDir, why, &folderInUse_);
      if (!folderLock_) {
        log::Error("GameApp: " + why);
        return false;
      }
      // The log of the last runs lives beside the player's state; attached first, so that
      // what opening the store finds is in it.
      auto file = std::make_shared<log::FileSink>(config_.dataDir + "/tiletrio.log");
      if (file->ok()) {
        log::AddSink(file);
        logFile_ = file;
        log::Info("GameApp: settings read from " + Settings::Origin());
      }
      st = CommonPrefsMgr::OpenDeviceStore(config_.dataDir + "/prefs.db");
    }
  }
  CommonPrefsMgr::SetDeviceStore(st);
  // Before anything reads the store: a store carried over from another device is wiped.
  PlayerPrefsMgr::Instance().CheckInstallAndDevice(config_.dataDir);
  // The decorating module's picture files live in the data folder too.
  decorate::GamePrefs::persistentDataPath = config_.dataDir;

  Engine& e = *engine_;
  Resources::Get().SetRoot(config_.assetsDir);
  RenderModule& render = e.Module<RenderModule>();
  render.SetBackend(config_.renderer ? std::move(config_.renderer) : std::make_unique<NullRenderer>());
  ui::UIRenderPass::Install(render);
  AudioModule& audio = e.Module<AudioModule>();
  if (config_.audio) audio.SetBackend(std::move(config_.audio));
  AudioMgr::Instance();

  // Inline pictures in texts come from the shared atlases, first match wins.
  ui::Text::SetQuadResolver([](std::string_view name) -> const Sprite* {
    for (const char* atlas : {"UI/Atlas/Common", "UI/Atlas/Game", "UI/Atlas/Main", "UI/Atlas/Complete"})
      if (auto a = Resources::Get().LoadAtlas(atlas))
        if (auto sp = a->Find(name)) return sp.get();
    return nullptr;
  });

  // The host behind the bridge. It also connects the framework's host interface to the game.
  if (!HostBridge::Install(config_.host)) return false;
  LoadABTests();

  // The local servers stand in for the remote ones unless the settings point elsewhere.
  if (config_.startServices && config_.services) {
    LocalServices started = config_.services->Start(config_.dataDir, config_.assetsDir);
    if (started.embedded) {
      servicesStarted_ = !started.baseUrl.empty();
      // The clients talk to the servers this run started, wherever they ended up, or to none.
      if (!servicesStarted_) return false;
      ServerAddresses::PointAllAt(started.baseUrl);
    }
  }
  if (config_.startServices && !config_.splash) {
    // What the loading screen does before the title: the server's time and the
    // remote gameplay tables (packaged copies stand in until they arrive).
    TimeHttpClient::SyncTime();
    WebConfigControl::Instance().InitConfigs();
  }

  UIMgr* ui = UIMgr::Instance();
  if (!ui) {
    log::Error("GameApp: the view manager could not start");
    return false;
  }
  canvas_ = ui->gameObject();
  // A missing or unreadable game screen stops the start here, not at the first level.
  GameView* view = GameView::Instance();
  if (!view || !Resources::Get().LoadLayout(view->Path())) {
    log::Error("GameApp: the game screen could not be built");
    return false;
  }
  if (config_.splash) {
    // Decoded in the background while the splash and loading screens show: what the title
    // draws, then what the game screen does.
    std::vector<std::string> atlases{"UI/Atlas/Main"};
    for (const std::string& a : GameView::Atlases())
      if (std::find(atlases.begin(), atlases.end(), a) == atlases.end()) atlases.push_back(a);
    Resources::Get().PrepareAtlases(atlases);
    RegisterStartUpScenes(e.scenes());
    e.scenes().LoadScene("Init");
  }
  return true;
}

}  // namespace tt
