// The game's implementations of the modules' host interfaces, and the banner state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShellFixture.h"
#include "common/config/ConfigMgr.h"
#include "common/host/AppFace.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "support/FakeSeams.h"
#include "engine/device/Device.h"
#include "game/meta/UserModel.h"
#include "game/shell/AppFaceMgr.h"
#include "game/shell/BannerMgr.h"
#include "game/shell/NetworkAppFace.h"
#include "network/AppFace.h"
#include "network/NetworkErrorDialog.h"

namespace tt::testing {
namespace {

// Calls the game through the interfaces that the common and network modules see, and checks what
// reaches the scripted host, the player's data or the screen. Host answers are either scripted
// before the call, as for the version code and device information, or sent afterwards with
// Respond(), as for a video, whose result is looked at one frame later. The language override is
// process-wide state outside the fixture's boot, so it is cleared after each test.
class AppFaceTest : public ShellFixture {
 protected:
  void TearDown() override {
    device::SetLanguageOverride(std::nullopt);
    ShellFixture::TearDown();
  }
};

TEST_F(AppFaceTest, InstallingConnectsTheModulesToTheGame) {
  // Both sides are compared as interface pointers, because converting an object to one of its
  // bases may change the address.
  EXPECT_EQ(&common::AppFace::Instance(), static_cast<common::IAppFace*>(&AppFaceMgr::Instance()));
  EXPECT_EQ(&network::AppFace::Instance(), static_cast<network::IAppFace*>(&NetworkAppFace::Instance()));
}

TEST_F(AppFaceTest, TextsFollowTheLanguageTheDeviceHadAtStart) {
  // The override must be in place before Boot(), since the language is read as the game starts.
  // The fixture's host is then installed again for the new run.
  device::SetLanguageOverride("fr");
  ASSERT_TRUE(Boot());
  HostBridge::Install(host);
  EXPECT_EQ(AppFaceMgr::Instance().CurLang(), SystemLanguage::French);
  EXPECT_EQ(common::AppFace::Instance().GetLanguage(), SystemLanguage::French);
  const MessageMapping& table = ConfigMgr::Instance().Messages();
  // Guards the find() below, whose result is dereferenced without a check; an absent key would be
  // undefined behaviour.
  ASSERT_TRUE(table.count("retry"));
  const std::string french = table.find("retry")->second.Fr;
  ASSERT_FALSE(french.empty());
  EXPECT_EQ(ConfigMgr::Instance().GetMessage("retry"), french);
  device::SetLanguageOverride("de");
  EXPECT_EQ(ConfigMgr::Instance().GetMessage("retry"), french) << "read once, when the game started";
  // An unknown key gives an empty text, not the key itself.
  EXPECT_EQ(AppFaceMgr::Instance().GetMessage(table, "no_such_key"), "");
}

TEST_F(AppFaceTest, FrameworkReportsReachTheHostWithAnEmptyObject) {
  common::AppFace::Instance().Upload("all_button_click", "Panel-btn_pause", "", "");
  common::AppFace::Instance().Upload("all_local_record_clean", "2024-01-01", "t", "r");
  // Four arguments arrive as five strings: the empty one put in after the event name is the
  // object, which this interface has no parameter for.
  EXPECT_EQ(Uploads(), (std::vector<std::vector<std::string>>{{"all_button_click", "", "Panel-btn_pause", "", ""},
                                                               {"all_local_record_clean", "", "2024-01-01", "t", "r"}}));
  host->Answer("GetVersionCodeBridge", int32_t{17});
  EXPECT_EQ(common::AppFace::Instance().GetVersionCode(), 17);
}

TEST_F(AppFaceTest, VideoThroughTheFrameworkReportsAndAnswers) {
  PlayerPrefsMgr::Instance().SetLatestChapter(2);
  PlayerPrefsMgr::Instance().SetLatestLevel(7);
  int timeSyncs = 0;
  // The fake only counts requests and never runs the callback it is given, so no new time arrives
  // during the test.
  testing::Faked<testing::FakeNetworkTime>().requestNetWorkTime = [&timeSyncs](std::function<void(int64_t)>) {
    ++timeSyncs;
  };
  std::vector<bool> results;
  common::AppFace::Instance().WatchVideo([&results](bool ok) { results.push_back(ok); }, "theme_food");
  EXPECT_EQ(host->Count("WatchVideoBridge"), 1);
  host->Respond(103, "1");
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(timeSyncs, 0);
  // "2-7" is the latest chapter and level set above. The status goes from 1 at the request to 2
  // once the video is watched, with the success event between them; a failed video ends with 3
  // instead.
  EXPECT_EQ(GameUploads(), (std::vector<std::vector<std::string>>{{"tile_video_status", "2-7", "theme_food", "1", ""},
                                                               {"tile_video_success", "2-7", "theme_food", "1", ""},
                                                               {"tile_video_status", "2-7", "theme_food", "2", ""}}));

  host->ClearCalls();
  common::AppFace::Instance().WatchVideo([&results](bool ok) { results.push_back(ok); }, "theme_food");
  // The answer "2" stands for a failed video, where "1" above was a watched one. The callback
  // still runs, with false, so a caller is not left waiting.
  host->Respond(103, "2");
  Frames(1);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(timeSyncs, 1) << "a failed video resynchronises the clock";
  EXPECT_EQ(Uploads("tile_video_status").back(), (std::vector<std::string>{"tile_video_status", "2-7", "theme_food", "3", ""}));
}

TEST_F(AppFaceTest, GoodsAreTheCoinBalance) {
  UserModel::Instance().SetCoinCount(250);
  EXPECT_EQ(AppFaceMgr::Instance().GoodsValue(), 250.0);
  struct Case {
    // The fraction is cut off towards zero, not rounded down: -3.7 becomes -3, where rounding down
    // would give -4, and 0.99 becomes 0.
    double value;
    int coins;
  } cases[] = {{1234.9, 1234}, {77.01, 77}, {-3.7, -3}, {0.99, 0}};
  for (const auto& c : cases) {
    AppFaceMgr::Instance().SetGoodsValue(c.value);
    EXPECT_EQ(UserModel::Instance().CoinCount(), c.coins) << c.value;
  }
  // None of these values fits an int, and converting such a double is undefined in C++, so they
  // have to be refused before the cast. The balance stays at the 0 left by the last row above.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e12, -std::numeric_limits<double>::infinity()}) {
    AppFaceMgr::Instance().SetGoodsValue(bad);
    EXPECT_EQ(UserModel::Instance().CoinCount(), 0) << bad;
  }
  EXPECT_TRUE(Log().Contains("is no coin balance; GoodsValue not set"));
}

TEST_F(AppFaceTest, BannerChangesOnlyAreSent) {
  BannerMgr& banner = BannerMgr::Instance();
  banner.ShowBanner(false);
  EXPECT_EQ(host->Count("SetBannerActiveBridge"), 0) << "a first 'off' sends nothing";
  // After the first "off", the calls on, on, off send just two messages: the repeated "on" changes
  // nothing.
  banner.ShowBanner(true);
  banner.ShowBanner(true);
  banner.ShowBanner(false);
  std::vector<host::Arg> sent;
  for (const auto& c : host->CallsOf("SetBannerActiveBridge")) sent.push_back(c.args.at(0));
  EXPECT_EQ(sent, (std::vector<host::Arg>{true, false}));
}

TEST_F(AppFaceTest, NetworkInterfaceUsesTheHostTheOverlayAndTheErrorDialog) {
  host->Answer("GetDevicesInfoBridge", std::string(R"({"did":"d1"})"));
  EXPECT_EQ(network::AppFace::Instance().GetDevicesInfo(), R"({"did":"d1"})");
  network::AppFace::Instance().ShowIndicator(true);
  EXPECT_TRUE(WaitingShown());
  network::AppFace::Instance().ShowIndicator(false);
  EXPECT_FALSE(WaitingShown());

  std::vector<bool> feedback;
  network::AppFace::Instance().OpenRetryDialog([&feedback](bool retry) { feedback.push_back(retry); }, false);
  // The dialog needs time to open before its button can be tapped, and the feedback is read after
  // a second wait.
  Advance(1.0f);
  ASSERT_TRUE(Tap("NetworkErrorDialog/Panel/btn_retry"));
  Advance(1.0f);
  // Comparing the whole list also checks that the callback ran once, not twice.
  EXPECT_EQ(feedback, std::vector<bool>{true});
}

}  // namespace
}  // namespace tt::testing
