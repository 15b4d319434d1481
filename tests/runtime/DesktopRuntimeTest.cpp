#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "runtime/DesktopRuntime.h"
#include "support/TestDir.h"
#include "support/Paths.h"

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
  int status = RunDesktop(*opt, ::tt::testing::AssetsDir());
  fs::current_path(before);

  EXPECT_EQ(status, 0);
  // Without --level the game starts as a player's does: the loading screen, then the title.
  EXPECT_TRUE(fs::exists(dir / "shots" / "loading.png"));
  EXPECT_TRUE(fs::exists(dir / "shots" / "title_0.png"));
  EXPECT_FALSE(capture->Contains("could not be loaded"));
  EXPECT_FALSE(capture->Contains("missing atlas"));
  fs::remove_all(dir);
}

// A bot's run that could not play what was asked ends with a failure status: without
// the tile atlas the first level is a failed load (not a board of blank tiles), and a
// level that fails to load later stops the run at once.
TEST(DesktopRuntime, AutoplayThatCouldNotPlayItsLevelsExitsNonZero) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::vector<std::string> omit;
    std::string broken;  // a level file written as bad JSON
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"no tile atlas", {"UI/Atlas/Tiles.png", "UI/Atlas/Tiles.json"}, "", {"--levels", "1"},
       "the tile atlas UI/Atlas/Tiles is missing"},
      {"second level broken", {"Levels/Chapter_1/Level_2.json"}, "Levels/Chapter_1/Level_2.json", {"--levels", "2"},
       "after 1 level(s) played: the level could not be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = testing::FreshTestDir("autoplay-fails");
    testing::LinkTreeWithout(::tt::testing::AssetsDir(), dir / "assets", c.omit);
    if (!c.broken.empty()) std::ofstream(dir / "assets" / c.broken) << "{not json";
    std::vector<std::string> args{"--headless", "--autoplay", "--level", "1-1", "--seed", "3",
                                  "--data-dir", (dir / "data").string(), "--assets", (dir / "assets").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string err;
    auto opt = DesktopOptions::Parse(args, err);
    ASSERT_TRUE(opt) << err;
    log::ScopedCapture capture;
    EXPECT_NE(RunDesktop(*opt, ::tt::testing::AssetsDir()), 0);
    EXPECT_TRUE(capture->Contains(c.says));
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tt
