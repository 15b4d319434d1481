// One-shot requests: payment, rewarded video, user information and restore, completed by
// the host's "Response" in a later frame; refusals while one is pending; second,
// malformed and unknown answers.
#include <gtest/gtest.h>

#include <optional>

#include "ShellFixture.h"
#include "engine/time/Time.h"
#include "game/shell/GameToHost.h"
#include "game/shell/HostToGame.h"

namespace tt::testing {
namespace {

class OneShotTest : public ShellFixture {
 protected:
  std::function<void(bool)> Record() {
    return [this](bool ok) { results.push_back(ok); };
  }
  std::vector<bool> results;
};

TEST_F(OneShotTest, VideoAnswerIsReadAsSuccessOnlyWhenExactlyOne) {
  struct Case {
    const char* payload;
    bool success;
  } cases[] = {{"1", true}, {"2", false}, {"0", false}, {"11", false}, {"-1", false}, {"yes", false}};
  for (const auto& c : cases) {
    results.clear();
    ASSERT_TRUE(GameToHost::WatchVideo(Record())) << c.payload;
    EXPECT_TRUE(WaitingShown()) << c.payload;
    host->Respond(103, c.payload);
    EXPECT_TRUE(results.empty()) << "answers arrive on the main thread in a later frame";
    Frames(1);
    EXPECT_EQ(results, std::vector<bool>{c.success}) << c.payload;
    EXPECT_FALSE(WaitingShown()) << c.payload;
  }
  EXPECT_TRUE(Log().Contains("HostToGame: the answer to WatchVideo is not a number: 'yes'"));
  EXPECT_EQ(host->Count("WatchVideoBridge"), 6);
}

TEST_F(OneShotTest, PaymentIsASuccessForAnyPositiveNumber) {
  struct Case {
    const char* payload;
    bool success;
  } cases[] = {{"1", true}, {"3", true}, {"0", false}, {"-2", false}, {"", false}};
  for (const auto& c : cases) {
    results.clear();
    GameToHost::Pay("coins_500", Record());
    host->Respond(102, c.payload);
    Frames(1);
    EXPECT_EQ(results, std::vector<bool>{c.success}) << "'" << c.payload << "'";
    EXPECT_FALSE(WaitingShown());
  }
}

TEST_F(OneShotTest, TwoTapsOnAPurchaseMakeOneHostCallAndOneToast) {
  std::vector<std::string> order;
  GameToHost::Pay("coins_500", [&order](bool ok) { order.push_back(ok ? "first:ok" : "first:no"); });
  GameToHost::Pay("coins_500", [&order](bool ok) { order.push_back(ok ? "second:ok" : "second:no"); });
  EXPECT_EQ(host->Count("PayBridge"), 1);
  EXPECT_EQ(ToastText(), "wait_moment");
  EXPECT_TRUE(WaitingShown()) << "the overlay stays until the pending answer";
  host->Respond(102, "1");
  Frames(1);
  EXPECT_EQ(order, std::vector<std::string>{"first:ok"});
  EXPECT_FALSE(WaitingShown());
}

TEST_F(OneShotTest, AVideoRequestWhileOneIsPendingIsRefused) {
  EXPECT_TRUE(GameToHost::WatchVideo(Record()));
  EXPECT_FALSE(GameToHost::WatchVideo(Record()));
  EXPECT_EQ(host->Count("WatchVideoBridge"), 1);
  EXPECT_EQ(ToastText(), "wait_moment");
  host->Respond(103, "1");
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  // Once answered, a new request goes through.
  EXPECT_TRUE(GameToHost::WatchVideo(Record()));
  EXPECT_EQ(host->Count("WatchVideoBridge"), 2);
}

TEST_F(OneShotTest, ASecondAnswerIsDroppedWithALogLine) {
  GameToHost::WatchVideo(Record());
  host->Respond(103, "1");
  host->Respond(103, "1");
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(Log().Contains("no request 103 is waiting"));
  Frames(1);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(OneShotTest, MalformedAndUnknownAnswersAreLoggedAndLeaveThePendingRequest) {
  GameToHost::WatchVideo(Record());
  const char* broken[] = {"garbage", "abc:1", ":1", "", "103-1", "99999999999:1"};
  for (const char* msg : broken) host->Send("Response", msg);
  host->Respond(999, "1");
  host->Respond(102, "1");  // a kind nobody asked for
  Frames(1);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(HostToGame::Instance()->HasCallback(ENotice::WatchVideo));
  for (const char* msg : broken)
    EXPECT_TRUE(Log().Contains(std::string("answer '") + msg + "' is not \"number:payload\"")) << msg;
  EXPECT_TRUE(Log().Contains("no request 999 is waiting"));
  EXPECT_TRUE(Log().Contains("设备回调：999:1"));
  host->Respond(103, "1");
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(OneShotTest, UserInformationKeepsColonsInsideItsJson) {
  struct Info {
    bool ok;
    int point;
    float cash;
    std::string currency, userId;
  };
  std::vector<Info> got;
  auto record = [&got](bool ok, int point, float cash, const std::string& currency, const std::string& userId) {
    got.push_back({ok, point, cash, currency, userId});
  };
  GameToHost::GetUserInfo(record);
  EXPECT_FALSE(WaitingShown()) << "user information does not block the screen";
  host->Respond(104, R"({"cash": 12.5, "point": 340, "currency": "R$", "user_id": "u:42:eu", "note": "a:b"})");
  Frames(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].ok);
  EXPECT_EQ(got[0].point, 340);
  EXPECT_FLOAT_EQ(got[0].cash, 12.5f);
  EXPECT_EQ(got[0].currency, "R$");
  EXPECT_EQ(got[0].userId, "u:42:eu");
}

TEST_F(OneShotTest, BrokenUserInformationFailsWithTheParseLine) {
  const char* payloads[] = {"{not json", "[1,2]", R"({"cash": "lots", "point": 1, "currency": "$", "user_id": "u"})",
                            R"({"cash": 1, "point": 1.5, "currency": "$", "user_id": "u"})",
                            R"({"cash": 1, "point": 1, "user_id": "u"})"};
  for (const char* p : payloads) {
    Log().Clear();
    std::optional<bool> ok;
    int point = -7;
    GameToHost::GetUserInfo([&](bool o, int pt, float, const std::string& currency, const std::string& id) {
      ok = o;
      point = pt;
      EXPECT_TRUE(currency.empty());
      EXPECT_TRUE(id.empty());
    });
    host->Respond(104, p);
    Frames(1);
    EXPECT_EQ(ok, false) << p;
    EXPECT_EQ(point, 0) << p;
    EXPECT_TRUE(Log().Contains(std::string("json解释错误") + p + "：")) << p;
  }
}

TEST_F(OneShotTest, UserInformationAsksTheHostEvenWhileOneIsPending) {
  int first = 0, second = 0;
  GameToHost::GetUserInfo([&first](bool, int, float, const std::string&, const std::string&) { ++first; });
  GameToHost::GetUserInfo([&second](bool, int, float, const std::string&, const std::string&) { ++second; });
  EXPECT_EQ(host->Count("GetUserInfo"), 2);
  EXPECT_EQ(ToastText(), "");
  host->Respond(104, R"({"cash": 0, "point": 0, "currency": "$", "user_id": "u"})");
  Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(OneShotTest, AHostThatCannotTakeTheCallFailsTheRequestAtOnce) {
  host->Fail("PayBridge", "billing unavailable");
  host->Fail("WatchVideoBridge", "no ads sdk");
  host->Fail("GetUserInfo", "offline");
  GameToHost::Pay("coins_500", Record());
  EXPECT_TRUE(GameToHost::WatchVideo(Record()));
  bool userOk = true;
  GameToHost::GetUserInfo([&userOk](bool ok, int, float, const std::string&, const std::string&) { userOk = ok; });
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_FALSE(userOk);
  EXPECT_FALSE(WaitingShown());
  EXPECT_TRUE(Log().Contains("SendMessageToAndroid----------PayBridge: error billing unavailable"));
  // Nothing is left pending: the next request asks the host again.
  host->Forget("PayBridge");
  GameToHost::Pay("coins_500", Record());
  EXPECT_EQ(host->Count("PayBridge"), 2);
  EXPECT_EQ(ToastText(), "");
}

TEST_F(OneShotTest, RestoreSendsNothingAndWaitsForTheHostsAnswer) {
  GameToHost::RestoreNoAds(Record());
  EXPECT_TRUE(WaitingShown());
  EXPECT_TRUE(BridgeCalls().empty());
  GameToHost::RestoreNoAds(Record());
  EXPECT_EQ(ToastText(), "wait_moment");
  host->Respond(201, "1");
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  GameToHost::RestoreNoAds(Record());
  host->Respond(201, "0");
  Frames(1);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(OneShotTest, DelayedAnswerWaitsHalfASecondOfRealTimeEvenWithTheGameClockStopped) {
  GameToHost::WatchVideo(Record());
  Time::SetTimeScale(0);
  host->Send("ResponseAsync", "103:1");
  Advance(0.4f);
  EXPECT_TRUE(results.empty());
  Advance(0.15f);
  Time::SetTimeScale(1);
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
}  // namespace tt::testing
