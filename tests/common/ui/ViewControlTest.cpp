// The view controller: the first screen, the rating trigger, the video wrapper and the
// network-time sync, with the hooks standing in for the host and the meta game.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/time/TimeMgr.h"
#include "support/FakeSeams.h"
#include "common/ui/ViewControl.h"

namespace tt::testing {
namespace {

// Drives the ViewControl singleton through its public calls and watches the effects at fake seams.
// Each test installs the hooks it needs, seeds the stored prefs or the clock, makes the call, then
// checks recorded events, counters and callback results. Hooks that take a callback may park it,
// so the test decides when the answer comes and can look at the state on both sides of it.
// SingletonRegistry::ResetAll ends the instances along with the hooks, so a hook needed afterwards
// is installed again.
class ViewControlTest : public UIFixture {
 protected:
  struct Event {
    std::string name, entrance, tab, remark;
    bool operator==(const Event&) const = default;
  };
  void RecordReports() {
    // The hook captures this, so it must not be called once the fixture is gone. Its fourth
    // argument must be empty; the fifth, objects, is what lands in the event's remark field, for
    // example "3-12".
    testing::Faked<testing::FakeAnalytics>().upload = [this](const std::string& code, const std::string& e,
                                                              const std::string& t, const std::string& remark,
                                                              const std::string& objects) {
      EXPECT_EQ(remark, "");
      // Any code other than kVideoSuccess is stored as VideoStatus, so an unexpected code would
      // show up under that name.
      events.push_back({code == events::kVideoSuccess ? "VideoSuccess" : "VideoStatus", e, t, objects});
    };
  }
  PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
  // Looked up at each call and not kept, since a reference held across ResetAll would outlive its
  // object.
  ViewControl& Control() { return ViewControl::Instance(); }

  std::vector<Event> events;
};

TEST_F(ViewControlTest, VideoWithoutAHostFailsAndIsReported) {
  RecordReports();
  Prefs().SetLatestChapter(3);
  Prefs().SetLatestLevel(12);
  std::vector<bool> results;
  Control().WatchVideo([&results](bool ok) { results.push_back(ok); }, "revive");
  EXPECT_EQ(results, std::vector<bool>{false});
  // Tab 1 marks the request and tab 3 the failure; the remark joins the stored chapter and level.
  // With no host the answer comes before WatchVideo returns, so no time has to pass here.
  EXPECT_EQ(events, (std::vector<Event>{{"VideoStatus", "revive", "1", "3-12"}, {"VideoStatus", "revive", "3", "3-12"}}));
  EXPECT_EQ(Prefs().WatchVideoSucceedTimes(), 0);
}

TEST_F(ViewControlTest, WatchedVideoCountsAndReportsBeforeTheCallback) {
  RecordReports();
  Prefs().SetWatchVideoSucceedTimes(4);
  std::function<void(bool)> pending;
  testing::Faked<testing::FakeFrameworkHost>().watchVideo = [&pending](std::function<void(bool)> done) {
    pending = std::move(done);
  };
  std::vector<std::string> order;
  Control().WatchVideo(
      [&](bool ok) {
        order.push_back(ok ? "callback:ok" : "callback:failed");
        EXPECT_EQ(events.size(), 3u);  // every report is out by then
      },
      "get_life");
  ASSERT_TRUE(pending);
  EXPECT_EQ(events.size(), 1u);  // the request, nothing more until the host answers
  pending(true);
  EXPECT_EQ(order, std::vector<std::string>{"callback:ok"});
  EXPECT_EQ(Prefs().WatchVideoSucceedTimes(), 5);
  // Tab 2 ends a success. The counter is raised before VideoSuccess goes out, so its tab is the
  // new count, 4 + 1 = 5. No chapter or level was set, hence 1-1.
  EXPECT_EQ(events, (std::vector<Event>{{"VideoStatus", "get_life", "1", "1-1"},
                                        {"VideoSuccess", "get_life", "5", "1-1"},
                                        {"VideoStatus", "get_life", "2", "1-1"}}));
}

// RateTimes picks the level to compare with: 0 takes rateLevel1 (5), 1 takes rateLevel2 (12), and
// at 2 no trigger is left. The played count must equal that level, so 4 and 6 both miss 5.
TEST_F(ViewControlTest, RateDialogOpensAtTheTriggerLevelOnly) {
  struct Case {
    const char* what;
    bool giftCard;
    bool hasRate;
    int rateTimes;
    int played;
    bool dialogOnTop;
    bool opens;
  } cases[] = {
      {"first trigger", true, false, 0, 5, false, true},
      {"second trigger", true, false, 1, 12, false, true},
      {"first trigger level for the second time", true, false, 1, 5, false, false},
      {"short of the level", true, false, 0, 4, false, false},
      {"past the level", true, false, 0, 6, false, false},
      {"rated twice already", true, false, 2, 12, false, false},
      {"already rated", true, true, 0, 5, false, false},
      {"switch off", false, false, 0, 5, false, false},
      {"a dialog is up", true, false, 0, 5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int opened = 0;
    testing::FakeTuning& t = testing::Faked<testing::FakeTuning>();
    t.giftCardSwitch = [&c] { return c.giftCard; };
    t.rateLevel1 = [] { return 5; };
    t.rateLevel2 = [] { return 12; };
    testing::FakeMetaGame& m = testing::Faked<testing::FakeMetaGame>();
    m.totalPlayedLevelCount = [&c] { return c.played; };
    m.openRateDialog = [&opened] { ++opened; };
    Prefs().SetHasRate(c.hasRate);
    Prefs().SetRateTimes(c.rateTimes);
    if (c.dialogOnTop) mgr_->Open<DialogA>();
    Control().ShowRateDialog();
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    // Runs for every case, also where DialogA was never opened, so the next case starts without a
    // dialog on top.
    mgr_->GetView<DialogA>()->CloseImmediately();
  }
  // With no tuning provider the switch reads as off.
  SingletonRegistry::ResetAll();
  int opened = 0;
  testing::Faked<testing::FakeMetaGame>().openRateDialog = [&opened] { ++opened; };
  ViewControl::Instance().ShowRateDialog();
  EXPECT_EQ(opened, 0);
}

TEST_F(ViewControlTest, NetworkTimeIsSyncedInLocalTime) {
  clock_->SetUtcOffset(2 * 3600);
  std::function<void(int64_t)> answer;
  testing::Faked<testing::FakeNetworkTime>().requestNetWorkTime = [&answer](std::function<void(int64_t)> cb) {
    answer = std::move(cb);
  };
  std::vector<bool> results;
  Control().SyncNetWorkTime([&results](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(answer);
  EXPECT_TRUE(results.empty());
  const int64_t utc = DateTime::Of(2024, 5, 1, 10, 0, 0).Ms();
  answer(utc);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(TimeMgr::Instance().HasSynced());
  // 10:00 UTC plus the 7200 s offset set above is 12:00 local.
  EXPECT_EQ(TimeMgr::Instance().m_NetTime, DateTime::Of(2024, 5, 1, 12, 0, 0));
  EXPECT_TRUE(Log().Contains("2024-05-01 12:00:00"));

  // A stamp the calendar cannot hold is a broken answer.
  answer = nullptr;
  // answer was emptied, so it can only hold this second request. A failed sync reports false and
  // leaves the earlier m_NetTime in place.
  Control().SyncNetWorkTime([&results](bool ok) { results.push_back(ok); });
  answer(INT64_MAX);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(Count("获取网络时间失败："), 1);
  EXPECT_EQ(TimeMgr::Instance().m_NetTime, DateTime::Of(2024, 5, 1, 12, 0, 0));
}

TEST_F(ViewControlTest, FailedTimeRequestCallsNothingBack) {
  int calls = 0;
  Control().SyncNetWorkTime([&calls](bool) { ++calls; });  // no network-time provider: never answers
  Advance(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(TimeMgr::Instance().HasSynced());
}

TEST_F(ViewControlTest, GameEnterCountsTheLoginOpensTheTitleThenTellsTheHost) {
  std::vector<std::string> order;
  testing::Faked<testing::FakeMetaGame>().openTitleView = [&order] { order.push_back("title"); };
  testing::Faked<testing::FakeFrameworkHost>().enterMainScene = [&order] { order.push_back("host"); };
  Prefs().SetLoginInTimes(2);
  Control().OnGameEnter();
  EXPECT_EQ(Prefs().LoginInTimes(), 3);
  EXPECT_EQ(order, (std::vector<std::string>{"title", "host"}));
}

TEST_F(ViewControlTest, ControllerInstallsItsHandlersAndTakesThemAway) {
  // Called for its side effect: once the controller exists, the view manager holds both handlers.
  Control();
  EXPECT_TRUE(mgr_->ShowHandler);
  EXPECT_TRUE(mgr_->CloseHandler);
  mgr_->Open<View1>()->Close();  // the handlers run (and do nothing)
  // Ending the controller must empty both handlers, otherwise the Open below would call into a
  // destroyed object.
  SingletonRegistry::ResetAll();
  EXPECT_FALSE(mgr_->ShowHandler);
  EXPECT_FALSE(mgr_->CloseHandler);
  mgr_->Open<View1>();  // no dangling handler
}

}  // namespace
}  // namespace tt::testing
