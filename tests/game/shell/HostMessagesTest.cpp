// The host's messages other than answers: A/B refresh, open-ad notice, pay info, network
// time and logging switches, quitting; and messages the game cannot use.
#include <gtest/gtest.h>

#include <any>

#include "ShellFixture.h"
#include "common/Settings.h"
#include "common/notice/NoticeCenter.h"
#include "common/time/TimeMgr.h"
#include "engine/core/GameObject.h"
#include "game/meta/UserModel.h"
#include "game/shell/HostToGame.h"
#include "support/FakeSeams.h"

namespace tt::testing {
namespace {

// Sends messages from the host and checks what they change in the game. Send only queues a
// message; it is delivered to the HostToGame receiver during a following frame, so each test runs
// a frame before it looks. The receiver raises a notice or changes the time source, the logging
// switch or the ads state. A message it cannot use is logged and leaves the state as it was.
class HostMessagesTest : public ShellFixture {
 protected:
  void TearDown() override {
    log::SetEnabled(true);  // process-wide: never leave it off for the next test
    ShellFixture::TearDown();
  }
  int CountNotice(ENotice n) {
    int count = 0;
    // Registering after Send is early enough because the message is delivered in the frame run
    // below. Call this straight after Send: with a frame in between, the notice would be over and
    // the count 0.
    NoticeCenter::Instance().Register(n, NoticeHandler(this, [&count](ENotice, const std::any&) { ++count; }));
    Frames(1);
    // The registered lambda refers to the local count, so it has to be removed before this
    // returns.
    NoticeCenter::Instance().Remove(n, NoticeHandler(this, nullptr));
    return count;
  }
  void LoadScene(const std::string& name) {
    Engine& e = app->engine();
    // An empty scene is registered when the name is unknown; these tests need only the active
    // scene's name, not its content.
    if (!e.scenes().Has(name)) e.scenes().Register(name, [](Scene&) {});
    e.scenes().LoadScene(name);
    Frames(1);
    ASSERT_EQ(e.scenes().activeScene()->name(), name);
  }
};

TEST_F(HostMessagesTest, TheReceiverLivesOnThePersistentObjectTheHostNames) {
  HostToGame* receiver = HostToGame::Instance();
  ASSERT_NE(receiver, nullptr);
  EXPECT_EQ(receiver->gameObject()->name(), "HostToGame");
  EXPECT_EQ(receiver->gameObject()->scene(), &app->engine().scenes().persistentScene());
  LoadScene("Level");
  EXPECT_EQ(HostToGame::Instance(), receiver) << "a scene load keeps it";
  // Installing again keeps the one receiver.
  HostBridge::Install(host);
  EXPECT_EQ(HostToGame::Instance(), receiver);
}

TEST_F(HostMessagesTest, ABChangeOutsideTheMainSceneRereadsTheGiftCardTest) {
  int resets = 0;
  testing::Faked<testing::FakeTuning>().resetGiftCardABTest = [&resets] {
    ++resets;
    return std::string(R"([{"switch_norm":"1"}])");
  };
  host->Send("NotifyBaseDataUpdate", "");
  EXPECT_EQ(CountNotice(ENotice::ABData), 1);
  EXPECT_EQ(resets, 1);
  // The line ends with the text the re-read returned, so it also shows that the fresh value was
  // used.
  EXPECT_TRUE(Log().Contains(R"(收到AB变化通知，重新获取728AB：[{"switch_norm":"1"}])"));

  LoadScene("Main");
  host->Send("NotifyBaseDataUpdate", "");
  EXPECT_EQ(CountNotice(ENotice::ABData), 0);
  EXPECT_EQ(resets, 1) << "nothing changes while the main scene runs";
}

TEST_F(HostMessagesTest, OpenAdShowIsANotice) {
  host->Send("NotifyOpenAdsShow", "1");
  EXPECT_EQ(CountNotice(ENotice::OpenAdShow), 1);
}

TEST_F(HostMessagesTest, PayInfoRemovesAdsOnlyWhenItNamesTheProduct) {
  Settings::Set("host.removeAdsSku", "tiletrio.remove_ads");
  // Other products alone must not remove the ads; the second message differs in naming the
  // configured one.
  host->Send("ResetPayInfo", R"(["coins_500","coins_1000"])");
  Frames(1);
  EXPECT_FALSE(UserModel::Instance().IsRemoveAds());
  host->Send("ResetPayInfo", R"(["coins_500","tiletrio.remove_ads"])");
  Frames(1);
  EXPECT_TRUE(UserModel::Instance().IsRemoveAds());
}

TEST_F(HostMessagesTest, NetworkTimeSwitch) {
  struct Step {
    const char* value;
    bool useNetTime;
  } steps[] = {{"0", false}, {"1", true}, {"-3", false}, {"x", false}, {"7", true}, {"", true}};
  // The order of the steps matters, as each starts from the value the last one left. Numbers above
  // 0 switch on, 0 and below switch off. "x" is ignored and keeps the false set by "-3"; after "7"
  // the empty text still finds true.
  for (const auto& s : steps) {
    host->Send("SetUseNetWorkTime", s.value);
    Frames(1);
    EXPECT_EQ(TimeMgr::Instance().isUseNetTime, s.useNetTime) << "'" << s.value << "'";
  }
  EXPECT_TRUE(Log().Contains("SetUseNetWorkTime takes a whole number, not 'x'; ignored"));
}

TEST_F(HostMessagesTest, LoggingSwitchOpensTheViewerWhenOn) {
  host->Send("SetLogging", "1");
  Frames(1);
  EXPECT_TRUE(log::Enabled());
  EXPECT_EQ(host->logViewerShown, 1);

  host->Send("SetLogging", "0");
  Frames(1);
  EXPECT_FALSE(log::Enabled());
  log::Error("dropped while logging is off");
  // Logging is on again before the search, which shows that the line was dropped and not held back
  // for later.
  log::SetEnabled(true);
  EXPECT_FALSE(Log().Contains("dropped while logging is off"));
  EXPECT_EQ(host->logViewerShown, 1);

  // Not a number, so logging stays on as set above.
  host->Send("SetLogging", "on");
  Frames(1);
  EXPECT_TRUE(log::Enabled());
  EXPECT_TRUE(Log().Contains("SetLogging takes a whole number, not 'on'"));
}

TEST_F(HostMessagesTest, QuitAndTheIgnoredMessages) {
  int quits = 0;
  testing::Faked<testing::FakeApplication>().quit = [&quits] { ++quits; };
  host->Send("QuitTheGame", "");
  host->Send("ShowPrivateDialog", "1");
  host->Send("Dance", "now");
  // All three messages wait for this one frame. The fake quit only counts, so those behind it are
  // still handled, as the line about 'Dance' shows.
  Frames(1);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(Log().Contains("HostToGame: unknown message 'Dance' dropped"));
}

TEST_F(HostMessagesTest, MessagesForAnotherReceiverAreDropped) {
  int done = 0;
  HostToGame::Instance()->AddCallback(ENotice::WatchVideo, [&done](const std::string&) { ++done; });
  // Posted on the channel itself so that the receiver's name can be chosen; the callback waiting
  // on HostToGame must not run.
  app->engine().Module<host::HostChannel>().Post({"SomeoneElse", "Response", "103:1"});
  Frames(1);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Log().Contains("unknown receiver 'SomeoneElse'"));
}

}  // namespace
}  // namespace tt::testing
