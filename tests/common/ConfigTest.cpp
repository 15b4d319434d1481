// Packaged tables: cipher, loading, duplicates, missing tables and rows, messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CommonFixture.h"
#include "common/config/AudioCfg.h"
#include "common/config/ConfigMgr.h"
#include "common/config/TableCipher.h"
#include "common/host/AppFace.h"
#include "engine/text/Utf8.h"
#include "support/Paths.h"

namespace tt {
namespace {

class ConfigTest : public testing::CommonFixture {
 protected:
  // The message table is read when the manager starts, so a test that needs it writes it before
  // its first Cfg() call; other tables wait for their first lookup.
  ConfigMgr& Cfg() { return ConfigMgr::Instance(); }
};

TEST(TableCipherTest, XorsUtf16UnitsWithTheKeyAndIsItsOwnInverse) {
  // 'A' ^ 'k' = 0x2A '*'; 'B' ^ 'e' = 0x27 '\''; the key repeats after its length.
  EXPECT_EQ(TableCipher::Apply("AB", "keyskeys"), "*'");
  // Text outside ASCII matters here: the emoji is two UTF-16 units. An ASCII key unit changes only
  // the low seven bits, so each half stays a surrogate of its kind and the result survives the
  // trip through UTF-8.
  const std::string plain = "[{\"key\":1,\"message\":\"Привет, 世界 🍎 ไทย\"}]";
  const std::string key = "qnpzw2c7";  // a key of this test only
  const std::string enc = TableCipher::Apply(plain, key);
  EXPECT_NE(enc, plain);
  EXPECT_EQ(TableCipher::Apply(enc, key), plain);
  // Unit 9 uses key unit 1 again.
  std::u16string units = text::Utf8ToUtf16(plain), e = text::Utf8ToUtf16(enc);
  ASSERT_EQ(units.size(), e.size());
  // The key has 8 units, and 9 mod 8 = 1 picks its 'n'.
  EXPECT_EQ(e[9], units[9] ^ u'n');
  EXPECT_TRUE(TableCipher::IsUsableKey(key));
  EXPECT_FALSE(TableCipher::IsUsableKey("short"));
  EXPECT_FALSE(TableCipher::IsUsableKey("ключключ"));
  EXPECT_EQ(TableCipher::Apply("abc", ""), "abc");
}

TEST_F(ConfigTest, RowsLoadByIdAndTheFirstOfTwoEqualIdsWins) {
  WriteTable("AudioCfg", nlohmann::json::parse(R"([
    {"key": 1, "name": "click", "type": 1, "volume": 80, "loop": false, "source": 0, "skip": false},
    {"key": 5, "name": "first", "type": 2, "volume": 50, "source": 3, "skip": true},
    {"key": 5, "name": "second"},
    {"key": 7, "name": "music", "type": 0, "volume": "60", "loop": true}
  ])"));
  const AudioCfg* five = Cfg().GetConfig<AudioCfg>(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->Path, "first");
  EXPECT_EQ(five->Type, EAudioType::Scene);
  EXPECT_EQ(five->SourceId, 3);
  EXPECT_TRUE(five->Skip);
  EXPECT_EQ(Count("AudioCfg.json中，id=5，有重复"), 1);
  const AudioCfg* music = Cfg().GetConfig<AudioCfg>(7);
  ASSERT_NE(music, nullptr);
  // The row gives the volume as the string "60"; a numeric string is converted, not reported.
  EXPECT_EQ(music->Volume, 60);
  EXPECT_TRUE(music->Loop);
  EXPECT_FALSE(music->Skip);  // absent members keep their defaults

  auto all = Cfg().GetAllConfig<AudioCfg>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->GetKey(), 1);
  EXPECT_EQ(all[1]->GetKey(), 5);
  EXPECT_EQ(all[2]->GetKey(), 7);

  EXPECT_EQ(Cfg().GetConfig<AudioCfg>(6), nullptr);
  EXPECT_EQ(Count("表AudioCfg上没有此数据6"), 1);
  // The duplicate is reported once: the table is read once.
  Cfg().GetConfig<AudioCfg>(1);
  EXPECT_EQ(Count("有重复"), 1);
}

// A table type added by a later feature: one declaration.
struct LevelTuneCfg : AbstractConfig {
  static constexpr const char* TableName = "LevelTuneCfg";
  std::vector<int> levels;
  double speed = 1;
  int completed = 0;
  void Read(ConfigRow& r) {
    // Keep this call: only levels and speed are read here, so the key that rows are looked up by
    // has to come from the base.
    AbstractConfig::Read(r);
    r("levels", levels);
    r("speed", speed);
  }
  // Counts its calls, so the test can tell that a loaded row is completed exactly once.
  void OnComplete() override { ++completed; }
};

TEST_F(ConfigTest, ANewTableTypeIsOneDeclarationAndBadRowsAreNamed) {
  WriteTable("LevelTuneCfg", nlohmann::json::parse(R"([
    {"key": 1, "levels": "10,20,,30", "speed": 1.5},
    {"key": 2, "levels": [1, 2], "speed": "fast"},
    "not a row",
    {"key": 3, "levels": {"x": 1}}
  ])"));
  const LevelTuneCfg* one = Cfg().GetConfig<LevelTuneCfg>(1);
  ASSERT_NE(one, nullptr);
  // The empty piece between the two commas is dropped, not read as 0.
  EXPECT_EQ(one->levels, (std::vector<int>{10, 20, 30}));
  EXPECT_DOUBLE_EQ(one->speed, 1.5);
  EXPECT_EQ(one->completed, 1);
  const LevelTuneCfg* two = Cfg().GetConfig<LevelTuneCfg>(2);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->levels, (std::vector<int>{1, 2}));
  // A member that cannot be read costs only itself: speed keeps its default of 1, while levels of
  // the same row is filled.
  EXPECT_DOUBLE_EQ(two->speed, 1);
  // Rows are counted from 0 in messages, whatever their keys: key 2 is row 1, the string is row 2
  // and key 3 is row 3.
  EXPECT_EQ(Count("LevelTuneCfg.json row 1: member \"speed\""), 1);
  EXPECT_EQ(Count("LevelTuneCfg.json row 2 is not an object"), 1);
  EXPECT_EQ(Count("LevelTuneCfg.json row 3: member \"levels\""), 1);
  EXPECT_EQ(Cfg().GetAllConfig<LevelTuneCfg>().size(), 3u);
}

TEST_F(ConfigTest, AMissingTableIsLoggedAtItsFirstLookupAndGivesNothing) {
  EXPECT_EQ(Count("load json config file fail! path=Data/AudioCfg"), 0);
  EXPECT_EQ(Cfg().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_EQ(Count("load json config file fail! path=Data/AudioCfg"), 1);
  EXPECT_EQ(Cfg().GetConfig<AudioCfg>(2), nullptr);
  EXPECT_TRUE(Cfg().GetAllConfig<AudioCfg>().empty());
  // The failed load is remembered, so three lookups give one load message, while a missing id is
  // still reported.
  EXPECT_EQ(Count("load json config file fail! path=Data/AudioCfg"), 1);
  EXPECT_EQ(Count("表AudioCfg上没有此数据2"), 1);
}

TEST_F(ConfigTest, ATableThatIsNotEncipheredJsonReadsAsEmpty) {
  // Plain text enciphered with another key deciphers to garbage.
  ASSERT_TRUE(file::WriteFileAtomic((root_ / "Data" / "AudioCfg.txt").string(),
                                    TableCipher::Apply(R"([{"key":1}])", "otherkey")));
  EXPECT_EQ(Cfg().GetConfig<AudioCfg>(1), nullptr);
  EXPECT_GE(Count("Data/AudioCfg"), 1);
  // This one is enciphered with the right key and is valid JSON, so what is refused is its shape:
  // an object where an array belongs.
  WriteTableText("LevelTuneCfg", R"({"key": 1})");
  EXPECT_EQ(Cfg().GetConfig<LevelTuneCfg>(1), nullptr);
  EXPECT_EQ(Count("Data/LevelTuneCfg: a table must be a JSON array of rows"), 1);
}

// What the game's host interface does with the message table: the device language
// picks the column.
class LanguageFace : public common::AppFace {
 public:
  // Uses find, so an unknown key gives an empty string and no new entry. The language is read on
  // each call, which lets a change of language show without loading the table again.
  std::string GetMessage(const MessageMapping& m, const std::string& key) override {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second.GetText(CurrentSystemLanguage());
  }
};

TEST_F(ConfigTest, MessagesFollowTheDeviceLanguage) {
  WriteTable("MessageCfg", nlohmann::json::parse(R"([
    {"key": "hello", "message": "Hello", "cn_sc": "你好", "cn_tr": "妳好", "de": "Hallo", "fr": "",
     "es": "Hola", "pt": "Olá", "jp": "こんにちは", "ru": "Привет", "th": "สวัสดี"},
    {"key": "coins", "message": "{0} coins, {1:F1} left"},
    {"key": "hello", "message": "Again"}
  ])"));
  LanguageFace face;
  common::AppFace::AssembleAppFace(&face);
  EXPECT_EQ(Count("MessageCfg.json中，key=hello，有重复"), 0);  // read when ConfigMgr starts
  ConfigMgr::Instance();
  EXPECT_EQ(Count("MessageCfg.json中，key=hello，有重复"), 1);

  struct Case {
    const char* lang;
    const char* text;
  };
  const Case cases[] = {
      {"en", "Hello"}, {"zh-Hans", "你好"}, {"zh-Hant", "妳好"}, {"zh", "Hello"},  // plain Chinese: default
      {"de", "Hallo"}, {"fr", ""},  // an empty column stays empty
      {"es", "Hola"},  {"pt", "Olá"}, {"ja", "こんにちは"}, {"ru", "Привет"}, {"th", "สวัสดี"},
      {"ko", "Hello"},  // not offered: default
  };
  for (const auto& c : cases) {
    device::SetLanguageOverride(c.lang);
    // The text is that of the first "hello" row; the later "Again" stays out, even where the
    // default column is used.
    EXPECT_EQ(Cfg().GetMessage("hello"), c.text) << c.lang;
  }
  device::SetLanguageOverride("en");
  // 2.25 is exact in binary, so this is a true tie, and it goes up to 2.3; printf with %.1f would
  // usually give 2.2.
  EXPECT_EQ(Cfg().GetMessageFormat("coins", 12, 2.25), "12 coins, 2.3 left");
  EXPECT_EQ(Cfg().GetMessage(""), "");
  EXPECT_EQ(Count("不存在"), 0);
  EXPECT_EQ(Cfg().GetMessage("nope"), "");
  EXPECT_EQ(Count("MessageCfg.json中，key=nope，不存在"), 1);
  // The host interface in use is the local face, so it is taken away before face goes out of
  // scope.
  common::AppFace::AssembleAppFace(nullptr);
  // The stand-alone host interface has no texts.
  EXPECT_EQ(Cfg().GetMessage("hello"), "");
}

TEST_F(ConfigTest, DecryptJsonUndoesTheBuildsCipher) {
  const std::string plain = R"([{"key":5,"prefix":"http://127.0.0.1"}])";
  EXPECT_EQ(ConfigMgr::DecryptJson(TableCipher::Apply(plain, Settings::TableKey())), plain);
}

// The tool's rule for deployment values: "$settings:<path>" becomes that setting.
void FillInSettings(nlohmann::json& j) {
  // Only a string that starts with the marker counts, and it is replaced whole; a marker further
  // inside stays as it is.
  if (j.is_string() && j.get<std::string>().rfind("$settings:", 0) == 0) {
    // The marker is 10 characters long. The setting comes in as JSON, so a number stays a number.
    j = Settings::GetJson(j.get<std::string>().substr(10));
  } else if (j.is_array() || j.is_object()) {
    // By reference, so nested values change in place; for an object the loop runs over its values,
    // not its keys.
    for (auto& e : j) FillInSettings(e);
  }
}

// The build's own output: every plain table of the sources deciphers from the build's
// assets folder to the same rows, with the deployment key the game reads.
TEST(BuiltTables, MatchTheirSourcesUnderTheDeploymentKey) {
  const std::filesystem::path src = std::filesystem::path(::tt::testing::SourceDir()) / "assets" / "Data";
  if (!std::filesystem::exists(src)) GTEST_SKIP() << "no plain tables in the sources yet";
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(src)) {
    if (e.path().extension() != ".json") continue;
    auto plain = file::ReadFile(e.path().string());
    auto built = file::ReadFile((std::filesystem::path(::tt::testing::AssetsDir()) / "Data" / (e.path().stem().string() + ".txt")).string());
    ASSERT_TRUE(plain && built) << e.path();
    nlohmann::json expected = nlohmann::json::parse(*plain);
    FillInSettings(expected);
    // Both sides are parsed, so spacing and the order of members do not count.
    EXPECT_EQ(nlohmann::json::parse(TableCipher::Apply(*built, Settings::TableKey())), expected) << e.path();
    // The plain source is not shipped.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(::tt::testing::AssetsDir()) / "Data" / e.path().filename()));
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no plain tables in the sources yet";
}

// The table tool, run as the build runs it.
class TablesTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time apart; what an earlier process with the same
    // id left is removed first.
    dir_ = std::filesystem::temp_directory_path() / ("tt-tables-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "out");
    std::error_code ec;
    // Linux only: the link names the running test binary, and the tool is looked for beside it.
    // With ec a failed read gives an empty path instead of throwing.
    tool_ = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "tiletrio-tables";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary, so the file is flushed and closed before the tool can run.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  int Run(const std::string& args) {
    // Each run overwrites the stderr file, so Stderr() shows the last run only.
    std::string cmd = tool_.string() + " " + args + " 2>" + (dir_ / "stderr").string();
    return WEXITSTATUS(std::system(cmd.c_str()));
  }
  std::string Stderr() { return file::ReadFile((dir_ / "stderr").string()).value_or(""); }

  std::filesystem::path dir_, tool_;
};

TEST_F(TablesTool, EnciphersTablesAndFillsInSettings) {
  if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "tiletrio-tables is not built beside the tests";
  Write("settings.json", R"({"tables": {"cipherKey": "Ab3dEf7h"}, "servers": {"cash": {"apiSecret": "s3cret", "port": 81}}})");
  Write("ServerPrefixCfg.json", R"([{"key": 3, "apiSecret": "$settings:servers.cash.apiSecret", "port": "$settings:servers.cash.port"}])");
  Write("Plain.json", "[{\"key\": 1, \"message\": \"Ünïcödé 🍐\"}]\n");
  const std::string common = "--settings " + (dir_ / "settings.json").string() + " --out " + (dir_ / "out").string();
  ASSERT_EQ(Run(common + " " + (dir_ / "ServerPrefixCfg.json").string() + " " + (dir_ / "Plain.json").string()), 0)
      << Stderr();

  auto server = file::ReadFile((dir_ / "out" / "ServerPrefixCfg.txt").string());
  ASSERT_TRUE(server);
  auto rows = nlohmann::json::parse(TableCipher::Apply(*server, "Ab3dEf7h"));
  EXPECT_EQ(rows[0]["apiSecret"], "s3cret");
  // The setting was a number and is not turned into a string, though its placeholder was one.
  EXPECT_EQ(rows[0]["port"], 81);
  auto plain = file::ReadFile((dir_ / "out" / "Plain.txt").string());
  ASSERT_TRUE(plain);
  EXPECT_EQ(TableCipher::Apply(*plain, "Ab3dEf7h"), "[{\"key\": 1, \"message\": \"Ünïcödé 🍐\"}]\n");  // byte for byte

  // A malformed table or an unknown setting fails the build step, naming the file.
  Write("Broken.json", "[{\"key\": 1,]");
  EXPECT_EQ(Run(common + " " + (dir_ / "Broken.json").string()), 1);
  EXPECT_NE(Stderr().find("Broken.json"), std::string::npos);
  Write("Unset.json", R"([{"key": 1, "x": "$settings:servers.none"}])");
  EXPECT_EQ(Run(common + " " + (dir_ / "Unset.json").string()), 1);
  EXPECT_NE(Stderr().find("servers.none"), std::string::npos);
  // A failed table leaves no output behind for a later step to pick up.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Unset.txt"));
  // Secrets are never echoed.
  EXPECT_EQ(Stderr().find("s3cret"), std::string::npos);
  // An option without its value is a usage error, with exit code 2 to tell it from the 1 of a bad
  // table.
  EXPECT_EQ(Run("--out"), 2);
}

}  // namespace
}  // namespace tt
