// The remote-configuration server: it answers only requests signed with its secret,
// naming its application key and carrying a device it can decrypt, and answers in the
// form the game decrypts.
#include <gtest/gtest.h>

#include <fstream>

#include "ServicesFixture.h"
#include "common/config/TableCipher.h"
#include "services/Auth.h"

namespace tt::testing {
namespace {

class ConfigServiceTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    ASSERT_TRUE(StartServices());
  }
  static nlohmann::json PackagedTable(const std::string& name) {
    std::ifstream in(std::string(TT_ASSETS_DIR) + "/Data/" + name + ".txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return nlohmann::json::parse(TableCipher::Apply(text, Settings::TableKey()));
  }
  nlohmann::json Decrypted(HttpRequest& r) {
    auto plain = HttpHelper::DecryptString(r.downloadData(), keys_.desKey);
    EXPECT_TRUE(plain);
    return nlohmann::json::parse(plain.value_or("null"));
  }
};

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
  EXPECT_EQ(nlohmann::json::parse(j["star_reward"].get<std::string>()), PackagedTable("StarRewardCfg"));
  EXPECT_EQ(nlohmann::json::parse(j["cash_reward"].get<std::string>()), PackagedTable("CashRewardCfg"));
  EXPECT_EQ(nlohmann::json::parse(j["level_config"].get<std::string>()), PackagedTable("LevelCfg"));
  EXPECT_EQ(services_->configs().served(), 1);
}

TEST_F(ConfigServiceTest, PlainAnswerWhenNotAskedToEncryptAndTheTestMountToo) {
  ASSERT_TRUE(services_->configs().Put("star_reward", R"([{"key":1,"request_stars":5}])"));
  auto r = ConfigRequest("star_reward", "/config-test");
  Sign(r, keys_.apiSecret);
  HttpRequest& answer = Send(r);
  ASSERT_EQ(answer.responseCode(), 200);
  EXPECT_EQ(nlohmann::json::parse(answer.downloadData()),
            (nlohmann::json{{"star_reward", R"([{"key":1,"request_stars":5}])"}}));
}

TEST_F(ConfigServiceTest, TamperedOrForeignRequestsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(WebRequestPtr&)> tamper;
    int status;
    int code;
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
         r->args2.replace(r->args2.find("timestamp=") + 10, std::string::npos, "1718000000001");
       },
       401, services::ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch"},
      {"another path signed",
       [](WebRequestPtr& r) {
         const std::string real = r->url;
         r->url = "/api/v4/other";
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
         r->url = real;
       },
       401, services::ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch"},
      {"foreign application key",
       [](WebRequestPtr& r) {
         r->args2.replace(r->args2.find("app_key=") + 8, r->args2.find('&') - r->args2.find("app_key=") - 8, "intruder");
         r->request->SetRequestHeader("X-Auth-Token", HttpHelper::Signature(*r, Settings::GetString("servers.config.apiSecret")));
       },
       401, services::ResultCode::SDK_LOGIN_FAILED, "unknown application key"},
      {"device not encrypted",
       [](WebRequestPtr& r) {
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
    const int logged = ServerLogCount(c.reason);
    auto r = ConfigRequest("star_reward");
    Sign(r, keys_.apiSecret);
    c.tamper(r);
    HttpRequest& answer = Send(r);
    EXPECT_EQ(answer.responseCode(), c.status);
    auto env = nlohmann::json::parse(answer.downloadData(), nullptr, false);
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
  req.body = R"({"cash":"9.99","point":0})";
  services::AuthResult tampered = services::Authenticate(call, keys_);
  EXPECT_FALSE(tampered.ok);
  EXPECT_EQ(tampered.reason, "signature mismatch");

  // The cash service's form: "api_key", "Authorization", a plain device.
  services::AuthRules cash{"api_key", "Authorization", "", false};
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

}  // namespace
}  // namespace tt::testing
