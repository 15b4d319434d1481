// The run's own servers: the game starts the local services and its clients talk to
// them only, wherever they had to listen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "common/Settings.h"
#include "common/time/TimeMgr.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/store/MemoryStore.h"
#include "game/shell/GameApp.h"
#include "runtime/Root.h"
#include "services/Services.h"
#include "support/LoopbackPeers.h"
#include "support/Paths.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// The deployment file of the build, with every server and the services' port moved to
// `port`.
std::string SettingsOnPort(const fs::path& dir, int port) {
  std::ifstream in(std::string(::tt::testing::SourceDir()) + "/config/settings.json");
  nlohmann::json j = nlohmann::json::parse(in);
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  for (auto& [name, server] : j["servers"].items()) {
    server["prefix"] = origin + "/" + name;
    server["test"] = origin + "/" + name + "-test";
  }
  j["services"]["port"] = port;
  const fs::path path = dir / "settings.json";
  std::ofstream(path) << j.dump(2);
  return path.string();
}

TEST(RunIsolation, ATakenPortMovesTheServicesAndTheClientsFollowThem) {
  const fs::path dir = fs::temp_directory_path() / ("tiletrio-isolation-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Something else already answers on the configured port.
  testing::ScriptedServer foreign;
  foreign.Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"currentTime": 1})", "application/json");
  });
  ASSERT_TRUE(foreign.Start());

  log::ScopedCapture capture;
  log::RemoveSink(log::StderrSink());
  {
    GameAppConfig cfg;
    cfg.assetsDir = ::tt::testing::AssetsDir();
    cfg.settingsPath = SettingsOnPort(dir, foreign.port());
    cfg.seed = 3;
    cfg.store = std::make_shared<store::MemoryStore>();
    cfg.renderer = std::make_unique<NullRenderer>();
    cfg.audio = std::make_unique<NullAudioBackend>();
    std::unique_ptr<GameApp> game = runtime::BuildGame(std::move(cfg));
    GameApp& app = *game;
    ASSERT_TRUE(app.Boot());
    ASSERT_NE(services::Embedded(), nullptr);
    EXPECT_NE(services::Embedded()->port(), foreign.port());

    // The time and the configuration answer come from the run's own services (this host
    // gives no device information, so the configuration server turns the request down).
    auto& log = capture.sink();
    EXPECT_TRUE(testing::PumpUntil(app.engine(), [&log] {
      return TimeMgr::Instance().HasSynced() && log.Contains("ConfigHttpClient: configurations (result");
    }, 10.0)) << "no answer from the run's services";
    EXPECT_TRUE(capture->Contains("NetWorkTime: "));
  }
  log::AddSink(log::StderrSink());
  EXPECT_EQ(services::Embedded(), nullptr) << "the services outlive the run";
  EXPECT_TRUE(foreign.seen().empty()) << "a request reached the foreign server: " << foreign.seen()[0].target;

  Settings::Clear();
  Settings::LoadDefault();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tt
