// The gold-tile collection and the two stores in the whole game: the gold tile in the
// deal, matched and collected before the win, the trades, the tool store's offers and
// daily limits, and the theme store's locks and the tile art it switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimedTaskMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/res/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/board/CompleteDialog.h"
#include "game/board/GameControl.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/meta/CollectControl.h"
#include "game/meta/CollectionDialog.h"
#include "game/meta/GameModel.h"
#include "game/meta/GoldRewardDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/RewardView.h"
#include "game/meta/Store.h"
#include "game/meta/ThemeStoreDialog.h"
#include "game/meta/UserModel.h"
#include "ShellFixture.h"
#include "support/FakeSeams.h"

namespace tt {
namespace {

// Plays small levels and taps through the dialogs to check how gold tiles are earned, traded and
// spent, and how the two stores sell tools and themes. Tests set the stored counts directly, drive
// the screens by object path, let time pass with Advance(), and then compare the models, the
// visible texts and the host's calls. Coins, tool counts and the gift-card switch are shared by
// these screens, so each step depends on what the one before it left. The text below is the host's
// answer that turns the gift-card economy on.
constexpr const char* kGiftCardOn = R"([{"switch_norm":"1"}])";

class CollectTest : public testing::ShellFixture {
 protected:
  // A fatal failure in the base SetUp() returns only from that function, so it is checked here
  // before the singletons are touched. Network time is switched off so that the tests run on the
  // local clock.
  void SetUp() override {
    testing::ShellFixture::SetUp();
    if (HasFatalFailure()) return;
    TimeMgr::Instance().isUseNetTime = false;
    UserModel::Instance().SetLifeCount(5);
  }
  PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
  CollectModel& Owned() { return CollectModel::Instance(); }
  testing::FakeTuning& Tuning() { return testing::Faked<testing::FakeTuning>(); }
  // The answer is scripted first, because the reset reads it at once. The empty text counts as
  // broken, and a broken text leaves this switch off.
  void GiftCard(bool on) {
    host->Answer("GetABDataByIdBridge", std::string(on ? kGiftCardOn : ""));
    Provider<ITuning>::Get().ResetGiftCardABTest();
  }
  // A missing object or component gives a marker with the path, so a failed comparison names the
  // wrong path instead of crashing on a null pointer.
  std::string TextOf(const std::string& path) {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
  }
  // An object under a hidden parent counts as not shown, and so does one that does not exist.
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  template <class V>
  EViewState State() {
    return UIMgr::Instance()->GetState<V>();
  }
  // Nine tiles side by side, three each of kinds 1, 2, 3, played as this chapter and level.
  bool PlayNineTiles(int chapter, int level) {
    // The replaced level source answers for this one path and returns nullopt for any other. The
    // positions form a single layer, five tiles in the first row and four in the second, with no
    // overlap, so the triples can be matched in any order.
    const std::string own = "Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level);
    const std::string json =
        R"({"MaxLevelTime":180,"Count":9,"Types":[3,3,3],"Positions":["0,0|2,0|4,0|6,0|8,0|0,2|2,2|4,2|6,2|"]})";
    // json and own are captured by value, because the source stays installed after this function
    // has returned.
    LevelControl::Instance().levelSource = [json, own](const std::string& path) -> std::optional<std::string> {
      if (path == own) return json;
      return std::nullopt;
    };
    return PlayLevel(chapter, level);
  }
  // Tiles already moved to the box are still in TileLists, so they are filtered out here.
  std::vector<Tile*> BoardTiles() {
    std::vector<Tile*> out;
    for (auto& list : LevelControl::Instance().TileLists)
      for (Tile* t : list)
        if (!GameControl::Instance().InBox(t)) out.push_back(t);
    return out;
  }
  std::vector<Tile*> Golds() {
    std::vector<Tile*> out;
    for (Tile* t : BoardTiles())
      if (t->IsGold) out.push_back(t);
    return out;
  }
};

TEST_F(CollectTest, TheGoldTileIsDealtFromItsLevelOnTheFirstOneOfKindThree) {
  // With level 6 and a rate of 100 the deal no longer depends on chance. The rate is read anew for
  // each level, which lets the test change it to 0 further down.
  Tuning().goldTileLevel = [] { return 6; };
  Tuning().goldTileRate = [] { return 100; };
  // The gold level is compared with the count over all chapters. This makes sure that chapter 1,
  // level 6 is number 6, so that level 5 lies just below the limit and level 6 on it.
  ASSERT_EQ(LevelModel::Instance().GetCurrentTotalLevelCount(1, 6), 6);
  ASSERT_TRUE(PlayNineTiles(1, 5));
  EXPECT_TRUE(Golds().empty()) << "below the first gold level";
  EXPECT_FALSE(Prefs().HasShowGoldGuide());

  ASSERT_TRUE(PlayNineTiles(1, 6));
  std::vector<Tile*> golds = Golds();
  ASSERT_EQ(golds.size(), 1u);
  EXPECT_EQ(golds[0]->Type, 3) << "the first one always buys an Undo";
  EXPECT_EQ(golds[0]->face()->sprite, LevelControl::Instance().tile_bg_gold) << "it shows as gold";
  // This stored flag marks the first gold tile as dealt. While it is false, kind 3 is fixed;
  // afterwards the kind is drawn by weight.
  EXPECT_TRUE(Prefs().HasShowGoldGuide());

  Tuning().goldTileRate = [] { return 0; };
  ASSERT_TRUE(PlayNineTiles(1, 7));
  EXPECT_TRUE(Golds().empty()) << "a rate of 0 deals none";

  // Later draws by weight: kind 1 only with the gift-card economy, and not while the
  // player holds more than 7 of kind 1 and clips together.
  Tuning().goldTileRate = [] { return 100; };
  // The two counts are added: 5 + 3 = 8 is more than 7 and rules kind 1 out, while 4 + 3 = 7 still
  // allows it. The first row has no tiles at all and fails on the switch alone.
  struct Case {
    bool giftCard;
    int kind1, clips;
    bool kind1Possible;
  } cases[] = {{false, 0, 0, false}, {true, 0, 0, true}, {true, 5, 3, false}, {true, 4, 3, true}};
  for (const Case& c : cases) {
    // The reset also drops the settings made before it, so the clock, the fake tuning, the guide
    // flag and the host are all set up again below.
    SingletonRegistry::ResetAll();  // not possible in a running game; the weights live per run
    ASSERT_TRUE(Boot());
    TimeMgr::Instance().isUseNetTime = false;
    Tuning().goldTileLevel = [] { return 6; };
    Tuning().goldTileRate = [] { return 100; };
    // Without this flag the draw would give the fixed first kind 3, and the weights would not be
    // tested.
    Prefs().SetHasShowGoldGuide(true);
    host = std::make_shared<host::ScriptedHost>();
    HostBridge::Install(host);
    GiftCard(c.giftCard);
    Owned().Set(1, c.kind1);
    UserModel::Instance().SetPPClipsCount(c.clips);
    bool sawKind1 = false;
    // An excluded kind must never come up, and a possible one must come up at least once. 400
    // draws make a chance miss negligible: a kind drawn one time in twenty would be missed in
    // about one run in 800 million.
    for (int i = 0; i < 400; ++i) {
      const int k = CollectControl::Instance().GetGoldType(1, 6);
      ASSERT_GE(k, 1);
      ASSERT_LE(k, 5);
      sawKind1 |= k == 1;
    }
    EXPECT_EQ(sawKind1, c.kind1Possible) << c.giftCard << " " << c.kind1 << "+" << c.clips;
  }
}

TEST_F(CollectTest, AMatchedGoldTileIsCollectedBeforeTheWinAndAVideoGivesASecond) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "one more by video" : "continue");
    Tuning().goldTileLevel = [] { return 6; };
    // Clearing the flag makes this the first gold tile again in both rounds, so it is of kind 3
    // and the counts below need to follow only that kind.
    Prefs().SetHasShowGoldGuide(false);
    Owned().Set(3, 0);
    Prefs().SetgoldTaskProgress(0);
    // Wins are counted from here, because the second round follows in the same run and finds the
    // first round's win already reported.
    const int wins = CountProgress(static_cast<int>(GameProgress::Win));
    ASSERT_TRUE(PlayNineTiles(1, 6));
    ASSERT_EQ(Golds().size(), 1u);
    MatchKind(1);
    MatchKind(2);
    EXPECT_NE(State<GoldRewardDialog>(), EViewState::Open) << "only the gold triple opens it";
    // Kind 3 goes last, so this one match both completes the gold triple and empties the board.
    // That is the case where the win has to be held back.
    MatchKind(3);
    ASSERT_EQ(State<GoldRewardDialog>(), EViewState::Open);
    EXPECT_TRUE(CollectControl::Instance().IsGoldRewardDialogOpen());
    EXPECT_EQ(Owned().Get(3), 1) << "collected as the dialog shows";
    EXPECT_EQ(Prefs().goldTaskProgress(), 1);
    EXPECT_EQ(TextOf("GoldRewardDialog/Panel/Tips"), "You found a gold tile!");
    auto* icon = Find("GoldRewardDialog/Panel/icon/icon")->GetComponent<ui::Image>();
    EXPECT_EQ(icon->sprite, LevelControl::Instance().GetTileSprite(3));
    // Long enough for a win that does not wait for the dialog to show itself.
    Advance(3);
    EXPECT_EQ(CountProgress(static_cast<int>(GameProgress::Win)), wins) << "the win waits for the dialog";
    EXPECT_NE(State<CompleteDialog>(), EViewState::Open);

    if (video) {
      // Calls are cleared so that the count of 1 below belongs to this tap.
      host->ClearCalls();
      ASSERT_TRUE(Tap("GoldRewardDialog/Panel/btn_more_time"));
      ASSERT_EQ(host->Count("WatchVideoBridge"), 1);
      host->Respond(103, "1");
      Advance(0.5f);
      // The video adds one tile to the one already collected when the dialog opened, 1 + 1 = 2.
      // Claiming afterwards must not add a third, which is checked once the dialog has closed.
      EXPECT_EQ(Owned().Get(3), 2);
      EXPECT_EQ(Prefs().goldTaskProgress(), 2);
      EXPECT_EQ(TextOf("GoldRewardDialog/Panel/icon/Text"), "x2");
      // The claim button has to have grown to nearly full size before it is tapped.
      EXPECT_GT(Find("GoldRewardDialog/Panel/btn_claim")->transform().localScale.x, 0.9f);
      ASSERT_TRUE(Tap("GoldRewardDialog/Panel/btn_claim"));
    } else {
      EXPECT_EQ(TextOf("GoldRewardDialog/Panel/icon/Text"), "");
      ASSERT_TRUE(Tap("GoldRewardDialog/Panel/btn_continue"));
    }
    Advance(1.5f);
    EXPECT_EQ(State<GoldRewardDialog>(), EViewState::Close);
    EXPECT_FALSE(CollectControl::Instance().IsGoldRewardDialogOpen());
    EXPECT_EQ(CountProgress(static_cast<int>(GameProgress::Win)), wins + 1) << "the win follows";
    EXPECT_EQ(Owned().Get(3), video ? 2 : 1) << "exactly one or two in all";
    // Time for the result and its followers to open, so that they can be closed here and do not
    // cover the next round's board.
    Advance(5);
    // The result and whatever it opened (the star chest fills at three stars).
    for (const std::string& v : UIMgr::Instance()->OpenViewNames())
      if (v != GameView::ViewName && v.find("Toast") == std::string::npos) UIMgr::Instance()->FindView(v)->Close();
    Advance(1);
  }
}

TEST_F(CollectTest, EachTradeTakesItsTilesAndPaysOnlyWhenTheSetIsOwned) {
  // The switch is on because the list then includes the clips item, which the scroll limit below
  // also counts in.
  GiftCard(true);
  struct Case {
    int index;
    std::vector<int> kinds;
  } cases[] = {{0, {1, 2, 3, 4, 5}}, {1, {2, 3, 4, 5}}, {2, {3, 4, 5}}, {3, {3}}, {4, {4}}, {5, {5}}};
  const char* items[] = {"ItemClips", "ItemCoin", "ItemLive", "ItemUndo", "ItemReset", "ItemMatch"};
  for (const Case& c : cases) {
    SCOPED_TRACE(items[c.index]);
    // Each trade is tried first with one tile too few, then with exactly one of each kind it
    // needs.
    for (bool short_ : {true, false}) {
      for (int k = 1; k <= 5; ++k) Owned().Set(k, 0);
      for (int k : c.kinds) Owned().Set(k, 1);
      // Only the first needed kind is taken away, so a trade that took tiles before checking the
      // whole set would be caught with the others reduced. For index 3 to 5 that leaves no tiles
      // at all.
      if (short_) Owned().Set(c.kinds.front(), 0);
      Prefs().SetCoinCount(0);
      UserModel::Instance().SetPPClipsCount(0);
      for (ToolType t : kAllToolTypes) GameModel::Instance().SetToolCount(t, 0);
      const bool infiniteBefore = UserModel::Instance().IsInfiniteLife();
      // A period still running would make the later check of IsInfiniteLife() meaningless, so the
      // test stops here if an earlier round left one.
      ASSERT_FALSE(infiniteBefore);

      UIMgr::Instance()->Open<CollectionDialog>();
      Advance(0.5f);
      // Scrolled so the item is in view (the list is taller than the screen).
      Find("CollectionDialog/Panel/Scroll View/Viewport/Content")->transform().anchoredPosition.y =
          std::min(c.index * 464.f, CollectionDialog::kContentHeightWithClips - 1180);
      // Lets the new scroll offset take effect before the tap. Items are 464 apart, so index 2
      // scrolls to 928; the offset is capped at the content height less 1180, which keeps the list
      // from scrolling past its end.
      Advance(0.1f);
      const std::string button = std::string("CollectionDialog/Panel/Scroll View/Viewport/Content/") + items[c.index] + "/Button";
      auto* bg = Find(button)->GetComponent<ui::Image>();
      // The grey button still takes taps: it answers with a toast instead of a trade.
      EXPECT_EQ(bg->sprite->name, short_ ? "btn_bg_gary_long" : "btn_bg_green_long");
      ASSERT_TRUE(Tap(button));
      Advance(0.5f);
      if (short_) {
        EXPECT_EQ(ToastText(), "Not enough gold tiles yet. Keep playing!");
        EXPECT_EQ(State<CollectionDialog>(), EViewState::Open) << "the dialog stays";
        for (int k : c.kinds) EXPECT_EQ(Owned().Get(k), k == c.kinds.front() ? 0 : 1) << "nothing taken";
        EXPECT_NE(State<RewardView>(), EViewState::Open);
        UIMgr::Instance()->FindView(CollectionDialog::ViewName)->Close();
        // Leaves the toast time to go before the next round reads ToastText() or taps the list.
        Advance(3);
        continue;
      }
      EXPECT_EQ(State<CollectionDialog>(), EViewState::Close);
      for (int k = 1; k <= 5; ++k) EXPECT_EQ(Owned().Get(k), 0) << "kind " << k;
      EXPECT_EQ(State<RewardView>(), EViewState::Open) << "the reward popup shows";
      // Each payment is checked in all rounds, not just its own, so a trade that pays something
      // extra fails too: index 0 pays one clip, 1 pays 10000 coins, 2 starts infinite lives.
      EXPECT_EQ(UserModel::Instance().PPClipsCount(), c.index == 0 ? 1 : 0);
      EXPECT_EQ(UserModel::Instance().CoinCount(), c.index == 1 ? 10000 : 0);
      EXPECT_EQ(UserModel::Instance().IsInfiniteLife(), c.index == 2);
      // The last three items follow the order of ToolType, whose first value is 0: index 3 pays
      // the Undo, and the other two tools stay at 0.
      for (ToolType t : kAllToolTypes)
        EXPECT_EQ(GameModel::Instance().GetToolCount(t), c.index == 3 + static_cast<int>(t) ? 1 : 0);
      EXPECT_TRUE(Tap("RewardView/Panel/btn_claim"));
      Advance(1);
      // The flag is put back by hand, or the precondition at the top of the next round would fail.
      if (UserModel::Instance().IsInfiniteLife()) {
        Prefs().SetIsInfiniteLife(false);
      }
    }
  }
}

TEST_F(CollectTest, TheCollectionRedrawsAsGoldTilesArrive) {
  for (int k = 1; k <= 5; ++k) Owned().Set(k, 0);
  // Written through the preferences and not through the model, so the negative number really is
  // what the model later reads.
  Prefs().SetCollectionAmount(4, -3);  // a tampered count owns nothing
  UIMgr::Instance()->Open<CollectionDialog>();
  Advance(0.5f);
  const std::string undo = "CollectionDialog/Panel/Scroll View/Viewport/Content/ItemUndo";
  const std::string reset = "CollectionDialog/Panel/Scroll View/Viewport/Content/ItemReset";
  EXPECT_FALSE(Shown(undo + "/gold0/count")) << "none owned: no count";
  EXPECT_FALSE(Shown(reset + "/gold0/count"));
  EXPECT_EQ(Find(reset + "/Button")->GetComponent<ui::Image>()->sprite->name, "btn_bg_gary_long");
  EXPECT_FALSE(CollectControl::Instance().AbleToRedeem());

  // Both awards arrive while the dialog is open. Kind 3 alone pays for the Undo, so that button
  // turns green, while the Reset trade needs kind 4 and stays grey.
  CollectControl::Instance().AwardGoldMahjong(3);
  CollectControl::Instance().AwardGoldMahjong(3);
  Advance(0.1f);
  EXPECT_TRUE(Shown(undo + "/gold0/count"));
  EXPECT_EQ(TextOf(undo + "/gold0/count"), "x2");
  EXPECT_EQ(Find(undo + "/Button")->GetComponent<ui::Image>()->sprite->name, "btn_bg_green_long");
  EXPECT_EQ(TextOf("CollectionDialog/Panel/Scroll View/Viewport/Content/ItemLive/gold0/count"), "x2")
      << "every tile of that kind redraws";
  EXPECT_EQ(Find(reset + "/Button")->GetComponent<ui::Image>()->sprite->name, "btn_bg_gary_long");
  EXPECT_TRUE(CollectControl::Instance().AbleToRedeem());
  // This total counts tiles received, so the trade further down does not enter into it; each award
  // also sends its own report.
  EXPECT_EQ(Prefs().goldHaveGotValue(), 2);
  EXPECT_EQ(Uploads("tile_goldtile_get").size(), 2u);

  // Infinite lives traded while a period runs add a period on top.
  Owned().Set(4, 1);
  Owned().Set(5, 1);
  // A period is started first, so that the trade has something to extend. Starting a fresh one
  // instead would leave only one interval, not the rest plus one.
  InfiniteLife::StartInfiniteLife();
  const int left = InfiniteLife::InfiniteSecond();
  // Trade 2 takes one each of kinds 3, 4 and 5. Kind 3 had two from the awards, so one is left.
  ASSERT_TRUE(CollectControl::Instance().GetReward(2));
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), left + InfiniteLife::Interval());
  EXPECT_EQ(Owned().Get(3), 1);
}

TEST_F(CollectTest, TheToolStoreOffersByUnlockCoinsAndTheDailyLimit) {
  GameModel& gm = GameModel::Instance();
  const std::string row = "Store/Panel/take_back/btn_default";
  auto bgName = [&] { return Find(row)->GetComponent<ui::Image>()->sprite->name; };
  // An ASSERT inside a lambda leaves only the lambda, so after a failed opening the test goes on
  // and the later checks fail as well.
  auto open = [&] {
    Store::OpenDialog();
    Advance(0.5f);
    ASSERT_EQ(State<Store>(), EViewState::Open);
  };
  // The wait after closing also outlasts a toast, so that the next ToastText() reads a new one.
  auto close = [&] {
    UIMgr::Instance()->FindView(Store::ViewName)->Close();
    Advance(3);
  };

  // Locked: the unlocking level, and a toast.
  open();
  ASSERT_FALSE(gm.IsToolUnLock(ToolType::Undo));
  EXPECT_EQ(TextOf(row + "/Text"),
            "Unlocks at level " + std::to_string(LevelModel::Instance().ToolsUnlockLevel[0]));
  EXPECT_EQ(bgName(), "btn_bg_gary_long");
  ASSERT_TRUE(Tap(row));
  Advance(0.2f);
  EXPECT_EQ(ToastText(), "Keep playing to unlock this tool!");
  EXPECT_EQ(gm.GetToolCount(ToolType::Undo), 0);
  close();

  // Exactly 1000 coins buys one, then the row offers a video.
  gm.SetToolUnlock(ToolType::Undo);
  gm.SetToolCount(ToolType::Undo, 0);
  // Two purchases are left for today. The coin purchase takes the first and a paid video the
  // second, which leads to "Sold out" below.
  gm.SetWatchAdsToolTimes(ToolType::Undo, 2);
  // Exactly the price, to show that a balance equal to it is enough. Nothing is left afterwards,
  // so the same row changes from coins to a video.
  Prefs().SetCoinCount(1000);
  open();
  EXPECT_EQ(TextOf(row + "/Text"), "1000");
  EXPECT_EQ(bgName(), "btn_bg_green_long");
  ASSERT_TRUE(Tap(row));
  Advance(0.3f);
  EXPECT_EQ(UserModel::Instance().CoinCount(), 0);
  EXPECT_EQ(gm.GetToolCount(ToolType::Undo), 1);
  EXPECT_EQ(gm.GetWatchAdsToolTimes(ToolType::Undo), 1);
  EXPECT_EQ(bgName(), "btn_bg_yellow_long") << "too few coins now";
  EXPECT_TRUE(Shown("Store/Panel/take_back/text")) << "the +1 floats up";

  // A failed video pays nothing without a pass; with one it pays and says so.
  gm.SetPropNoAdsTimes(0);
  host->ClearCalls();
  Advance(1.1f);
  ASSERT_TRUE(Tap(row));
  ASSERT_EQ(host->Count("WatchVideoBridge"), 1);
  host->Respond(103, "2");
  Advance(0.3f);
  EXPECT_EQ(ToastText(), "Network error. Please try again later.");
  EXPECT_EQ(gm.GetToolCount(ToolType::Undo), 1);
  EXPECT_EQ(gm.GetWatchAdsToolTimes(ToolType::Undo), 1);
  Advance(3);
  // One pass makes the same failed answer pay: the tool count goes from 1 to 2, and the pass is
  // used up.
  gm.SetPropNoAdsTimes(1);
  Advance(1.1f);
  ASSERT_TRUE(Tap(row));
  host->Respond(103, "2");
  Advance(0.3f);
  EXPECT_EQ(gm.GetToolCount(ToolType::Undo), 2);
  EXPECT_EQ(gm.GetPropNoAdsTimes(), 0);
  // From 2, the coins took one and the video paid by the pass took the other; the failed video in
  // between took none.
  EXPECT_EQ(gm.GetWatchAdsToolTimes(ToolType::Undo), 0) << "coins and videos count together";
  EXPECT_EQ(TextOf(row + "/Text"), "Sold out");
  Advance(3);
  Advance(1.1f);
  ASSERT_TRUE(Tap(row));
  Advance(0.2f);
  EXPECT_EQ(ToastText(), "Sold out for today. Come back tomorrow!");
  EXPECT_EQ(gm.GetToolCount(ToolType::Undo), 2);
  close();

  // At midnight the day's purchases are back (the scheduler's own crossing is its tests').
  TimedTaskMgr::ZeroTask(1, false);
  // The limit is compared with the tuning value and not with a number, because the A/B text can
  // change it.
  EXPECT_EQ(gm.GetWatchAdsToolTimes(ToolType::Undo), Provider<ITuning>::Get().WatchAdsPropTimesInDay());
  open();
  EXPECT_EQ(bgName(), "btn_bg_yellow_long");
  close();

  // With the gift-card economy on, coins are never offered.
  GiftCard(true);
  // 5000 coins would pay for five at 1000 each, so the yellow button can only come from the
  // switch.
  Prefs().SetCoinCount(5000);
  open();
  EXPECT_EQ(bgName(), "btn_bg_yellow_long");
  close();
}

TEST_F(CollectTest, TheGameScreensEmptyToolButtonOpensTheStore) {
  GameModel::Instance().SetToolUnlock(ToolType::Undo);
  GameModel::Instance().SetWatchAdsToolTimes(ToolType::Undo, 3);
  // Without coins the store offers the video, which is the way the tool is bought further down.
  Prefs().SetCoinCount(0);
  ASSERT_TRUE(PlayNineTiles(1, 2));
  // Emptied after the level has started; with a tool in hand the button would use it and not open
  // the store.
  GameModel::Instance().SetToolCount(ToolType::Undo, 0);
  Advance(0.5f);
  ASSERT_TRUE(Tap("GameView/Panel/Bottom/btn_undo"));
  Advance(0.5f);
  ASSERT_EQ(State<Store>(), EViewState::Open);
  // Bought there, the tool is on the game screen's button at once.
  host->ClearCalls();
  ASSERT_TRUE(Tap("Store/Panel/take_back/btn_default"));
  ASSERT_EQ(host->Count("WatchVideoBridge"), 1);
  host->Respond(103, "1");
  Advance(0.3f);
  EXPECT_EQ(GameModel::Instance().GetToolCount(ToolType::Undo), 1);
  // The number on the game screen changes while the store is still open over it, so the screen
  // follows the model and is not just redrawn when the store closes.
  EXPECT_EQ(TextOf("GameView/Panel/Bottom/btn_undo/tips/Text"), "1");
}

TEST_F(CollectTest, ThemesUnlockByCoinsOrVideosAndTheChosenOneDrawsTheNextLevel) {
  GameModel& gm = GameModel::Instance();
  const std::string item2 = "ThemeStoreDialog/Panel/body/Scroll View/Viewport/Content/Item2";  // Christmas
  const std::string item3 = "ThemeStoreDialog/Panel/body/Scroll View/Viewport/Content/Item3";  // Food
  auto open = [&] {
    UIMgr::Instance()->Open<ThemeStoreDialog>();
    Advance(0.5f);
    ASSERT_EQ(State<ThemeStoreDialog>(), EViewState::Open);
  };
  auto close = [&] {
    UIMgr::Instance()->FindView(ThemeStoreDialog::ViewName)->Close();
    Advance(3);
  };
  // Coins (the gift-card economy off): one coin short changes nothing.
  Prefs().SetCoinCount(7999);
  open();
  // Opening the dialog is enough to store this, before anything is tapped.
  EXPECT_TRUE(Prefs().IsThemeUnlock(Theme::Fruit)) << "the theme in use is stored as unlocked";
  EXPECT_EQ(TextOf(item2 + "/BtnThemeAd/Text"), "8000");
  EXPECT_TRUE(Shown(item2 + "/BtnThemeAd/coin"));
  EXPECT_FALSE(Shown(item2 + "/ad_progress"));
  EXPECT_TRUE(Shown("ThemeStoreDialog/Panel/body/Scroll View/Viewport/Content/Item1/get_desc"));
  ASSERT_TRUE(Tap(item2 + "/BtnThemeAd"));
  Advance(0.2f);
  EXPECT_EQ(ToastText(), "Not enough coins!");
  EXPECT_EQ(UserModel::Instance().CoinCount(), 7999);
  EXPECT_FALSE(gm.IsThemeUnlock(Theme::Christmas));
  Advance(3);

  Prefs().SetCoinCount(8000);
  Advance(1.1f);
  ASSERT_TRUE(Tap(item2 + "/BtnThemeAd"));
  Advance(0.2f);
  // Exactly 8000 is enough and all of it is taken.
  EXPECT_EQ(UserModel::Instance().CoinCount(), 0);
  EXPECT_TRUE(gm.IsThemeUnlock(Theme::Christmas));
  EXPECT_EQ(gm.GameTheme(), Theme::Fruit) << "unlocking does not switch";
  EXPECT_EQ(TextOf(item2 + "/BtnThemeAd/Text"), "Use");
  Advance(1.1f);
  // The same button now has another task: the first tap bought the theme, this one puts it in use.
  ASSERT_TRUE(Tap(item2 + "/BtnThemeAd"));
  Advance(0.2f);
  EXPECT_EQ(gm.GameTheme(), Theme::Christmas);
  EXPECT_EQ(ToastText(), "Tile theme changed!");
  EXPECT_EQ(TextOf(item2 + "/BtnThemeAd/Text"), "In use");
  EXPECT_TRUE(Shown(item2 + "/BtnThemeAd/select_icon"));
  // Only one theme is in use at a time, so the former one goes back to "Use" without the dialog
  // being opened again.
  EXPECT_EQ(TextOf("ThemeStoreDialog/Panel/body/Scroll View/Viewport/Content/Item1/BtnThemeAd/Text"), "Use");
  close();

  // Videos (the gift-card economy on): the third one unlocks; a failed one counts nothing.
  GiftCard(true);
  // Two of three videos are already counted, so one more success decides. The failed one comes
  // first and must leave the count at 2, or the theme would unlock without the third video.
  gm.SetWatchAdsThemeTimes(Theme::Food, 2);
  open();
  EXPECT_TRUE(Shown(item3 + "/ad_progress"));
  EXPECT_EQ(TextOf(item3 + "/ad_progress"), "2/3 videos");
  EXPECT_EQ(TextOf(item3 + "/BtnThemeAd/Text"), "Unlock");
  host->ClearCalls();
  ASSERT_TRUE(Tap(item3 + "/BtnThemeAd"));
  ASSERT_EQ(host->Count("WatchVideoBridge"), 1);
  host->Respond(103, "2");
  Advance(0.2f);
  EXPECT_EQ(ToastText(), "Network error. Please try again later.");
  EXPECT_EQ(gm.GetWatchAdsThemeTimes(Theme::Food), 2);
  EXPECT_FALSE(gm.IsThemeUnlock(Theme::Food));
  Advance(3);
  Advance(1.1f);
  ASSERT_TRUE(Tap(item3 + "/BtnThemeAd"));
  host->Respond(103, "1");
  Advance(0.2f);
  EXPECT_EQ(gm.GetWatchAdsThemeTimes(Theme::Food), 3);
  EXPECT_TRUE(gm.IsThemeUnlock(Theme::Food));
  // Once the theme is unlocked, the progress text goes and the button offers "Use"; the theme in
  // use is still the one chosen before.
  EXPECT_FALSE(Shown(item3 + "/ad_progress"));
  EXPECT_EQ(TextOf(item3 + "/BtnThemeAd/Text"), "Use");
  EXPECT_EQ(gm.GameTheme(), Theme::Christmas);
  close();
  // Every tile of the next level is drawn in the chosen art.
  ASSERT_TRUE(PlayLevel(1, 3));
  auto atlas = ResMgr::Instance().LoadAtlas("Tiles");
  int tiles = 0;
  for (auto& list : LevelControl::Instance().TileLists)
    for (Tile* t : list) {
      auto* icon = t->gameObject()->Find("icon")->GetComponent<ui::Image>();
      // The sprite's name is the theme and the tile's kind, so a tile of kind 3 has to show
      // "Christmas_3".
      EXPECT_EQ(icon->sprite, atlas->GetSprite("Christmas_" + std::to_string(t->Type)));
      ++tiles;
    }
  // Without a single tile the loop would check nothing and still pass.
  EXPECT_GT(tiles, 0);

}

}  // namespace
}  // namespace tt
