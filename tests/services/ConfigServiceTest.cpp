// The remote-configuration server: it answers only requests signed with its secret,
// naming its application key and carrying a device it can decrypt, and answers in the
// form the game decrypts.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ServicesFixture.h"
#include "common/config/TableCipher.h"
#include "services/Auth.h"
#include "support/Paths.h"

namespace tt::testing {
namespace {

// Sends the requests through the game's own HTTP classes, so these tests also show that the
// client's way of signing and enciphering and the server's way of checking agree.
class ConfigServiceTest : public ServicesFixture {
 protected:
  // Unlike the cash tests, every test here gets running services. If the start fails, the fatal
  // assertion in SetUp keeps the test body from running.
  void SetUp() override {
    ServicesFixture::SetUp();
    ASSERT_TRUE(StartServices());
  }
  // Reads a table as the game ships it, deciphers it and parses it, to compare with what the
  // server sends. The file is opened as binary because its bytes are cipher text.
  static nlohmann::json PackagedTable(const std::string& name) {
    std::ifstream in(std::string(::tt::testing::AssetsDir()) + "/Data/" + name + ".txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return nlohmann::json::parse(TableCipher::Apply(text, Settings::TableKey()));
  }
  // A failed decryption is recorded as a failure and then read as JSON null, so the caller's
  // is_object check ends the test instead of an exception from the parser.
  nlohmann::json Decrypted(HttpRequest& r) {
    auto plain = HttpHelper::DecryptString(r.downloadData(), keys_.desKey);
    EXPECT_TRUE(plain);
    return nlohmann::json::parse(plain.value_or("null"));
  }
};

// Five names are asked for: one is unknown and star_reward comes twice, which leaves three
// members. The answer is enciphered because the X-Encrypt-Body header asks for it.
TEST_F(ConfigServiceTest, ASignedRequestGetsTheEncryptedConfigurations) {
  auto r = ConfigRequest("star_reward,cash_reward,level_config,unknown,star_reward");
  r->request->SetRequestHeader("X-Encrypt-Body", "1");
  Sign(r, keys_.apiSecret);
  HttpRequest& answer = Send(r);
  ASSERT_EQ(answer.responseCode(), 200) << answer.downloadData();
  EXPECT_EQ(answer.GetResponseHeader("Content-Type"), "application/octet-stream");
  nlohmann::json j = Decrypted(answer);
  ASSERT_TRUE(j.is_object());
  // One member per known name, once; each a text holding the table's JSON array.
  EXPECT_EQ(j.size(), 3u);
  EXPECT_FALSE(j.contains("unknown"));
  // Parsed a second time because the member is a text that contains JSON. Comparing parsed values
  // leaves out differences in spacing.
  EXPECT_EQ(nlohmann::json::parse(j["star_reward"].get<std::string>()), PackagedTable("StarRewardCfg"));
  EXPECT_EQ(nlohmann::json::parse(j["cash_reward"].get<std::string>()), PackagedTable("CashRewardCfg"));
  EXPECT_EQ(nlohmann::json::parse(j["level_config"].get<std::string>()), PackagedTable("LevelCfg"));
  // Counts answered requests, not the configurations in them: three were sent and the count is 1.
  EXPECT_EQ(services_->configs().served(), 1);
}

// Put replaces the packaged table with a short one, so the answer can be compared in full. Without
// the encryption header the body is plain JSON, and /config-test serves the same data as /config.
TEST_F(ConfigServiceTest, PlainAnswerWhenNotAskedToEncryptAndTheTestMountToo) {
  ASSERT_TRUE(services_->configs().Put("star_reward", R"([{"key":1,"request_stars":5}])"));
  auto r = ConfigRequest("star_reward", "/config-test");
  Sign(r, keys_.apiSecret);
  HttpRequest& answer = Send(r);
  ASSERT_EQ(answer.responseCode(), 200);
  EXPECT_EQ(nlohmann::json::parse(answer.downloadData()),
            (nlohmann::json{{"star_reward", R"([{"key":1,"request_stars":5}])"}}));
}

// Each case starts from a correctly signed request and alters it after signing. Where the
// alteration signs again, the signature is right and the request reaches the check behind it;
// where it does not, the mismatch is what gets tested.
TEST_F(ConfigServiceTest, TamperedOrForeignRequestsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(WebRequestPtr&)> tamper;
    int status;
    int code;
    // Looked for in the server's log and not in the answer, which carries only the code.
    const char* reason;
  };
  const Case cases[] = {
      {"no signature", [](WebRequestPtr& r) { r->request->SetRequestHeader("X-Auth-Token", ""); }, 401,
       services::ResultCode::SDK_SIGNATURE_FAILED, "no X-Auth-Token"},
      {"another secret", [](WebRequestPtr& r) { r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, "guess")); },
       401, services::ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch"},
      {"names changed after signing", [](WebRequestPtr& r) { r->args = "config_names=level_config"; }, 401,
       services::ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch"},
      {"time stamp changed after signing",
       [](WebRequestPtr& r) {
         // Skips the 10 characters of "timestamp=" and replaces everything to the end, which works
         // because the time stamp is the last argument.
         r->args2.replace(r->args2.find("timestamp=") + 10, std::string::npos, "1718000000001");
       },
       401, services::ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch"},
      {"another path signed",
       [](WebRequestPtr& r) {
         // Signs for another path and then puts the real one back, so the request goes to the
         // right place with a signature made for a different one.
         const std::string real = r->url;
         r->url = "/api/v4/other";
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
         r->url = real;
       },
       401, services::ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch"},
      {"foreign application key",
       [](WebRequestPtr& r) {
         // Replaces the value between "app_key=", 8 characters long, and the first '&'. This
         // relies on app_key being the first argument: with it at 0 and the '&' at 20, 20 - 0 - 8
         // = 12 characters go.
         r->args2.replace(r->args2.find("app_key=") + 8, r->args2.find('&') - r->args2.find("app_key=") - 8, "intruder");
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
       },
       401, services::ResultCode::SDK_LOGIN_FAILED, "unknown application key"},
      {"device not encrypted",
       [](WebRequestPtr& r) {
         // The time stamp 1 is far too old as well, yet the expected reason is the device. So the
         // device is deciphered before the age of the request is judged.
         r->args2 = "app_key=" + Settings::GetString("servers.config.apiKey") + "&device=" +
                    HttpHelper::UrlBase64Encoding(std::string_view(R"({"did":"d1"})")) + "&timestamp=1";
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
       },
       400, services::ResultCode::ENCRYPT_SECRET_KEY_INVALID, "does not decrypt"},
      {"device of another key",
       [](WebRequestPtr& r) {
         r->args2 = "app_key=" + Settings::GetString("servers.config.apiKey") + "&device=" +
                    HttpHelper::UrlBase64EncodingWithDES(R"({"did":"d1"})", "OtherKey") + "&timestamp=1";
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
       },
       400, services::ResultCode::ENCRYPT_SECRET_KEY_INVALID, "does not decrypt"},
      {"time stamp not a number",
       [](WebRequestPtr& r) {
         r->args2.replace(r->args2.find("timestamp=") + 10, std::string::npos, "yesterday");
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
       },
       400, services::ResultCode::SDK_LOGIN_FAILED, "no usable timestamp"},
      {"no names",
       [](WebRequestPtr& r) {
         r->args.clear();
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
       },
       400, services::ResultCode::SDK_LOGIN_FAILED, "no config_names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before each request, since several cases share a reason such as "signature mismatch"
    // and the log runs on through the loop.
    const int logged = ServerLogCount(c.reason);
    auto r = ConfigRequest("star_reward");
    Sign(r, keys_.apiSecret);
    c.tamper(r);
    HttpRequest& answer = Send(r);
    EXPECT_EQ(answer.responseCode(), c.status);
    auto env = nlohmann::json::parse(answer.downloadData(), nullptr, false);
    // The whole envelope is compared, so nothing beyond the code may reach the client; data has to
    // be null.
    EXPECT_EQ(env, (nlohmann::json{{"code", c.code}, {"data", nullptr}, {"timestamp", kNow}}));
    EXPECT_EQ(ServerLogCount(c.reason), logged + 1) << c.reason;
  }
  EXPECT_EQ(services_->configs().served(), 0);
  // The log names what was wrong, never the keys.
  std::lock_guard lock(logMutex_);
  for (const auto& line : serverLog_) {
    EXPECT_EQ(line.find(keys_.apiSecret), std::string::npos) << line;
    EXPECT_EQ(line.find(keys_.desKey), std::string::npos) << line;
  }
}

// Calls Authenticate directly, without a server. It accepts a time stamp of 5, so the check
// against the clock is made elsewhere.
TEST_F(ConfigServiceTest, APostSignatureCoversTheBody) {
  httplib::Request req;
  req.method = "POST";
  req.body = R"({"cash":"0.00","point":0})";
  auto r = WebRequest::Create("/api/v1/x", "POST");
  r->SetArgs2("app_key", keys_.apiKey)
      .SetArgs2("device", HttpHelper::UrlBase64EncodingWithDES("{\"did\":\"d\"}", keys_.desKey))
      .SetArgs2("timestamp", "5");
  r->SetBody(req.body);
  req.set_header("X-Auth-Token", HttpHelper::Signature(*r, keys_.apiSecret));
  req.set_header("X-Encrypt-Device", "1");
  services::Call call{req, "/config", "/api/v1/x", r->args2, services::ParseQuery(r->args2)};
  services::AuthResult ok = services::Authenticate(call, keys_);
  EXPECT_TRUE(ok.ok) << ok.reason;
  EXPECT_EQ(ok.device["did"], "d");
  EXPECT_EQ(ok.timestamp, 5);
  // The call was built before this change and must still see it, so a Call has to refer to the
  // request and not hold a copy.
  req.body = R"({"cash":"9.99","point":0})";
  services::AuthResult tampered = services::Authenticate(call, keys_);
  EXPECT_FALSE(tampered.ok);
  EXPECT_EQ(tampered.reason, "signature mismatch");

  // The cash service's form: "api_key", "Authorization", a plain device.
  services::AuthRules cash{"api_key", "Authorization", "", false};
  // With these rules the same function reads other argument and header names and takes the device
  // as mere base64, without deciphering it.
  auto v1 = WebRequest::Create("/api/v2/user", "GET");
  v1->SetArgs2("api_key", keys_.apiKey).SetArgs2("device", HttpHelper::UrlBase64Encoding(std::string_view("{\"did\":\"u_1\"}"))).SetArgs2("timestamp", "7");
  httplib::Request get;
  get.method = "GET";
  get.set_header("Authorization", HttpHelper::Signature(*v1, keys_.apiSecret));
  services::Call call2{get, "/cash", "/api/v2/user", v1->args2, services::ParseQuery(v1->args2)};
  services::AuthResult plain = services::Authenticate(call2, keys_, cash);
  EXPECT_TRUE(plain.ok) << plain.reason;
  EXPECT_EQ(plain.device["did"], "u_1");
}

TEST_F(ConfigServiceTest, StaleAndReplayedRequestsAreRefused) {
  // Puts the stamp in before signing, so the signature is valid and only the age of the request
  // can be the reason for a refusal.
  auto at = [&](int64_t stamp) {
    auto r = ConfigRequest("star_reward");
    r->args2.replace(r->args2.find("timestamp=") + 10, std::string::npos, std::to_string(stamp));
    Sign(r, keys_.apiSecret);
    return r;
  };
  const int64_t minute = 60 * 1000;
  struct Case {
    const char* what;
    int64_t stamp;
    int status;
  } cases[] = {
      {"the first second of 1970", 1, 401},
      {"six minutes old", kNow - 6 * minute, 401},
      {"six minutes ahead", kNow + 6 * minute, 401},
      {"four minutes old (a slow clock)", kNow - 4 * minute, 200},
      {"four minutes ahead (a fast clock)", kNow + 4 * minute, 200},
  };
  // Four minutes either way are accepted and six are refused, so the window allows for clocks that
  // are somewhat off in both directions.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = at(c.stamp);
    HttpRequest& answer = Send(r);
    EXPECT_EQ(answer.responseCode(), c.status);
    if (c.status != 200) {
      auto env = nlohmann::json::parse(answer.downloadData(), nullptr, false);
      EXPECT_EQ(env, (nlohmann::json{{"code", services::ResultCode::SDK_LOGIN_FAILED}, {"data", nullptr}, {"timestamp", kNow}}));
    }
  }
  EXPECT_EQ(ServerLogCount("outside the accepted window"), 3);

  // The same signed request a second time, as captured off the wire.
  auto first = at(kNow - 1000), replayed = at(kNow - 1000), fresh = at(kNow);
  // The first two requests were built apart but with the same stamp, which gives them the same
  // signature; the third differs from them only in its stamp.
  ASSERT_EQ(Send(first).responseCode(), 200);
  EXPECT_EQ(Send(replayed).responseCode(), 401);
  EXPECT_EQ(ServerLogCount("a replay"), 1);
  // A fresh time stamp is a new request.
  EXPECT_EQ(Send(fresh).responseCode(), 200);
}

// The guard keeps what it has seen only as long as the time window could still accept it; after
// that, the age check refuses a repeat anyway.
TEST(ReplayGuard, ForgetsWhatTheWindowNoLongerCovers) {
  services::ReplayGuard guard;
  const int64_t now = 1718000000000;
  EXPECT_TRUE(guard.FirstSight("a", now, now));
  EXPECT_FALSE(guard.FirstSight("a", now, now + 1000));
  for (int i = 0; i < 1000; ++i) guard.FirstSight("s" + std::to_string(i), now + i, now + i);
  // The 1000 new entries and "a"; the refused second sight of "a" added none.
  EXPECT_EQ(guard.size(), 1001u);
  // Past the window every old entry goes; memory follows the request rate.
  EXPECT_TRUE(guard.FirstSight("late", now + services::kTimestampWindowMs + 2000, now + services::kTimestampWindowMs + 2000));
  // The old entries date from now to now + 999. At now + window + 2000 whatever is older than now
  // + 2000 has run out, so only "late" is left.
  EXPECT_EQ(guard.size(), 1u);
}

// Slow or idle connections (a header sent a byte at a time, or nothing at all) hold a
// worker each until their read time-out; a good request must still be answered at once.
TEST_F(ConfigServiceTest, SlowConnectionsDoNotHoldUpAGoodRequest) {
  // The last colon is the one before the port; the first belongs to the scheme.
  const std::string base = services_->BaseUrl();
  const int port = std::stoi(base.substr(base.rfind(':') + 1));
  std::vector<int> slow;
  for (int i = 0; i < 12; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Half of the twelve connections send the start of a header without the blank line that ends
    // it, the others send nothing, so both kinds of waiting are tried.
    if (i % 2 == 0) {
      const char part[] = "GET /time/adv_time/time/getCurrentTime HTTP/1.1\r\nHost: x\r\n";
      // One less than the array's size, to leave out the terminating zero.
      ASSERT_GT(::send(fd, part, sizeof part - 1, 0), 0);
    }
    slow.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // every one has a worker
  httplib::Client client(base);
  client.set_read_timeout(3, 0);  // the old server kept it waiting for up to 19 s
  auto res = client.Get("/time/adv_time/time/getCurrentTime");
  ASSERT_TRUE(res) << "the good request was not answered while slow connections were open";
  EXPECT_EQ(res->status, 200);
  // Closed only after the good request has been answered, so that all twelve were open while it
  // was served.
  for (int fd : slow) ::close(fd);
}

}  // namespace
}  // namespace tt::testing
