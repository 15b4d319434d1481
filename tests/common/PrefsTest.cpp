// The enciphered store and the game's key table.
#include <gtest/gtest.h>

#include "CommonFixture.h"
#include "support/FakeSeams.h"
#include "common/host/AppFace.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/time/TimeMgr.h"
#include "engine/crypto/Crypto.h"

namespace tt {
namespace {

// A key and IV of our own, so the expected ciphertexts below (made with the openssl
// command line) do not depend on the deployment settings.
constexpr const char* kTestKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kTestIV = "AAECAwQFBgcICQoLDA0ODw==";  // bytes 0..15

// Runs each test with fixed cipher settings over the fixture's store. Tests look into store_
// directly for what was really written, and go through the managers for what the game would read.
class PrefsTest : public testing::CommonFixture {
 protected:
  void SetUp() override {
    CommonFixture::SetUp();
    // Keeps the whole "store" section, so TearDown can put back both values at once, whatever a
    // test has set in the meantime.
    savedKey_ = Settings::GetJson("store");
    Settings::Set("store.aesKey", kTestKey);
    Settings::Set("store.aesIV", kTestIV);
  }
  void TearDown() override {
    Settings::Set("store", savedKey_);
    CommonFixture::TearDown();
  }
  // Fetched anew on each call because Restart() destroys the managers. A reference taken before a
  // restart must not be used after it.
  CommonPrefsMgr& Prefs() { return CommonPrefsMgr::Instance(); }
  PlayerPrefsMgr& Player() { return PlayerPrefsMgr::Instance(); }
  // A new run of the game on the same device: every cache is gone, the store stays.
  void Restart() { SingletonRegistry::ResetAll(); }

  nlohmann::json savedKey_;
};

TEST_F(PrefsTest, EntriesAreNamedByMd5AndHoldBase64OfZeroPaddedAes) {
  Prefs().SetInt("_coin_count", 42);
  Prefs().SetString("sixteen", "abcdefghijklmnop");
  Prefs().SetString("seventeen", "abcdefghijklmnopq");

  EXPECT_EQ(CommonPrefsMgr::GetHash("_coin_count"), "1a5e45614b9a7687da939f7c075a68e3");
  // value_or turns a missing entry into an empty text, so the comparison fails with a readable
  // message instead of reading an empty optional.
  EXPECT_EQ(store_->Get("1a5e45614b9a7687da939f7c075a68e3").value_or(""), "OP4ForvrnzenCQCyDIOH1Q==");
  // 16 bytes fill one block exactly (24 Base64 characters); 17 need a second (44).
  auto sixteen = store_->Get(crypto::Md5Hex("sixteen")).value_or("");
  auto seventeen = store_->Get(crypto::Md5Hex("seventeen")).value_or("");
  // A text that fills its block gets no extra padding block, which PKCS#7 padding would add. The
  // IV is the same for each entry, so equal first blocks give equal ciphertext: this value and the
  // next share their first 21 characters.
  EXPECT_EQ(sixteen, "7is/xuDc2jD51aCVRlIFHw==");
  EXPECT_EQ(sixteen.size(), 24u);
  EXPECT_EQ(seventeen, "7is/xuDc2jD51aCVRlIFHxbCIriUcCsme4sIC3cSwdI=");
  EXPECT_EQ(seventeen.size(), 44u);
  // Nothing is stored under the plain key.
  EXPECT_FALSE(store_->Has("_coin_count"));

  Restart();
  // The caches are gone, so these reads have to find, decipher and unpad the stored entries.
  // Before the restart they could have been answered from memory.
  EXPECT_EQ(Prefs().GetInt("_coin_count", 0), 42);
  EXPECT_EQ(Prefs().GetString("seventeen"), "abcdefghijklmnopq");
}

TEST_F(PrefsTest, AnUnwrittenKeyKeepsItsFirstDefaultUntilWritten) {
  EXPECT_EQ(Prefs().GetInt("_x", 3), 3);
  // The first read put 3 in the cache, so the 7 offered now is ignored. A caller cannot rely on
  // its own default once another one has read the same key.
  EXPECT_EQ(Prefs().GetInt("_x", 7), 3);
  EXPECT_FALSE(Prefs().HasKey("_x"));  // the cached default is not stored
  Prefs().SetInt("_x", 9);
  EXPECT_EQ(Prefs().GetInt("_x", 3), 9);
  EXPECT_EQ(Prefs().GetInt("_x", 7), 9);

  // The quit time stamp defaults to "now" and so stays at the first read's time.
  TimeMgr::Instance().SyncTime(DateTime::Of(2024, 5, 1, 12, 0, 0));
  // The first read fixes the value at 12:00:00. Time then moves on, so a default worked out again
  // on each read would differ from it.
  const int64_t first = Player().LastQuitTimeStamp();
  engine_->Advance(3.f);
  EXPECT_EQ(Player().LastQuitTimeStamp(), first);
  EXPECT_EQ(first, TimeUtil::ToTimeStamp(DateTime::Of(2024, 5, 1, 12, 0, 0)));
}

TEST_F(PrefsTest, TypedValuesAsText) {
  Prefs().SetBool("b", true);
  // A bool is kept as the text "1" or "0", which is why the int and string getters can read the
  // same entry.
  EXPECT_EQ(Prefs().GetInt("b", 0), 1);
  Prefs().SetBool("b", false);
  EXPECT_EQ(Prefs().GetString("b"), "0");
  Prefs().SetLong("l", -1);
  EXPECT_EQ(Prefs().GetString("l"), "-1");
  // Far above the 32-bit limit of 2147483647, so a detour through int on the way in or out would
  // change it.
  Prefs().SetLong("big", 1710081000123);
  Prefs().SetFloat("f", 0.1f);
  Prefs().SetFloat("g", 3.f);
  // Floats are written in a short form: 0.1f gives "0.1" without the digits a widening to double
  // would bring out, and 3.f gives "3" without a decimal point.
  EXPECT_EQ(Prefs().GetString("f"), "0.1");
  EXPECT_EQ(Prefs().GetString("g"), "3");
  Restart();
  EXPECT_EQ(Prefs().GetLong("big", 0), 1710081000123);
  // The default of 5 differs from the stored value, so a failed read could not pass for a good
  // one. The bool below uses true against a stored false in the same way.
  EXPECT_FLOAT_EQ(Prefs().GetFloat("f", 5), 0.1f);
  EXPECT_FALSE(Prefs().GetBool("b", true));

  // Text that is not a number reads as 0, not as the default.
  Prefs().SetString("word", "abc");
  EXPECT_EQ(Prefs().GetInt("word", 5), 0);
  EXPECT_EQ(Prefs().GetLong("word", 5), 0);
  EXPECT_EQ(Prefs().GetFloat("word", 5), 0.f);
  // False although the default is true: the word counts as 0, and 0 is false.
  EXPECT_FALSE(Prefs().GetBool("word", true));
}

TEST_F(PrefsTest, DeleteAndCleanRecord) {
  Prefs().SetInt("a", 1);
  Prefs().SetInt("b", 2);
  Prefs().DeleteKey("a");
  EXPECT_FALSE(Prefs().HasKey("a"));
  EXPECT_EQ(Prefs().GetInt("a", 5), 5);  // the cache forgot it too
  // One entry is left, the one for "b".
  EXPECT_EQ(store_->size(), 1u);
  Prefs().CleanRecord();
  EXPECT_EQ(store_->size(), 0u);
  // The earlier value 2 must be gone from the cache as well as from the store, or it would be
  // returned in place of 6.
  EXPECT_EQ(Prefs().GetInt("b", 6), 6);
  Prefs().SaveRecord();
  // The count is 1 after the explicit call, so the writes, the deletion and the cleaning before it
  // did not trigger a save themselves.
  EXPECT_EQ(store_->saveCount(), 1);
}

TEST_F(PrefsTest, ATamperedValueReadsAsNeverWrittenWithOneWarning) {
  struct Case {
    const char* what;
    const char* stored;
  };
  // Each text fails at a different step. The first is refused by the Base64 decoder, the second
  // decodes to 3 bytes where AES needs multiples of 16, and the third is one whole block that
  // deciphers but gives no valid text.
  const Case cases[] = {
      {"not Base64", "not base64!!"},
      {"not a whole block", "AAAA"},
      {"deciphers to bytes that are not text", "F8+fVoXnDdS/W0AqeXMOpQ=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so each starts by emptying the store; the count of 3 below
    // depends on it.
    Prefs().CleanRecord();
    Player().SetCoinCount(500);
    Player().SetLatestLevel(7);
    Player().SetToolCount(ToolType::Match, 4);
    // Written past the manager, whose cache still holds 500. Without the restart that follows, the
    // damaged entry would not be read at all.
    store_->Set(CommonPrefsMgr::GetHash("_coin_count"), c.stored);
    Restart();
    Log().Clear();

    EXPECT_EQ(Player().CoinCount(), 0);
    // The second read is answered from the cached default, so the entry is not deciphered again
    // and the warning is not repeated.
    EXPECT_EQ(Player().CoinCount(), 0);
    EXPECT_EQ(Count("\"_coin_count\""), 1);  // one warning, naming the key
    EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 1);
    // The log names the key but does not show the stored text.
    EXPECT_FALSE(Log().Contains(c.stored));
    // Everything else is intact, including the damaged entry until it is rewritten.
    EXPECT_EQ(Player().LatestLevel(), 7);
    EXPECT_EQ(Player().GetToolCount(ToolType::Match), 4);
    // Coins, level and tool count. Reading a damaged entry does not delete it; the next
    // SetCoinCount() overwrites it, and 12 survives a restart.
    EXPECT_EQ(store_->size(), 3u);
    Player().SetCoinCount(12);
    Restart();
    EXPECT_EQ(Player().CoinCount(), 12);
  }
}

TEST_F(PrefsTest, AValidCipherTextKeepsTrailingNulsOut) {
  // "abc" padded with 13 NULs: the padding goes, the text stays.
  store_->Set(CommonPrefsMgr::GetHash("k"), "4Pq/t4Uy2NaM8o2ELmPkUw==");
  EXPECT_EQ(Prefs().GetString("k", "d"), "abc");
  // Stripping the padding is normal reading, so it must not be reported as damage.
  EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0);
}

TEST_F(PrefsTest, FreshInstallationReadsTheTableDefaults) {
  auto& p = Player();  // the tuning's null object: 15 lives
  EXPECT_EQ(p.LifeCount(), 15);
  EXPECT_EQ(p.GetStars(1, 1), -1);
  EXPECT_TRUE(p.CanShowGuide(0));
  EXPECT_EQ(p.LatestChapter(), 1);
  EXPECT_EQ(p.LatestLevel(), 1);
  EXPECT_EQ(p.LevelBoxRewardCount(), 1);
  EXPECT_EQ(p.StarsRewardCount(), 1);
  EXPECT_EQ(p.CashRewardCount(), 1);
  EXPECT_EQ(p.FreezeTimeLevel(), 1);
  EXPECT_EQ(p.CheckInDay(), 1);
  EXPECT_TRUE(p.MusicOn());
  EXPECT_TRUE(p.SoundOn());
  EXPECT_TRUE(p.VibrationOn());
  EXPECT_EQ(p.CoinCount(), 0);
  EXPECT_EQ(p.CashValue(), 0.f);
  EXPECT_FALSE(p.IsInfiniteLife());
  EXPECT_FALSE(p.HasGetChest(1, 1));
  EXPECT_EQ(p.GetLastExecuteTimestamp(0), 0);
  // The install records still have their defaults because CheckInstallAndDevice() has not run in
  // this test.
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), -1);
  EXPECT_EQ(Prefs().FirstRunLocalTimestamp(), -1);
  EXPECT_EQ(Prefs().DeviceUniqueIdentifier(), "");
  EXPECT_EQ(store_->size(), 0u);  // reading writes nothing
}

TEST_F(PrefsTest, KeysTakeMemberNamesOrDecimalNumbers) {
  auto& p = Player();
  p.SetToolCount(ToolType::Undo, 5);
  EXPECT_TRUE(store_->Has(crypto::Md5Hex("_tool_count_Undo")));
  EXPECT_EQ(CommonPrefsMgr::GetHash("_tool_count_Undo"), "9331c7b14711f25f3c79df42051987e9");
  // Guides and tools share the prefix "_tool_count_", but guides add a number and tools a member
  // name. The read of the Undo count further down shows that this write left it at 5.
  p.SetGuideShowed(0);
  EXPECT_TRUE(store_->Has("434314c808b20b431f891570d804abe7"));  // "_tool_count_0"
  EXPECT_FALSE(p.CanShowGuide(0));
  EXPECT_TRUE(p.CanShowGuide(1));
  EXPECT_EQ(p.GetToolCount(ToolType::Undo), 5);

  // Pairs a setter call with the key it must use. The writers capture p by reference, so they have
  // to run before the restart below destroys the manager.
  struct Case {
    std::function<void()> write;
    const char* key;
  };
  // The spellings are compared exactly as they are. An entry is named by the MD5 of its key, so
  // even a small change to a key would leave values already on a device unreachable.
  const Case cases[] = {
      {[&] { p.SetStars(3, 12, 2); }, "_get_starts_3_12"},
      {[&] { p.SetHasGetChest(2, 5); }, "_has_get_chest_2_5"},
      {[&] { p.SetPlayTimes(1, 9, 4); }, "_play_times_1_9"},
      {[&] { p.SetToolUnlock(ToolType::Reset); }, "_is_tool_unlock_Reset"},
      {[&] { p.SetWatchAdsToolTimes(ToolType::Match, 3); }, "_watchad_tool_times_Match"},
      {[&] { p.SetThemeUnlock(Theme::Christmas); }, "_is_theme_unlock_Christmas"},
      {[&] { p.SetWatchAdsThemeTimes(Theme::Food, 2); }, "_watchad_theme_times_Food"},
      {[&] { p.SetCollectionAmount(4, 8); }, "_collection_gold_amount_4"},
      {[&] { p.SetLastExecuteTimestamp(0, 99); }, "_last_execute_timestamp_0"},
      {[&] { p.SetIsPopupBeenShown(true); }, "_isPopupBeenShown"},
      {[&] { p.SetLoginInTimes(2); }, "_daily_login_in_times"},
      {[&] { p.SetLastTaskDay(9); }, "gold_task_day"},
      {[&] { p.SetUploadOnlineMinutes(3); }, "_online_total_minutes"},
      {[&] { p.SetLastUpdateCashCount(1); }, "_cash_count_last_updated"},
  };
  for (const auto& c : cases) {
    c.write();
    EXPECT_TRUE(store_->Has(crypto::Md5Hex(c.key))) << c.key;
  }
  Restart();
  EXPECT_EQ(Player().GetStars(3, 12), 2);
  EXPECT_TRUE(Player().HasGetChest(2, 5));
  EXPECT_TRUE(Player().IsToolUnLock(ToolType::Reset));
  // Only Reset was unlocked, so this shows that the member name really separates the entries.
  EXPECT_FALSE(Player().IsToolUnLock(ToolType::Undo));
  EXPECT_TRUE(Player().IsThemeUnlock(Theme::Christmas));
  EXPECT_EQ(Player().GetWatchAdsThemeTimes(Theme::Food), 2);
  EXPECT_EQ(Player().GetCollectionAmount(4), 8);
  // A value outside the enumeration is written as its number, as the member name would be.
  EXPECT_EQ(PlayerPrefsMgr::KeyName(static_cast<ToolType>(7)), "7");
}

TEST_F(PrefsTest, TwoSettersReportAfterWriting) {
  std::vector<std::string> reports;
  // Each event with the five texts as the host gets them, and the stored value at the time.
  testing::Faked<testing::FakeAnalytics>().upload = [&](const std::string& code, const std::string& entrance,
                                                        const std::string& tab, const std::string& remark,
                                                        const std::string& objects) {
    // Reads the values back during the upload, which reveals the order of the steps. "4:0" means
    // the check-in time was already set when its report went out; a report sent before the write
    // would show "0:0".
    reports.push_back(code + "|" + entrance + "|" + tab + "|" + remark + "|" + objects + "|" +
                      std::to_string(Player().AllCheckInTime()) + ":" + std::to_string(Player().goldHaveGotValue()));
  };
  Player().SetAllCheckInTime(4);
  Player().SetgoldHaveGotValue(30);
  Player().SetCheckInTime(1);  // no report
  // The number travels in a different field for each event: 4 is the tab of the first and 30 the
  // objects text of the second. The fields between the bars that are empty must stay empty.
  EXPECT_EQ(reports, (std::vector<std::string>{"tile_daily_reward||4|||4:0", "tile_goldtile_get||||30|4:30"}));
}

// Records what the framework asks of its host.
class RecordingFace : public common::AppFace {
 public:
  struct Upload_ {
    std::string code, entrance, tab, remark;
  };
  void Upload(const std::string& c, const std::string& e, const std::string& t, const std::string& r) override {
    uploads.push_back({c, e, t, r});
  }
  // Returns a field the test can change, which lets it play an app update between two runs.
  int GetVersionCode() override { return versionCode; }
  std::vector<Upload_> uploads;
  int versionCode = 317;
};

TEST_F(PrefsTest, InstallBookkeepingAndADeviceChange) {
  RecordingFace face;
  common::AppFace::AssembleAppFace(&face);
  SetLocalTime({2024, 3, 10, 14, 30, 5});

  // The first run finds no device recorded, so it stores the device identifier, the version code
  // and the local time, and has nothing to report.
  Player().CheckInstallAndDevice(root_.string());
  EXPECT_EQ(Prefs().DeviceUniqueIdentifier(), "device-A");
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), 317);
  const int64_t firstRun = Prefs().FirstRunLocalTimestamp();
  EXPECT_EQ(firstRun, device::Compose({2024, 3, 10, 14, 30, 5}));
  EXPECT_TRUE(face.uploads.empty());
  Player().SetCoinCount(900);
  Player().SetLatestLevel(6);

  // Same device next day: nothing changes.
  Restart();
  common::AppFace::AssembleAppFace(&face);
  SetLocalTime({2024, 3, 11, 9, 0, 0});
  // An update on the same device must leave the first-install version at 317.
  face.versionCode = 318;
  Player().CheckInstallAndDevice(root_.string());
  EXPECT_EQ(Player().CoinCount(), 900);
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), 317);
  EXPECT_EQ(Prefs().FirstRunLocalTimestamp(), firstRun);
  EXPECT_TRUE(face.uploads.empty());

  // The store was carried to another device: wiped, reported, recorded afresh.
  Restart();
  common::AppFace::AssembleAppFace(&face);
  device::SetDeviceIdOverride("device-B");
  Player().CheckInstallAndDevice(root_.string());
  ASSERT_EQ(face.uploads.size(), 1u);
  EXPECT_EQ(face.uploads[0].code, "all_local_record_clean");
  // This is the first-run time from before the wipe, so it has to be read before the store is
  // cleaned.
  EXPECT_EQ(face.uploads[0].entrance, "2024-03-10 14:30:05");
  EXPECT_EQ(face.uploads[0].tab, "");
  EXPECT_EQ(Player().CoinCount(), 0);
  EXPECT_EQ(Player().LatestLevel(), 1);
  EXPECT_EQ(Prefs().DeviceUniqueIdentifier(), "device-B");
  // Now 318, and the first-run time is 11 March: after the wipe the device counts as a new
  // installation, using the version and clock set for the second run.
  EXPECT_EQ(Prefs().VersionCodeForFirstInstall(), 318);
  EXPECT_EQ(Prefs().FirstRunLocalTimestamp(), device::Compose({2024, 3, 11, 9, 0, 0}));
  // Just the three install records. The coin and level entries are gone, and reading their
  // defaults above did not bring them back.
  EXPECT_EQ(store_->size(), 3u);
  // The face is a local variable, so the framework has to let go of it before the test returns.
  common::AppFace::AssembleAppFace(nullptr);
}

TEST_F(PrefsTest, WithoutUsableCipherSettingsNothingIsStored) {
  // Five characters cannot form an AES key, which needs 16, 24 or 32 bytes.
  Settings::Set("store.aesKey", "short");
  Prefs().SetInt("_coin_count", 3);
  EXPECT_EQ(Prefs().GetInt("_coin_count", 0), 3);  // this run still sees it
  // The value stays in the cache alone. It is not written unenciphered as a fallback, so it would
  // be lost with a restart.
  EXPECT_EQ(store_->size(), 0u);
  EXPECT_FALSE(Prefs().CipherReady());
  // The message names the setting to look at, while the check after it makes sure the configured
  // key itself stays out of the log.
  EXPECT_GE(Count("store.aesKey"), 1);
  EXPECT_FALSE(Log().Contains("short"));
}

}  // namespace
}  // namespace tt
