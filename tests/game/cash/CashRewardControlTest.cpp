// Paying rewards: amounts become the cash service's activities, the service's awards
// become balances, and every answer ends the wait.
#include <optional>
#include <utility>
#include <vector>

#include "CashFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

using testing::CashTest;

// Drives the reward control against an in-memory cash service and checks what is asked for, what
// is credited and what the caller hears. A payment goes out as a batch of activity ids, the
// service answers with a code and awards, and the awards change the balances, while the callback
// reports amounts and the waiting view closes. Tests that set payAtOnce to false hold requests
// back, so they can look at the state between request and answer. The last tests cover the
// configuration side: the cash record picked by the payment count, the weighted coin draws and the
// condition for paying cash.
std::vector<int> Repeat(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> out;
  // Appends n copies of id per pair, keeping the order of the pairs: {7947, 2}, {7945, 5} gives
  // two 7947 followed by five 7945.
  for (auto [id, n] : runs) out.insert(out.end(), n, id);
  return out;
}

// The content stays text, as the control receives it, so a test can also pass amounts that do not
// parse.
Award MakeAward(int type, const char* content) {
  Award a;
  a.type = type;
  a.content = content;
  return a;
}

// One callback's cash and coins, used both for what a test recorded and for what a case expects.
struct Paid {
  float cash;
  int coin;
};

// Short ways to the shared instances. rewardCount() reads the stored count on every call, so a
// value taken before a payment can be compared with one taken after it.
class CashRewardControlTest : public CashTest {
 protected:
  CashRewardControl& control() { return CashRewardControl::Instance(); }
  UserModel& user() { return UserModel::Instance(); }
  int rewardCount() { return PlayerPrefsMgr::Instance().CashRewardCount(); }
};

// Amounts are split greedily into the largest activities first. Cash comes in cents: 1234 becomes
// twelve 7947 (1.00), three 7945 (0.10) and four 7771 (0.01). Coins follow in the same request:
// 2050 becomes two 8021 (1000) and five 8017 (10), with no 8019 because there are no hundreds. At
// or above the cap the cash part is dropped, but the coins are still asked for.
TEST_F(CashRewardControlTest, ReceiveRewardAsksForTheActivitiesThatAddUpToTheAmounts) {
  struct Case {
    const char* name;
    int cash, coins;
    float balance;  // cash balance before, in the player's currency (-1: at the cap)
    float rate;
    std::vector<int> ids;  // empty: no request at all
    Paid paid;
  };
  const Case cases[] = {
      {"nothing to pay", 0, 0, 0, 1, {}, {0, 0}},
      {"2.50 below the cap", 250, 0, 10, 1, Repeat({{7947, 2}, {7945, 5}}), {2.5f, 0}},
      {"2.50 at the cap", 250, 0, -1, 1, {}, {0, 0}},
      {"2.50 above the cap", 250, 0, 1000, 1, {}, {0, 0}},
      {"cash at the cap still pays the coins", 250, 7, -1, 1, Repeat({{8015, 7}}), {0, 7}},
      {"12.34 and 2050 coins", 1234, 2050, 0, 1,
       Repeat({{7947, 12}, {7945, 3}, {7771, 4}, {8021, 2}, {8017, 5}}), {12.34f, 2050}},
      {"cents and single coins", 9, 1999, 0, 1, Repeat({{7771, 9}, {8021, 1}, {8019, 9}, {8017, 9}, {8015, 9}}),
       {0.09f, 1999}},
      {"reported in the player's currency", 250, 0, 0, 4, Repeat({{7947, 2}, {7945, 5}}), {10.f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user().CurrencyRate = c.rate;
    user().SetCashValue(c.balance < 0 ? BalanceMax() : c.balance);
    user().SetCoinCount(100);
    // Read back from the model because a balance of -1 in the table stands for the cap, not for an
    // amount.
    const float cashBefore = user().CashValue();
    // The fake collects requests across cases, so the list must start empty for the comparison
    // below to see this case alone.
    service->lotteries.clear();
    std::vector<Paid> got;
    control().ReceiveReward(c.cash, c.coins, [&got](float cash, int coin) { got.push_back({cash, coin}); });
    // The expected value is a list holding one list: cash and coin ids must travel in a single
    // request, not one request per kind.
    if (c.ids.empty()) EXPECT_TRUE(service->lotteries.empty());
    else EXPECT_EQ(service->lotteries, std::vector<std::vector<int>>{c.ids});
    ASSERT_EQ(got.size(), 1u) << "called back exactly once";
    EXPECT_NEAR(got[0].cash, c.paid.cash, 1e-4);
    EXPECT_EQ(got[0].coin, c.paid.coin);
    // The service's awards are what the balances grow by.
    EXPECT_EQ(user().CoinCount(), 100 + c.paid.coin);
    // The callback reports cash multiplied by the rate while the balance grows by the unmultiplied
    // amount. At rate 4 a payment of 250 is reported as 10.00, and the balance rises by 10 / 4 =
    // 2.50.
    EXPECT_NEAR(user().CashValue(), cashBefore + c.paid.cash / c.rate, 1e-3);
  }
  EXPECT_EQ(CashRewardControl::RewardIds(-5, -5), std::vector<int>{}) << "negative amounts ask for nothing";
}

TEST_F(CashRewardControlTest, WithTheSwitchOffCoinsAreCreditedAtOnceAndNoCashIsPaid) {
  // The fixture's tuning fake reads this member on each query, so changing it after SetUp takes
  // effect at once.
  switchOn = false;
  user().SetCoinCount(50);
  // Even a caller that asks for the waiting view must not see it here, since the coins are
  // credited before the call returns and there is no answer to wait for.
  for (bool showWait : {false, true}) {
    SCOPED_TRACE(showWait);
    std::optional<int> got;
    control().ReceiveCoinReward(120, [&got](int coin) { got = coin; }, showWait);
    EXPECT_EQ(got, 120);
    EXPECT_FALSE(WaitingShown());
  }
  // Both rounds of the loop were credited: 50 + 120 + 120 = 290.
  EXPECT_EQ(user().CoinCount(), 290);
  EXPECT_FALSE(control().CanRewardCash());

  // Through the rewards seam: the board's combined payment credits the coins only.
  std::optional<float> cash;
  // The 500 cents are dropped and reported as 0, yet the callback still runs, so a caller waiting
  // for it can go on. The 30 coins bring 290 to 320.
  Provider<IRewards>::Get().ReceiveReward(500, 30, [&cash](float c) { cash = c; });
  EXPECT_EQ(cash, 0.f);
  EXPECT_EQ(user().CoinCount(), 320);
  EXPECT_FLOAT_EQ(user().CashValue(), 0);
  EXPECT_TRUE(service->lotteries.empty()) << "the service is not asked while the switch is off";
}

TEST_F(CashRewardControlTest, TheWaitingViewStaysUntilTheServiceAnswers) {
  // Requests now stay in the pending list until the test calls Pay(), which answers the oldest one
  // first.
  service->payAtOnce = false;
  user().SetCoinCount(0);
  std::vector<float> cash;
  control().ReceiveCashReward(130, [&cash](float c) { cash.push_back(c); });
  EXPECT_TRUE(WaitingShown());
  std::vector<int> coins;
  // This request does not ask for the waiting view, so the view on screen belongs to the cash
  // payment alone.
  control().ReceiveCoinReward(25, [&coins](int c) { coins.push_back(c); }, /*isShowWait=*/false);
  ASSERT_EQ(service->pending.size(), 2u);

  service->Pay();
  // The view closes with the cash answer although the coin request is still pending.
  EXPECT_FALSE(WaitingShown());
  EXPECT_EQ(cash, std::vector<float>{1.3f});
  service->Pay();
  EXPECT_EQ(coins, std::vector<int>{25});
  EXPECT_EQ(user().CoinCount(), 25);
  EXPECT_NEAR(user().CashValue(), 1.3f, 1e-4);

  // A coin payment that asked for the waiting view closes it when paid.
  control().ReceiveCoinReward(5, nullptr, /*isShowWait=*/true);
  EXPECT_TRUE(WaitingShown());
  service->Pay();
  EXPECT_FALSE(WaitingShown());
}

// The balances follow the awards in the answer, not the amounts requested. The payment count rises
// by one when at least one valid cash award is present, so three cash awards count once, and
// points or broken cash amounts do not count. The last case starts at 10 coins and may gain
// INT32_MAX - 10 at most; its first award is already the largest 64-bit value, so adding the
// second must not wrap around.
TEST_F(CashRewardControlTest, AWinningAnswerCountsOneCashPaymentWhateverItHolds) {
  struct Case {
    const char* name;
    std::vector<Award> awards;
    int countRise;
    float cash;
    int coins;
  };
  const Case cases[] = {
      {"three cash awards",
       {MakeAward(LotteryAssetType::CASH, "1.00"), MakeAward(LotteryAssetType::CASH, "0.10"),
        MakeAward(LotteryAssetType::CASH, "0.01")},
       1, 1.11f, 0},
      {"points only", {MakeAward(LotteryAssetType::POINT, "1000"), MakeAward(LotteryAssetType::POINT, "10")}, 0, 0, 1010},
      {"cash and points; a coin-type award is not credited",
       {MakeAward(LotteryAssetType::CASH, "0.5"), MakeAward(LotteryAssetType::POINT, "5"),
        MakeAward(LotteryAssetType::COIN, "99")},
       1, 0.5f, 5},
      {"broken amounts are skipped",
       {MakeAward(LotteryAssetType::CASH, "abc"), MakeAward(LotteryAssetType::CASH, ""),
        MakeAward(LotteryAssetType::CASH, "-3"), MakeAward(LotteryAssetType::POINT, "12x"),
        MakeAward(LotteryAssetType::POINT, "3")},
       0, 0, 3},
      {"huge points stop at the largest balance",
       {MakeAward(LotteryAssetType::POINT, "9223372036854775807"), MakeAward(LotteryAssetType::POINT, "9000000000")},
       0, 0, INT32_MAX - 10},
  };
  service->payAtOnce = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user().SetCashValue(1);
    user().SetCoinCount(10);
    const int count = rewardCount();
    std::vector<Paid> got;
    // The requested 2.00 and 40 coins match none of the award tables, which keeps the reported
    // amounts distinguishable from the credited ones.
    control().ReceiveReward(200, 40, [&got](float cash, int coin) { got.push_back({cash, coin}); });
    ActivityResult result;
    result.awards = c.awards;
    service->Answer(LotteryCode::WIN_REWARD, &result);
    EXPECT_EQ(rewardCount(), count + c.countRise);
    EXPECT_NEAR(user().CashValue(), 1 + c.cash, 1e-4);
    EXPECT_EQ(user().CoinCount(), 10 + c.coins);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].cash, 2.f) << "the caller hears the amounts it asked for";
    EXPECT_EQ(got[0].coin, 40);
  }
}

TEST_F(CashRewardControlTest, AnAnswerThatPaysNothingEndsTheWaitCreditsNothingAndSaysSo) {
  ActivityResult empty;
  // A real award attached to a NO_REWARD answer: the code decides, so even this must not be
  // credited.
  ActivityResult unasked = testing::FakeLotteryService::AwardsFor({7947});
  struct Case {
    const char* name;
    int code;
    const ActivityResult* result;
  };
  const Case cases[] = {
      {"no reward", LotteryCode::NO_REWARD, &unasked},
      {"over the limit", LotteryCode::LOTTERY_TIMES_OVER_THE_LIMIT, &empty},
      {"a win without awards", LotteryCode::WIN_REWARD, &empty},
      {"a win without a result", LotteryCode::WIN_REWARD, nullptr},
      {"another service code", LotteryCode::SDK_SIGNATURE_FAILED, nullptr},
      {"an answer that could not be read", 0, nullptr},
  };
  service->payAtOnce = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user().SetCashValue(2);
    user().SetCoinCount(10);
    const int count = rewardCount();
    // Lets the toast of the previous case run out. Otherwise its text would still be up and would
    // satisfy the check after this case's answer.
    Advance(Toast::kShowSeconds + 1);
    ASSERT_EQ(ToastText(), "");
    std::vector<float> got;
    control().ReceiveCashReward(300, [&got](float cash) { got.push_back(cash); });
    ASSERT_TRUE(WaitingShown());
    service->Answer(c.code, c.result);
    EXPECT_FALSE(WaitingShown());
    EXPECT_EQ(got, std::vector<float>{0.f}) << "called back once, with nothing paid";
    EXPECT_EQ(ToastText(), NotPaidText());
    EXPECT_FLOAT_EQ(user().CashValue(), 2);
    EXPECT_EQ(user().CoinCount(), 10);
    EXPECT_EQ(rewardCount(), count);
  }
  // ToastText() gives an empty string when no toast is up, so an empty message would make the
  // comparisons above pass without a toast. The next check rules out the bare message key in the
  // same way.
  EXPECT_FALSE(NotPaidText().empty()) << "the message is in the table";
  EXPECT_NE(NotPaidText(), CashRewardControl::kNotPaidMessage);
}

TEST_F(CashRewardControlTest, ATransportFailureWaitsForTheResentRequest) {
  service->payAtOnce = false;
  user().SetCashValue(0);
  std::vector<float> got;
  control().ReceiveCashReward(120, [&got](float cash) { got.push_back(cash); });
  // With last=false the fake keeps the request pending, so several answers can reach the same
  // handler. These four codes must leave the wait, the callback and the toast alone.
  for (int code : {1, 2, 3, 5}) service->Answer(code, nullptr, /*last=*/false);
  EXPECT_TRUE(WaitingShown()) << "the request is still being re-sent";
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(ToastText(), "");

  const ActivityResult paid = testing::FakeLotteryService::AwardsFor(service->pending.front().ids);
  // A winning answer settles the payment even when it is not marked as the last one.
  service->Answer(LotteryCode::WIN_REWARD, &paid, /*last=*/false);
  EXPECT_FALSE(WaitingShown());
  EXPECT_EQ(got, std::vector<float>{1.2f});
  EXPECT_NEAR(user().CashValue(), 1.2f, 1e-4);
  // Whatever reaches the handler after its final answer does not call back again.
  service->Answer(LotteryCode::NO_REWARD, nullptr);
  EXPECT_EQ(got.size(), 1u);
  // In the test before, NO_REWARD raised the not-paid toast; after a settled payment it must not.
  EXPECT_EQ(ToastText(), "");
}

TEST_F(CashRewardControlTest, TheCashRecordFollowsThePaymentsSoFarUpToTheLastRecord) {
  struct Case {
    int count, key;
  };
  for (Case c : {Case{1, 1}, Case{60, 60}, Case{61, 61}, Case{80, 61}}) {
    SCOPED_TRACE(c.count);
    PlayerPrefsMgr::Instance().SetCashRewardCount(c.count);
    // Counts 61 and 80 both log key 61, so a line left from the case before would hide a missing
    // one.
    logCapture->sink().Clear();
    EXPECT_EQ(control().GetCashRewardCfg().key, c.key);
    EXPECT_TRUE(logCapture->sink().Contains("获取现金奖励次数：" + std::to_string(c.key)));
  }
  // Record 1 pays 0.50 plus a draw below 0.30; the last record 0.01 plus nothing.
  PlayerPrefsMgr::Instance().SetCashRewardCount(1);
  // Both start values lie outside the range, so the first draw replaces them. The test expects 300
  // draws over the 30 values 50 to 79 to hit both ends.
  int low = 1000, high = -1;
  for (int i = 0; i < 300; ++i) {
    const int cash = control().GetCashReward();
    ASSERT_GE(cash, 50);
    ASSERT_LT(cash, 80);
    low = std::min(low, cash);
    high = std::max(high, cash);
  }
  EXPECT_EQ(low, 50);
  EXPECT_EQ(high, 79);
  // A count past the table uses record 61, so the result is exactly 1 cent with no random part.
  PlayerPrefsMgr::Instance().SetCashRewardCount(80);
  EXPECT_EQ(control().GetCashReward(), 1);
}

TEST_F(CashRewardControlTest, CoinRewardsDrawByTheirWeights) {
  struct Case {
    float unit;
    int chest, signin;
  };
  // The unit draw is passed in, so the limits can be tested exactly. A limit belongs to the higher
  // reward: 0.49 gives a chest 1000 coins, 0.5 gives 1500. The chest moves up at 0.5 and 0.95, the
  // sign-in reward at 0.6 and 0.95.
  for (Case c : {Case{0.f, 1000, 1000}, Case{0.49f, 1000, 1000}, Case{0.5f, 1500, 1000}, Case{0.59f, 1500, 1000},
                 Case{0.6f, 1500, 1500}, Case{0.94f, 1500, 1500}, Case{0.95f, 2000, 2000}, Case{0.999f, 2000, 2000}}) {
    EXPECT_EQ(control().GetCoinReward(c.unit), c.chest) << c.unit;
    EXPECT_EQ(control().GetSigninRewardCoin(c.unit), c.signin) << c.unit;
  }
}

TEST_F(CashRewardControlTest, CashCanBePaidOnlyWithTheSwitchOnAndBelowTheCap) {
  struct Case {
    bool on;
    float balance;  // -1: at the cap
    bool can;
  };
  // A balance equal to the cap already refuses cash; it has to be below it.
  for (Case c : {Case{true, 0, true}, Case{true, -1, false}, Case{false, 0, false}}) {
    switchOn = c.on;
    user().SetCashValue(c.balance < 0 ? BalanceMax() : c.balance);
    EXPECT_EQ(control().CanRewardCash(), c.can) << c.on << " " << c.balance;
    EXPECT_EQ(Provider<IRewards>::Get().CanRewardCash(), c.can) << "the seam answers the same";
  }
}

}  // namespace
}  // namespace tt
