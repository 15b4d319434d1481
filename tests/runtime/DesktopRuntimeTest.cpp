#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/log/Log.h"
#include "runtime/DesktopRuntime.h"

namespace tt {
namespace {

// The desktop game finds the build's packaged resources wherever it is started from,
// and a headless run without the bot shows the board and writes its screenshot.
TEST(DesktopRuntime, HeadlessRunFromAnotherFolderUsesTheBuildsAssets) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tiletrio-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "cwd");
  fs::path before = fs::current_path();
  fs::current_path(dir / "cwd");  // no assets folder here

  std::string err;
  auto opt = DesktopOptions::Parse(
      {"--headless", "--data-dir", (dir / "data").string(), "--shots", (dir / "shots").string(), "--seed", "5"}, err);
  ASSERT_TRUE(opt) << err;
  log::ScopedCapture capture;
  int status = RunDesktop(*opt, TT_ASSETS_DIR);
  fs::current_path(before);

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::exists(dir / "shots" / "level_1-1.png"));
  EXPECT_FALSE(capture->Contains("could not be loaded"));
  EXPECT_FALSE(capture->Contains("missing atlas"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tt
