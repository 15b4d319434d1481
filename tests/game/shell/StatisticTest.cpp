// Analytics events as the host receives them: names, parameters, the upload routine's
// order, and the reports of the framework and the models.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/time/TimedTaskMgr.h"
#include "game/meta/UserModel.h"
#include "game/shell/Statistic.h"

namespace tt::testing {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// Checks the analytics rows that reach the scripted host, each read as (code, object, entrance,
// tab, remark). Events start either from a direct call to Statistic or from a change in the user
// model, the preferences or the timed tasks. The fixture's Uploads() turns the recorded bridge
// calls into texts, and most tests compare the whole list, so a missing, extra or reordered row
// fails. Recorded calls pile up during a test; one that first prepares some state calls
// ClearCalls() before the part it measures.
class StatisticTest : public ShellFixture {};

// The routine takes code, entrance, tab, remark, object, while the host gets the object right
// after the code. Five different texts make a swap of two of them visible.
TEST_F(StatisticTest, TheUploadRoutinePutsTheObjectSecond) {
  Statistic::Upload("op", "ent", "tab", "rem", "obj");
  EXPECT_EQ(Uploads(), (Texts{{"op", "obj", "ent", "tab", "rem"}}));
}

// Enumeration values arrive as their member names, plain texts unchanged, and nullopt, {} or an
// omitted argument as "". In these shorter calls the fourth argument is the object, not the remark
// as in the five-text call: "3-12" lands in second place.
TEST_F(StatisticTest, ParametersAreMemberNamesTextsOrEmpty) {
  Statistic::Upload(Statistic::SubUiShow(), SubUiEntranceType::Title_Setting, SubUiTabType::SettingDialog);
  Statistic::Upload(Statistic::SubUiShow(), SubUiEntranceType::Title_NoAds, std::nullopt);
  Statistic::Upload(Statistic::SubUiShow(), std::optional<SubUiEntranceType>{}, SubUiTabType::StarRewardDialog);
  Statistic::Upload(Statistic::ItemUse(), {}, ItemUseTabType::Match, "3-12");
  Statistic::Upload(Statistic::CollectRedeem(), {}, CollectRedeemTapType::PayPal);
  Statistic::Upload(Statistic::Rates(), RateEntranceType::SencondShow, RateTabType::High);
  Statistic::Upload(Statistic::Freeze(), "2", "1", "4-3");
  Statistic::Upload(Statistic::LiveCost(), "3", LiveCostEntranceType::ClearedLevel, "1-9");
  Statistic::Upload(Statistic::Enter());
  EXPECT_EQ(Uploads(), (Texts{{"tile_subui_show", "", "Title_Setting", "SettingDialog", ""},
                              {"tile_subui_show", "", "Title_NoAds", "", ""},
                              {"tile_subui_show", "", "", "StarRewardDialog", ""},
                              {"tile_item_use", "3-12", "", "Match", ""},
                              {"tile_collect_redeem", "", "", "PayPal", ""},
                              {"tile_rate", "", "SencondShow", "High", ""},
                              {"tile_freeze", "4-3", "2", "1", ""},
                              {"tile_live_cost", "1-9", "3", "ClearedLevel", ""},
                              {"tile_enter", "", "", "", ""}}));
}

TEST_F(StatisticTest, EventNames) {
  // The left side is a std::string, so the comparison below is by content and not by pointer. The
  // list does not hold tile_goldtile_get, which only the test of the framework's reports expects.
  const std::pair<std::string, const char*> names[] = {
      {Statistic::Enter(), "tile_enter"},
      {Statistic::GiftCardSwitch(), "tile_giftcard_switch"},
      {Statistic::SubUiShow(), "tile_subui_show"},
      {Statistic::OnlineTime(), "tile_online_time"},
      {Statistic::CoinGet(), "tile_coin_get"},
      {Statistic::CashGet(), "tile_cash_get"},
      {Statistic::CashTimes(), "tile_cash_times"},
      {Statistic::VideoStatus(), "tile_video_status"},
      {Statistic::VideoSuccess(), "tile_video_success"},
      {Statistic::ItemUse(), "tile_item_use"},
      {Statistic::Rates(), "tile_rate"},
      {Statistic::LiveCost(), "tile_live_cost"},
      {Statistic::Results(), "tile_results"},
      {Statistic::Revive(), "tile_revive"},
      {Statistic::DailyReward(), "tile_daily_reward"},
      {Statistic::Freeze(), "tile_freeze"},
      {Statistic::CollectRedeem(), "tile_collect_redeem"},
      {Statistic::ThemeUnlock(), "tile_theme_unlock"},
      {Statistic::ThemeSelect(), "tile_theme_select"},
      {Statistic::Launch(), "tile_launch"},
      {Statistic::BuyChannel(), "tile_buychannel"},
      {Statistic::ABTest(), "tile_abtest"},
      {Statistic::LoadingShow(), "tile_loading_show"},
      {Statistic::FullScreen(), "tile_full_screen"},
  };
  for (const auto& [got, want] : names) EXPECT_EQ(got, want);
}

// The casts from numbers pin members to their positions: a new member placed before Game_CoinBag
// would move it away from 13 and fail here.
TEST_F(StatisticTest, EnumerationNamesMatchTheirNumbers) {
  EXPECT_EQ(StatisticName(static_cast<SubUiEntranceType>(13)), "Game_CoinBag");
  EXPECT_EQ(StatisticName(SubUiEntranceType::Title_homeBtn), "Title_homeBtn");
  EXPECT_EQ(StatisticName(static_cast<SubUiTabType>(9)), "StarRewardDialog");
  EXPECT_EQ(StatisticName(SubUiTabType::Home_Main), "Home_Main");
  EXPECT_EQ(StatisticName(CashGetEntranceType::None), "None");
  EXPECT_EQ(StatisticName(static_cast<CashGetEntranceType>(3)), "ChestInComplete");
  EXPECT_EQ(StatisticName(CollectRedeemTapType::Match), "Match");
  EXPECT_EQ(StatisticName(static_cast<SubUiTabType>(40)), "") << "a value outside the enumeration has no name";
}

TEST_F(StatisticTest, ResultsAndRatingFollowTheirRules) {
  // The time goes out as the entrance with two decimals (35.5 becomes "35.50"), the second
  // argument as the tab, with -1 passed on as it is, and chapter and level joined as the object
  // "2-7".
  Statistic::UploadResults(35.5f, -1, 2, 7);
  Statistic::UploadResults(120.f, 3, 10, 1);
  EXPECT_EQ(Uploads(), (Texts{{"tile_results", "2-7", "35.50", "-1", ""}, {"tile_results", "10-1", "120.00", "3", ""}}));

  // Counts of 0 and 1 give FirstShow, and 2 or more SencondShow, spelled as the host receives it.
  // The cases sit on both sides of the star limits: 0 is Close, 1 and 3 are Low, 4 and 5 are High.
  struct Case {
    int timesShown, stars;
    const char* entrance;
    const char* tab;
  } cases[] = {{0, 0, "FirstShow", "Close"}, {1, 1, "FirstShow", "Low"}, {1, 3, "FirstShow", "Low"},
               {2, 4, "SencondShow", "High"}, {5, 5, "SencondShow", "High"}, {2, 0, "SencondShow", "Close"}};
  for (const auto& c : cases) {
    // Without this the rows of earlier cases would still be listed and the one-row comparison
    // would fail from the second case on.
    host->ClearCalls();
    Statistic::UploadRate(c.timesShown, c.stars);
    EXPECT_EQ(Uploads(), (Texts{{"tile_rate", "", c.entrance, c.tab, ""}})) << c.timesShown << "/" << c.stars;
  }
}

TEST_F(StatisticTest, CoinMilestonesOfTheModelGoToTheHost) {
  // Starts just below the first thousand; the clearing that follows drops whatever this step
  // itself reported.
  UserModel::Instance().SetCoinCount(950);
  host->ClearCalls();
  // One jump from 950 to 3100 passes 1000, 2000 and 3000, and each has to be reported separately,
  // in rising order.
  UserModel::Instance().SetCoinCount(3100);
  EXPECT_EQ(Uploads(), (Texts{{"tile_coin_get", "", "", "1000", ""},
                              {"tile_coin_get", "", "", "2000", ""},
                              {"tile_coin_get", "", "", "3000", ""}}));
}

TEST_F(StatisticTest, CashReportsCarryTheEntranceThatWasSet) {
  UserModel::Instance().SetCashValue(3.2f);  // no entrance set: no report
  EXPECT_TRUE(Uploads().empty());
  Statistic::SetCashGetType(CashGetEntranceType::BagInGame);
  // The gain is 6.7 - 3.2 = 3.5, sent as "3.50" in each row. The amounts 5 and 6 get a row, while
  // 4, also passed, gets none. The last row carries the new total with one decimal and a tab of
  // "1", although this is the second SetCashValue call.
  UserModel::Instance().SetCashValue(6.7f);
  EXPECT_EQ(Uploads(), (Texts{{"tile_cash_get", "3.50", "BagInGame", "5", ""},
                              {"tile_cash_get", "3.50", "BagInGame", "6", ""},
                              {"tile_cash_times", "3.50", "6.7", "1", ""}}));
}

TEST_F(StatisticTest, FrameworkReportsBecomeTheirEvents) {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  // With 59 seconds stored and no minute uploaded yet, a single Tick is enough to complete the
  // first minute.
  prefs.SetOnlineTotalSeconds(59);
  prefs.SetUploadOnlineMinutes(0);
  host->ClearCalls();
  prefs.SetAllCheckInTime(4);
  prefs.SetgoldHaveGotValue(12);
  TimedTaskMgr::Create()->Tick();  // the first whole minute of play
  // The rows follow the order of the three calls above. The check-in number travels as the tab,
  // the gold value as the object, and the online time row carries no parameters.
  EXPECT_EQ(Uploads(), (Texts{{"tile_daily_reward", "", "", "4", ""},
                              {"tile_goldtile_get", "12", "", "", ""},
                              {"tile_online_time", "", "", "", ""}}));
}

}  // namespace
}  // namespace tt::testing
