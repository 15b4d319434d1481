/*
 * Checks JSON parsing, dumping and typed lookups, and the file helpers that store such text. Bad
 * text gives an empty result and a logged error, while a lookup that cannot convert its value
 * gives the caller's default. The file tests write into a temporary folder of their own and check
 * that a write either replaces the whole file or leaves the old one.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/json/File.h"
#include "engine/log/Log.h"

namespace tt::json {
namespace {

TEST(JsonParse, BadTextIsLoggedWithItsName) {
  log::ScopedCapture cap;
  EXPECT_FALSE(Parse("{\"a\": 1,", "Data/AudioCfg"));
  EXPECT_FALSE(Parse("", "empty answer"));
  EXPECT_FALSE(Parse("[1] trailing", "cash answer"));
  EXPECT_FALSE(ParseOrdered("{'single': 1}", "ordered"));
  // One error for each of the four bad texts: cut short, empty, followed by extra text, and
  // single-quoted.
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 4);
  EXPECT_TRUE(cap->Contains("Data/AudioCfg"));
  EXPECT_TRUE(cap->Contains("parse error"));
  auto ok = Parse(" {\"a\": [1, 2]} ", "fine");
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok)["a"][1], 2);
}

TEST(JsonParse, OrderedKeepsKeyOrder) {
  auto j = ParseOrdered(R"({"z":1,"a":2,"m":3})", "order");
  ASSERT_TRUE(j);
  EXPECT_EQ(Dump(*j), R"({"z":1,"a":2,"m":3})");
  auto plain = Parse(R"({"z":1,"a":2,"m":3})", "order");
  // The plain type sorts its keys, so text whose key order matters has to go through ParseOrdered.
  EXPECT_EQ(Dump(*plain), R"({"a":2,"m":3,"z":1})");
}

TEST(JsonDump, CompactAndSafeOnBadUtf8) {
  Json j = {{"name", "x"}, {"n", 1.5}, {"list", {1, 2}}};
  EXPECT_EQ(Dump(j), R"({"list":[1,2],"n":1.5,"name":"x"})");
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape. The byte FF never occurs in valid UTF-8, and dumping replaces it with U+FFFD (EF BF
  // BD).
  Json bad = std::string("a\xFF" "b");
  EXPECT_EQ(Dump(bad), "\"a\xEF\xBF\xBD" "b\"");
  EXPECT_NE(DumpPretty(j).find("\n  \"list\""), std::string::npos);
}

TEST(JsonGet, TypedGettersWithDefaults) {
  auto j = *Parse(R"({
    "i": 42, "neg": -7, "f": 2.5, "s": "text", "b": true,
    "istr": " 12 ", "fstr": "1.25", "bstr": "FALSE", "bnum": 0, "bone": "1",
    "big": 9999999999, "frac": 3.9, "nul": null, "obj": {"k": 1}, "arr": [1, 2, 3],
    "huge": 1e300, "junk": "12abc"
  })", "test");
  struct IntCase {
    const char* key;
    int def;
    int expected;
  };
  // Strings are trimmed and must be numbers throughout, so " 12 " gives 12 but "12abc" the
  // default. Fractions are cut, not rounded (3.9 gives 3), and 9999999999 does not fit an int, so
  // it gives 5 instead of wrapping.
  for (IntCase c : std::initializer_list<IntCase>{{"i", 0, 42}, {"neg", 0, -7}, {"istr", 0, 12}, {"frac", 0, 3},
                                                 {"f", 0, 2}, {"missing", 5, 5}, {"nul", 5, 5}, {"s", 5, 5},
                                                 {"big", 5, 5}, {"obj", 5, 5}, {"arr", 5, 5}, {"huge", 5, 5},
                                                 {"junk", 5, 5}, {"b", 5, 1}})
    EXPECT_EQ(GetInt(j, c.key, c.def), c.expected) << c.key;
  EXPECT_EQ(GetInt64(j, "big"), 9999999999);
  EXPECT_FLOAT_EQ(GetFloat(j, "f"), 2.5f);
  EXPECT_FLOAT_EQ(GetFloat(j, "fstr"), 1.25f);
  EXPECT_FLOAT_EQ(GetFloat(j, "i"), 42.0f);
  EXPECT_FLOAT_EQ(GetFloat(j, "huge", -1), -1.0f);  // beyond float
  EXPECT_DOUBLE_EQ(GetDouble(j, "huge"), 1e300);
  EXPECT_FLOAT_EQ(GetFloat(j, "s", 9), 9.0f);
  EXPECT_TRUE(GetBool(j, "b"));
  // The default is the opposite of the expected answer, so a pass shows that the text "FALSE" was
  // really read.
  EXPECT_FALSE(GetBool(j, "bstr", true));
  EXPECT_FALSE(GetBool(j, "bnum", true));
  EXPECT_TRUE(GetBool(j, "bone"));
  EXPECT_TRUE(GetBool(j, "i"));
  EXPECT_TRUE(GetBool(j, "s", true));  // "text" is no boolean: default
  EXPECT_EQ(GetString(j, "s"), "text");
  EXPECT_EQ(GetString(j, "i"), "42");
  EXPECT_EQ(GetString(j, "b"), "true");
  EXPECT_EQ(GetString(j, "obj", "def"), "def");
  EXPECT_EQ(GetString(j, "missing", "def"), "def");
  EXPECT_EQ(GetArray(j, "arr").size(), 3u);
  EXPECT_TRUE(GetArray(j, "obj").is_array());
  EXPECT_TRUE(GetArray(j, "obj").empty());
  EXPECT_EQ(GetObject(j, "obj")["k"], 1);
  EXPECT_NE(FindArray(j, "arr"), nullptr);
  EXPECT_EQ(FindArray(j, "s"), nullptr);
  // The result points into j itself and is not a copy, so it is good only as long as j is.
  EXPECT_EQ(FindObject(j, "obj"), &j["obj"]);
  EXPECT_FALSE(TryGetInt(j, "missing"));
}

TEST(JsonGet, NonObjectsGiveDefaults) {
  Json arr = Json::array({1, 2});
  Json num = 5;
  EXPECT_EQ(GetInt(arr, "a", 3), 3);
  EXPECT_EQ(GetString(num, "a", "d"), "d");
  OrderedJson o = {{"x", "7"}};
  EXPECT_EQ(GetInt(o, "x"), 7);
}

class FileDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() / ("tt-json-" + std::to_string(getpid()))).string();
    // Clears what an earlier run with the same process id may have left. The folder is not created
    // here, so the first write has to make its parents.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FileDir, WriteAtomicThenRead) {
  std::string path = dir_ + "/a/b/state.json";
  // The length 11 is given so that the zero byte and the text after it are kept.
  std::string data = std::string("binary\0data", 11) + std::string(200000, 'q');
  ASSERT_TRUE(file::WriteFileAtomic(path, data));
  EXPECT_EQ(file::ReadFile(path), data);
  // Shorter than before, so any leftover tail of the long content would show.
  ASSERT_TRUE(file::WriteFileAtomic(path, "short"));
  EXPECT_EQ(file::ReadFile(path), "short");
  // No temporary files are left beside it.
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_ + "/a/b")) n += e.is_regular_file();
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(file::Exists(path));
  EXPECT_FALSE(file::ReadFile(dir_ + "/missing"));
  EXPECT_FALSE(file::ReadFile(dir_ + "/a"));  // a folder is not a file
}

TEST_F(FileDir, FailedWriteKeepsOldContentAndLogs) {
  std::string path = dir_ + "/x.json";
  ASSERT_TRUE(file::WriteFileAtomic(path, "old"));
  log::ScopedCapture cap;
  // A folder in the way of the target makes the rename fail.
  std::filesystem::create_directories(dir_ + "/blocked/inner");
  EXPECT_FALSE(file::WriteFileAtomic(dir_ + "/blocked", "new"));
  EXPECT_TRUE(cap->Contains(dir_ + "/blocked"));
  EXPECT_FALSE(file::WriteFileAtomic("/proc/definitely/not/here", "x"));
  EXPECT_EQ(file::ReadFile(path), "old");
  int tmp = 0;
  // The temporary file is looked for beside the target, so this finds one the failed write to
  // "blocked" did not clean up.
  for (auto& e : std::filesystem::directory_iterator(dir_)) tmp += e.path().string().find(".tmp-") != std::string::npos;
  EXPECT_EQ(tmp, 0);
}

}  // namespace
}  // namespace tt::json
