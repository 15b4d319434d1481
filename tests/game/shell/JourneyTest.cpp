// One player's way through the reward side, from the title screen: a level with a gold
// tile, the win and the star chest, home, the daily check-in; every balance read back from
// the store, then again after a restart and on the next day. With the gift-card economy
// on, coins come through the cash service: what it was asked for is what was credited.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"
#include "game/board/CompleteDialog.h"
#include "game/board/GameControl.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/meta/CollectControl.h"
#include "game/meta/DailyRewardDialog.h"
#include "game/meta/GameModel.h"
#include "game/meta/GoldRewardDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/TitleView.h"
#include "game/meta/UserModel.h"
#include "host/ScriptedHost.h"
#include "support/FakeLotteryService.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"

namespace tt {
namespace {

using testing::Faked;

// What the store holds for one player: read with the cache bypassed.
struct Balances {
  int coins = 0;
  float cash = 0;
  std::map<ToolType, int> tools;
  std::map<int, int> gold;
  int checkInDay = 0;
  int allCheckIns = 0;
  int stars = 0;
  int starRewards = 0;
  int latestLevel = 0;
  bool operator==(const Balances&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Balances& b) {
  os << "coins " << b.coins << ", cash " << b.cash << ", tools";
  for (auto [t, n] : b.tools) os << " " << n;
  os << ", gold";
  for (auto [k, n] : b.gold) os << " " << n;
  return os << ", day " << b.checkInDay << " of " << b.allCheckIns << " claims, stars " << b.stars
            << ", star rewards " << b.starRewards << ", level " << b.latestLevel;
}

class JourneyTest : public GameHarness {
 protected:
  void SetUp() override {
    autoBoot = false;
    splash = true;
    GameHarness::SetUp();
  }

  // Boots through loading to the title, with the gold tile on level 1.
  bool BootToTitle(bool giftCard) {
    if (!Boot()) return false;
    Faked<testing::FakeNetworkTime>().requestNetWorkTime = [this](std::function<void(int64_t)> done) {
      done(clock->NowUnixMs());
    };
    auto& tuning = Faked<testing::FakeTuning>();
    tuning.giftCardSwitch = [giftCard] { return giftCard; };
    tuning.goldTileLevel = [] { return 1; };
    tuning.goldTileRate = [] { return 100; };
    if (!AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 30)) return false;
    Advance(1.0f);
    overTitle.clear();
    for (const std::string& v : UIMgr::Instance()->OpenViewNames())
      if (v != TitleView::ViewName && v.find("Toast") == std::string::npos) overTitle.push_back(v);
    CloseAllBut(TitleView::ViewName);
    return IsOpen(TitleView::ViewName);
  }

  bool IsOpen(const char* view) const { return UIMgr::Current()->GetState(view) == EViewState::Open; }
  bool AdvanceUntil(const std::function<bool()>& pred, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Frames(1);
    return pred();
  }
  // Dialogs a fresh day may open over the title (the daily check-in) are put away.
  void CloseAllBut(const std::string& keep) {
    for (const std::string& v : UIMgr::Instance()->OpenViewNames())
      if (v != keep && v.find("Toast") == std::string::npos && v.find("Waiting") == std::string::npos)
        UIMgr::Instance()->FindView(v)->Close();
    Advance(0.5f);
  }
  std::string TextOf(const std::string& path) const {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
  }

  PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
  Balances Stored() {
    PlayerPrefsMgr& p = Prefs();
    Balances b;
    b.coins = p.GetStoredInt("_coin_count");
    b.cash = std::stof(CommonPrefsMgr::Instance().GetStoredString("_cash_value", "0"));
    for (ToolType t : kAllToolTypes) b.tools[t] = p.GetStoredInt("_tool_count_" + PlayerPrefsMgr::KeyName(t));
    for (int k = CollectModel::kMinKind; k <= CollectModel::kMaxKind; ++k)
      b.gold[k] = p.GetStoredInt("_collection_gold_amount_" + std::to_string(k));
    b.checkInDay = p.GetStoredInt("_check_in_day", 1);
    b.allCheckIns = p.GetStoredInt("_all_check_in_time");
    b.stars = p.GetStoredInt("_current_stars");
    b.starRewards = p.GetStoredInt("_stars_reward_count", 1);
    b.latestLevel = p.GetStoredInt("_last_level", 1);
    return b;
  }
  // The same balances as the running game reads them.
  Balances Live() {
    Balances b;
    b.coins = UserModel::Instance().CoinCount();
    b.cash = UserModel::Instance().CashValue();
    for (ToolType t : kAllToolTypes) b.tools[t] = GameModel::Instance().GetToolCount(t);
    for (int k = CollectModel::kMinKind; k <= CollectModel::kMaxKind; ++k) b.gold[k] = CollectModel::Instance().Get(k);
    b.checkInDay = Prefs().CheckInDay();
    b.allCheckIns = Prefs().AllCheckInTime();
    b.stars = LevelModel::Instance().CurrentStars();
    b.starRewards = Prefs().StarsRewardCount();
    b.latestLevel = Prefs().LatestLevel();
    return b;
  }
  int AllTools(const Balances& b) {
    int n = 0;
    for (auto [t, c] : b.tools) n += c;
    return n;
  }
  // Coins the cash service was asked to pay, summed over every request since `from`.
  int CoinsAskedOfService(std::size_t from) {
    int coins = 0;
    for (std::size_t i = from; i < lottery->lotteries.size(); ++i)
      for (int id : lottery->lotteries[i]) {
        const Award a = testing::FakeLotteryService::AwardOf(id);
        if (a.type == LotteryAssetType::POINT) coins += std::stoi(a.content);
      }
    return coins;
  }

  float CashAskedOfService(std::size_t from) {
    float cash = 0;
    for (std::size_t i = from; i < lottery->lotteries.size(); ++i)
      for (int id : lottery->lotteries[i]) {
        const Award a = testing::FakeLotteryService::AwardOf(id);
        if (a.type == LotteryAssetType::CASH) cash += std::stof(a.content);
      }
    return cash;
  }

  // Nine tiles side by side, three each of kinds 1, 2, 3, as level 1.
  void NineTilesAsLevelOne() {
    const std::string json =
        R"({"MaxLevelTime":180,"Count":9,"Types":[3,3,3],"Positions":["0,0|2,0|4,0|6,0|8,0|0,2|2,2|4,2|6,2|"]})";
    LevelControl::Instance().levelSource = [json](const std::string& path) -> std::optional<std::string> {
      if (path == "Levels/Chapter_1/Level_1") return json;
      return std::nullopt;
    };
  }
  int GoldsOnBoard() {
    int n = 0;
    for (auto& list : LevelControl::Instance().TileLists)
      for (Tile* t : list) n += t->IsGold && !GameControl::Instance().InBox(t);
    return n;
  }
  int GoldKind() {
    for (auto& list : LevelControl::Instance().TileLists)
      for (Tile* t : list)
        if (t->IsGold) return t->Type;
    return 0;
  }
  std::vector<int> KindsOnBoard() {
    std::vector<int> kinds;
    for (auto& list : LevelControl::Instance().TileLists)
      for (Tile* t : list)
        if (std::find(kinds.begin(), kinds.end(), t->Type) == kinds.end()) kinds.push_back(t->Type);
    return kinds;
  }
  int Amount(const std::string& label) {
    const auto plus = label.rfind('+');
    return plus == std::string::npos ? 0 : std::stoi(label.substr(plus + 1));
  }
  // The opened boxes under a dialog's content: coins shown and the number of tool boxes.
  std::pair<int, int> BoxesShown(const std::string& view) {
    int coins = 0, tools = 0;
    GameObject* c = Find(view + "/Panel/Content");
    if (!c) return {0, 0};
    for (const auto& k : c->children()) {
      if (!k->activeSelf()) continue;
      GameObject* v = k->Find("float/value");
      auto* t = v ? v->GetComponent<ui::Text>() : nullptr;
      const std::string label = t ? t->text() : "";
      shownBoxes.push_back(k->name() + " " + label);
      if (k->name().find("Coin") != std::string::npos) coins += Amount(label);
      else if (k->name().find("Cash") == std::string::npos) tools += Amount(label);
    }
    return {coins, tools};
  }

  // Opens the check-in from the title and taps a day; the boxes it pays (coins, tools),
  // or nullopt when the tap paid nothing.
  std::optional<std::pair<int, int>> ClaimFromTitle(int day) {
    if (!Tap("TitleView/Panel/top_value_group/btn_daily")) return std::nullopt;
    if (!AdvanceUntil([this] { return IsOpen(DailyRewardDialog::ViewName); }, 3)) return std::nullopt;
    Tap("DailyRewardDialog/Panel/content/Item" + std::to_string(day));
    std::optional<std::pair<int, int>> paid;
    if (AdvanceUntil([this] { return IsOpen(SigninRewardBoxDialog::ViewName); }, 3)) {
      Advance(0.5f);
      paid = BoxesShown(SigninRewardBoxDialog::ViewName);
      Advance(3.5f);
      Tap("SigninRewardBoxDialog/Panel/btn_continue");
      Advance(0.5f);
      EXPECT_FALSE(IsOpen(SigninRewardBoxDialog::ViewName)) << "the boxes close";
    }
    UIMgr::Instance()->FindView(DailyRewardDialog::ViewName)->Close();
    Advance(0.5f);
    return paid;
  }

  std::vector<std::string> shownBoxes;
  // The views open over the title when the last boot reached it.
  std::vector<std::string> overTitle;
};

TEST_F(JourneyTest, FromTheTitleThroughAGoldLevelTheStarChestAndTheDailyCheckIn) {
  for (auto [giftCard, closedOverMidnight] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
    SCOPED_TRACE(std::string(giftCard ? "gift cards on" : "gift cards off") +
                 (closedOverMidnight ? ", midnight while closed" : ", midnight in play"));
    keepStore = false;
    shownBoxes.clear();
    ASSERT_TRUE(BootToTitle(giftCard));
    TimeMgr::Instance().isUseNetTime = false;
    NineTilesAsLevelOne();
    const Balances start = Stored();
    ASSERT_EQ(start, Live()) << "a fresh player";
    const std::size_t asked = lottery->lotteries.size();

    // The level from the start button, its gold tile matched last.
    ASSERT_TRUE(Tap("TitleView/Panel/start_button"));
    ASSERT_TRUE(AdvanceUntil([this] { return view().levelLoaded() && !view().inputBlocked(); }, 10));
    ASSERT_EQ(GoldsOnBoard(), 1);
    const int goldKind = GoldKind();
    EXPECT_EQ(goldKind, 3) << "the first gold tile buys an Undo";
    for (int kind : KindsOnBoard())
      if (kind != goldKind) MatchKind(kind);
    EXPECT_FALSE(IsOpen(GoldRewardDialog::ViewName)) << "only the gold triple opens it";
    MatchKind(goldKind);
    ASSERT_TRUE(IsOpen(GoldRewardDialog::ViewName)) << "the gold dialog comes before the win";
    EXPECT_FALSE(IsOpen(CompleteDialog::ViewName));
    EXPECT_EQ(CollectModel::Instance().Get(goldKind), start.gold.at(goldKind) + 1) << "collected as it shows";
    Advance(3);
    EXPECT_FALSE(IsOpen(CompleteDialog::ViewName)) << "the win waits for the dialog";
    ASSERT_TRUE(Tap("GoldRewardDialog/Panel/btn_continue"));
    ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(CompleteDialog::ViewName); }, 5)) << "the win follows";
    const int levelCoins = std::stoi(TextOf("CompleteDialog/Panel/Coin/Text"));
    EXPECT_GT(levelCoins, 0);

    // The star bar fills and the chest opens its one box by itself.
    ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(StarRewardBoxDialog::ViewName); }, 10)) << "the star chest";
    Advance(0.5f);
    const auto [chestCoins, chestTools] = BoxesShown(StarRewardBoxDialog::ViewName);
    Advance(1.5f);
    // A box that paid cash shows the balance over the chest (with the redeem guide the
    // first time); the player closes it first.
    const bool paidCash = IsOpen("BalanceDialog");
    EXPECT_EQ(paidCash, giftCard && UserModel::Instance().CashValue() > start.cash);
    for (int i = 0; i < 4 && IsOpen("GuideView"); ++i) {
      Tap("GuideView/Phase6");
      Advance(0.5f);
    }
    EXPECT_FALSE(IsOpen("GuideView"));
    if (IsOpen("BalanceDialog")) Tap("BalanceDialog/Panel/btn_close");
    Advance(0.5f);
    ASSERT_FALSE(IsOpen("BalanceDialog"));
    // Before the first tool unlocks the free box pays coins, or cash where the chest's
    // table entry says so.
    EXPECT_EQ(chestCoins + chestTools, paidCash ? 0 : 500) << "the free box";
    ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue"));
    Advance(0.5f);
    EXPECT_FALSE(IsOpen(StarRewardBoxDialog::ViewName));
    const std::string bar = TextOf("CompleteDialog/Panel/money_bg/progress/Text");
    EXPECT_EQ(bar.substr(0, bar.find('/')), bar.substr(bar.find('/') + 1)) << "the bar reads full: " << bar;

    // Home, and the day's check-in from the title.
    ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_close"));
    ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 5)) << "home";
    Advance(1.0f);
    const auto day1 = ClaimFromTitle(1);
    ASSERT_TRUE(day1) << "day 1 pays boxes";
    const auto [dailyCoins, dailyTools] = *day1;

    const Balances end = Stored();
    EXPECT_EQ(end, Live()) << "the game reads what the store holds";
    EXPECT_EQ(TextOf("TitleView/Panel/top_value_group/value_coin/value"), std::to_string(end.coins)) << "the title shows it";
    EXPECT_EQ(end.coins - start.coins, levelCoins + chestCoins + dailyCoins);
    EXPECT_EQ(AllTools(end) - AllTools(start), chestTools + dailyTools);
    EXPECT_EQ(end.gold.at(3) - start.gold.at(3), 1);
    EXPECT_EQ(end.checkInDay, 1);
    EXPECT_TRUE(Prefs().IsTodayCheckIn());
    EXPECT_EQ(end.allCheckIns, start.allCheckIns + 1);
    EXPECT_EQ(end.stars, 0) << "the full bar starts again";
    EXPECT_EQ(end.starRewards, start.starRewards + 1);
    EXPECT_EQ(end.latestLevel, 2);
    EXPECT_EQ(CoinsAskedOfService(asked), giftCard ? end.coins - start.coins : 0);
    EXPECT_FLOAT_EQ(end.cash - start.cash, CashAskedOfService(asked));
    EXPECT_EQ(end.cash > start.cash, paidCash);

    // The same player starts the game again: everything is still there.
    keepStore = true;
    ASSERT_TRUE(BootToTitle(giftCard));
    TimeMgr::Instance().isUseNetTime = false;
    EXPECT_EQ(Stored(), end);
    EXPECT_EQ(Live(), end);
    EXPECT_EQ(TextOf("TitleView/Panel/top_value_group/value_coin/value"), std::to_string(end.coins));
    EXPECT_TRUE(Prefs().IsTodayCheckIn());
    const std::size_t askedAfter = lottery->lotteries.size();
    EXPECT_FALSE(ClaimFromTitle(1)) << "a second claim the same day";
    EXPECT_EQ(Stored(), end);
    EXPECT_EQ(lottery->lotteries.size(), askedAfter) << "nothing was asked of the cash service";

    // Past the next midnight, day 2 is open, and the title offers it by itself after a
    // start on the new day; the day's video tool grants are refilled with it.
    Prefs().SetWatchAdsToolTimes(ToolType::Undo, 0);
    const DateTime now = TimeMgr::Instance().NowTime();
    clock->AdvanceSeconds(static_cast<double>((now.Date().AddDays(1) - now).ms) / 1000.0);
    if (closedOverMidnight) {
      clock->AdvanceSeconds(3600);
      ASSERT_TRUE(BootToTitle(giftCard));
      TimeMgr::Instance().isUseNetTime = false;
      EXPECT_EQ(overTitle, std::vector<std::string>{DailyRewardDialog::ViewName}) << "the check-in opens itself";
    } else {
      Advance(1.1f);
    }
    CloseAllBut(TitleView::ViewName);
    EXPECT_FALSE(Prefs().IsTodayCheckIn());
    ASSERT_EQ(Prefs().CheckInDay(), 2);
    EXPECT_EQ(Prefs().GetWatchAdsToolTimes(ToolType::Undo), Provider<ITuning>::Get().WatchAdsPropTimesInDay());
    EXPECT_GT(Prefs().GetWatchAdsToolTimes(ToolType::Undo), 0);
    const auto day2 = ClaimFromTitle(2);
    ASSERT_TRUE(day2) << "day 2 pays boxes";
    const Balances next = Stored();
    EXPECT_EQ(next, Live());
    EXPECT_EQ(TextOf("TitleView/Panel/top_value_group/value_coin/value"), std::to_string(next.coins));
    EXPECT_EQ(next.coins - end.coins, day2->first);
    EXPECT_EQ(AllTools(next) - AllTools(end), day2->second);
    EXPECT_EQ(next.allCheckIns, end.allCheckIns + 1);
    EXPECT_EQ(CoinsAskedOfService(askedAfter), giftCard ? next.coins - end.coins : 0);
  }
}

}  // namespace
}  // namespace tt
