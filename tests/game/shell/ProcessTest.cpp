// The game program as a player starts it: what reaches the terminal, how a run that
// cannot go on ends, and how a signal ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/Settings.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/device/Device.h"
#include "engine/store/SqliteStore.h"
#include "support/TestDir.h"

namespace tt {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using testing::ReadAll;

// Runs the built game as a child process and judges it by its exit status, its captured stdout and
// stderr, and the log and preference store it leaves in the data folder. A run goes through the
// fixture: Start forks and executes the program, Wait polls for its end, and out() and err() read
// the output files, which Lines splits for counting; a final newline adds no empty entry. Two
// tests also open the player's store in the test process, before or after the child has used it.
// CommonPrefsMgr holds that store globally, so they set it back to null when finished.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class GameProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program is looked for beside the running test binary, so the folder the tests are
    // started from does not matter.
    exe_ = (fs::read_symlink("/proc/self/exe").parent_path() / "tiletrio").string();
    // GTEST_SKIP returns from SetUp, so dir_ is still empty and pid_ still -1 when TearDown runs.
    if (!fs::exists(exe_)) GTEST_SKIP() << exe_ << " is not built";
    // The process id and test name keep test processes that run side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("tiletrio-process-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cwd");
  }
  void TearDown() override {
    // A positive pid_ means the child has not been reaped. It is killed and waited for before its
    // folder is removed, so it cannot write there meanwhile and leaves no zombie.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // Starts the program in its own working folder, its output into files.
  void Start(std::vector<std::string> args) {
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    // The child must leave through execv or _exit; returning from here would run the rest of the
    // test a second time in the copied process.
    if (pid_ == 0) {
      if (::chdir((dir_ / "cwd").c_str()) != 0) ::_exit(126);
      // Mode "w" empties the files, so after several runs in one test out() and err() show the
      // latest one only.
      std::FILE* out = std::freopen((dir_ / "out.txt").c_str(), "w", stdout);
      std::FILE* err = std::freopen((dir_ / "err.txt").c_str(), "w", stderr);
      if (!out || !err) ::_exit(126);
      // execv needs a null-terminated array of pointers; these point into exe_ and args, which
      // both outlive the call.
      std::vector<char*> argv{exe_.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(exe_.c_str(), argv.data());
      ::_exit(127);
    }
  }
  // The exit status (128 + signal when killed), or -1 when it still runs after `seconds`.
  int Wait(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      int status = 0;
      // WNOHANG makes waitpid return 0 while the child runs, so the loop can keep to its deadline.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Once reaped, the id may be given to another process; -1 keeps TearDown from signalling
        // it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // pid_ is kept on a timeout, which leaves the killing to TearDown.
    return -1;
  }
  int Run(std::vector<std::string> args, double seconds = 60) {
    Start(std::move(args));
    return Wait(seconds);
  }
  // Read from disk at each call, so a test can follow the output while the program is still
  // running.
  std::string out() const { return ReadAll(dir_ / "out.txt"); }
  std::string err() const { return ReadAll(dir_ / "err.txt"); }
  std::string data() const { return (dir_ / "data").string(); }

  std::string exe_;
  fs::path dir_;
  pid_t pid_ = -1;
};

TEST_F(GameProcess, AGoodRunPrintsItsResultLinesOnly) {
  ASSERT_EQ(Run({"--headless", "--autoplay", "--level", "1-2", "--levels", "1", "--seed", "3", "--data-dir", data()}),
            0)
      << err();
  const auto lines = Lines(out());
  ASSERT_EQ(lines.size(), 1u) << out();
  // rfind with position 0 tests only the start of the line, so this is a prefix check.
  EXPECT_EQ(lines[0].rfind("Level 1-2: ", 0), 0u) << lines[0];
  EXPECT_EQ(err(), "");
  // The file keeps every line, the start's diagnostics included.
  const std::string log = ReadAll(dir_ / "data" / "tiletrio.log");
  EXPECT_NE(log.find("[error] m_devicesInfo:"), std::string::npos);
  EXPECT_NE(log.find("GameApp: settings read from "), std::string::npos);
}

TEST_F(GameProcess, WrongArgumentsExitTwoWithOneLineSayingWhatIsRight) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--level", "99-1", "--headless"}, "--level 99-1 does not exist; there are 8 chapters: 1-1 to 1-"},
      {{"--level", "1-999", "--headless"}, "--level 1-999 does not exist"},
      {{"--frobnicate"}, "unknown option '--frobnicate'; the options are --level"},
      {{"--seed", "x"}, "--seed takes a whole number, not 'x'"},
  };
  // The first expected text stops at "1-", which leaves the last chapter's level count open. A run
  // that hangs gives -1 after 20 seconds and so fails the comparison with 2.
  for (auto& c : cases) {
    EXPECT_EQ(Run(c.args, 20), 2) << c.args[0];
    const auto lines = Lines(err());
    ASSERT_EQ(lines.size(), 1u) << err();
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_EQ(out(), "");
  }
}

TEST_F(GameProcess, MissingOrBrokenSettingsAreNamedAndNotReplaced) {
  // A file planted in the working folder is never read.
  std::ofstream(dir_ / "cwd" / "settings.json") << "{\"store\": {\"aesKey\": \"planted\"}}";
  const std::string missing = (dir_ / "nowhere.json").string();
  EXPECT_EQ(Run({"--headless", "--data-dir", data(), "--settings", missing}, 20), 1);
  EXPECT_NE(err().find("cannot read the settings file " + missing), std::string::npos) << err();
  std::ofstream(dir_ / "broken.json") << "{not json";
  EXPECT_EQ(Run({"--headless", "--data-dir", data(), "--settings", (dir_ / "broken.json").string()}, 20), 1);
  EXPECT_NE(err().find((dir_ / "broken.json").string() + " is not a JSON object"), std::string::npos) << err();
  // This looks at the run with the broken file only, since that run replaced the stderr of the one
  // before.
  EXPECT_EQ(err().find("built-in development settings"), std::string::npos);

  ASSERT_EQ(Run({"--headless", "--data-dir", data(), "--verbose"}, 30), 0) << err();
  // Two levels up from the program: /b/bin/tiletrio gives /b/settings.json.
  const std::string beside = fs::path(exe_).parent_path().parent_path().string() + "/settings.json";
  EXPECT_NE(err().find("Settings: read " + beside), std::string::npos) << err();
}

TEST_F(GameProcess, ARunWithNoLivesLeftEndsAtOnceWithItsReason) {
  {
    // The player's store as a run leaves it, with every life spent.
    Settings::Clear();
    ASSERT_TRUE(Settings::LoadDefault());
    fs::create_directories(data());
    CommonPrefsMgr::SetDeviceStore(store::SqliteStore::Open(data() + "/prefs.db"));
    PlayerPrefsMgr::Instance().CheckInstallAndDevice(data());
    PlayerPrefsMgr::Instance().SetLifeCount(0);
    CommonPrefsMgr::SetDeviceStore(nullptr);
  }
  const auto started = Clock::now();
  const int status = Run({"--headless", "--autoplay", "--level", "1-2", "--data-dir", data()}, 30);
  EXPECT_EQ(status, 3) << err();
  // Run waits up to 30 seconds, so a slow end still yields a status and fails here with its own
  // message.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 15) << "it spun instead of ending";
  const auto lines = Lines(err());
  ASSERT_EQ(lines.size(), 1u) << err();
  EXPECT_EQ(lines[0], "Level 1-2: the bot cannot go on: no lives left");
  EXPECT_EQ(out().find("Level 1-2: Win"), std::string::npos);
}

TEST_F(GameProcess, SigtermEndsARunWithinASecondAndKeepsTheStore) {
  // Fifty levels keep the run busy well past the first result, so the signal arrives in the middle
  // of play.
  Start({"--headless", "--autoplay", "--level", "1-2", "--levels", "50", "--seed", "4", "--data-dir", data()});
  // Wait for the first result: the store then holds what the level wrote.
  const auto until = Clock::now() + std::chrono::seconds(40);
  while (out().find("Level ") == std::string::npos && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_NE(out().find("Level "), std::string::npos) << err();
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  // SIGTERM is 15, so 143 is expected, whether the signal killed the process or it exited with
  // that status itself; -1 means it is still running.
  EXPECT_EQ(Wait(1.0), 128 + SIGTERM) << "still running a second after SIGTERM";
  // A child that is still running may have the store open, so the checks below are left out and
  // TearDown kills it.
  if (pid_ > 0) return;

  EXPECT_NE(ReadAll(dir_ / "data" / "tiletrio.log").find("stopped by SIGTERM"), std::string::npos);
  Settings::Clear();
  ASSERT_TRUE(Settings::LoadDefault());
  CommonPrefsMgr::SetDeviceStore(store::SqliteStore::Open(data() + "/prefs.db"));
  EXPECT_GE(PlayerPrefsMgr::Instance().GetStars(1, 2), 0) << "the level's record is gone";
  EXPECT_LT(PlayerPrefsMgr::Instance().LifeCount(), 15);
  CommonPrefsMgr::SetDeviceStore(nullptr);
}

}  // namespace
}  // namespace tt
