// Remote configuration against the real services on loopback: the signed, encrypted
// fetch, the cache, the fallback tables, and broken answers of every kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "NetworkFixture.h"
#include "engine/json/File.h"
#include "game/board/Utils.h"
#include "network/CashRewardWebConfig.h"
#include "network/ConfigHttpClient.h"
#include "network/HttpHelper.h"
#include "network/LevelWebConfig.h"
#include "network/StarRewardWebConfig.h"
#include "network/WebConfigControl.h"
#include "support/Paths.h"

namespace tt::testing {
namespace {

// Follows remote configuration from the request, through decryption and the preference cache, into
// WebConfigControl's m_datas and on to the star, cash and level tables. A table reads its text
// once, on first use, and takes the packaged copy if the remote text is absent or broken; so a
// test serves, fetches and only then looks up. WebConfigTest works against the real service,
// ForgedConfigTest against a scripted peer, and PackagedTablesTest fetches nothing. The served
// numbers differ from the packaged ones, so a looked-up value tells its source.
const char kStars[] = R"([{"key": 1, "request_stars": 4, "reward_normal": 50, "reward_buy": 2, "cash_index": 3},
                          {"key": 2, "request_stars": 8, "reward_normal": 60, "reward_buy": 1, "cash_index": 0}])";
const char kCash[] = R"([{"key": 1, "cash_base": 0.1, "cash_range": 0.289}, {"key": 2, "cash_base": "0.355", "cash_range": 0}])";
const char kLevels[] = R"([{"key": 1, "chapter": 1, "level": 1, "type": 7}, {"key": 2, "chapter": 1, "level": 3, "type": 5}])";

class WebConfigTest : public NetworkFixture {
 protected:
  // The answer of InitConfigs has arrived (or the handler has refused it).
  bool FetchConfigs() {
    // Completion is read from the log, as InitConfigs is given no callback. Counting first lets a
    // second fetch in the same test wait for its own message; a test that clears the log must do
    // so before calling this, or the old count could not be passed.
    const int before = Count("ConfigHttpClient: configurations");
    WebConfigControl::Instance().InitConfigs();
    return Pump([&] { return Count("ConfigHttpClient: configurations") > before; });
  }
  // An ASSERT here leaves only this helper: the test is marked as failed, but its body runs on.
  void ServeRemoteTables() {
    ASSERT_TRUE(services_->configs().Put("star_reward", kStars));
    ASSERT_TRUE(services_->configs().Put("cash_reward", kCash));
    ASSERT_TRUE(services_->configs().Put("level_config", kLevels));
  }
};

TEST_F(WebConfigTest, FreshConfigurationsAreFetchedSignedAndCached) {
  ServeRemoteTables();
  ASSERT_TRUE(FetchConfigs());
  auto& control = WebConfigControl::Instance();
  ASSERT_EQ(control.m_datas.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(control.GetConfig("star_reward")), nlohmann::json::parse(kStars));
  EXPECT_EQ(control.GetConfig("unknown"), "");
  EXPECT_EQ(services_->configs().served(), 1);  // the server checked and answered it
  EXPECT_TRUE(ServerLog().empty()) << ServerLog().front();

  // The cache holds the decrypted text, once.
  const std::string cache = CommonPrefsMgr::Instance().WebConfigsCache();
  // The cache is an object of texts, not of nested tables: the entry is a JSON string, so it is
  // compared with the literal unparsed.
  EXPECT_EQ(nlohmann::json::parse(cache)["level_config"], kLevels);
  EXPECT_EQ(CacheWrites(), 1);

  // Each table reads the remote text on first use.
  StarRewardData s = StarRewardWebConfig::Instance().GetData(1);
  EXPECT_FALSE(StarRewardWebConfig::Instance().usesFallback());
  EXPECT_EQ(s.RequestStars(), 4);
  EXPECT_EQ(s.RewardBuy(), 2);
  EXPECT_EQ(s.CashIndex(), 3);
  EXPECT_EQ(s.RewardNormal(), 50);
  // Record 2 has 0.355 units, which is 35.5 hundredths, cut to 35.
  EXPECT_EQ(CashRewardWebConfig::Instance().GetData(2).CashBase(), 35);  // numeric text is read as a number
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(1, 1), 7);
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(1, 3), 5);
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(1, 2), -1);  // chapter present, level absent
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(9, 1), -1);
  EXPECT_TRUE(Log().Contains("StarRewardData: ["));
  EXPECT_FALSE(Log().Contains("json解释错误"));
  ExpectNoSecretsLogged();
}

TEST_F(WebConfigTest, AWrongSignatureIsRefusedAndTheClientFallsBack) {
  // Only the client's secret changes. The request still reaches the service, which signs with its
  // own secret and finds a mismatch.
  PointClientsAt(services_->BaseUrl(), "not-the-secret");
  ServeRemoteTables();
  ASSERT_TRUE(FetchConfigs());
  EXPECT_EQ(ServerLogCount("signature mismatch"), 1);
  EXPECT_EQ(services_->configs().served(), 0);
  EXPECT_TRUE(WebConfigControl::Instance().m_datas.empty());
  EXPECT_EQ(CacheWrites(), 0);
  // Nothing fetched, nothing cached: every table is the packaged one.
  EXPECT_TRUE(LevelWebConfig::Instance().usesFallback());
  // 4 is the packaged type of this level; the served table says 7.
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(1, 1), 4);
  EXPECT_TRUE(Log().Contains("json解释错误:空json"));
  ExpectNoSecretsLogged();
}

TEST_F(WebConfigTest, ServerDownUsesTheCacheAndLeavesIt) {
  const std::string cached = nlohmann::json{{"star_reward", kStars}}.dump();
  CommonPrefsMgr::Instance().SetWebConfigsCache(cached);
  // Taken after the seeding above, so that only writes made by the fetch could change it.
  const int writes = CacheWrites();
  PointClientsAt("http://127.0.0.1:" + std::to_string(ClosedPort()));
  // -1 means that the callback has not run. The wait ends when the value changes, so the code
  // expected below must not be -1 itself.
  int code = -1;
  std::string text;
  ConfigHttpClient::Instance().GetConfigV4WithCache("star_reward", [&](int c, const std::string& t) {
    code = c;
    text = t;
    return true;
  });
  ASSERT_TRUE(Pump([&] { return code != -1; }));
  EXPECT_EQ(code, ConfigCode::Cached);
  // The callback gets the whole cached object, not just the entry that was asked for.
  EXPECT_EQ(text, cached);
  EXPECT_EQ(CacheWrites(), writes);

  // The same through the control: the cached text fills m_datas.
  ASSERT_TRUE(FetchConfigs());
  EXPECT_EQ(WebConfigControl::Instance().GetConfig("star_reward"), kStars);
  EXPECT_EQ(StarRewardWebConfig::Instance().GetData(2).RequestStars(), 8);
}

TEST_F(WebConfigTest, ServerDownWithoutCacheGivesNothing) {
  PointClientsAt("http://127.0.0.1:" + std::to_string(ClosedPort()));
  int code = -1;
  // Starts different from the expected text, so the check below also proves that the callback
  // passed one.
  std::string text = "unchanged";
  ConfigHttpClient::Instance().GetConfigV4WithCache("star_reward", [&](int c, const std::string& t) {
    code = c;
    text = t;
    return true;
  });
  ASSERT_TRUE(Pump([&] { return code != -1; }));
  EXPECT_EQ(code, ConfigCode::None);
  EXPECT_EQ(text, "");
  EXPECT_EQ(CacheWrites(), 0);
}

// A peer that answers the configuration request with this (already decrypted) text.
class ForgedConfigTest : public WebConfigTest {
 protected:
  // Answers the configuration request with the given text, encrypted with the key the client is
  // configured with unless told otherwise. The handler copies its values because it outlives this
  // call. The peer starts before the clients are pointed at it, and the route is in place before
  // either.
  void Serve(const std::string& plain, bool encrypt = true) {
    const std::string key = Settings::GetString("servers.config.desKey");
    peer_.Get("/config/api/v4/configurations", [plain, key, encrypt](const httplib::Request&, httplib::Response& res) {
      res.set_content(encrypt ? services::DesEncrypt(plain, key).value_or("") : plain, "application/octet-stream");
    });
    ASSERT_TRUE(peer_.Start());
    PointClientsAt(peer_.Url());
  }
  ScriptedServer peer_;
};

TEST_F(ForgedConfigTest, TheRequestCarriesTheFormTheServerChecks) {
  // A peer that only records, to see the request as it is on the wire.
  peer_.Get("/config/api/v4/configurations", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  ASSERT_TRUE(peer_.Start());
  PointClientsAt(peer_.Url());
  // Fixes the client's clock, so that the pattern below can name the exact time stamp.
  clock_->Set(1718000000000);
  ASSERT_TRUE(FetchConfigs());
  auto seen = peer_.seen();
  ASSERT_EQ(seen.size(), 1u);
  const auto& s = seen[0];
  const std::string query = s.target.substr(s.target.find('?') + 1);
  // The order of the parameters is part of the check, and the commas between the names must go out
  // unescaped. The signature below is computed over this very text.
  const std::regex form(R"(config_names=star_reward,cash_reward,level_config&app_key=([^&]+)&device=([A-Za-z0-9_-]+)&timestamp=1718000000000)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(query, m, form)) << query;
  EXPECT_EQ(m[1].str(), Settings::GetString("servers.config.apiKey"));
  // The device is the host's JSON, DES-encrypted and URL-safe Base64 encoded.
  auto device = services::DecodeDevice(m[2].str(), true, Settings::GetString("servers.config.desKey"));
  ASSERT_TRUE(device);
  EXPECT_EQ(*device, nlohmann::json::parse(face_.device));
  EXPECT_EQ(s.Header("X-Encrypt-Device"), "1");
  EXPECT_EQ(s.Header("X-Encrypt-Body"), "1");
  EXPECT_EQ(s.Header("Content-Type"), "application/json");
  // Signed are the method, the path, the raw query and an empty body. The path is the one without
  // the "/config" prefix under which the peer is asked; signing the full path would give another
  // token.
  EXPECT_EQ(s.Header("X-Auth-Token"),
            services::Sign(Settings::GetString("servers.config.apiSecret"),
                           services::StringToSign("GET", "/api/v4/configurations", query, "")));
  // No time-out, no indicator, no retry.
  EXPECT_TRUE(face_.indicator.empty());
  // The peer's 503 gives this check its weight: a request with the retry dialog enabled would have
  // asked after that failure.
  EXPECT_TRUE(face_.asks.empty());
}

TEST_F(ForgedConfigTest, AnAnswerThatIsNotAnObjectOfTextsIsRefusedAndTheCacheKept) {
  CommonPrefsMgr::Instance().SetWebConfigsCache("{\"star_reward\":\"[]\"}");
  const int writes = CacheWrites();
  Serve(R"({"star_reward": [1, 2, 3]})");
  ASSERT_TRUE(FetchConfigs());
  // The cached text does not step in for a refused answer: m_datas stays empty although the cache
  // holds a usable entry. The cache serves when the server cannot be reached.
  EXPECT_TRUE(WebConfigControl::Instance().m_datas.empty());
  EXPECT_TRUE(Log().Contains("configuration \"star_reward\" is not a text"));
  EXPECT_EQ(CacheWrites(), writes);
  EXPECT_EQ(CommonPrefsMgr::Instance().WebConfigsCache(), "{\"star_reward\":\"[]\"}");
}

TEST_F(ForgedConfigTest, AnAnswerThatDoesNotDecryptReachesNobody) {
  Serve(R"({"star_reward": "[]"})", /*encrypt=*/false);
  bool called = false;
  ConfigHttpClient::Instance().GetConfigV4WithCache("star_reward", [&](int, const std::string&) {
    called = true;
    return true;
  });
  // Waits for the log message because no callback comes in this case. A caller hears nothing at
  // all, whereas an unreachable server is reported as Cached or None.
  ASSERT_TRUE(Pump([&] { return Log().Contains("could not be decrypted"); }));
  // Gives a late callback time to show up before its absence is checked.
  PumpFor(*engine_, 0.1);
  EXPECT_FALSE(called);
  EXPECT_EQ(CacheWrites(), 0);
}

TEST_F(ForgedConfigTest, AnEmptyFreshAnswerIsCachedAsEmpty) {
  CommonPrefsMgr::Instance().SetWebConfigsCache("{\"star_reward\":\"[]\"}");
  Serve("");
  int code = -1;
  ConfigHttpClient::Instance().GetConfigV4WithCache("star_reward", [&](int c, const std::string&) {
    code = c;
    return true;
  });
  ASSERT_TRUE(Pump([&] { return code != -1; }));
  EXPECT_EQ(code, ConfigCode::None);
  EXPECT_EQ(CommonPrefsMgr::Instance().WebConfigsCache(), "");
}

// Falling back goes table by table and takes the table whole: one faulty record, such as a
// repeated key, discards the good records beside it but leaves the other two tables remote.
TEST_F(WebConfigTest, OneBrokenTableFallsBackAndTheOthersStayRemote) {
  ServeRemoteTables();
  struct Case {
    const char* name;
    const char* text;
    // A fragment of the logged complaint, which shows that the table was refused for the expected
    // reason.
    const char* why;
  } broken[] = {
      {"star_reward", R"([{"key": 1, "request_stars": 3}, {"key": 1, "request_stars": 6}])", "duplicate key 1"},
      {"star_reward", R"([{"key": 1, "request_stars": 0}])", "needs at least 1 star"},
      {"star_reward", R"({"key": 1})", "not a JSON array"},
      {"cash_reward", R"([{"key": 1, "cash_base": "lots"}])", "is not a number"},
      {"cash_reward", R"([{"key": 1, "cash_base": -0.5}])", "out of range"},
      {"cash_reward", "[{\"key\": 1, \"cash_base\": 0.1", "parse error"},
      {"level_config", R"([{"key": 1, "chapter": 1, "level": 1, "type": 3.5}])", "is not an int"},
      {"level_config", R"([{"chapter": 1, "level": 2, "type": 4}, {"chapter": 1, "level": 2, "type": 5}])", "listed twice"},
      {"level_config", R"([1, 2])", "record 0 is not an object"},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.text);
    // The tables keep what they parsed, so each case needs new singletons. The reset drops the
    // host face as well, hence the call that follows.
    SingletonRegistry::ResetAll();
    network::AppFace::AssembleAppFace(&face_);
    ServeRemoteTables();
    // Comes after ServeRemoteTables, which would otherwise put the good text back in place of the
    // broken one.
    ASSERT_TRUE(services_->configs().PutRaw(c.name, c.text));
    Log().Clear();
    // A second later, as between two runs: the server refuses a request it has seen.
    serverNow_ += 1000;
    // Client and server clocks move together, so the new request carries a new time stamp that
    // still agrees with the server's time.
    clock_->Set(serverNow_.load());
    ASSERT_TRUE(FetchConfigs());
    auto& stars = StarRewardWebConfig::Instance();
    auto& cash = CashRewardWebConfig::Instance();
    auto& levels = LevelWebConfig::Instance();
    EXPECT_EQ(stars.usesFallback(), std::string(c.name) == "star_reward");
    EXPECT_EQ(cash.usesFallback(), std::string(c.name) == "cash_reward");
    EXPECT_EQ(levels.usesFallback(), std::string(c.name) == "level_config");
    // Counted after all three tables have been used, and with the log cleared for this case: one
    // complaint for the broken table, none for the others.
    EXPECT_EQ(Count("json解释错误:"), 1);
    EXPECT_TRUE(Log().Contains(c.why));
    // The packaged values in place of the broken ones; the remote ones elsewhere.
    EXPECT_EQ(stars.GetData(1).RequestStars(), stars.usesFallback() ? 3 : 4);
    // Record 1 is served as 0.1 units, so 10 hundredths; the packaged record gives 50.
    EXPECT_EQ(cash.GetData(1).CashBase(), cash.usesFallback() ? 50 : 10);
    EXPECT_EQ(levels.GetLevelType(1, 1), levels.usesFallback() ? 4 : 7);
  }
}

TEST_F(WebConfigTest, ATableUsedBeforeTheAnswerKeepsThePackagedValues) {
  ServeRemoteTables();
  // This lookup makes the table parse while m_datas is still empty, and that settles its values.
  // Code that wants remote values has to wait for the answer of InitConfigs before its first
  // lookup.
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(1, 1), 4);
  ASSERT_TRUE(FetchConfigs());
  EXPECT_EQ(WebConfigControl::Instance().m_datas.size(), 3u);
  EXPECT_EQ(LevelWebConfig::Instance().GetLevelType(1, 1), 4);    // parsed once, before the answer
  EXPECT_EQ(StarRewardWebConfig::Instance().GetData(1).RequestStars(), 4);  // first used after it
}

// The fraction is dropped, not rounded: 0.289 gives 28.9 and so 28. Binary fractions can cost a
// whole hundredth: 0.29 times 100 is 28.999999999999996 in a double, which also becomes 28.
// Rounding instead would change the amounts.
TEST_F(WebConfigTest, CashAmountsAreHundredthsTruncated) {
  struct Case {
    double units;
    int hundredths;
  } cases[] = {{0.1, 10}, {0.289, 28}, {0.355, 35}, {0.29, 28}, {1.0, 100}, {0.0, 0}, {0.009, 0}};
  for (const Case& c : cases) {
    CashRewardData d;
    d.cash_base = c.units;
    d.cash_range = c.units;
    EXPECT_EQ(d.CashBase(), c.hundredths) << c.units;
    EXPECT_EQ(d.CashRange(), c.hundredths) << c.units;
  }
}

TEST_F(WebConfigTest, MissingKeysTakeTheNearestLowerRecord) {
  ASSERT_TRUE(services_->configs().Put("star_reward", R"([{"key": 5, "request_stars": 6}, {"key": 10, "request_stars": 9}])"));
  ASSERT_TRUE(FetchConfigs());
  auto& stars = StarRewardWebConfig::Instance();
  // Only keys 5 and 10 exist. Key 7 goes down to 5 and its 6 stars; 95 goes down to 10 and its 9
  // stars.
  EXPECT_EQ(stars.GetData(7).RequestStars(), 6);
  EXPECT_EQ(stars.GetData(95).RequestStars(), 9);
  EXPECT_EQ(stars.GetData(0).RequestStars(), 6);  // below the lowest: the lowest
  EXPECT_EQ(stars.GetData(10).key, 10);
  // One message each for 7, 95 and 0; the exact match on 10 is silent.
  EXPECT_EQ(Count("StarRewardWebConfig: no key"), 3);
}

TEST_F(WebConfigTest, WithoutAnyTableTheLookupsAreSafe) {
  // Both packaged files are spoilt before the first lookup and nothing is fetched, so neither
  // source can supply a table.
  std::filesystem::remove(root_ / "Data" / "StarRewardCfg.txt");
  WriteTableText("CashRewardCfg", "[{\"key\": 1,");
  // A lookup without any table still yields a record, and it asks for 3 stars, not 0, a value that
  // a remote table is refused for.
  EXPECT_EQ(StarRewardWebConfig::Instance().GetData(3).RequestStars(), 3);
  EXPECT_EQ(StarRewardWebConfig::Instance().GetData(3).RewardBuy(), 0);
  EXPECT_EQ(CashRewardWebConfig::Instance().GetData(3).CashBase(), 0);
  EXPECT_TRUE(CashRewardWebConfig::Instance().datas().empty());
  EXPECT_TRUE(Log().Contains("Data/StarRewardCfg cannot be read"));
  EXPECT_TRUE(Log().Contains("Data/CashRewardCfg is broken"));
}

// The packaged copies are what the game plays with when no server answers.
class PackagedTablesTest : public NetworkFixture {};

TEST_F(PackagedTablesTest, StarAndCashTablesHoldEveryKeyTheirCallersAsk) {
  auto& stars = StarRewardWebConfig::Instance();
  ASSERT_TRUE(stars.usesFallback());
  for (int k = 1; k <= 91; ++k) {
    // Looks into datas() directly, because GetData would hide a gap by answering with a
    // neighbouring record. The ASSERT also guards the at() calls below, which throw on a missing
    // key.
    ASSERT_TRUE(stars.datas().count(k)) << "star key " << k;
    EXPECT_GE(stars.datas().at(k).RequestStars(), 1);
    EXPECT_TRUE(stars.datas().at(k).RewardBuy() == 1 || stars.datas().at(k).RewardBuy() == 2);
  }
  auto& cash = CashRewardWebConfig::Instance();
  for (int k = 1; k <= 61; ++k) {
    ASSERT_TRUE(cash.datas().count(k)) << "cash key " << k;
    EXPECT_GT(cash.GetData(k).CashBase() + cash.GetData(k).CashRange(), 0) << "cash key " << k;
    // The base amount may stay level or fall as the key grows, but never rise. Key 1 has no
    // predecessor to compare with.
    if (k > 1) {
      EXPECT_LE(cash.GetData(k).CashBase(), cash.GetData(k - 1).CashBase()) << "cash key " << k;
    }
  }
  // Only the expected fallback complaint ("no remote text"), nothing else.
  EXPECT_EQ(Count("json解释错误:空json"), 2);
  // The two tables used above each complain once, and these are the only errors. Using the level
  // table in this test would upset both counts.
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 2);
}

TEST_F(PackagedTablesTest, TheLevelTableDealsWhatTheLevelAssetsDeal) {
  auto& levels = LevelWebConfig::Instance();
  ASSERT_TRUE(levels.usesFallback());
  const std::filesystem::path dir = std::filesystem::path(::tt::testing::SourceDir()) / "assets" / "Levels";
  int checked = 0;
  for (const auto& chapter : std::filesystem::directory_iterator(dir)) {
    if (!chapter.is_directory()) continue;
    // The number follows eight characters in a folder name and six in a file name. std::stoi
    // throws when none follows, so a stray entry fails the test instead of being skipped.
    const int c = std::stoi(chapter.path().filename().string().substr(8));
    for (const auto& file : std::filesystem::directory_iterator(chapter.path())) {
      const std::string stem = file.path().stem().string();
      const int l = std::stoi(stem.substr(6));
      auto text = file::ReadFile(file.path().string());
      ASSERT_TRUE(text);
      auto j = nlohmann::json::parse(*text);
      const auto types = j["Types"].get<std::vector<int>>();
      const int type = levels.GetLevelType(c, l);
      SCOPED_TRACE(file.path().string());
      // An unlisted level gives -1, which must not go on into DivideGroupsPre3.
      ASSERT_GT(type, 0);
      // The same kind counts in the same order: the shipped deals do not change.
      EXPECT_EQ(Utils::DivideGroupsPre3(j["Count"].get<int>(), type), types);
      ++checked;
    }
  }
  // Without this, a folder with no levels would pass, as the loops would check nothing.
  EXPECT_GT(checked, 100);
  // The loops proved that each asset has an entry; equal totals prove the reverse. datas() is
  // nested, chapter first and then level, so the inner sizes are added up.
  size_t listed = 0;
  for (const auto& [c, m] : levels.datas()) listed += m.size();
  EXPECT_EQ(listed, static_cast<size_t>(checked));  // no entry for a level that does not exist
}

}  // namespace
}  // namespace tt::testing
