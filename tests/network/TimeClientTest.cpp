// The network-time client against the real time service, and against peers whose answers
// are broken.
#include <gtest/gtest.h>

#include "NetworkFixture.h"
#include "common/time/TimeMgr.h"
#include "common/seams/FrameworkHost.h"
#include "network/HttpHelper.h"
#include "network/TimeHttpClient.h"

namespace tt::testing {
namespace {

// Drives TimeHttpClient through its two entries and records what their callers hear. Request
// collects each report of RequestNetWorkTime in answers_, while SyncTime also sets the clock in
// TimeMgr. Tests that need a broken or failing peer start peer_, or pick a closed port, and then
// call PointClientsAt before sending. Outcomes are read from the reports, the retry dialogs in
// face_ and the log.
class TimeClientTest : public NetworkFixture {
 protected:
  struct Answer {
    bool ok;
    int64_t ms;
    bool operator==(const Answer&) const = default;
  };
  void Request(bool indicator = false) {
    TimeHttpClient::Instance().RequestNetWorkTime([this](bool ok, int64_t ms) { answers_.push_back({ok, ms}); },
                                                  indicator);
  }
  std::vector<Answer> answers_;
  ScriptedServer peer_;
};

TEST_F(TimeClientTest, TheServiceTellsTheTime) {
  serverNow_ = 1718000000123;
  Request(true);
  ASSERT_TRUE(Pump([&] { return !answers_.empty(); }));
  EXPECT_EQ(answers_, (std::vector<Answer>{{true, 1718000000123}}));
  EXPECT_EQ(face_.indicator, (std::vector<bool>{true, false}));
  EXPECT_TRUE(face_.asks.empty());
}

TEST_F(TimeClientTest, SyncTimeSetsTheGameClockInLocalTime) {
  clock_->SetUtcOffset(3 * 3600);
  serverNow_ = 1718000000000;
  std::vector<bool> done;
  TimeHttpClient::SyncTime([&](bool ok) { done.push_back(ok); });
  ASSERT_TRUE(Pump([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<bool>{true});
  TimeMgr& tm = TimeMgr::Instance();
  ASSERT_TRUE(tm.HasSynced());
  // The offset adds 3 * 3600 * 1000 = 10,800,000 ms, so 06:13:20 UTC is held as 09:13:20.
  // m_NetTime is local time, and the offset has to come off again for a request's time stamp.
  EXPECT_EQ(tm.m_NetTime.Ms(), 1718000000000 + 3 * 3600 * 1000);
  EXPECT_EQ(tm.m_NetTime.ToString(), "2024-06-10 09:13:20");
  // Request time stamps now come from the network time, in UTC.
  EXPECT_NEAR(static_cast<double>(HttpHelper::GetTimeStamp()), 1718000000000.0, 100.0);
  EXPECT_TRUE(Provider<INetworkTime>::Installed()) << "the sync installs the client as the network-time provider";
}

TEST_F(TimeClientTest, BrokenAnswersAreFailures) {
  // Static so that the handler, which captures nothing, can reach it. A case changes it only after
  // the answer to the previous one has arrived, so no request is being served meanwhile.
  static std::string body;
  peer_.Get("/time/adv_time/time/getCurrentTime",
            [](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  ASSERT_TRUE(peer_.Start());
  PointClientsAt(peer_.Url());
  struct Case {
    const char* body;
    Answer answer;
  } cases[] = {
      {R"({"time": 5})", {false, 0}},
      {"not json", {false, 0}},
      {"", {false, 0}},
      {"[1718000000000]", {false, 0}},
      {R"({"currentTime": "soon"})", {false, 0}},
      {R"({"currentTime": null})", {false, 0}},
      {R"({"currentTime": "1718000000000"})", {true, 1718000000000}},
      {R"({"currentTime": 1718000000000, "zone": "UTC"})", {true, 1718000000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    body = c.body;
    answers_.clear();
    Request();
    ASSERT_TRUE(Pump([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_, std::vector<Answer>{c.answer});
  }
  EXPECT_TRUE(face_.asks.empty());  // a 200 answer is no failure of the transfer
  EXPECT_GE(Count("TimeHttpClient: the time answer"), 5);
}

TEST_F(TimeClientTest, AFailureAsksToRetryAndTheRetryReportsAgain) {
  // Atomic because the handler runs on a server thread. The first call reads 0 and fails; the
  // re-send reads 1 and gets the time.
  std::atomic<int> calls{0};
  peer_.Get("/time/adv_time/time/getCurrentTime", [&calls](const httplib::Request&, httplib::Response& res) {
    if (calls++ == 0) {
      res.status = 500;
      return;
    }
    res.set_content(R"({"currentTime": 1718000009999})", "application/json");
  });
  ASSERT_TRUE(peer_.Start());
  PointClientsAt(peer_.Url());
  Request();
  ASSERT_TRUE(Pump([&] { return !face_.asks.empty(); }));
  // The failure is reported while the dialog still waits, so a caller whose request is retried
  // hears twice: {false, 0} first, then the time.
  EXPECT_EQ(answers_, (std::vector<Answer>{{false, 0}}));
  EXPECT_FALSE(face_.asks[0].cancelable);
  face_.Answer(true);
  ASSERT_TRUE(Pump([&] { return answers_.size() == 2; }));
  EXPECT_EQ(answers_.back(), (Answer{true, 1718000009999}));
  EXPECT_EQ(calls.load(), 2);
}

TEST_F(TimeClientTest, SyncTimePassesOnlySuccesses) {
  PointClientsAt("http://127.0.0.1:" + std::to_string(ClosedPort()));
  std::vector<bool> done;
  TimeHttpClient::SyncTime([&](bool ok) { done.push_back(ok); });
  ASSERT_TRUE(Pump([&] { return !face_.asks.empty(); }));
  PumpFor(*engine_, 0.1);
  // Unlike RequestNetWorkTime, SyncTime stays silent about a failure, even once the dialog is
  // refused. Its callback therefore cannot tell a caller that the attempt is over.
  EXPECT_TRUE(done.empty());
  EXPECT_FALSE(TimeMgr::Instance().HasSynced());
  face_.Answer(false);
  PumpFor(*engine_, 0.1);
  EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace tt::testing
