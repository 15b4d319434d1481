// The cash dialogs in the whole game: the balance dialog with its redeem offer and the
// cash tutorial step, the redeem dialog with its live progress and host pages, and the
// full-balance celebration, opened as the game opens them and pressed through the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"
#include "game/board/BotDialogs.h"
#include "game/board/GameView.h"
#include "game/board/GuideView.h"
#include "game/cash/BalanceCompleteDialog.h"
#include "game/cash/BalanceDialog.h"
#include "game/cash/RedeemDialog.h"
#include "game/meta/Rewards.h"
#include "game/meta/TitleActions.h"
#include "game/meta/UserModel.h"
#include "host/ScriptedHost.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"

namespace tt {
namespace {

// Opens the cash dialogs in a booted game, presses their buttons by object path and reads back
// texts, open states, sounds and calls to the host. Opening or pressing is followed by 0.6 s of
// game time, so that the animations are over before the checks. The fixture's fakes answer from
// its own members and have to be set again after a boot. The first balance dialog on a device also
// brings up the guide's cash step, so tests about other things mark that step as done before they
// open one.
constexpr const char* kCoinQuad = "<quad name=\"little_coin_redeem\" width=44 offset=-2></quad>";

class CashDialogsTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    Prepare();
  }
  // After every boot: the cash features on, no rating prompt unless a test asks for one.
  void Prepare() {
    testing::Faked<testing::FakeTuning>().giftCardSwitch = [] { return true; };
    testing::Faked<testing::FakeMetaGame>().openRateDialog = [this] { ++ratePrompts; };
    // Read when the game asks, so a test can set playedLevels after SetUp. Its starting 0 is below
    // the rating level of 4, which keeps the prompt away.
    testing::Faked<testing::FakeMetaGame>().totalPlayedLevelCount = [this] { return playedLevels; };
    testing::Faked<testing::FakeTuning>().rateLevel1 = [] { return 4; };
    // The board's root is switched off, so the dialogs are tested without it on screen. The checks
    // cover a boot that left no game view.
    if (app && app->gameView() && app->gameView()->root()) app->gameView()->root()->SetActive(false);
  }

  UIMgr& ui() { return *UIMgr::Instance(); }
  bool IsOpen(const char* view) { return ui().GetState(view) == EViewState::Open; }
  // A missing object or text gives a marker with the path instead of a crash, so a failed
  // comparison names what was not found.
  std::string TextAt(const std::string& path) {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text() : "<no text at " + path + ">";
  }
  // False also when the object itself is on but one of its parents is off.
  bool Active(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // A failed ASSERT here leaves only this helper, so the calling test goes on to its next line.
  void Press(const std::string& path) {
    ASSERT_TRUE(Tap(path)) << path;
    Advance(0.6f);  // the open and close animations
  }
  void OpenBalance(float cash, bool offer) {
    BalanceDialog::Open(cash, offer);
    Advance(0.6f);
  }
  static GuideView* Guide() {
    UIMgr* mgr = UIMgr::Current();
    return mgr ? dynamic_cast<GuideView*>(mgr->FindView(GuideView::ViewName)) : nullptr;
  }
  // Being open is not enough: the guide's root must also be active, so a hidden guide counts as
  // closed.
  static bool GuideOpen() {
    GuideView* g = Guide();
    return g && g->isOpen() && g->root() && g->root()->activeInHierarchy();
  }
  // The cash step is done, so it does not cover the dialog in tests about other things.
  static void CashStepDone() { PlayerPrefsMgr::Instance().SetGuideShowed(BalanceDialog::kRedeemGuide); }

  int ratePrompts = 0;
  int playedLevels = 0;
};

// The rate changes only the target: at 5, the 100 becomes R$500. The amount and the total are just
// rounded to two decimals, 63.456 giving 63.46. The amount has a space after the currency sign and
// the total has none.
TEST_F(CashDialogsTest, BalanceShowsTheAmountTheTotalAndTheRedeemTargetInThePlayersCurrency) {
  CashStepDone();
  struct Case {
    const char* currency;
    float rate, cash, balance;
    const char* amount;
    const char* total;
    const char* tip;
  } cases[] = {
      {"$", 1, 0.25f, 12.5f, "$ 0.25", "Total: $12.50", "Reach $100 to redeem your balance!"},
      {"R$", 5, 1.2f, 63.456f, "R$ 1.20", "Total: R$63.46", "Reach R$500 to redeem your balance!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currency);
    UserModel& user = UserModel::Instance();
    user.Currency = c.currency;
    user.CurrencyRate = c.rate;
    user.SetCashValue(c.balance);
    // Cleared for each row, so the "coins" sound found below belongs to this opening.
    ClearSounds();
    OpenBalance(c.cash, false);
    ASSERT_TRUE(IsOpen("BalanceDialog"));
    EXPECT_EQ(TextAt("BalanceDialog/Panel/cash/money"), c.amount);
    EXPECT_EQ(TextAt("BalanceDialog/Panel/cash/total"), c.total);
    EXPECT_EQ(TextAt("BalanceDialog/Panel/des"), c.tip);
    EXPECT_EQ(TextAt("BalanceDialog/Panel/title"), "Balance");
    auto sounds = SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "coins"), sounds.end());
    EXPECT_TRUE(Active("BalanceDialog/Panel/money")) << "the money shows once the panel has opened";
    Press("BalanceDialog/Panel/btn_close");
    EXPECT_FALSE(IsOpen("BalanceDialog"));
  }
}

TEST_F(CashDialogsTest, TheRedeemOfferDecidesTheLabelAndWhatFollowsTheClose) {
  CashStepDone();
  playedLevels = 4;  // the rating prompt is due
  struct Case {
    bool offer;
    const char* button;  // pressed to close
    const char* label;
    // True only where the offer is on and the redeem button is the one pressed. Closing with
    // btn_close declines the offer even though the label says "Redeem".
    bool redeemOpens;
  } cases[] = {
      {true, "BalanceDialog/Panel/btn_redeem", "Redeem", true},
      {true, "BalanceDialog/Panel/btn_close", "Redeem", false},
      {false, "BalanceDialog/Panel/btn_redeem", "OK", false},
      {false, "BalanceDialog/Panel/btn_close", "OK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.offer ? " with the offer" : " without it"));
    ratePrompts = 0;
    OpenBalance(1, c.offer);
    EXPECT_EQ(TextAt("BalanceDialog/Panel/btn_redeem/Text"), c.label);
    // Tap is used because Press would let 0.6 s pass and miss the moment when the balance dialog
    // is still closing.
    ASSERT_TRUE(Tap(c.button));
    Advance(0.01f);
    EXPECT_FALSE(IsOpen("RedeemDialog")) << "nothing follows before the balance has closed";
    Advance(0.6f);
    EXPECT_FALSE(IsOpen("BalanceDialog"));
    EXPECT_EQ(IsOpen("RedeemDialog"), c.redeemOpens);
    EXPECT_EQ(ratePrompts, c.redeemOpens ? 0 : 1) << "the rating check runs when no redeem follows";
    if (c.redeemOpens) {
      Press("RedeemDialog/Panel/btn_close");
      // Each path asks for the rating once: after the balance dialog when nothing follows it,
      // otherwise after the redeem dialog.
      EXPECT_EQ(ratePrompts, 1) << "the redeem dialog asks for the rating once it has closed";
    }
    EXPECT_FALSE(IsOpen("RedeemDialog"));
  }
}

TEST_F(CashDialogsTest, RedeemShowsTheThreeTargetsAndFollowsTheBalancesOnlyWhileOpen) {
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(1200);
  user.SetCashValue(12.5f);
  user.SetPPClipsCount(3);
  ASSERT_NE(ui().Open<RedeemDialog>(), nullptr);
  Advance(0.6f);
  ASSERT_TRUE(IsOpen("RedeemDialog"));
  EXPECT_EQ(TextAt("RedeemDialog/Panel/title"), "Redeem");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/coinsItem/subTitle"), "<color=#4b8a72>1200</color>  / 599999");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/cashItem/subTitle"), "<color=#4b8a72>12.50</color>  / 100");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/clipsItem/subTitle"), "<color=#4b8a72>3</color>  / 10");
  // Only the coins title ends in an inline picture, joined to the number without a space.
  EXPECT_EQ(TextAt("RedeemDialog/Panel/coinsItem/title"), std::string("Collect 599999") + kCoinQuad);
  EXPECT_EQ(TextAt("RedeemDialog/Panel/cashItem/title"), "Reach $100");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/clipsItem/title"), "Collect 10 clips");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/desc"), "Redeem your rewards through Google.");

  // No time passes between these calls and the checks, so the open dialog has to update its texts
  // within the setters.
  user.SetCoinCount(2500);
  user.SetCashValue(13.75f);
  user.SetPPClipsCount(4);
  EXPECT_EQ(TextAt("RedeemDialog/Panel/coinsItem/subTitle"), "<color=#4b8a72>2500</color>  / 599999");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/cashItem/subTitle"), "<color=#4b8a72>13.75</color>  / 100");
  EXPECT_EQ(TextAt("RedeemDialog/Panel/clipsItem/subTitle"), "<color=#4b8a72>4</color>  / 10");

  Press("RedeemDialog/Panel/btn_close");
  ASSERT_FALSE(IsOpen("RedeemDialog"));
  // The view object outlives its closing, which is why its state and its last texts can still be
  // read here.
  EXPECT_FALSE(ui().GetView<RedeemDialog>()->subscribed());
  user.SetCoinCount(9000);
  EXPECT_EQ(TextAt("RedeemDialog/Panel/coinsItem/subTitle"), "<color=#4b8a72>2500</color>  / 599999")
      << "a closed dialog follows nothing";
}

// The title screen's coin and cash buttons open their side screen by its class name.
TEST_F(CashDialogsTest, TheTitleScreensCashButtonsReachTheRedeemDialog) {
  EXPECT_TRUE(OpenSideScreen("RedeemDialog"));
  Advance(0.6f);
  EXPECT_TRUE(IsOpen("RedeemDialog"));
}

TEST_F(CashDialogsTest, RedeemButtonsAskTheHostForItsPagesAndClipsPointToTheCollection) {
  ui().Open<RedeemDialog>();
  Advance(0.6f);
  struct Case {
    const char* button;
    int pointViews, checkViews;
  } cases[] = {
      {"RedeemDialog/Panel/coinsItem/redeem", 1, 0},
      {"RedeemDialog/Panel/cashItem/redeem", 0, 1},
      {"RedeemDialog/Panel/clipsItem/redeem", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Cleared for each row, so the counts below belong to one press.
    host->ClearCalls();
    Press(c.button);
    EXPECT_EQ(host->Count("OpenPointView"), c.pointViews);
    EXPECT_EQ(host->Count("OpenCheckView"), c.checkViews);
  }
  auto* toast = ui().GetView<Toast>();
  ASSERT_NE(toast, nullptr);
  // The clips row comes last in the table, so its message is the one the toast still holds. That
  // button calls neither host page.
  EXPECT_EQ(toast->message(), "Trade clips in the gold tile collection!");
  EXPECT_TRUE(IsOpen("RedeemDialog")) << "the host pages open over the dialog";
}

TEST_F(CashDialogsTest, CashStepShowsOnTheFirstBalanceTakesTwoTapsAndNeverReturns) {
  OpenBalance(0.5f, true);
  ASSERT_TRUE(GuideOpen()) << "the cash step follows the open animation";
  GuideView* g = Guide();
  EXPECT_EQ(g->index(), BalanceDialog::kRedeemGuide);
  EXPECT_EQ(g->context(), ui().FindView("BalanceDialog"));
  EXPECT_FALSE(g->mask()->activeInHierarchy());
  GameObject* step = g->phase(BalanceDialog::kRedeemGuide);
  ASSERT_NE(step, nullptr);
  // Looks the text up again on each call, because the same step shows two messages in turn.
  auto text = [step] { return step->Find("Text")->GetComponent<ui::Text>()->text(); };
  EXPECT_EQ(text(), "You won cash! It has been added to your balance.");

  ASSERT_TRUE(Tap("GuideView/Phase6"));
  Advance(0.6f);
  ASSERT_TRUE(GuideOpen()) << "the first tap explains, it does not close";
  EXPECT_EQ(text(), "Reach $100 in your balance to redeem it!");
  // The first tap also moves the frame and the picture for the second message. The 0.6 s above
  // lets them settle, and the tolerances absorb what is left of the motion.
  RectTransform& frame = step->Find("Target")->transform();
  EXPECT_NEAR(frame.sizeDelta.x, 400, 0.5f);
  EXPECT_NEAR(frame.sizeDelta.y, 100, 0.5f);
  EXPECT_NEAR(frame.anchoredPosition.y, 23, 0.5f);
  EXPECT_NEAR(step->Find("Image")->transform().anchoredPosition.y, 8.8f, 0.1f);

  ASSERT_TRUE(Tap("GuideView/Phase6"));
  Advance(0.1f);
  EXPECT_FALSE(GuideOpen());
  // The second tap stores the step as shown, and the later openings below depend on that.
  EXPECT_FALSE(PlayerPrefsMgr::Instance().CanShowGuide(BalanceDialog::kRedeemGuide));
  EXPECT_TRUE(IsOpen("BalanceDialog")) << "the step leaves the dialog to the player";
  Press("BalanceDialog/Panel/btn_close");

  OpenBalance(0.5f, true);
  EXPECT_FALSE(GuideOpen()) << "a later balance in the same run";
  Press("BalanceDialog/Panel/btn_close");

  // Keeps the stored preferences through the new boot, so the step's shown flag is all that can
  // hold it back. Prepare has to follow, as the boot drops the fakes' answers.
  keepStore = true;
  ASSERT_TRUE(Boot());
  Prepare();
  OpenBalance(0.5f, true);
  // Checked first, because a guide that is missing only since its dialog never opened would prove
  // nothing.
  EXPECT_TRUE(IsOpen("BalanceDialog"));
  EXPECT_FALSE(GuideOpen()) << "a restart on the same device";
}

// The step is not tapped at all here: closing its dialog counts as having seen it, so it will not
// return with the next balance.
TEST_F(CashDialogsTest, ClosingTheBalanceEndsAnOpenCashStepAndStoresIt) {
  OpenBalance(0.5f, true);
  ASSERT_TRUE(GuideOpen());
  Press("BalanceDialog/Panel/btn_close");
  EXPECT_FALSE(IsOpen("BalanceDialog"));
  EXPECT_FALSE(GuideOpen()) << "no overlay over a dialog that is gone";
  EXPECT_FALSE(PlayerPrefsMgr::Instance().CanShowGuide(BalanceDialog::kRedeemGuide));
}

TEST_F(CashDialogsTest, FullBalanceCountsThroughTheMoneyEntriesStarByStar) {
  ClearSounds();
  ASSERT_NE(ui().Open<BalanceCompleteDialog>(), nullptr);
  Frames(1);
  const std::string money = "BalanceCompleteDialog/Panel/money_bg/cash/money";
  EXPECT_EQ(TextAt(money), "$ 89.99");
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Active("BalanceCompleteDialog/Panel/Star" + std::to_string(i)));
  // Star i lights 0.5 s after the one before (1 s per star), then the amount counts for
  // 0.5 s to the next entry.
  const char* after[] = {"$ 92.99", "$ 96.99", "$ 100.00"};
  // Star 1 lights at about 0.5 s, so this stops just after it. Each round then adds 0.7 s and 0.3
  // s: the first checks fall at 0.55, 1.25 and 1.55 s, inside and just after a count that runs
  // from 1.0 to 1.5 s. The next star lights at 1.5 s, so every round starts with the same small
  // margin.
  Advance(0.55f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Active("BalanceCompleteDialog/Panel/Star" + std::to_string(i + 1)));
    Advance(0.7f);  // halfway through the count
    const std::string mid = TextAt(money);
    // Differing from both ends shows that the amount runs through values in between and does not
    // jump.
    EXPECT_NE(mid, i == 0 ? "$ 89.99" : after[i - 1]);
    EXPECT_NE(mid, after[i]);
    Advance(0.3f);
    EXPECT_EQ(TextAt(money), after[i]);
  }
  auto sounds = SoundsPlayed();
  // Other sounds may be mixed in, so only the star sounds are compared, in the order they played.
  std::vector<std::string> stars;
  for (const std::string& s : sounds)
    if (s.rfind("star_", 0) == 0) stars.push_back(s);
  EXPECT_EQ(stars, (std::vector<std::string>{"star_1", "star_2", "star_3"}));
  EXPECT_FALSE(ui().GetView<BalanceCompleteDialog>()->animRunning());

  host->ClearCalls();
  // This asks for the cash page only and leaves the dialog open, so it still has to be closed
  // below.
  Press("BalanceCompleteDialog/Panel/btn_redeem");
  EXPECT_EQ(host->Count("OpenCheckView"), 1);
  EXPECT_EQ(host->Count("OpenPointView"), 0);
  Press("BalanceCompleteDialog/Panel/btn_close");
  EXPECT_FALSE(IsOpen("BalanceCompleteDialog"));
}

TEST_F(CashDialogsTest, TheBotClosesEveryCashDialog) {
  CashStepDone();
  // The bot gets its taps through this function, so they take the same input path as a player's.
  auto tapper = [this](Vec2 p) { TapAt(p); };
  struct Case {
    const char* view;
    std::function<void()> open;
  } cases[] = {
      {"BalanceDialog", [] { BalanceDialog::Open(1, true); }},
      {"RedeemDialog", [this] { ui().Open<RedeemDialog>(); }},
      {"BalanceCompleteDialog", [this] { ui().Open<BalanceCompleteDialog>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    c.open();
    Advance(0.6f);
    ASSERT_TRUE(IsOpen(c.view));
    // The bot must recognise what is open before it acts; an unknown dialog would be listed here.
    EXPECT_TRUE(BotDialogs::Unknown().empty());
    EXPECT_TRUE(BotDialogs::Act(tapper));
    // The dialog has to be gone before the next row opens its own, so the bot faces one at a time.
    Advance(0.6f);
    EXPECT_FALSE(IsOpen(c.view));
  }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The rewards seam shows a cash payment in the balance dialog, and a refused one (0) in
// nothing.
TEST_F(CashDialogsTest, TheRewardsSeamShowsAPaidAmountAndNothingForARefusal) {
  CashStepDone();
  Provider<IRewards>::Get().OpenBalanceDialog(0.f, false);
  // The same wait is enough to open the dialog for 2.5 below, so finding it closed here is not a
  // matter of looking too early.
  Advance(0.6f);
  EXPECT_FALSE(IsOpen("BalanceDialog")) << "a refused payment shows no balance";
  UserModel::Instance().Currency = "$";
  Provider<IRewards>::Get().OpenBalanceDialog(2.5f, false);
  Advance(0.6f);
  ASSERT_TRUE(IsOpen("BalanceDialog"));
  EXPECT_EQ(TextAt("BalanceDialog/Panel/cash/money"), "$ 2.50");
}

}  // namespace
}  // namespace tt
