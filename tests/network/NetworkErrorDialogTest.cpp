// The retry dialog from the packaged layout: its texts, its one way out, the retries it
// runs when it closes, and a failed request retried through it end to end.
#include <gtest/gtest.h>

#include "common/config/ConfigMgr.h"
#include "common/ui/UIFixture.h"
#include "engine/ui/Text.h"
#include "network/AppFace.h"
#include "network/NetworkErrorDialog.h"
#include "network/TimeHttpClient.h"
#include "support/LoopbackPeers.h"
#include "support/Paths.h"

namespace tt::testing {
namespace {

// The game's side of the retry path: the network-error dialog, whose closing retries.
class DialogNetFace : public network::IAppFace {
 public:
  std::string GetDevicesInfo() override { return "{}"; }
  void ShowIndicator(bool) override {}
  void OpenRetryDialog(std::function<void(bool)> feedback, bool /*cancelable*/) override {
    ++opened;
    NetworkErrorDialog::Open([feedback] { feedback(true); });
  }
  int opened = 0;
};

class NetworkErrorDialogTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Resources::Get().ClearCache();
    Resources::Get().SetRoot(::tt::testing::AssetsDir());
  }
  void TearDown() override {
    UIFixture::TearDown();
    peer_.Stop();
  }
  NetworkErrorDialog* dialog() { return mgr_->GetView<NetworkErrorDialog>(); }
  GameObject* RetryButton() { return dialog()->Find("Panel/btn_retry"); }

  ScriptedServer peer_;
};

TEST_F(NetworkErrorDialogTest, ShowsTheMessagesAboveTheOtherViews) {
  NetworkErrorDialog* d = NetworkErrorDialog::Open([] {});
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(Shown(d));
  EXPECT_EQ(d->ViewType(), EViewType::Other);
  EXPECT_EQ(d->order(), 20);
  EXPECT_EQ(d->root()->parent(), mgr_->GetCanvas(EViewType::Other));
  for (auto [path, key] : {std::pair{"Panel/title/Text", "network_error"}, std::pair{"Panel/des", "network_error_desc"},
                           std::pair{"Panel/btn_retry/Text", "network_error_retry"}}) {
    auto* t = d->Find<ui::Text>(path);
    ASSERT_NE(t, nullptr) << path;
    EXPECT_FALSE(t->text().empty()) << path;
    EXPECT_EQ(t->text(), ConfigMgr::Instance().GetMessage(key)) << path;
  }
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);
}

TEST_F(NetworkErrorDialogTest, RetryClosesThenRunsEveryWaitingRetryOnce) {
  int first = 0, second = 0;
  NetworkErrorDialog::Open([&] { ++first; });
  Advance(0.5f);
  NetworkErrorDialog::Open([&] { ++second; });  // another failure while it is open
  EXPECT_EQ(dialog()->m_callBack.size(), 2u);

  PressBack();  // the back key is no way out
  Advance(0.5f);
  EXPECT_TRUE(Shown(dialog()));
  EXPECT_EQ(first + second, 0);

  Tap(RetryButton());
  EXPECT_EQ(first, 0);  // not before the dialog is gone
  Advance(0.5f);
  EXPECT_FALSE(Shown(dialog()));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  Advance(0.5f);
  EXPECT_EQ(first + second, 2);

  // The next failure opens it afresh with only its own retry.
  NetworkErrorDialog::Open([&] { ++second; });
  Advance(0.5f);
  Tap(RetryButton());
  Advance(0.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(NetworkErrorDialogTest, AFailureDuringTheCloseGetsTheNextShowing) {
  int first = 0, late = 0;
  NetworkErrorDialog::Open([&] { ++first; });
  Advance(0.5f);
  Tap(RetryButton());
  ASSERT_TRUE(dialog()->IsClosing());
  NetworkErrorDialog::Open([&] { ++late; });
  Advance(0.5f);
  EXPECT_EQ(first, 1);  // the retry already chosen is not held back
  EXPECT_EQ(late, 0);
  ASSERT_TRUE(Shown(dialog()));  // and the new failure asks again
  Tap(RetryButton());
  Advance(0.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(Shown(dialog()));
}

TEST_F(NetworkErrorDialogTest, AFailedRequestIsRetriedThroughTheDialog) {
  std::atomic<int> calls{0};
  peer_.Get("/time/adv_time/time/getCurrentTime", [&calls](const httplib::Request&, httplib::Response& res) {
    if (calls++ == 0) {
      res.status = 503;
      return;
    }
    res.set_content(R"({"currentTime": 1718000000000})", "application/json");
  });
  ASSERT_TRUE(peer_.Start());
  DialogNetFace face;
  network::AppFace::AssembleAppFace(&face);
  TimeHttpClient& client = TimeHttpClient::Instance();
  client.SERVERTIME_PREFIX = peer_.Url("/time");
  std::vector<std::pair<bool, int64_t>> answers;
  client.RequestNetWorkTime([&](bool ok, int64_t ms) { answers.emplace_back(ok, ms); }, false);
  ASSERT_TRUE(PumpUntil(*engine_, [&] { return face.opened == 1; }));
  Advance(0.5f);
  ASSERT_TRUE(Shown(dialog()));
  EXPECT_EQ(answers, (std::vector<std::pair<bool, int64_t>>{{false, 0}}));
  EXPECT_EQ(calls.load(), 1);  // nothing is re-sent while the dialog waits

  Tap(RetryButton());
  ASSERT_TRUE(PumpUntil(*engine_, [&] { return answers.size() == 2; }));
  EXPECT_EQ(answers.back(), (std::pair<bool, int64_t>{true, 1718000000000}));
  EXPECT_EQ(calls.load(), 2);
  EXPECT_FALSE(Shown(dialog()));
  network::AppFace::AssembleAppFace(nullptr);
}

}  // namespace
}  // namespace tt::testing
