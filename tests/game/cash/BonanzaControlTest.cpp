// The balances from the cash service: retried while the service has no record, taken
// as the service states them, asked for during loading and on every return to the game.
#include <functional>
#include <optional>
#include <string>

#include "CashFixture.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "game/cash/BonanzaControl.h"
#include "game/meta/TitleView.h"
#include "game/meta/UserModel.h"
#include "game/shell/StartUp.h"
#include "host/ScriptedHost.h"
#include "common/ui/UIMgr.h"

namespace tt {
namespace {

using testing::CashTest;
using testing::Faked;
using testing::FakeNetworkTime;

// Sets scripted answers on a fake lottery service, lets the game ask for balances and the exchange
// rate, and checks what reaches the user model. The first tests call the control directly and move
// time forward by hand, so each retry shows in the service's call counter. A separate test covers
// reading the service's number texts. The last tests boot into the loading screen, where the host
// has to answer with a user id before the service is asked; they set their answers after the boot,
// because booting installs a new service fake.
UserInfoV1Response Record(int point, const std::string& cash) {
  UserInfoV1Response r;
  r.point = point;
  r.cash = cash;
  return r;
}

class BonanzaControlTest : public CashTest {};

TEST_F(BonanzaControlTest, UserInfoIsAskedAgainEverySecondUntilARecordComes) {
  int answers = 0;
  // The first two requests get null and the third gets the record. The record is a local, so the
  // pointer is good only until this lambda returns.
  service->userInfo = [&answers](ILotteryService::UserInfoHandle handle) {
    const UserInfoV1Response r = Record(777, "12.34");
    handle(++answers < 3 ? nullptr : &r);
  };
  UserModel::Instance().SetCoinCount(5);
  int handled = 0, alsoHandled = 0;
  BonanzaControl::Instance().GetUserInfo([&handled] { ++handled; });
  EXPECT_EQ(service->userInfoCalls, 1);
  // Returns to the game while it is being asked for wait for the same record.
  BonanzaControl::Instance().GetUserInfo();
  // Three callers now wait on one open request: the counter stays at 1, and both callbacks must
  // run exactly once when the record finally arrives.
  BonanzaControl::Instance().GetUserInfo([&alsoHandled] { ++alsoHandled; });
  EXPECT_EQ(service->userInfoCalls, 1);
  EXPECT_TRUE(logCapture->sink().Contains("获取用户信息失败"));
  EXPECT_EQ(UserModel::Instance().CoinCount(), 5) << "nothing changes without a record";
  // The steps add up to 0.8 s, 1.2 s and 2.3 s, which puts the second request after the 1 s mark
  // and the third after the 2 s mark.
  Advance(0.8f);
  EXPECT_EQ(service->userInfoCalls, 1) << "not before a second has passed";
  Advance(0.4f);
  EXPECT_EQ(service->userInfoCalls, 2);
  EXPECT_EQ(handled, 0);
  Advance(1.1f);
  EXPECT_EQ(service->userInfoCalls, 3);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(alsoHandled, 1);
  EXPECT_EQ(UserModel::Instance().CoinCount(), 777);
  EXPECT_NEAR(UserModel::Instance().CashValue(), 12.34f, 1e-4);
  // Three seconds would hold several more retries if the timer were still running.
  Advance(3);
  EXPECT_EQ(service->userInfoCalls, 3) << "no more asking once a record came";
  EXPECT_EQ(handled, 1);
  BonanzaControl::Instance().GetUserInfo();
  EXPECT_EQ(service->userInfoCalls, 4) << "a later call asks afresh";
}

// Every row starts from 7 coins and a cash balance of 3, so a 3 afterwards means the cash was left
// alone. The record's two values are taken separately: with "1,5" the coins still become 40 while
// the cash stays 3.
TEST_F(BonanzaControlTest, UserInfoTakesTheRecordAsItIsAndNothingWithTheSwitchOff) {
  struct Case {
    const char* name;
    bool on;
    std::string cash;
    int coins;         // after
    float cashValue;   // after
    int calls;
  };
  const Case cases[] = {
      {"a record", true, "0.50", 40, 0.5f, 1},
      {"cash that is not a number keeps the cash balance", true, "1,5", 40, 3.f, 1},
      {"empty cash keeps the cash balance", true, "", 40, 3.f, 1},
      {"switch off", false, "9.99", 7, 3.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    switchOn = c.on;
    // One service fake serves all the rows, so its counter is reset for each.
    service->userInfoCalls = 0;
    service->userInfo = [&c](ILotteryService::UserInfoHandle handle) {
      const UserInfoV1Response r = Record(40, c.cash);
      handle(&r);
    };
    UserModel::Instance().SetCoinCount(7);
    UserModel::Instance().SetCashValue(3);
    BonanzaControl::Instance().GetUserInfo();
    EXPECT_EQ(service->userInfoCalls, c.calls);
    EXPECT_EQ(UserModel::Instance().CoinCount(), c.coins);
    EXPECT_FLOAT_EQ(UserModel::Instance().CashValue(), c.cashValue);
  }
}

TEST_F(BonanzaControlTest, LotteriesAndTheRateGoToTheService) {
  // With this off the fake does not pay by itself, and only the ids that were passed on matter
  // here.
  service->payAtOnce = false;
  BonanzaControl::Instance().StartLotteryById(7771, nullptr);
  BonanzaControl::Instance().StartLotteryByIds({7947, 7947, 7771}, nullptr);
  // Each call is one request. A single id becomes a list of one, and a repeated id stays repeated
  // and in order, since 7947 twice asks for two draws.
  EXPECT_EQ(service->lotteries, (std::vector<std::vector<int>>{{7771}, {7947, 7947, 7771}}));
  service->currency = [](ILotteryService::CurrencyHandle h) { h("€", 0.92); };
  // An empty optional differs from every rate, so the check below also fails if the callback never
  // ran.
  std::optional<double> rate;
  BonanzaControl::Instance().GetCurrency([&rate](const std::string& cur, double r) {
    EXPECT_EQ(cur, "€");
    rate = r;
  });
  EXPECT_EQ(rate, 0.92);
}

// Without an installed service every call answers as a failed one: no record, no rate,
// a refused reward that still ends the wait.
TEST_F(BonanzaControlTest, WithoutAServiceEveryAnswerIsAFailure) {
  Provider<ILotteryService>::Install(nullptr);
  std::optional<double> rate;
  BonanzaControl::Instance().GetCurrency([&rate](const std::string&, double r) { rate = r; });
  EXPECT_EQ(rate, -1);
  std::optional<float> cash;
  // The caller is still called back, with 0 as the amount, and the waiting view must be gone by
  // then.
  CashRewardControl::Instance().ReceiveCashReward(100, [&cash](float c) { cash = c; });
  EXPECT_EQ(cash, 0.f);
  EXPECT_FALSE(WaitingShown());
  // The diagnostics log nothing they did not get.
  logCapture->sink().Clear();
  // The log was cleared just before, so the "-1" found below can come only from these three calls.
  BonanzaControl::Instance().GetLotteryList();
  BonanzaControl::Instance().GetGoodList();
  BonanzaControl::Instance().Consume();
  EXPECT_TRUE(logCapture->sink().Contains("-1")) << "the failed purchase's order id";
}

// A refused decimal must leave the output as it was. The -9 put in beforehand shows this, because
// no row expects that value.
TEST(ServiceNumbers, DecimalsAndIntegersAreReadWholeOrNotAtAll) {
  struct Dec {
    const char* text;
    bool ok;
    double value;
  };
  // The refused rows include texts that the C library's strtod would accept wholly or in part: a
  // leading space, trailing characters, "nan" and "inf". 1e999 is well formed but too large for a
  // double.
  for (Dec d : {Dec{"0.00", true, 0}, Dec{"12.34", true, 12.34}, Dec{"7", true, 7}, Dec{"", false, 0},
                Dec{"1,5", false, 0}, Dec{"2.5x", false, 0}, Dec{" 1", false, 0}, Dec{"nan", false, 0},
                Dec{"inf", false, 0}, Dec{"1e999", false, 0}}) {
    double v = -9;
    EXPECT_EQ(ParseServiceDecimal(d.text, v), d.ok) << d.text;
    if (d.ok) EXPECT_DOUBLE_EQ(v, d.value) << d.text;
    else EXPECT_EQ(v, -9) << d.text;
  }
  struct Int {
    const char* text;
    bool ok;
    long long value;
  };
  // The last row has 20 digits, while the largest 64-bit signed integer has 19, so overflow counts
  // as a failure and is not clamped.
  for (Int i : {Int{"1000", true, 1000}, Int{"-3", true, -3}, Int{"", false, 0}, Int{"12x", false, 0},
                Int{"1.0", false, 0}, Int{"99999999999999999999", false, 0}}) {
    long long v = -9;
    EXPECT_EQ(ParseServiceInt(i.text, v), i.ok) << i.text;
    if (i.ok) {
      EXPECT_EQ(v, i.value) << i.text;
    }
  }
}

// The loading screen, booted at the splash, with a network time that answers at once.
class CashLoadingTest : public CashTest {
 protected:
  // The flags are set before the base SetUp so that they are in place when it runs. With autoBoot
  // off, each test starts the game itself through BootLoading.
  void SetUp() override {
    autoBoot = false;
    splash = true;
    CashTest::SetUp();
  }
  // The fakes are installed after Boot, and `service` is pointed at the new one, so handlers set
  // before this call would not be used. The switch lambda reads switchOn each time it is asked.
  bool BootLoading() {
    if (!Boot()) return false;
    Faked<testing::FakeTuning>().giftCardSwitch = [this] { return switchOn; };
    service = &testing::InstallFakeLotteryService();
    Faked<FakeNetworkTime>().requestNetWorkTime = [this](std::function<void(int64_t)> done) {
      done(clock->NowUnixMs());
    };
    return true;
  }
  bool IsOpen(const char* view) const { return UIMgr::Current()->GetState(view) == EViewState::Open; }
  // Runs at most 60 frames for each second given, so 1.5 s is 90 frames, and stops early once the
  // condition holds. The condition is tested again for the result, so it should have no side
  // effects.
  bool AdvanceUntil(const std::function<bool()>& pred, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Frames(1);
    return pred();
  }
  LoadingView* Loading() const {
    return dynamic_cast<LoadingView*>(UIMgr::Current()->FindView(LoadingView::ViewName));
  }
};

TEST_F(CashLoadingTest, LoadingSetsTheCurrencyAndRateFromTheServiceAndRetriesAFailure) {
  ASSERT_TRUE(BootLoading());
  std::string idSeen;
  service->userInfo = [&idSeen](ILotteryService::UserInfoHandle handle) {
    // The id is read at the moment the service is asked, which proves the order; reading it after
    // the test's frame would not.
    idSeen = CommonPrefsMgr::Instance().LotteryServiceUserId();
    const UserInfoV1Response r = Record(4321, "3.21");
    handle(&r);
  };
  service->currency = [this](ILotteryService::CurrencyHandle handle) {
    // The fake counts a call before running this handler, so the first request sees 1 and fails.
    if (service->currencyCalls == 1) handle("", -1);
    else handle("€", 0.92);
  };
  ASSERT_TRUE(AdvanceUntil([this] { return host->Count("GetUserInfo") > 0; }, 3));
  EXPECT_EQ(service->currencyCalls, 0) << "the rate waits for the host's user";
  // The host's 1.5 and 10 differ from the service's 3.21 and 4321, so the checks below tell whose
  // balances were kept.
  host->Respond(104, R"({"cash": 1.5, "point": 10, "currency": "€", "user_id": "u-1"})");
  Frames(1);
  EXPECT_EQ(idSeen, "u-1") << "the service is asked after the user id is stored";
  EXPECT_EQ(UserModel::Instance().CoinCount(), 4321) << "the service's balances";
  EXPECT_NEAR(UserModel::Instance().CashValue(), 3.21f, 1e-4);
  EXPECT_EQ(service->currencyCalls, 1);
  EXPECT_TRUE(logCapture->sink().Contains("获取汇率信息失败"));
  ASSERT_NE(Loading(), nullptr);
  // The balances are in, but loading does not count the user info as known until a usable rate has
  // come too.
  EXPECT_FALSE(Loading()->userInfoKnown());
  ASSERT_TRUE(AdvanceUntil([this] { return service->currencyCalls == 2; }, 1.5f)) << "asked again after 1 s";
  EXPECT_FLOAT_EQ(UserModel::Instance().CurrencyRate, 0.92f);
  EXPECT_EQ(UserModel::Instance().Currency, "€");
  EXPECT_TRUE(Loading()->userInfoKnown());
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 30));

  // Each return to the foreground refreshes the balances from the service.
  const int calls = service->userInfoCalls;
  // Leaving the game asks for nothing; only the return does.
  ApplicationEvents::Pause(true);
  EXPECT_EQ(service->userInfoCalls, calls);
  ApplicationEvents::Pause(false);
  EXPECT_EQ(service->userInfoCalls, calls + 1);
}

// A rate of 0 or below would zero every amount shown: it is a failure like -1.
TEST_F(CashLoadingTest, ARateThatIsNotPositiveIsAskedForAgain) {
  ASSERT_TRUE(BootLoading());
  service->currency = [this](ILotteryService::CurrencyHandle handle) {
    // The answers are 0, then -3, then 0.8. Two waits of 1 s lie between them, which fits the 3 s
    // allowed below.
    if (service->currencyCalls == 1) handle("X", 0);
    else if (service->currencyCalls == 2) handle("X", -3);
    else handle("£", 0.8);
  };
  ASSERT_TRUE(AdvanceUntil([this] { return host->Count("GetUserInfo") > 0; }, 3));
  host->Respond(104, R"({"cash": 0, "point": 0, "currency": "$", "user_id": "u-3"})");
  ASSERT_TRUE(AdvanceUntil([this] { return service->currencyCalls == 3; }, 3));
  EXPECT_FLOAT_EQ(UserModel::Instance().CurrencyRate, 0.8f);
  // The host said "$", so "£" can only have come from the service's accepted answer.
  EXPECT_EQ(UserModel::Instance().Currency, "£");
}

TEST_F(CashLoadingTest, LoadingFinishesWithTheSwitchOffOrTheServiceDown) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "service down" : "switch off");
    switchOn = on;
    ASSERT_TRUE(BootLoading());  // the service answers no record and no rate
    if (on) {
      ASSERT_TRUE(AdvanceUntil([this] { return host->Count("GetUserInfo") > 0; }, 3));
      host->Respond(104, R"({"cash": 0, "point": 0, "currency": "$", "user_id": "u-2"})");
    }
    // Failed answers may delay the title screen but must not block it.
    ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 30));
    if (on) {
      EXPECT_GT(service->currencyCalls, 1) << "the rate was asked for again";
      EXPECT_GT(service->userInfoCalls, 1) << "the record was asked for again";
    } else {
      // With the switch off not even the host is asked, which is why that pass sends no response.
      EXPECT_EQ(host->Count("GetUserInfo"), 0);
      EXPECT_EQ(service->currencyCalls, 0);
      EXPECT_EQ(service->userInfoCalls, 0);
    }
  }
}

}  // namespace
}  // namespace tt
