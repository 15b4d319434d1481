// A level's cash chest pays through the rewards seam into the cash controllers and the
// service, and shows the payment.
#include <utility>
#include <vector>

#include "common/prefs/PlayerPrefsMgr.h"
#include "game/board/BoardFixture.h"
#include "game/cash/CashRewardControl.h"
#include "game/meta/LevelModel.h"
#include "support/FakeLotteryService.h"

namespace tt {
namespace {

// Follows a tap on a level's chest through the accept dialog, the lottery request and the payment,
// up to the balance dialog and the stored balances. The fakes are set up before the board loads,
// and the payment is held back until Pay is called, so the state before and after it can be
// checked apart.
class CashChestTest : public BoardTest {};

TEST_F(CashChestTest, ACashChestIsPaidByTheServiceAndShowsThePayment) {
  testing::Faked<testing::FakeTuning>().giftCardSwitch = [] { return true; };
  testing::FakeLotteryService& service = testing::InstallFakeLotteryService();
  service.payAtOnce = false;
  testing::FakeMetaScreens& screens = testing::Faked<testing::FakeMetaScreens>();
  screens.openLevelRewardDialog = [](RewardType type, IMetaScreens::ResultCallback accept) {
    EXPECT_EQ(type, RewardType::Cash);
    // Accepting at once stands in for the player's press, so the chest tap leads straight to the
    // lottery request.
    accept(true);
  };
  std::vector<std::pair<float, bool>> shown;
  testing::Faked<testing::FakeRewards>().openBalanceDialog = [&shown](float cash, bool redeem) {
    shown.emplace_back(cash, redeem);
  };
  // A rate other than 1 separates the two amounts: the dialog shows 0.01 x 2 = 0.02, while the
  // stored balance grows by the unconverted 0.01.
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

}  // namespace
}  // namespace tt
