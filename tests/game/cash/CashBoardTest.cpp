// The board's rewards through the rewards seam into the cash controllers and the service:
// a level's cash chest, and the coins of a won level whether the service pays or refuses.
#include <utility>
#include <vector>

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIMgr.h"
#include "common/ui/WaitingView.h"
#include "game/board/BoardFixture.h"
#include "game/board/CompleteDialog.h"
#include "game/cash/CashRewardControl.h"
#include "game/meta/LevelModel.h"
#include "network/StarRewardWebConfig.h"
#include "network/WebConfigControl.h"
#include "support/FakeLotteryService.h"

namespace tt {
namespace {

class CashChestTest : public BoardTest {
 protected:
  static bool WaitingShown() {
    UIMgr* mgr = UIMgr::Current();
    auto* w = mgr ? dynamic_cast<WaitingView*>(mgr->FindView(WaitingView::ViewName)) : nullptr;
    return w && w->IsShowing;
  }
};

TEST_F(CashChestTest, ACashChestIsPaidByTheServiceAndShowsThePayment) {
  testing::Faked<testing::FakeTuning>().giftCardSwitch = [] { return true; };
  testing::FakeLotteryService& service = testing::InstallFakeLotteryService();
  service.payAtOnce = false;
  testing::FakeMetaScreens& screens = testing::Faked<testing::FakeMetaScreens>();
  screens.openLevelRewardDialog = [](RewardType type, IMetaScreens::ResultCallback accept) {
    EXPECT_EQ(type, RewardType::Cash);
    accept(true);
  };
  std::vector<std::pair<float, bool>> shown;
  testing::Faked<testing::FakeRewards>().openBalanceDialog = [&shown](float cash, bool redeem) {
    shown.emplace_back(cash, redeem);
  };
  UserModel::Instance().CurrencyRate = 2;
  UserModel::Instance().SetCashValue(0);
  PlayerPrefsMgr::Instance().SetCashRewardCount(61);  // the last record pays exactly 0.01

  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 10));
  ASSERT_EQ(LevelModel::Instance().GetChestType(1, 10), RewardType::Cash);
  ASSERT_TRUE(Tap("GameView/Panel/Top/reward/btn_chest"));
  ASSERT_EQ(service.lotteries, (std::vector<std::vector<int>>{{CashRewardControl::kCashCentId}}));
  EXPECT_TRUE(shown.empty()) << "nothing shown before the service pays";
  service.Pay();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FLOAT_EQ(shown[0].first, 0.02f) << "0.01 at the player's rate";
  EXPECT_FALSE(shown[0].second);
  EXPECT_NEAR(UserModel::Instance().CashValue(), 0.01f, 1e-5);
  EXPECT_EQ(PlayerPrefsMgr::Instance().CashRewardCount(), 62);
}

// The star bar fills while the coins are still being paid: the wait ends with the
// service's answer, paid or refused, and the star chest opens either way.
TEST_F(CashChestTest, AWonLevelsWaitEndsWhetherTheServicePaysOrRefuses) {
  testing::Faked<testing::FakeTuning>().giftCardSwitch = [] { return true; };
  // The remote star-reward table: three stars fill the bar, no cash bag, no cash opening.
  ASSERT_TRUE(WebConfigControl::Instance().SetConfigs(
      R"({"star_reward": "[{\"key\": 1, \"request_stars\": 3, \"reward_normal\": 100, \"reward_buy\": 1, \"cash_index\": 0}]"})"));
  if (StarRewardWebConfig::Exists()) StarRewardWebConfig::Instance().Reload();
  int starBoxes = 0;
  testing::Faked<testing::FakeMetaScreens>().openStarRewardBox = [&starBoxes](int) { ++starBoxes; };
  testing::FakeLotteryService& service = testing::InstallFakeLotteryService();
  service.payAtOnce = false;
  for (bool pays : {true, false}) {
    SCOPED_TRACE(pays ? "paid" : "refused");
    starBoxes = 0;
    LevelModel::Instance().SetCurrentStars(2);
    UserModel::Instance().SetCoinCount(0);
    CompleteDialog::Open(1, 7, 12, 3);
    Advance(6);
    ASSERT_EQ(service.pending.size(), 1u);
    EXPECT_TRUE(WaitingShown()) << "the full bar waits for the coins";
    EXPECT_EQ(starBoxes, 0);
    if (pays) service.Pay();
    else service.Answer(LotteryCode::NO_REWARD, nullptr);
    EXPECT_FALSE(WaitingShown());
    EXPECT_EQ(starBoxes, 1);
    if (pays) EXPECT_GT(UserModel::Instance().CoinCount(), 0);
    else EXPECT_EQ(UserModel::Instance().CoinCount(), 0);
    UIMgr::Instance()->GetView<CompleteDialog>()->Close();
    Advance(1);
  }
}

}  // namespace
}  // namespace tt
