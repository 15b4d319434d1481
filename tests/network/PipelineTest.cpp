// The request pipeline against scripted peers on loopback: result codes, time-outs,
// automatic re-sends and the retry dialog, the indicator, and what a re-sent request
// carries.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/CommonFixture.h"
#include "network/AppFace.h"
#include "network/BaseHttpClient.h"
#include "network/HttpHelper.h"
#include "network/ResHttpClient.h"
#include "support/LoopbackPeers.h"
#include "NetworkFixture.h"

namespace tt::testing {
namespace {

// A client that signs with a header of its own and records what reaches HandleResp.
class TestClient : public BaseHttpClient, public Singleton<TestClient> {
 public:
  void Init() override {}
  void PrepareWebRequest(const WebRequestPtr& r) override {
    ++prepared;
    r->SetArgs2("timestamp", std::to_string(TimeStamp()));
    r->SetRequestHeader2("X-Sig", HttpHelper::Signature(*r, "test-secret"));
    r->SendTo(prefix);
    SendWebRequest(r);
  }
  void HandleResp(int code, const WebRequestPtr& r) override {
    codes.push_back(code);
    r->response = r->request->downloadData();
    if (r->callback) r->callback(code, r);
  }
  std::string prefix;
  int prepared = 0;
  std::vector<int> codes;

 private:
  friend class Singleton<TestClient>;
  TestClient() = default;
};

class PipelineTest : public CommonFixture {
 protected:
  void SetUp() override {
    CommonFixture::SetUp();
    network::AppFace::AssembleAppFace(&face_);
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      if (res.status != 204) res.set_content("answer " + std::string(req.matches[1]), "text/plain");
    });
    // Fails the first `failures_` times, then answers.
    server_.Post("/flaky", [this](const httplib::Request& req, httplib::Response& res) {
      if (flakyCalls_++ < failures_) {
        if (gateFirst_) server_.WaitGate();
        res.status = 500;
        return;
      }
      res.set_content("ok:" + req.body, "text/plain");
    });
    // A good server that takes 200 ms of real time.
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      res.set_content("slow but fine", "text/plain");
    });
    ASSERT_TRUE(server_.Start());
    client().prefix = server_.Url();
  }
  void TearDown() override {
    CommonFixture::TearDown();
    server_.Stop();
  }

  static TestClient& client() { return TestClient::Instance(); }
  WebRequestPtr Send(const std::string& url, const std::string& method = "GET") {
    auto r = WebRequest::Create(url, method);
    r->SetCallBack([this](int code, const WebRequestPtr&) { heard_.push_back(code); });
    return r;
  }
  bool Pump(const std::function<bool()>& pred, double seconds = 5.0) { return PumpUntil(*engine_, pred, seconds); }

  ScriptedServer server_;
  RecordingNetFace face_;
  std::atomic<int> flakyCalls_{0};
  int failures_ = 0;
  bool gateFirst_ = false;  // the first failure waits for Release()
  std::vector<int> heard_;
};

TEST_F(PipelineTest, OutcomesBecomeResultCodes) {
  struct Case {
    std::string path;
    int code;
  } cases[] = {{"/status/200", HttpCode::Ok},        {"/status/204", HttpCode::OtherStatus},
               {"/status/302", HttpCode::OtherStatus}, {"/status/201", HttpCode::OtherStatus},
               {"/status/404", HttpCode::HttpError},  {"/status/500", HttpCode::HttpError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    heard_.clear();
    auto r = Send(c.path);
    client().PrepareWebRequest(r);
    ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
    EXPECT_EQ(heard_, std::vector<int>{c.code}) << r->request->error();
    // The answer text reaches the client whatever the status (the client decides).
    if (c.path != "/status/204") {
      EXPECT_EQ(r->response, "answer " + c.path.substr(8));
    }
  }

  heard_.clear();
  client().prefix = "http://127.0.0.1:" + std::to_string(ClosedPort());
  client().PrepareWebRequest(Send("/x"));
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::NetworkError});
}

TEST_F(PipelineTest, TimeoutAbortsAndALateAnswerIsIgnored) {
  client().PrepareWebRequest(Send("/hold"));  // without time-out: still waiting below
  auto timed = Send("/hold");
  timed->SetTimeout(0.3f);
  client().PrepareWebRequest(timed);
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::Timeout});
  EXPECT_TRUE(timed->timedOut);
  EXPECT_TRUE(timed->request->isDone());
  EXPECT_EQ(timed->request->result(), HttpRequest::Result::Aborted);
  EXPECT_GE(timed->costTime, 0);

  // The request without a time-out waits as long as the peer does; then both answers
  // come in, and only the one that was not timed out is heard.
  PumpFor(*engine_, 0.5);
  EXPECT_EQ(heard_.size(), 1u);
  server_.Release();
  ASSERT_TRUE(Pump([&] { return heard_.size() == 2; }));
  PumpFor(*engine_, 0.2);
  EXPECT_EQ(heard_, (std::vector<int>{HttpCode::Timeout, HttpCode::Ok}));
  EXPECT_EQ(client().codes.size(), 2u);
}

TEST_F(PipelineTest, TimeoutCountsRealTimeNotGameTime) {
  SilentListener silent;
  client().prefix = silent.Url();
  Time::SetTimeScale(0);
  Time::SetPaused(true);
  auto r = Send("/x");
  r->SetTimeout(0.25f);
  client().PrepareWebRequest(r);
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }, 3.0));
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::Timeout});
  Time::SetTimeScale(1);
  Time::SetPaused(false);
}

// A headless loop steps game frames far faster than the wall clock: the time-out still
// counts real seconds, so a good server that takes 200 ms is not a failure even when the
// game clock passes the time-out many times over meanwhile.
TEST_F(PipelineTest, AFastFrameLoopDoesNotTimeOutASlowGoodServer) {
  Time::SetRealClock(nullptr);  // the machine's monotonic clock, as a real run has
  auto r = Send("/slow");
  r->SetTimeout(5);
  client().PrepareWebRequest(r);
  // 50 game seconds per real second: a frame of 1/60 s every 1/3000 s of wall time.
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const double gameStart = Time::time();
  int frames = 0;
  while (heard_.empty() && clock::now() - start < std::chrono::seconds(3)) {
    engine_->Step(Engine::kFixedStep);
    ++frames;
    const auto due = start + std::chrono::duration_cast<clock::duration>(
                                 std::chrono::duration<double>(frames * Engine::kFixedStep / 50.0));
    std::this_thread::sleep_until(due);
  }
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::Ok});
  EXPECT_FALSE(r->timedOut);
  EXPECT_EQ(r->response, "slow but fine");
  EXPECT_GT(Time::time() - gameStart, 5.0) << "the game clock ran past the time-out while the server worked";
}

TEST_F(PipelineTest, AutomaticResendsThenTheRetryDialog) {
  client().prefix = "http://127.0.0.1:" + std::to_string(ClosedPort());
  auto r = Send("/x");
  r->SetRetry(true, true, 2).SetIndicator(true);
  client().PrepareWebRequest(r);
  ASSERT_TRUE(Pump([&] { return !face_.asks.empty(); }));
  // Two re-sends without asking; every failure still reached the client.
  EXPECT_EQ(client().prepared, 3);
  EXPECT_EQ(heard_, std::vector<int>(3, HttpCode::NetworkError));
  ASSERT_EQ(face_.asks.size(), 1u);
  EXPECT_TRUE(face_.asks[0].cancelable);
  // The indicator went up once per send and stays up while the dialog waits.
  EXPECT_EQ(face_.indicator, std::vector<bool>(3, true));

  face_.Answer(true);  // each confirmation sends once more and asks again on failure
  ASSERT_TRUE(Pump([&] { return face_.asks.size() == 2; }));
  EXPECT_EQ(client().prepared, 4);
  EXPECT_EQ(heard_.size(), 4u);

  face_.Answer(false);
  EXPECT_EQ(face_.indicator.back(), false);
  PumpFor(*engine_, 0.2);
  EXPECT_EQ(client().prepared, 4);
  EXPECT_EQ(face_.asks.size(), 2u);
}

TEST_F(PipelineTest, WithoutRetryAFailureIsReportedOnce) {
  client().prefix = "http://127.0.0.1:" + std::to_string(ClosedPort());
  auto r = Send("/x");
  r->SetIndicator(true);
  client().PrepareWebRequest(r);
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
  PumpFor(*engine_, 0.2);
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::NetworkError});
  EXPECT_TRUE(face_.asks.empty());
  EXPECT_EQ(face_.indicator, (std::vector<bool>{true, false}));
}

TEST_F(PipelineTest, AResentRequestIsFreshlySignedWithTheSameContent) {
  failures_ = 1;
  gateFirst_ = true;
  auto r = Send("/flaky", "POST");
  r->SetArgs("lottery_ids", "7947,7947,7771");
  r->SetBody(R"({"cash":"0.00","point":0})").SetUploadWithBody();
  r->SetRequestHeader("X-Keep", "kept").SetRequestHeader2("X-Once", "first only");
  r->SetRetry(true, false, 1).SetTimeout(5);
  client().PrepareWebRequest(r);
  ASSERT_TRUE(Pump([&] { return server_.Count("/flaky") == 1; }));
  clock_->AdvanceMs(1234);  // the re-send is stamped later
  server_.Release();
  ASSERT_TRUE(Pump([&] { return heard_.size() == 2; }));
  EXPECT_EQ(heard_, (std::vector<int>{HttpCode::HttpError, HttpCode::Ok}));

  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 2u);
  auto query = [](const ScriptedServer::Seen& s) { return services::ParseQuery(s.target.substr(s.target.find('?') + 1)); };
  auto q1 = query(seen[0]), q2 = query(seen[1]);
  EXPECT_EQ(services::FindArg(q1, "lottery_ids"), "7947,7947,7771");
  EXPECT_EQ(services::FindArg(q2, "lottery_ids"), "7947,7947,7771");
  ASSERT_TRUE(services::FindArg(q1, "timestamp") && services::FindArg(q2, "timestamp"));
  EXPECT_EQ(std::stoll(*services::FindArg(q2, "timestamp")) - std::stoll(*services::FindArg(q1, "timestamp")), 1234);
  EXPECT_EQ(q2.size(), 2u);  // one fresh time stamp, not the old one as well
  EXPECT_EQ(seen[1].body, seen[0].body);
  EXPECT_EQ(seen[1].body, R"({"cash":"0.00","point":0})");
  EXPECT_EQ(seen[1].Header("X-Keep"), "kept");
  EXPECT_EQ(seen[0].Header("X-Once"), "first only");
  EXPECT_EQ(seen[1].Header("X-Once"), "");
  EXPECT_NE(seen[1].Header("X-Sig"), seen[0].Header("X-Sig"));
  // Each signature is right for its own request.
  for (const auto& s : seen) {
    const std::string rawQuery = s.target.substr(s.target.find('?') + 1);
    EXPECT_EQ(s.Header("X-Sig"), services::Sign("test-secret", services::StringToSign("POST", "/flaky", rawQuery, s.body)));
  }
  EXPECT_EQ(r->response, "");  // the first (failed) record keeps its own answer
}

TEST_F(PipelineTest, ADroppedClientIsNotCalledBack) {
  client().PrepareWebRequest(Send("/hold"));
  ASSERT_TRUE(Pump([&] { return server_.Count("/hold") == 1; }));
  SingletonRegistry::ResetAll();
  network::AppFace::AssembleAppFace(&face_);
  server_.Release();
  PumpFor(*engine_, 0.3);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(PipelineTest, TheRunnerSurvivesSceneLoadsAndIsRecreatedWhenDestroyed) {
  GameObject* runner = BaseHttpClient::Runner();
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->name(), "HttpClient");
  EXPECT_NE(runner->GetComponent<HttpClientRunner>(), nullptr);
  EXPECT_EQ(BaseHttpClient::Runner(), runner);

  // A request in flight while the scene changes still answers.
  engine_->scenes().Register("Other", [](Scene&) {});
  client().PrepareWebRequest(Send("/hold"));
  ASSERT_TRUE(engine_->scenes().LoadScene("Other"));
  engine_->Step();
  EXPECT_EQ(BaseHttpClient::Runner(), runner);
  server_.Release();
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::Ok});
  heard_.clear();

  GameObject::Destroy(runner);
  engine_->Step();
  client().PrepareWebRequest(Send("/status/200"));
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
  EXPECT_EQ(heard_, std::vector<int>{HttpCode::Ok});
  EXPECT_NE(BaseHttpClient::Runner(), nullptr);
}

TEST_F(PipelineTest, RawDownloadsReachTheCallerOnlyOnSuccess) {
  ResHttpClient& res = ResHttpClient::Instance();
  EXPECT_TRUE(res.cache.empty());
  EXPECT_TRUE(res.busy.empty());
  std::vector<std::string> got;
  auto ok = WebRequest::Create(server_.Url("/status/200"), "GET");
  ok->SetCallBack([&](int code, const WebRequestPtr& r) {
    EXPECT_EQ(code, HttpCode::Ok);
    got.push_back(r->response);
  });
  res.PrepareWebRequest(ok);
  auto missing = WebRequest::Create(server_.Url("/status/404"), "GET");
  missing->SetCallBack([&](int, const WebRequestPtr&) { got.push_back("404 reached the caller"); });
  res.PrepareWebRequest(missing);
  ASSERT_TRUE(Pump([&] { return server_.Count("/status/404") == 1 && !got.empty(); }));
  PumpFor(*engine_, 0.2);
  EXPECT_EQ(got, std::vector<std::string>{"answer 200"});
}

TEST_F(PipelineTest, TheDefaultHostGivesUpAndOnlyLogsTheIndicator) {
  network::AppFace::AssembleAppFace(nullptr);
  nlohmann::json device = nlohmann::json::parse(network::AppFace::Instance().GetDevicesInfo());
  for (const char* key : {"app_version_number", "channel", "country", "did", "user_type", "lang", "net_type",
                          "phone_model", "system_version_name"})
    EXPECT_TRUE(device.contains(key)) << key;
  EXPECT_EQ(device["did"].get<std::string>().size(), 32u);
  EXPECT_EQ(device["net_type"], "WIFI");
  client().prefix = "http://127.0.0.1:" + std::to_string(ClosedPort());
  auto r = Send("/x");
  r->SetRetry(true, false, 0).SetIndicator(true);
  client().PrepareWebRequest(r);
  ASSERT_TRUE(Pump([&] { return !heard_.empty(); }));
  PumpFor(*engine_, 0.2);
  EXPECT_EQ(heard_.size(), 1u);  // the default dialog gave up at once
  EXPECT_EQ(Count("ShowIndicator True"), 1);
  EXPECT_EQ(Count("ShowIndicator False"), 1);
}

}  // namespace
}  // namespace tt::testing
