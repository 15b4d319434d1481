// Two copies of the game on one data folder: the second says so and exits 2, touching
// nothing of the first's state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <fstream>

#include "common/config/ConfigMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "game/shell/GameApp.h"
#include "engine/platform/FolderLock.h"
#include "runtime/DesktopRuntime.h"
#include "runtime/Root.h"
#include "support/FolderHolder.h"
#include "support/TestDir.h"
#include "support/Paths.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

int RunHeadless(const fs::path& data) {
  std::string err;
  auto opt = DesktopOptions::Parse({"--headless", "--data-dir", data.string(), "--seed", "5"}, err);
  EXPECT_TRUE(opt) << err;
  return opt ? RunDesktop(*opt, ::tt::testing::AssetsDir()) : -1;
}

TEST(DataFolder, ASecondCopyOnTheSameFolderExitsWithTwo) {
  const fs::path data = testing::FreshTestDir("two-copies") / "data";
  // The first copy: another process holding the folder, as a running game does.
  testing::FolderHolder holder;
  ASSERT_TRUE(holder.Start(data.string()));

  {
    log::ScopedCapture capture;
    EXPECT_EQ(RunHeadless(data), 2);
    EXPECT_TRUE(capture->Contains("in use by another copy"));
  }
  EXPECT_FALSE(fs::exists(data / "prefs.db")) << "the second copy opened the store";

  // Once the first copy is gone (even killed), the folder is free again.
  holder.Kill();
  log::ScopedCapture capture;
  EXPECT_EQ(RunHeadless(data), 0);
  EXPECT_TRUE(fs::exists(data / "prefs.db"));
}

// A store file that is not a database: the game starts fresh, keeps the old file and
// tells the player where it lies; the log file already holds the line about it.
TEST(DataFolder, ABrokenStoreIsResetAndThePlayerToldWhereTheOldFileLies) {
  const fs::path data = testing::FreshTestDir("broken-store");
  std::ofstream(data / "prefs.db") << "not a database at all" << std::string(5000, '#');
  log::ScopedCapture capture;
  GameAppConfig cfg;
  cfg.assetsDir = ::tt::testing::AssetsDir();
  cfg.dataDir = data.string();
  cfg.startServices = false;
  std::unique_ptr<GameApp> game = runtime::BuildGame(std::move(cfg));
  GameApp& app = *game;
  ASSERT_TRUE(app.Boot());
  app.engine().Advance(0.2f);
  Toast* toast = UIMgr::Instance()->GetView<Toast>();
  ASSERT_NE(toast, nullptr) << "no toast was shown";
  std::string moved;
  for (auto& e : fs::directory_iterator(data))
    if (e.path().filename().string().rfind("prefs.db.broken-", 0) == 0) moved = e.path().string();
  ASSERT_FALSE(moved.empty());
  EXPECT_NE(toast->message().find(moved), std::string::npos) << toast->message();
  const std::string text = ConfigMgr::Instance().GetMessage("progress_reset");
  EXPECT_EQ(toast->message().substr(0, 20), text.substr(0, 20));
  std::ifstream logFile(data / "tiletrio.log");
  std::string logText((std::istreambuf_iterator<char>(logFile)), {});
  EXPECT_NE(logText.find("moved to " + moved), std::string::npos) << "the log file missed the store's error";
}

}  // namespace
}  // namespace tt
