// The editor's command line, where it finds the levels folder, the platform's text hook
// feeding its fields, and a whole headless run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EditorFixture.h"
#include "engine/platform/Platform.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "game/board/editor/EditorOptions.h"
#include "support/Paths.h"


namespace tt::testing {
namespace {

namespace fs = std::filesystem;

// Checks the editor from the outside in: parsing arguments into options, finding the levels folder
// by looking upwards from given starts, passing SDL text and key events to the focused field, and
// running the whole program without a window. Parse returns an empty optional and fills the error
// text on failure, so the tests read one or the other. The file tests work in temporary folders
// named after the process. The run tests take the stderr log sink away and must put it back, since
// sinks are shared by the whole process.
TEST(EditorOptionsTest, GoodCommandLines) {
  std::string error;
  auto o = EditorOptions::Parse({"--headless", "--shots", "out", "--assets", "a", "--levels", "lv", "--load", "2-15"},
                                error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->shotsDir, "out");
  EXPECT_EQ(o->assetsDir, "a");
  EXPECT_EQ(o->levelsDir, "lv");
  EXPECT_EQ(o->loadChapter, 2);
  EXPECT_EQ(o->loadLevel, 15);
  EXPECT_FALSE(o->help);

  auto none = EditorOptions::Parse({}, error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->headless);
  EXPECT_EQ(none->loadChapter, 0);
  EXPECT_TRUE(EditorOptions::Parse({"-h"}, error)->help);
  EXPECT_NE(EditorOptions::Usage("tiletrio-editor").find("--load C-L"), std::string::npos);
}

TEST(EditorOptionsTest, BadArgumentsGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Chapters start at 1, so '0-1' is refused, and exactly two numbers are wanted, so '1-2-3' is
  // too. An option name is not accepted as a value: '--shots --headless' reports a missing value
  // instead of using a folder called '--headless'.
  for (const Case& c : {Case{{"--load"}, "--load needs a value"}, Case{{"--load", "3"}, "CHAPTER-LEVEL"},
                        Case{{"--load", "0-1"}, "'0-1'"}, Case{{"--load", "1-x"}, "'1-x'"},
                        Case{{"--load", "-1-2"}, "'-1-2'"}, Case{{"--load", "1-2-3"}, "'1-2-3'"},
                        Case{{"--shots", "--headless"}, "--shots needs a value"}, Case{{"--levels", ""}, "needs a value"},
                        Case{{"--autoplay"}, "unknown option '--autoplay'"}, Case{{"lv"}, "unknown option 'lv'"}}) {
    std::string error;
    EXPECT_FALSE(EditorOptions::Parse(c.args, error)) << c.args[0];
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

class LevelsDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders;
    // remove_all clears what an earlier process with the same id left.
    root_ = fs::temp_directory_path() / ("tt-editor-repo-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "repo" / "assets" / "Levels");
    fs::create_directories(root_ / "repo" / "build" / "bin");
    fs::create_directories(root_ / "elsewhere");
    std::ofstream(root_ / "repo" / "CMakeLists.txt") << "#";
    std::ofstream(root_ / "repo" / "assets" / "CMakeLists.txt") << "#";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(LevelsDirTest, TheRepositoryAboveAStartIsFound) {
  std::string want = (root_ / "repo" / "assets" / "Levels").string();
  // The search climbs from build/bin through build to repo, where the marker files and
  // assets/Levels are.
  EXPECT_EQ(FindRepositoryLevelsDir({(root_ / "repo" / "build" / "bin").string()}), want);
  EXPECT_EQ(FindRepositoryLevelsDir({(root_ / "elsewhere").string(), (root_ / "repo").string()}), want);
  // With no repository found the answer is the current folder. This expects that no folder above
  // the temporary directory is itself such a repository.
  EXPECT_EQ(FindRepositoryLevelsDir({(root_ / "elsewhere").string()}), ".");
  EXPECT_EQ(FindRepositoryLevelsDir({}), ".");
  // A folder that merely has assets/Levels is not taken for the repository.
  fs::remove(root_ / "repo" / "assets" / "CMakeLists.txt");
  EXPECT_EQ(FindRepositoryLevelsDir({(root_ / "repo" / "build").string()}), ".");
  // Compared as paths, not strings, so a doubled or differently written separator does not matter.
  EXPECT_EQ(fs::path(FindRepositoryLevelsDir({::tt::testing::SourceDir()})), fs::path(::tt::testing::SourceDir()) / "assets" / "Levels");
}

TEST_F(EditorTest, TextTypedOnTheKeyboardReachesTheFocusedField) {
  auto offscreen = Platform::InitHeadless(64, 64);  // starts SDL's event queue
  ASSERT_NE(offscreen, nullptr);
  Platform::SetTextInputHook([](const TextInputEvent& e) { InputField::Deliver(e); });
  InputField* f = ed().saveTypeInputField;
  Tap(f->gameObject());
  ASSERT_TRUE(f->isFocused());

  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "12");
  // SDL copies the event into its queue, so t and k can be changed and pushed again below. A
  // result of 1 means it was queued.
  ASSERT_EQ(SDL_PushEvent(&t), 1);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_BACKSPACE;
  ASSERT_EQ(SDL_PushEvent(&k), 1);
  t.text.text[0] = '4';
  t.text.text[1] = 0;
  ASSERT_EQ(SDL_PushEvent(&t), 1);
  k.key.keysym.sym = SDLK_RETURN;
  ASSERT_EQ(SDL_PushEvent(&k), 1);
  // Nothing reaches the field until this call, which handles the queue in order: "12" is typed,
  // backspace leaves "1", "4" makes "14", and Return ends the typing.
  Platform::PumpEvents();
  EXPECT_EQ(f->text(), "14");
  EXPECT_FALSE(f->isFocused());  // Enter ends typing

  // Without a hook, typed text goes nowhere.
  Platform::SetTextInputHook(nullptr);
  // Return took the focus away, so the field is tapped again; otherwise the unchanged text would
  // say nothing about the missing hook. t still holds "4".
  Tap(f->gameObject());
  ASSERT_EQ(SDL_PushEvent(&t), 1);
  Platform::PumpEvents();
  EXPECT_EQ(f->text(), "14");
  Platform::Shutdown();
}

TEST(EditorRunTest, HeadlessRunLoadsAndWritesAScreenshot) {
  fs::path dir = fs::temp_directory_path() / ("tt-editor-run-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  log::RemoveSink(log::StderrSink());
  log::ScopedCapture capture;
  EditorOptions o;
  o.headless = true;
  o.shotsDir = (dir / "shots").string();
  // This folder does not exist yet, so level 1-1 has to come from the packaged assets.
  o.levelsDir = (dir / "levels").string();
  o.loadChapter = 1;
  o.loadLevel = 1;
  int status = RunEditor(o, ::tt::testing::AssetsDir());
  log::AddSink(log::StderrSink());
  EXPECT_EQ(status, 0);
  fs::path shot = dir / "shots" / "editor_1-1.png";
  ASSERT_TRUE(fs::exists(shot));
  std::ifstream in(shot, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG file starts with a byte that is not text, followed by the letters PNG, so bytes 1 to 3
  // are compared.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_TRUE(capture->Contains("加载第<color=\"#f00\">1</color>章第<color=\"#f00\">1</color>关"));
  EXPECT_EQ(capture->CountAtLeast(log::Level::Error), 0);
  EXPECT_FALSE(fs::exists(dir / "levels"));  // looking writes nothing
  fs::remove_all(dir);

  EditorOptions bad;
  bad.headless = true;
  // The options name a missing folder while the second argument is a good one. Status 1 shows that
  // the option wins and is not quietly replaced by the argument.
  bad.assetsDir = (dir / "no-such-assets").string();
  log::RemoveSink(log::StderrSink());
  EXPECT_EQ(RunEditor(bad, ::tt::testing::AssetsDir()), 1);
  log::AddSink(log::StderrSink());
}

}  // namespace
}  // namespace tt::testing
