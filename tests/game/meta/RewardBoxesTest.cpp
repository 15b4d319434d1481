// The reward boxes and the daily check-in in the whole game: what each box dialog pays,
// the seven-day cycle over a simulated week, and every way a reward could be paid twice
// (double taps, the back key, a video or a payment answering twice, a clock set back).
// Balances are read back from the store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimedTaskMgr.h"
#include "common/ui/NewLinkText.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"
#include "game/meta/DailyRewardDialog.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"
#include "game/meta/RewardBox.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/TitleView.h"
#include "game/meta/UserModel.h"
#include "host/ScriptedHost.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"

namespace tt {
namespace {

class RewardBoxesTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    if (HasFatalFailure()) return;
    TimeMgr::Instance().isUseNetTime = false;
    testing::FakeRewards& r = testing::Faked<testing::FakeRewards>();
    r.canRewardCash = [this] { return cashOn; };
    r.getCashReward = [] { return 250; };
    r.getCoinReward = [] { return 1500; };
    r.getSigninRewardCoin = [] { return 1000; };
    r.setCashGetType = [this](const std::string& e) { entrances.push_back(e); };
    r.receiveCashReward = [this](int cash, IRewards::CashCallback done) {
      cashAsked.push_back(cash);
      if (cashAnswers > 0) {
        // The service credits in hundredths and answers with whole units.
        Prefs().SetInt("test_cash", Prefs().GetInt("test_cash", 0) + cash);
        for (int i = 0; i < cashAnswers; ++i) done(static_cast<float>(cash) / 100.f);
      }
    };
    r.openBalanceDialog = [this](float cash, bool redeem) { balances.push_back({cash, redeem}); };
    testing::Faked<testing::FakeTuning>().giftCardSwitch = [this] { return cashOn; };
    // Videos answer as the test says, as often as it says.
    testing::Faked<testing::FakeFrameworkHost>().watchVideo = [this](std::function<void(bool)> done) {
      ++videos;
      pendingVideo = done;
      for (int i = 0; i < videoAnswers; ++i) done(videoOk);
    };
  }

  PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
  int Coins() { return UserModel::Instance().CoinCount(); }
  int Tools(ToolType t) { return GameModel::Instance().GetToolCount(t); }
  int AllTools() { return Tools(ToolType::Undo) + Tools(ToolType::Reset) + Tools(ToolType::Match); }
  // Played levels = the latest level - 1 within chapter 1.
  void Played(int n) { LevelModel::Instance().SetLatestLevel(n + 1); }
  void UnlockAll() {
    for (ToolType t : kAllToolTypes) GameModel::Instance().SetToolUnlock(t);
  }
  bool IsOpen(const char* view) { return UIMgr::Instance()->GetState(view) == EViewState::Open; }
  template <class D>
  D& View() {
    return *UIMgr::Instance()->GetView<D>();
  }
  // The opened boxes under a dialog's content, by resource kind, with their amounts.
  std::vector<std::string> Opened(const std::string& view) {
    std::vector<std::string> out;
    GameObject* c = Find(view + "/Panel/Content");
    if (!c) return out;
    for (const auto& k : c->children()) {
      if (!k->activeSelf()) continue;
      GameObject* v = k->Find("float/value");
      auto* t = v ? v->GetComponent<ui::Text>() : nullptr;
      out.push_back(k->name() + " " + (t ? t->text() : "?"));
    }
    return out;
  }

  bool cashOn = false;
  int cashAnswers = 1;
  int videoAnswers = 1;
  bool videoOk = true;
  int videos = 0;
  std::function<void(bool)> pendingVideo;
  std::vector<int> cashAsked;
  std::vector<std::string> entrances;
  std::vector<std::pair<float, bool>> balances;
};

TEST_F(RewardBoxesTest, TheStarChestOfTheFirstLevelsIsOneBoxThatOpensByItself) {
  struct Case {
    int played;
    bool cash;
    int cashIndex;
    int coins;       // credited
    ToolType tool;   // granted when coins is 0 and no cash
    int cashAsked;
  } cases[] = {
      {1, false, 0, 500, ToolType::Undo, 0},
      {1, true, 2, 0, ToolType::Undo, 250},  // cash_index 2 makes the free box pay cash
      {1, true, 3, 500, ToolType::Undo, 0},
      {2, false, 0, 0, ToolType::Undo, 0},
      {3, true, 0, 0, ToolType::Reset, 0},
      {4, false, 2, 0, ToolType::Match, 0},
  };
  for (const Case& c : cases) {
    const std::string what = "played " + std::to_string(c.played) + ", cash index " + std::to_string(c.cashIndex);
    Played(c.played);
    cashOn = c.cash;
    cashAsked.clear();
    const int coins = Coins(), tools = AllTools(), tool = Tools(c.tool);
    ASSERT_TRUE(StarRewardBoxDialog::Open(c.cashIndex));
    Advance(0.5f);
    EXPECT_TRUE(View<StarRewardBoxDialog>().boxes().empty()) << what << ": the single box opened at once";
    EXPECT_EQ(Coins(), coins + c.coins) << what;
    if (c.cashAsked) {
      EXPECT_EQ(cashAsked, std::vector<int>{c.cashAsked}) << what;
      EXPECT_EQ(AllTools(), tools) << what;
    } else if (c.coins == 0) {
      EXPECT_EQ(Tools(c.tool), tool + 1) << what;
    }
    Advance(1.5f);
    ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue")) << what;
    Advance(0.5f);
    EXPECT_FALSE(IsOpen("StarRewardBoxDialog")) << what;
  }
}

TEST_F(RewardBoxesTest, TheStarChestPaysTheFreeBoxAndEachVideoBoxOnceAndRevealsTheRestForNothing) {
  Played(12);
  UnlockAll();
  cashOn = true;
  ASSERT_TRUE(StarRewardBoxDialog::Open(3));
  Advance(0.5f);
  auto& d = View<StarRewardBoxDialog>();
  ASSERT_EQ(d.boxes().size(), 3u);
  const int coins = Coins(), tools = AllTools();
  RewardBox* free = d.boxes()[0].Get();
  d.OnBoxClick(free);
  d.OnBoxClick(free);  // a double tap on the same box
  EXPECT_EQ(d.boxes().size(), 2u);
  EXPECT_EQ(videos, 0) << "the first box is free";
  const int paidFirst = (Coins() - coins) + (AllTools() - tools);
  EXPECT_GT(paidFirst, 0) << "coins or a tool";
  EXPECT_TRUE(cashAsked.empty()) << "cash_index 3 is the first video box";
  Advance(1.2f);
  EXPECT_TRUE(d.boxes()[0]->AdShown()) << "the boxes left ask for a video";

  // A refused video leaves the box closed; a video that answers twice pays once.
  videoOk = false;
  d.OnBoxClick(d.boxes()[0].Get());
  EXPECT_EQ(d.boxes().size(), 2u);
  videoOk = true;
  videoAnswers = 2;
  d.OnBoxClick(d.boxes()[0].Get());
  EXPECT_EQ(cashAsked, std::vector<int>{250}) << "the first video box pays cash, once";
  EXPECT_EQ(entrances.back(), "ChestInComplete");
  EXPECT_EQ(d.boxes().size(), 1u);
  EXPECT_EQ(d.openCount, 3);
  Advance(1.3f);
  ASSERT_EQ(balances.size(), 1u);
  EXPECT_FLOAT_EQ(balances[0].first, 2.5f);
  EXPECT_FALSE(balances[0].second) << "no redeem offer from a box";

  // Continue reveals the last box without granting it.
  const int coinsBefore = Coins(), toolsBefore = AllTools();
  Advance(2);
  ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue"));
  d.OnContinue();  // pressed twice
  Advance(0.1f);
  EXPECT_EQ(Coins(), coinsBefore);
  EXPECT_EQ(AllTools(), toolsBefore);
  EXPECT_TRUE(d.boxes()[0]->lost());
  Advance(2.5f);
  EXPECT_FALSE(IsOpen("StarRewardBoxDialog"));
  EXPECT_EQ(videos, 2);
}

// The game screen draws the hidden chest with its boxes once ahead; the boxes it borrowed
// from the pool must not stay in it nor leak into the showing, and a showing chest is
// never dressed over.
TEST_F(RewardBoxesTest, WarmingTheHiddenStarChestLeavesNoBoxAndNeverTouchesAShowingOne) {
  Played(12);
  auto& d = View<StarRewardBoxDialog>();
  ASSERT_TRUE(d.Preload());
  auto activeBoxes = [&d] {
    int n = 0;
    if (GameObject* c = d.Find("Panel/Content"))
      for (const auto& k : c->children()) n += k->activeSelf() ? 1 : 0;
    return n;
  };
  d.DressForWarming();
  EXPECT_EQ(d.boxes().size(), 3u);
  d.EndWarming();
  EXPECT_TRUE(d.boxes().empty());
  EXPECT_EQ(activeBoxes(), 0);

  ASSERT_TRUE(StarRewardBoxDialog::Open(0));
  Advance(0.5f);
  ASSERT_EQ(d.boxes().size(), 3u);
  EXPECT_EQ(activeBoxes(), 3);
  for (const auto& b : d.boxes()) {
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->lost());
    EXPECT_FALSE(b->AdShown());
  }
  std::vector<RewardBox*> shown;
  for (const auto& b : d.boxes()) shown.push_back(b.Get());
  d.DressForWarming();
  d.EndWarming();
  std::vector<RewardBox*> after;
  for (const auto& b : d.boxes()) after.push_back(b.Get());
  EXPECT_EQ(after, shown) << "the showing keeps its own boxes";
  for (const auto& b : d.boxes()) EXPECT_TRUE(b && b->OnBoxClick) << "and a tap still opens them";
  EXPECT_EQ(activeBoxes(), 3);
  const int coins = Coins(), tools = AllTools();
  d.OnBoxClick(d.boxes()[0].Get());
  EXPECT_GT((Coins() - coins) + (AllTools() - tools), 0) << "the free box still pays";
}

// The video offer under the star chest shows only while boxes wait behind a video: not
// with the single free box of the first levels, and no longer once the rest are revealed.
TEST_F(RewardBoxesTest, TheStarChestOffersAVideoOnlyWhileBoxesWaitForOne) {
  auto tipShown = [this] {
    GameObject* t = Find("StarRewardBoxDialog/Panel/tip");
    return t && t->activeInHierarchy();
  };
  Played(2);
  ASSERT_TRUE(StarRewardBoxDialog::Open(0));
  Advance(0.5f);
  EXPECT_FALSE(tipShown()) << "one free box, nothing to watch for";
  Advance(1.5f);
  ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue"));
  Advance(0.5f);

  Played(12);
  UnlockAll();
  ASSERT_TRUE(StarRewardBoxDialog::Open(0));
  Advance(0.5f);
  auto& d = View<StarRewardBoxDialog>();
  EXPECT_TRUE(tipShown());
  d.OnBoxClick(d.boxes()[0].Get());
  Advance(3.5f);
  EXPECT_TRUE(tipShown()) << "two boxes still wait for a video";
  ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue"));
  Advance(0.5f);
  EXPECT_FALSE(tipShown()) << "the rest are revealed";
}

TEST_F(RewardBoxesTest, AStarChestWithoutACashOpeningNeverPaysCash) {
  Played(12);
  UnlockAll();
  cashOn = true;
  for (int cashIndex : {0, 1, 5}) {
    ASSERT_TRUE(StarRewardBoxDialog::Open(cashIndex));
    Advance(0.5f);
    auto& d = View<StarRewardBoxDialog>();
    while (!d.boxes().empty()) d.OnBoxClick(d.boxes()[0].Get());
    EXPECT_TRUE(cashAsked.empty()) << "cash index " << cashIndex;
    Advance(3.5f);
    ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue"));
    Advance(0.5f);
    EXPECT_FALSE(IsOpen("StarRewardBoxDialog"));
  }
}

TEST_F(RewardBoxesTest, TheLevelChestPaysCashOnlyOnItsFirstThirdAndSixthOpening) {
  cashOn = true;
  for (int n = 1; n <= 8; ++n) {
    const bool cash = n == 1 || n == 3 || n == 6;
    ASSERT_EQ(Prefs().LevelBoxRewardCount(), n);
    cashAsked.clear();
    const int coins = Coins(), tools = AllTools();
    ASSERT_TRUE(RewardBoxDialog::OpenDialog());
    Advance(0.5f);
    EXPECT_EQ(cashAsked.size(), cash ? 1u : 0u) << "chest " << n;
    EXPECT_EQ(Coins(), coins + (cash ? 0 : 1500)) << "chest " << n;
    EXPECT_GE(AllTools(), tools + 1) << "chest " << n << ": the other box is a tool";
    const auto opened = Opened("RewardBoxDialog");
    EXPECT_EQ(opened.size(), 2u) << "chest " << n;
    EXPECT_NE(std::find(opened.begin(), opened.end(), cash ? "CashBoxOpen +2.5" : "CoinBoxOpen +1500"), opened.end())
        << "chest " << n;
    Advance(1.5f);
    ASSERT_TRUE(Tap("RewardBoxDialog/Panel/btn_claim"));
    Advance(0.5f);
    EXPECT_FALSE(IsOpen("RewardBoxDialog"));
  }
}

TEST_F(RewardBoxesTest, APaymentThatNeverAnswersKeepsTheBoxesClosedAndTheBackKeyFromClosing) {
  cashOn = true;
  cashAnswers = 0;
  ASSERT_TRUE(RewardBoxDialog::OpenDialog());
  Advance(0.5f);
  auto& d = View<RewardBoxDialog>();
  EXPECT_TRUE(d.busy());
  EXPECT_EQ(d.boxes().size(), 2u);
  d.OnBack();
  Advance(0.5f);
  EXPECT_TRUE(IsOpen("RewardBoxDialog"));
  EXPECT_EQ(Prefs().LevelBoxRewardCount(), 1) << "nothing was paid, nothing counted";
}

// The continue buttons of the chests are solid blue: their label is drawn in its own
// white, without the link colour or underline it would take as a bare link.
TEST_F(RewardBoxesTest, TheContinueButtonsOfTheChestsHaveAPlainWhiteLabel) {
  Played(12);
  ASSERT_TRUE(StarRewardBoxDialog::Open(0));
  ASSERT_TRUE(SigninRewardBoxDialog::Open(1, [](bool) {}));
  Advance(0.5f);
  for (const char* path : {"StarRewardBoxDialog/Panel/btn_continue/Text", "SigninRewardBoxDialog/Panel/btn_continue/Text"}) {
    SCOPED_TRACE(path);
    GameObject* o = Find(path);
    ASSERT_TRUE(o);
    auto* t = o->GetComponent<NewLinkText>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(), "<a href=0>Continue</a>");
    const Color c = t->needLinkTextColor ? t->linkTextColor : t->color;
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 1.f);
    EXPECT_FLOAT_EQ(c.b, 1.f);
    EXPECT_TRUE(t->UnderlineRects().empty());
  }
}

TEST_F(RewardBoxesTest, SigninBoxesPayByTheUnlockedToolsAndOneMoreTurnPaysWithoutASecondClaim) {
  struct Case {
    int boxes;
    bool unlocked;
    int coins;
    int tools;
  } cases[] = {
      {1, false, 500, 0}, {3, false, 1500, 0},  // before Undo: every box "+500"
      {1, true, 0, 1},    {2, true, 1000, 1}, {3, true, 1000, 2},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.boxes) + " boxes" + (c.unlocked ? ", tools unlocked" : "");
    if (c.unlocked) UnlockAll();
    int finished = 0;
    const int coins = Coins(), tools = AllTools();
    ASSERT_TRUE(SigninRewardBoxDialog::Open(c.boxes, [&](bool ok) { finished += ok ? 1 : 100; }));
    Advance(0.5f);
    EXPECT_EQ(finished, 1) << what;
    EXPECT_EQ(Coins(), coins + c.coins) << what;
    EXPECT_GE(AllTools() - tools, c.tools) << what;
    EXPECT_LE(AllTools() - tools, 2 * c.tools) << what;
    if (!c.unlocked) {
      for (const std::string& o : Opened("SigninRewardBoxDialog")) EXPECT_EQ(o, "CoinBoxOpen +500") << what;
    }
    // One more turn for a video that answers twice: paid again once, no second claim.
    Advance(1.2f);
    videoAnswers = 2;
    View<SigninRewardBoxDialog>().OnClickMore();
    View<SigninRewardBoxDialog>().OnClickMore();
    Advance(0.5f);
    EXPECT_EQ(finished, 1) << what;
    EXPECT_EQ(Coins(), coins + 2 * c.coins) << what;
    Advance(1.5f);
    ASSERT_TRUE(Tap("SigninRewardBoxDialog/Panel/btn_claim")) << what;
    Advance(0.5f);
    EXPECT_FALSE(IsOpen("SigninRewardBoxDialog")) << what;
    videoAnswers = 1;
  }
}

class DailyRewardTest : public RewardBoxesTest {
 protected:
  void SetUp() override {
    RewardBoxesTest::SetUp();
    if (HasFatalFailure()) return;
    UnlockAll();
    // The daily scheduler of a running game (started with the network time there).
    TimedTaskMgr::Create();
    Frames(2);
  }
  DailyRewardDialog& Daily() { return View<DailyRewardDialog>(); }
  void OpenDaily() {
    UIMgr::Instance()->GetView<DailyRewardDialog>()->Open();
    Advance(0.5f);
    ASSERT_TRUE(IsOpen("DailyRewardDialog"));
  }
  // Claims today's item through its button and takes the boxes.
  void Claim() {
    OpenDaily();
    const int day = Prefs().CheckInDay();
    ASSERT_TRUE(Tap("DailyRewardDialog/Panel/content/Item" + std::to_string(day)));
    Advance(0.5f);
    if (IsOpen("SigninRewardBoxDialog")) {
      Advance(3.5f);
      ASSERT_TRUE(Tap("SigninRewardBoxDialog/Panel/btn_continue"));
      Advance(0.5f);
    }
    Daily().Close();
    Advance(0.5f);
  }
  // Time passes on the wall clock and the daily loop sees it.
  void Pass(double seconds) {
    ASSERT_NE(TimedTaskMgr::Instance(), nullptr);
    clock->AdvanceSeconds(seconds);
    Advance(1.1f);
  }
  double ToMidnight() {
    const DateTime now = TimeMgr::Instance().NowTime();
    // The daily loop runs its task on the tick that reads 00:00:00.
    return static_cast<double>((now.Date().AddDays(1) - now).ms) / 1000.0;
  }
};

TEST_F(DailyRewardTest, AWeekWithAMissedDayAMidnightInPlayAndAClockSetBack) {
  ASSERT_EQ(Prefs().CheckInDay(), 1);
  Claim();
  EXPECT_TRUE(Prefs().IsTodayCheckIn());
  EXPECT_EQ(Prefs().AllCheckInTime(), 1);
  // A second claim the same day does nothing.
  const int coins = Coins();
  OpenDaily();
  ASSERT_TRUE(Tap("DailyRewardDialog/Panel/content/Item1"));
  Advance(0.5f);
  EXPECT_FALSE(IsOpen("SigninRewardBoxDialog"));
  EXPECT_EQ(Coins(), coins);
  Daily().Close();
  Advance(0.5f);

  // The clock set back a day and forward over "midnight" again: still claimed, day 1.
  Pass(-86400);
  Pass(ToMidnight());
  EXPECT_TRUE(Prefs().IsTodayCheckIn()) << "the claimed day has not passed";
  EXPECT_EQ(Prefs().CheckInDay(), 1);

  // The real midnight, passed while playing, moves the cycle on by one.
  Pass(ToMidnight());
  EXPECT_FALSE(Prefs().IsTodayCheckIn());
  EXPECT_EQ(Prefs().CheckInDay(), 2);
  // A missed day: midnights without a claim leave the cycle waiting on day 2.
  Pass(ToMidnight());
  Pass(ToMidnight());
  EXPECT_EQ(Prefs().CheckInDay(), 2);
  for (int day = 2; day <= 7; ++day) {
    Claim();
    EXPECT_TRUE(Prefs().IsTodayCheckIn()) << "day " << day;
    Pass(ToMidnight());
  }
  EXPECT_EQ(Prefs().CheckInDay(), 1) << "after day 7 the cycle starts again";
  EXPECT_EQ(Prefs().AllCheckInTime(), 7);
  EXPECT_EQ(Prefs().CheckInTime(), 1);
  EXPECT_TRUE(cashAsked.empty()) << "cash is off";
}

TEST_F(DailyRewardTest, CashDaysOfTheFirstCyclePayFixedCashAndLaterCyclesTheBag) {
  cashOn = true;
  auto& c = DailyRewardControl::Instance();
  EXPECT_EQ(c.ThirdDayRewardType(), DailyRewardType::cash);
  EXPECT_EQ(c.LastDayRewardType(), DailyRewardType::cash);
  Prefs().SetCheckInDay(3);
  Claim();
  EXPECT_EQ(cashAsked, std::vector<int>{500});
  EXPECT_EQ(entrances.back(), "DailyReward");
  ASSERT_EQ(balances.size(), 1u);
  EXPECT_TRUE(balances[0].second) << "the daily cash offers the redeem";
  Pass(ToMidnight());
  // A cash day whose payment never answers stays unclaimed and can be tried again.
  Prefs().SetCheckInDay(7);
  cashAnswers = 0;
  Claim();
  EXPECT_FALSE(Prefs().IsTodayCheckIn());
  cashAnswers = 2;  // and an answer that comes twice records one claim
  Claim();
  EXPECT_EQ(cashAsked, (std::vector<int>{500, 1000, 1000}));
  EXPECT_EQ(Prefs().CheckInTime(), 1);
  EXPECT_EQ(Prefs().AllCheckInTime(), 2);
  EXPECT_EQ(c.ThirdDayRewardType(), DailyRewardType::chest);
  EXPECT_EQ(c.LastDayRewardType(), DailyRewardType::cashBag);
  EXPECT_EQ(c.LastDayRewardIcon(), "daily_reward_money_bag");
  cashOn = false;
  EXPECT_EQ(c.LastDayRewardType(), DailyRewardType::chest);
  EXPECT_EQ(c.OtherDayRewardIcon(3), "daily_reward_1chest");
}

TEST_F(DailyRewardTest, TheCountdownShowsAfterAClaimAndTheAutoOpenHappensOncePerDialog) {
  Claim();
  OpenDaily();
  GameObject* time = Find("DailyRewardDialog/Panel/time");
  ASSERT_TRUE(time);
  EXPECT_TRUE(time->activeSelf());
  const std::string text = time->GetComponent<ui::Text>()->text();
  EXPECT_NE(text.find("<color=#2db8a9>"), std::string::npos) << text;
  EXPECT_NE(text.find(":"), std::string::npos) << text;
  Daily().Close();
  Advance(0.5f);

  Pass(ToMidnight());
  TitleView::isOpen = true;
  Daily().isOpen = false;
  DailyRewardDialog::AutoOpen();
  Advance(0.5f);
  EXPECT_TRUE(IsOpen("DailyRewardDialog"));
  Daily().Close();
  Advance(0.5f);
  DailyRewardDialog::AutoOpen();
  Advance(0.5f);
  EXPECT_FALSE(IsOpen("DailyRewardDialog")) << "once per dialog object";
}

TEST_F(DailyRewardTest, ATamperedCycleDayReadsAsDayOne) {
  Prefs().SetCheckInDay(42);
  OpenDaily();
  EXPECT_EQ(Daily()._checkInDay, 1);
  ASSERT_TRUE(Tap("DailyRewardDialog/Panel/content/Item1"));
  Advance(0.5f);
  EXPECT_TRUE(Prefs().IsTodayCheckIn());
}

// Each card shows its day's name inside its frame, also on a claimed day, where the
// grey cover must not hide it; the countdown and the cards stay inside the panel.
TEST_F(DailyRewardTest, EveryCardShowsItsDayNameInsideItEvenWhenClaimed) {
  Prefs().SetCheckInDay(3);
  OpenDaily();
  Advance(1.f);
  auto inside = [](const Rect& in, const Rect& out) {
    return in.xMin() >= out.xMin() && in.xMax() <= out.xMax() && in.yMin() >= out.yMin() && in.yMax() <= out.yMax();
  };
  GameObject* panel = Find("DailyRewardDialog/Panel");
  ASSERT_TRUE(panel);
  const Rect panelRect = panel->transform().worldRect();
  for (int day = 1; day <= DailyRewardDialog::TotalDay; ++day) {
    const std::string item = "DailyRewardDialog/Panel/content/Item" + std::to_string(day);
    SCOPED_TRACE(item);
    GameObject* card = Find(item);
    GameObject* title = Find(item + "/Title");
    GameObject* mask = Find(item + "/mask");
    ASSERT_TRUE(card && title && mask);
    EXPECT_EQ(mask->activeSelf(), day < 3) << "the days before today are claimed";
    EXPECT_EQ(title->GetComponent<ui::Text>()->text(), "Day " + std::to_string(day));
    EXPECT_TRUE(inside(title->transform().worldRect(), card->transform().worldRect())) << "the name sits on the frame";
    EXPECT_GT(title->GetSiblingIndex(), mask->GetSiblingIndex()) << "the cover of a claimed day hides its name";
    EXPECT_TRUE(inside(card->transform().worldRect(), panelRect));
  }
  GameObject* time = Find("DailyRewardDialog/Panel/time");
  ASSERT_TRUE(time);
  EXPECT_TRUE(inside(time->transform().worldRect(), panelRect));
}

}  // namespace
}  // namespace tt
