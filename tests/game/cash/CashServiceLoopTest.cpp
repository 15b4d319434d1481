// The cash controllers against the real cash service on a loopback port, through the
// version 1/2 client: what the game credits is what the service holds afterwards.
#include <memory>
#include <optional>

#include "CashFixture.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/Engine.h"
#include "game/cash/BonanzaControl.h"
#include "game/cash/LotteryV1Service.h"
#include "game/meta/UserModel.h"
#include "network/ServerAddresses.h"
#include "services/Services.h"
#include "support/LoopbackPeers.h"
#include "support/Paths.h"

namespace tt {
namespace {

class CashServiceLoopTest : public testing::CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    if (HasFatalFailure()) return;
    services::ServicesOptions o = services::ServicesOptions::FromSettings(::tt::testing::AssetsDir());
    o.port = 0;
    o.cashFault = fault;
    // The server's clock is the game's: it refuses time stamps far from its own.
    o.nowMs = [c = clock] { return c->NowUnixMs(); };
    o.log = [](const std::string&) {};
    services_ = std::make_unique<services::Services>(std::move(o));
    ASSERT_TRUE(services_->Start()) << services_->error();
    ServerAddresses::PointAllAt(services_->BaseUrl());
    Provider<ILotteryService>::Install(std::make_shared<LotteryV1Service>());
  }
  void TearDown() override {
    CashTest::TearDown();  // the engine and its connections first
    services_.reset();
  }
  bool Pump(const std::function<bool()>& pred) { return testing::PumpUntil(app->engine(), pred, 10.0); }

  // The service's record of the player, read afresh.
  std::optional<UserInfoV1Response> ServiceRecord() {
    std::optional<UserInfoV1Response> got;
    bool done = false;
    Provider<ILotteryService>::Get().GetUserInfo([&](const UserInfoV1Response* r) {
      if (r) got = *r;
      done = true;
    });
    EXPECT_TRUE(Pump([&done] { return done; }));
    return got;
  }

  services::CashFault fault = services::CashFault::None;
  std::unique_ptr<services::Services> services_;
};

// A service whose every answer is status 200 and no envelope.
class GarbledCashServiceTest : public CashServiceLoopTest {
 protected:
  GarbledCashServiceTest() { fault = services::CashFault::Garbage; }
};

TEST_F(CashServiceLoopTest, ARewardIsCreditedAsTheServiceHoldsIt) {
  bool refreshed = false;
  BonanzaControl::Instance().GetUserInfo([&refreshed] { refreshed = true; });
  ASSERT_TRUE(Pump([&refreshed] { return refreshed; })) << "a new player is synchronised and read";
  EXPECT_FALSE(CommonPrefsMgr::Instance().LotteryServiceUserId().empty());
  EXPECT_EQ(UserModel::Instance().CoinCount(), 0);
  EXPECT_FLOAT_EQ(UserModel::Instance().CashValue(), 0);

  std::optional<std::pair<float, int>> paid;
  CashRewardControl::Instance().ReceiveReward(1234, 2050, [&paid](float cash, int coin) { paid = {cash, coin}; });
  ASSERT_TRUE(Pump([&paid] { return paid.has_value(); }));
  EXPECT_FLOAT_EQ(paid->first, 12.34f);
  EXPECT_EQ(paid->second, 2050);
  EXPECT_EQ(UserModel::Instance().CoinCount(), 2050);
  EXPECT_NEAR(UserModel::Instance().CashValue(), 12.34f, 1e-3);
  EXPECT_EQ(PlayerPrefsMgr::Instance().CashRewardCount(), 2);

  std::optional<UserInfoV1Response> record = ServiceRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->point, UserModel::Instance().CoinCount());
  double cash = 0;
  ASSERT_TRUE(ParseServiceDecimal(record->cash, cash)) << record->cash;
  EXPECT_NEAR(cash, UserModel::Instance().CashValue(), 1e-3);

  std::optional<double> rate;
  BonanzaControl::Instance().GetCurrency([&rate](const std::string&, double r) { rate = r; });
  ASSERT_TRUE(Pump([&rate] { return rate.has_value(); }));
  EXPECT_GT(*rate, 0) << "the service knows the player's currency";
}

// The transfer worked but the answer cannot be read: the wait ends, nothing is credited,
// the player is told.
TEST_F(GarbledCashServiceTest, AnUnreadableAnswerEndsTheWaitAndPaysNothing) {
  UserModel::Instance().SetCoinCount(30);
  std::optional<float> paid;
  CashRewardControl::Instance().ReceiveCashReward(120, [&paid](float cash) { paid = cash; });
  EXPECT_TRUE(WaitingShown());
  ASSERT_TRUE(Pump([&paid] { return paid.has_value(); }));
  EXPECT_EQ(*paid, 0.f);
  EXPECT_FALSE(WaitingShown());
  EXPECT_EQ(ToastText(), NotPaidText());
  EXPECT_FLOAT_EQ(UserModel::Instance().CashValue(), 0);
  EXPECT_EQ(UserModel::Instance().CoinCount(), 30);
  EXPECT_EQ(PlayerPrefsMgr::Instance().CashRewardCount(), 1);
}

}  // namespace
}  // namespace tt
