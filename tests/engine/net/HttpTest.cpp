// The engine's HTTP client against real servers on loopback: what it sends, how statuses,
// refused connections, aborts and time-outs come back, and that completions arrive in
// the Pump phase on the main thread.
#include <gtest/gtest.h>


#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "support/Listener.h"
#include "support/LoopbackPeers.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/Http.h"

namespace tt::testing {
namespace {

using Result = HttpRequest::Result;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
    server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      std::string heard;
      for (const auto& [k, v] : req.headers) heard += k + "=" + v + "\n";
      res.set_header("X-Answer", "forty-two");
      res.set_content(heard, "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    server_.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("put:" + req.body, "text/plain");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      if (res.status == 302) res.set_header("Location", "/echo");
      if (res.status != 204) res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    // Answers with the client's port, after a pause of 15 ms per step of the number, so
    // that a batch finishes over several frames.
    server_.Get(R"(/port/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15 * std::stoi(req.matches[1])));
      res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    ASSERT_TRUE(server_.Start());
    engine_ = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine_.reset();  // closes the client's connections before the server stops
    server_.Stop();
    capture_.reset();
    log::AddSink(log::StderrSink());
  }

  HttpRequestPtr Run(HttpRequestPtr req) {
    EXPECT_TRUE(req->Send());
    EXPECT_TRUE(PumpUntil(*engine_, [&] { return req->isDone(); })) << req->url();
    return req;
  }

  ScriptedServer server_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<log::ScopedCapture> capture_;
};

TEST_F(HttpTest, GetSendsItsHeadersAndReadsTheAnswer) {
  auto req = HttpRequest::Create("GET", server_.Url("/echo"));
  req->SetRequestHeader("X-Auth-Token", "abc");
  req->SetRequestHeader("x-auth-token", "def");  // same header, any case: replaced
  req->SetRequestHeader("X-Encrypt-Body", "1");
  Run(req);
  EXPECT_EQ(req->result(), Result::Success);
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_FALSE(req->isNetworkError());
  EXPECT_FALSE(req->isHttpError());
  EXPECT_NE(req->downloadData().find("X-Auth-Token=def\n"), std::string::npos) << req->downloadData();
  EXPECT_EQ(req->downloadData().find("abc"), std::string::npos);
  EXPECT_NE(req->downloadData().find("X-Encrypt-Body=1\n"), std::string::npos);
  EXPECT_EQ(req->GetResponseHeader("x-answer"), "forty-two");
  EXPECT_EQ(req->GetResponseHeader("Content-Type"), "text/plain");
  EXPECT_EQ(req->GetResponseHeader("X-Missing"), "");
}

// Listens again, with a long queue, on this process's listening socket on `port`.
bool WidenListenQueue(int port) {
  const int fd = ListenerOn(port);
  return fd >= 0 && ::listen(fd, SOMAXCONN) == 0;
}

// Requests in flight together all complete, and the next batch goes over the connections
// the first one opened: reconnecting for each batch is what made bursts of connects wait.
TEST_F(HttpTest, BatchesInFlightAllCompleteAndReuseTheirConnections) {
  // More than libcurl's own cache keeps once a batch's last transfer is done. The test
  // server's listen queue (5) is widened first: a dropped connect would wait out a SYN
  // retransmit, longer than the early connections' keep-alive.
  constexpr int kBatch = 12;
  ASSERT_TRUE(WidenListenQueue(server_.port()));
  std::set<std::string> ports[2];
  for (auto& batch : ports) {
    std::vector<HttpRequestPtr> reqs;
    for (int i = 0; i < kBatch; ++i) {
      reqs.push_back(HttpRequest::Create("GET", server_.Url("/port/" + std::to_string(i))));
      ASSERT_TRUE(reqs.back()->Send());
    }
    EXPECT_EQ(engine_->Module<HttpModule>().activeCount(), kBatch);
    ASSERT_TRUE(PumpUntil(*engine_, [&] {
      for (auto& r : reqs)
        if (!r->isDone()) return false;
      return true;
    }));
    for (auto& r : reqs) {
      EXPECT_EQ(r->result(), Result::Success) << r->url() << ": " << r->error();
      batch.insert(r->downloadData());
    }
  }
  EXPECT_EQ(ports[0].size(), static_cast<size_t>(kBatch)) << "each request in flight has a connection of its own";
  for (const auto& p : ports[1]) EXPECT_TRUE(ports[0].count(p)) << "the second batch connected afresh from port " << p;
}

TEST_F(HttpTest, RawBodiesTravelByteForByte) {
  std::string bytes("\x00\x01\xfe\xff{\"a\":1}\r\n\x7f", 14);
  auto post = HttpRequest::Create("POST", server_.Url("/echo"));
  post->SetRequestHeader("Content-Type", "application/octet-stream");
  post->SetUploadData(bytes);
  Run(post);
  ASSERT_EQ(post->result(), Result::Success);
  EXPECT_EQ(post->downloadData(), bytes);
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(seen[0].Header("Expect"), "");  // no 100-continue round trip

  // A POST without upload sends an empty body; other methods carry theirs.
  auto empty = Run(HttpRequest::Create("POST", server_.Url("/echo")));
  EXPECT_EQ(empty->result(), Result::Success);
  EXPECT_EQ(empty->downloadData(), "");
  auto put = HttpRequest::Create("PUT", server_.Url("/echo"));
  put->SetUploadData("xyz");
  Run(put);
  EXPECT_EQ(put->downloadData(), "put:xyz");
}

TEST_F(HttpTest, StatusesMapToResults) {
  struct Case {
    int status;
    Result result;
  } cases[] = {{200, Result::Success},       {204, Result::Success},       {302, Result::Success},
               {400, Result::ProtocolError}, {404, Result::ProtocolError}, {500, Result::ProtocolError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    auto req = Run(HttpRequest::Create("GET", server_.Url("/status/" + std::to_string(c.status))));
    EXPECT_EQ(req->result(), c.result);
    EXPECT_EQ(req->responseCode(), c.status);  // redirects are not followed
    EXPECT_EQ(req->isHttpError(), c.status >= 400);
    EXPECT_FALSE(req->isNetworkError());
    if (c.status >= 400) {
      EXPECT_EQ(req->downloadData(), "status " + std::to_string(c.status));
    }
  }
}

TEST_F(HttpTest, RefusedConnectionIsANetworkError) {
  auto req = Run(HttpRequest::Create("GET", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"));
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_FALSE(req->isHttpError());
  EXPECT_EQ(req->responseCode(), 0);
  EXPECT_FALSE(req->timedOut());
  EXPECT_FALSE(req->error().empty());

  // An address curl cannot even parse fails the same way, not with a crash.
  auto bad = Run(HttpRequest::Create("GET", "http://[::1"));
  EXPECT_EQ(bad->result(), Result::ConnectionError);
}

TEST_F(HttpTest, AbortEndsAtOnceAndCompletesInTheNextPump) {
  auto req = HttpRequest::Create("GET", server_.Url("/hold"));
  int calls = 0;
  FramePhase phaseSeen = FramePhase::Render;
  req->SetOnComplete([&](HttpRequest& r) {
    ++calls;
    phaseSeen = Engine::Get().phase();
    EXPECT_EQ(r.result(), Result::Aborted);
  });
  ASSERT_TRUE(req->Send());
  ASSERT_TRUE(PumpUntil(*engine_, [&] { return server_.Count("/hold") == 1; }));
  EXPECT_EQ(engine_->Module<HttpModule>().activeCount(), 1);
  req->Abort();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), Result::Aborted);
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(calls, 0);  // not from inside Abort
  engine_->Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(phaseSeen, FramePhase::Pump);
  EXPECT_EQ(engine_->Module<HttpModule>().activeCount(), 0);
  server_.Release();
  PumpFor(*engine_, 0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(req->result(), Result::Aborted);
  EXPECT_EQ(req->downloadData(), "");
}

TEST_F(HttpTest, EngineTimeoutEndsAHangingTransfer) {
  SilentListener silent;
  auto req = HttpRequest::Create("GET", silent.Url("/x"));
  req->SetTimeout(0.2f);
  Run(req);
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_TRUE(req->timedOut());
  EXPECT_EQ(req->responseCode(), 0);
}

TEST_F(HttpTest, CompletionsRunOnTheMainThreadInThePumpPhase) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<HttpRequestPtr> reqs;
  int done = 0;
  for (int i = 0; i < 6; ++i) {
    auto r = HttpRequest::Create("POST", server_.Url("/echo"));
    r->SetUploadData("body-" + std::to_string(i));
    r->SetOnComplete([&, i](HttpRequest& req) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      EXPECT_TRUE(Engine::Get().inStep());
      EXPECT_EQ(Engine::Get().phase(), FramePhase::Pump);
      EXPECT_EQ(req.downloadData(), "body-" + std::to_string(i));
      ++done;
    });
    ASSERT_TRUE(r->Send());
    reqs.push_back(r);
  }
  EXPECT_EQ(engine_->Module<HttpModule>().activeCount(), 6);
  // Nothing completes outside a frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(PumpUntil(*engine_, [&] { return done == 6; }));
}

TEST_F(HttpTest, ARequestIsSentOnceAndFrozenOnceSent) {
  auto req = HttpRequest::Create("GET", server_.Url("/echo"));
  Run(req);
  EXPECT_FALSE(req->Send());
  req->SetUrl(server_.Url("/status/500"));
  req->SetRequestHeader("X-Late", "1");
  EXPECT_EQ(req->url(), server_.Url("/echo"));
  EXPECT_EQ(req->GetRequestHeader("X-Late"), "");
  EXPECT_TRUE(capture_->sink().Contains("sent only once"));
  PumpFor(*engine_, 0.05);
  EXPECT_EQ(server_.Count("/echo"), 1);
}

TEST_F(HttpTest, NoEngineNoSend) {
  engine_.reset();
  auto req = HttpRequest::Create("GET", server_.Url("/echo"));
  EXPECT_FALSE(req->Send());
  EXPECT_TRUE(capture_->sink().Contains("no engine"));
}

TEST_F(HttpTest, EngineTeardownDropsRunningTransfersWithoutCallbacks) {
  auto req = HttpRequest::Create("GET", server_.Url("/hold"));
  bool called = false;
  req->SetOnComplete([&](HttpRequest&) { called = true; });
  ASSERT_TRUE(req->Send());
  ASSERT_TRUE(PumpUntil(*engine_, [&] { return server_.Count("/hold") == 1; }));
  engine_.reset();
  EXPECT_FALSE(called);
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), Result::Aborted);
  req->Abort();  // harmless afterwards
  server_.Release();
}

}  // namespace
}  // namespace tt::testing
