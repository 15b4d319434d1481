// Every bridge operation as the host receives it: method name, arguments and the log
// line written before the call; typed results, broken hosts and the device cache.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ShellFixture.h"
#include "support/FakeSeams.h"
#include "game/shell/GameToHost.h"

namespace tt::testing {
namespace {

using host::Arg;
using Call = host::ScriptedHost::RecordedCall;

// Checks GameToHost from the host's side: a scripted host records the calls it gets and plays back
// prepared answers, while a captured log shows what the game wrote. The table test pins each
// operation's method name, arguments and log line. The others cover screens held back by a switch,
// operations that make no call, answers of the wrong type, a handler that cannot be made, and the
// cached device information. A bad answer never reaches the caller as an exception: it gets a
// neutral value, and the failure goes to the log.
class GameToHostTest : public ShellFixture {};

TEST_F(GameToHostTest, EveryOperationCallsItsHostMethodAfterItsLogLine) {
  // The four cash screens in the table make no host call while this switch is off, so their rows
  // would fail without it.
  testing::Faked<testing::FakeTuning>().giftCardSwitch = [] { return true; };
  struct Case {
    std::function<void()> call;
    std::string method;
    // The table spells out int32_t and std::string so that each argument has exactly the type the
    // row means.
    std::vector<Arg> args;
    std::string logLine;  // "" for the silent ones
  } cases[] = {
      {[] { GameToHost::EnterGame(); }, "EnterGameBridge", {}, "通知设备进入了游戏"},
      {[] { GameToHost::FinishLoading(); }, "FinishLoadingBridge", {}, "通知设备结束loading"},
      {[] { GameToHost::EnterMainScene(); }, "EnterMainSceneBridge", {}, "loading结束 通知设备进入主游戏界面"},
      {[] { GameToHost::PlayFullAd(3, 12, "level_open"); }, "PlayAdsBridge",
       {int32_t{3}, int32_t{12}, std::string("level_open")}, "播放插屏广告！level_open"},
      {[] { GameToHost::Pay("coins_500", nullptr); }, "PayBridge", {std::string("coins_500")}, "购买coins_500"},
      {[] { GameToHost::WatchVideo(nullptr); }, "WatchVideoBridge", {}, "观看激励视频"},
      {[] { GameToHost::ShowBanner(true); }, "SetBannerActiveBridge", {true}, "Banner : True"},
      {[] { GameToHost::ShowBanner(false); }, "SetBannerActiveBridge", {false}, "Banner : False"},
      {[] { GameToHost::GetABDataById(983); }, "GetABDataByIdBridge", {int32_t{983}}, "请求AB数据 : 983"},
      {[] { GameToHost::Upload103("tile_results", "2-7", "35.50", "-1", "r"); }, "Upload103Bridge",
       {std::string("tile_results"), std::string("2-7"), std::string("35.50"), std::string("-1"), std::string("r")},
       "Upload103 code=tile_results, obj=2-7, ent=35.50, tab=-1, remark=r"},
      {[] { GameToHost::UploadAf("level_10"); }, "UploadAfEvent", {std::string("level_10")}, "UploadAfEvent = level_10"},
      {[] { GameToHost::GetVersionCode(); }, "GetVersionCodeBridge", {}, "获取版本号： "},
      {[] { GameToHost::IsTarget(); }, "IsTargetBridge", {}, ""},
      {[] { GameToHost::QuitGame(); }, "QuitGameBridge", {}, "退出游戏"},
      {[] { GameToHost::GetUserInfo(nullptr); }, "GetUserInfo", {}, "请求用户信息 104"},
      {[] { GameToHost::OpenCheckView(); }, "OpenCheckView", {}, "打开现金兑换页 : "},
      {[] { GameToHost::OpenPointView(); }, "OpenPointView", {}, "打开积分兑换页 : "},
      {[] { GameToHost::OpenScrollScene(4); }, "OpenScrollScene", {int32_t{4}}, "打开老虎机界面 : 4"},
      {[] { GameToHost::OpenDetail(); }, "OpenDetail", {}, "打开Bonanza : "},
      {[] { GameToHost::GetCampaign(); }, "GetCampaignBridge", {}, ""},
  };
  for (const auto& c : cases) {
    // Calls and log are emptied for each row, so a line or call left by an earlier row cannot
    // satisfy this one.
    host->ClearCalls();
    Log().Clear();
    bool loggedFirst = false;
    const std::string line = c.logLine;
    // The log is searched inside the handler, at the moment of the call; a search after c.call()
    // would also accept a line written too late. A silent operation passes at once, and if the
    // host is never called loggedFirst stays false and the row fails.
    host->OnCall(c.method, [this, line, &loggedFirst](const std::vector<Arg>&) {
      loggedFirst = line.empty() || Log().Contains(line);
      return host::Reply{};
    });
    c.call();
    // Compares the whole list, so an extra or repeated call fails as well as a wrong one.
    EXPECT_EQ(BridgeCalls(), (std::vector<Call>{{c.method, c.args}})) << c.method;
    EXPECT_TRUE(loggedFirst) << c.method << ": '" << c.logLine << "' not logged before the call";
    // The script holds a reference to this row's loggedFirst, so it must be removed before that
    // variable goes out of scope.
    host->Forget(c.method);
  }
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);
}

TEST_F(GameToHostTest, CashScreensStayClosedWhileTheGiftCardSwitchIsOff) {
  // The switch is not set here, so the test rests on it being off by default.
  GameToHost::OpenCheckView();
  GameToHost::OpenPointView();
  GameToHost::OpenScrollScene(2);
  GameToHost::OpenDetail();
  EXPECT_TRUE(host->calls().empty());
  EXPECT_TRUE(Log().Contains("打开老虎机界面 : 2")) << "the log line is written all the same";
}

TEST_F(GameToHostTest, OperationsWithoutAHostCallSendNothing) {
  GameToHost::OpenComment();
  GameToHost::RestoreNoAds([](bool) {});
  EXPECT_TRUE(BridgeCalls().empty());
}

TEST_F(GameToHostTest, TypedResultsAndWhatABrokenHostGives) {
  host->Answer("GetVersionCodeBridge", int32_t{42});
  host->Answer("IsTargetBridge", true);
  host->Answer("GetCampaignBridge", std::string("christmas"));
  host->Answer("GetABDataByIdBridge", std::string(R"([{"live_cd":60}])"));
  EXPECT_EQ(GameToHost::GetVersionCode(), 42);
  EXPECT_TRUE(GameToHost::IsTarget());
  EXPECT_EQ(GameToHost::GetCampaign(), "christmas");
  EXPECT_EQ(GameToHost::GetABDataById(983), R"([{"live_cd":60}])");
  // Good answers of all three types, int, bool and text, must pass without an error line; the
  // broken cases below are the contrast.
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);

  // Each case pairs a faulty answer with the neutral result the caller must see and the line that
  // must be logged. The faults are a wrong type, a reported failure and an exception. A text "42"
  // is not converted for GetVersionCode: the caller gets 0, not 42.
  struct Broken {
    std::string method;
    std::function<host::Reply(const std::vector<Arg>&)> script;
    std::function<bool()> neutral;
    std::string logged;
  } cases[] = {
      {"GetVersionCodeBridge", [](auto&) { return host::Reply::Of(std::string("42")); },
       [] { return GameToHost::GetVersionCode() == 0; },
       "SendMessageToAndroid----------GetVersionCodeBridge: error answered a text, not an int"},
      {"GetABDataByIdBridge", [](auto&) { return host::Reply::Fail("no AB service"); },
       [] { return GameToHost::GetABDataById(983).empty(); },
       "SendMessageToAndroid----------GetABDataByIdBridge: error no AB service"},
      {"IsTargetBridge", [](auto&) -> host::Reply { throw std::runtime_error("handler crashed"); },
       [] { return !GameToHost::IsTarget(); }, "SendMessageToAndroid----------IsTargetBridge: error handler crashed"},
      {"GetCampaignBridge", [](auto&) { return host::Reply::Of(int32_t{7}); },
       [] { return GameToHost::GetCampaign().empty(); },
       "SendMessageToAndroid----------GetCampaignBridge: error answered an int, not a text"},
  };
  for (const auto& c : cases) {
    Log().Clear();
    // Takes the place of the good answer given to the same method above.
    host->OnCall(c.method, c.script);
    // neutral makes the bridge call itself, so it has to run before the log is searched.
    EXPECT_TRUE(c.neutral()) << c.method;
    EXPECT_TRUE(Log().Contains(c.logged)) << c.method;
  }
}

TEST_F(GameToHostTest, AnUnknownHandlerClassFailsEveryCallWithTheFailureLine) {
  // Registers the handler's own class name again with a factory that makes nothing, so the name is
  // still known but no handler object comes of it.
  GameToHost::RegisterHandlerClass(GameToHost::HandlerClassName(), [] { return nullptr; });
  EXPECT_EQ(GameToHost::appObject(), nullptr);
  EXPECT_EQ(GameToHost::GetVersionCode(), 0);
  GameToHost::ShowBanner(true);
  EXPECT_TRUE(Log().Contains("SendMessageToAndroid----------GetVersionCodeBridge: error no host handler of class"));
  // The failure is reported for each call, also for one like ShowBanner that has no result to give
  // back.
  EXPECT_TRUE(Log().Contains("SendMessageToAndroid----------SetBannerActiveBridge: error no host handler"));
  EXPECT_TRUE(host->calls().empty());
}

TEST_F(GameToHostTest, DeviceInformationIsAskedOnceAndLoggedAsAnError) {
  host->Answer("GetDevicesInfoBridge", std::string(R"({"did":"abc","lang":"en"})"));
  EXPECT_EQ(GameToHost::GetDevicesInfo(), R"({"did":"abc","lang":"en"})");
  EXPECT_EQ(GameToHost::GetDevicesInfo(), R"({"did":"abc","lang":"en"})");
  // Two equal answers but one host call: the second came from the cache.
  EXPECT_EQ(host->Count("GetDevicesInfoBridge"), 1);
  EXPECT_EQ(GameToHost::m_devicesInfo(), R"({"did":"abc","lang":"en"})");
  bool loggedAsError = false;
  // The flag stays false when no entry has exactly this text, so the check covers both the line
  // and its level. Error is the expected level here although the call succeeded.
  for (const auto& e : Log().entries)
    if (e.text == R"(m_devicesInfo:{"did":"abc","lang":"en"})") loggedAsError = e.level == log::Level::Error;
  EXPECT_TRUE(loggedAsError);
}

TEST_F(GameToHostTest, EmptyDeviceInformationIsAskedForAgain) {
  host->Answer("GetDevicesInfoBridge", std::string());
  EXPECT_EQ(GameToHost::GetDevicesInfo(), "");
  host->Answer("GetDevicesInfoBridge", std::string("{}"));
  EXPECT_EQ(GameToHost::GetDevicesInfo(), "{}");
  // An empty text does not count as a cached answer: the first call got "" and the second asked
  // the host again and got "{}", which makes two.
  EXPECT_EQ(host->Count("GetDevicesInfoBridge"), 2);
}

}  // namespace
}  // namespace tt::testing
