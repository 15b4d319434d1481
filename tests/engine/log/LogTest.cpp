#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tt::log {
namespace {

// Every test leaves the global switches as it found them.
class LogState : public ::testing::Test {
 protected:
  void TearDown() override {
    SetEnabled(true);
    SetMinLevel(Level::Info);
  }
};

TEST_F(LogState, CaptureSeesLevelsAndText) {
  ScopedCapture cap;
  Info("loaded 3 tables");
  Warning("slow frame");
  Error("配置加载失败");
  ASSERT_EQ(cap->entries.size(), 3u);
  EXPECT_EQ(cap->entries[0].level, Level::Info);
  EXPECT_EQ(cap->entries[2].level, Level::Error);
  EXPECT_EQ(cap->entries[2].text, "配置加载失败");
  EXPECT_TRUE(cap->Contains("slow"));
  EXPECT_FALSE(cap->Contains("fast"));
  EXPECT_EQ(cap->Count("l"), 2);  // "loaded", "slow"
  EXPECT_EQ(cap->CountAtLeast(Level::Warning), 2);
  EXPECT_EQ(cap->CountAtLeast(Level::Error), 1);
  cap->Clear();
  EXPECT_TRUE(cap->entries.empty());
}

TEST_F(LogState, SwitchOffDropsEverythingUntilSwitchedOn) {
  ScopedCapture cap;
  SetEnabled(false);
  EXPECT_FALSE(Enabled());
  Error("hidden");
  Info("hidden too");
  SetEnabled(true);
  Info("shown");
  ASSERT_EQ(cap->entries.size(), 1u);
  EXPECT_EQ(cap->entries[0].text, "shown");
}

// Each sink takes its own share: a terminal that wants failures only, a file that wants
// everything, diagnostics (lines that ask nobody to act) included or not.
TEST_F(LogState, EachSinkHasItsOwnLevelAndDiagnosticsSwitch) {
  auto terminal = std::make_shared<CaptureSink>();
  auto file = std::make_shared<CaptureSink>();
  AddSink(terminal);
  AddSink(file);
  SetSinkFilter(terminal, {Level::Error, false});
  EXPECT_EQ(GetSinkFilter(terminal).minLevel, Level::Error);
  Info("services: serving");
  Warning("slow frame");
  Error("the game screen could not be built");
  Diagnostic(Level::Error, "m_devicesInfo:{}");
  Diagnostic(Level::Info, "LevelConfig: ");
  RemoveSink(terminal);
  RemoveSink(file);

  ASSERT_EQ(terminal->entries.size(), 1u);
  EXPECT_EQ(terminal->entries[0].text, "the game screen could not be built");
  ASSERT_EQ(file->entries.size(), 5u);
  EXPECT_EQ(file->entries[3].level, Level::Error);  // a diagnostic keeps its level
  EXPECT_EQ(file->entries[3].text, "m_devicesInfo:{}");
}

// The terminal's filter survives tests taking its sink out and putting it back.
TEST_F(LogState, TheTerminalKeepsItsFilterWhenReAdded) {
  auto terminal = StderrSink();
  const SinkFilter before = GetSinkFilter(terminal);
  SetSinkFilter(terminal, {Level::Warning, false});
  RemoveSink(terminal);
  AddSink(terminal);
  EXPECT_EQ(GetSinkFilter(terminal).minLevel, Level::Warning);
  EXPECT_FALSE(GetSinkFilter(terminal).diagnostics);
  SetSinkFilter(terminal, before);
}

TEST_F(LogState, MinLevelFilters) {
  ScopedCapture cap;
  SetMinLevel(Level::Warning);
  Info("dropped");
  Warning("kept");
  Write(Level::Error, "kept too");
  EXPECT_EQ(cap->entries.size(), 2u);
  EXPECT_FALSE(cap->Contains("dropped"));
}

TEST_F(LogState, CaptureEndsWithItsScope) {
  auto outer = std::make_shared<CaptureSink>();
  AddSink(outer);
  {
    ScopedCapture inner;
    Info("both");
    EXPECT_EQ(inner->entries.size(), 1u);
  }
  Info("outer only");
  RemoveSink(outer);
  Info("nobody");
  EXPECT_EQ(outer->entries.size(), 2u);
}

// A sink that removes itself while a line is being written must not break delivery.
TEST_F(LogState, SinkMayRemoveItselfWhileWriting) {
  struct OneShot : Sink {
    std::shared_ptr<Sink> self;
    int calls = 0;
    void Write(Level, std::string_view) override {
      ++calls;
      RemoveSink(self);
    }
  };
  auto once = std::make_shared<OneShot>();
  once->self = once;
  AddSink(once);
  ScopedCapture cap;
  Info("first");
  Info("second");
  once->self.reset();
  EXPECT_EQ(once->calls, 1);
  EXPECT_EQ(cap->entries.size(), 2u);
}

TEST_F(LogState, FileSinkAppendsLines) {
  std::string path = (std::filesystem::temp_directory_path() / ("tt-log-" + std::to_string(getpid()) + ".txt")).string();
  std::filesystem::remove(path);
  {
    auto file = std::make_shared<FileSink>(path);
    ASSERT_TRUE(file->ok());
    AddSink(file);
    Warning("disk nearly full");
    Info("second line");
    RemoveSink(file);
    Info("not in the file");
  }
  {
    auto again = std::make_shared<FileSink>(path);  // appends, does not truncate
    AddSink(again);
    Error("third");
    RemoveSink(again);
  }
  std::ifstream f(path);
  std::string all((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(all, "[warning] disk nearly full\n[info] second line\n[error] third\n");
  std::filesystem::remove(path);
  EXPECT_FALSE(FileSink("/nonexistent-dir/x/log.txt").ok());
  FileSink("/nonexistent-dir/x/log.txt").Write(Level::Error, "no crash");
}

TEST(LogNames, Levels) {
  EXPECT_STREQ(LevelName(Level::Info), "info");
  EXPECT_STREQ(LevelName(Level::Warning), "warning");
  EXPECT_STREQ(LevelName(Level::Error), "error");
}

}  // namespace
}  // namespace tt::log

namespace tt::log {
namespace {

// The terminal shows the head of a very long line, cut on a whole character; short
// lines pass untouched.
// Texts made for the screen reach the terminal without their colour tags; other angle
// brackets stay.
TEST(StderrSink, ShowsColourTaggedLinesAsPlainText) {
  auto capture = std::make_shared<CaptureSink>();
  AddSink(capture);
  ::testing::internal::CaptureStderr();
  Info("加载第<color=\"#f00\">2</color>章第<color=#f00>3</color>关 <b> a<b");
  std::string out = ::testing::internal::GetCapturedStderr();
  RemoveSink(capture);
  EXPECT_NE(out.find("[info] 加载第2章第3关 <b> a<b\n"), std::string::npos) << out;
  ASSERT_EQ(capture->entries.size(), 1u);
  EXPECT_NE(capture->entries[0].text.find("<color="), std::string::npos) << "other sinks keep the text as written";
}

TEST(StderrSink, CutsVeryLongLinesOnACharacterBoundary) {
  std::string longLine(398, 'a');
  longLine += "\xE7\xA9\xBA";  // one three-byte character straddling the cut
  longLine += std::string(600, 'b');
  ::testing::internal::CaptureStderr();
  Info("short line");
  Info(longLine);
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("[info] short line\n"), std::string::npos);
  std::size_t second = out.find("[info] a");
  ASSERT_NE(second, std::string::npos);
  std::string shown = out.substr(second);
  EXPECT_NE(shown.find("... (603 more bytes)"), std::string::npos) << shown.substr(0, 80);
  EXPECT_EQ(shown.find("\xE7\xA9"), std::string::npos) << "no half character";
  EXPECT_LT(shown.size(), 450u);
}

}  // namespace
}  // namespace tt::log
