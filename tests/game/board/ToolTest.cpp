// The three tools from the game screen's buttons: what a use costs, what lifts the
// blocker, what a refusal leaves alone, the buy mark, and the unlock on a first play.
#include <algorithm>
#include <map>

#include "BoardFixture.h"
#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "engine/ui/Text.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"

namespace tt {
namespace {

// CountProgress takes plain ints, so the notices are cast once here.
constexpr int kMatch = static_cast<int>(GameProgress::Match);
constexpr int kReset = static_cast<int>(GameProgress::TileReset);
constexpr int kMapInit = static_cast<int>(GameProgress::MapInit);

// Indexed by the ToolType value, so the order must follow that enum: undo, reset, match. The
// unlock test indexes GameView::kToolSprites and ToolsInitCount with the same number.
const char* const kButton[] = {"GameView/Panel/Bottom/btn_undo", "GameView/Panel/Bottom/btn_reset",
                               "GameView/Panel/Bottom/btn_match"};

// Replaces the analytics upload and the tool store with recorders, so a test can tap a tool button
// and then read what was reported and whether the store was asked for. Both lists keep growing
// through a test; clear them just before the tap under study if exact sizes are checked.
class ToolTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Only names accepted by BoardEvent are kept, and the fourth argument is dropped. Upload's
    // members run op, objects, entrance, tab, which is not the order of the callback's arguments.
    testing::Faked<testing::FakeAnalytics>().upload = [this](const std::string& op, const std::string& entrance,
                                                              const std::string& tab, const std::string&,
                                                              const std::string& objects) {
      if (BoardEvent(op)) uploads.push_back({op, objects, entrance, tab});
    };
    testing::Faked<testing::FakeMetaScreens>().openToolStore = [this](ToolType t) { storeOpened.push_back(t); };
  }

  // The unlock goes with the count because a locked tool refuses the tap even when some are owned.
  void GiveTools(int count) {
    for (ToolType t : kAllToolTypes) {
      GameModel::Instance().SetToolUnlock(t);
      GameModel::Instance().SetToolCount(t, count);
    }
  }
  int Count(ToolType t) { return GameModel::Instance().GetToolCount(t); }
  // The label holds the number as text and is empty at zero, when the buy mark shows instead.
  std::string CountText(ToolType t) {
    return TextOf(std::string(kButton[static_cast<int>(t)]) + "/tips/Text");
  }
  bool BuyMark(ToolType t) { return Find(std::string(kButton[static_cast<int>(t)]) + "/tips/add")->activeSelf(); }
  // A failed ASSERT in here leaves only this helper; the calling test runs on with the failure
  // recorded.
  void TapTool(ToolType t) { ASSERT_TRUE(Tap(kButton[static_cast<int>(t)])); }
  int ToolSounds() {
    auto s = SoundsPlayed();
    return static_cast<int>(std::count(s.begin(), s.end(), "tool"));
  }
  // TileLists still holds the tiles that sit in the tray, hence the InBox filter. Sorting makes
  // two boards compare equal when the same kinds merely changed places.
  std::vector<int> BoardKinds() {
    std::vector<int> v;
    for (auto& list : LevelControl::Instance().TileLists)
      for (Tile* t : list)
        if (!GameControl::Instance().InBox(t)) v.push_back(t->Type);
    std::sort(v.begin(), v.end());
    return v;
  }
  // Finds gold by its flag and not by a remembered pointer, so it also answers when a reset leaves
  // the gold on another tile.
  std::vector<Tile*> GoldOnBoard() {
    std::vector<Tile*> v;
    for (auto& list : LevelControl::Instance().TileLists)
      for (Tile* t : list)
        if (t->IsGold && !GameControl::Instance().InBox(t)) v.push_back(t);
    return v;
  }

  struct Upload {
    std::string op, objects, entrance, tab;
  };
  std::vector<Upload> uploads;
  std::vector<ToolType> storeOpened;
};

// Row 0 gets kinds 1 to 8 once each, and the pairs 1,1,2,2 and so on fill the two rows below.
// Seven taps therefore fill the tray with seven different kinds and no triple, which decides the
// loss.
TEST_F(ToolTest, NoToolIsUsedOrChargedBetweenTheGreyTrayAndLost) {
  GiveTools(2);
  std::vector<int> order;
  for (int k = 1; k <= 8; ++k) order.push_back(k);
  for (int k = 1; k <= 8; ++k) order.insert(order.end(), {k, k});
  ASSERT_TRUE(LoadBoard({Row(0, 8) + Row(2, 8) + Row(4, 8)}, order));
  int lost = CountProgress(static_cast<int>(GameProgress::Lost));
  for (int i = 0; i < 7; ++i) TapTile(0, i);
  Settle();
  // The grey face shows the loss is decided while the Lost notice is still to come. The three tool
  // taps must fall inside this gap, so no time may be advanced before them.
  ASSERT_EQ(GameControl::Instance().boxTiles().back()->face()->color, Tile::disableColor) << "the loss is decided";
  ASSERT_EQ(CountProgress(static_cast<int>(GameProgress::Lost)), lost);
  for (ToolType t : kAllToolTypes) {
    TapTool(t);
    EXPECT_EQ(Count(t), 2) << ToolTypeName(t) << " charged";
  }
  EXPECT_EQ(TrayKinds().size(), 7u);
  // Long enough to pass the 0.3 s wait before Lost, which must still arrive exactly once after the
  // refused taps.
  Advance(0.4f);
  EXPECT_EQ(CountProgress(static_cast<int>(GameProgress::Lost)), lost + 1);
}

TEST_F(ToolTest, UndoSpendsOneBlocksUntilTheTileLandsAndReports) {
  GiveTools(2);
  ASSERT_TRUE(LoadBoard({Row(0, 6)}, {1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(CountText(ToolType::Undo), "2");
  Tile* tapped = TileAt(0, 0);
  TapTile(0, 0);
  Settle();
  ASSERT_EQ(TrayKinds(), (std::vector<int>{1}));
  // Drops what the tile tap left behind, so the exact counts below belong to the tool alone.
  ClearSounds();
  uploads.clear();

  TapTool(ToolType::Undo);
  EXPECT_EQ(Count(ToolType::Undo), 1);
  EXPECT_EQ(CountText(ToolType::Undo), "1");
  EXPECT_EQ(ToolSounds(), 1);
  EXPECT_TRUE(TrayKinds().empty());
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].op, "tile_item_use");
  EXPECT_EQ(uploads[0].tab, "Undo");
  EXPECT_EQ(uploads[0].objects, "99-1");
  // Blocked for the whole flight back; the landing's notice lifts it.
  int resets = CountProgress(kReset);
  // The blocker is checked before each frame, so the frame that brings the landing notice is not
  // itself required to be blocked. The cap of 300 frames ends the loop if no notice comes, and the
  // check after it then fails.
  for (int frames = 0; CountProgress(kReset) == resets && frames < 300; ++frames) {
    ASSERT_TRUE(view().inputBlocked()) << "blocked while the tile flies back";
    Frames(1);
  }
  ASSERT_GT(CountProgress(kReset), resets);
  EXPECT_FALSE(view().inputBlocked());
  EXPECT_TRUE(tapped->isTappable()) << "back in its place";
}

// A tool that cannot act spends nothing, plays nothing and leaves the screen usable.
TEST_F(ToolTest, RefusedToolsSpendNothing) {
  GiveTools(3);
  // One of kinds 1..6 in row 0, the rest of each kind below.
  ASSERT_TRUE(LoadBoard({Row(0, 6) + Row(2, 6) + Row(4, 6)},
                        {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
  ClearSounds();
  TapTool(ToolType::Undo);  // nothing tapped yet
  EXPECT_EQ(Count(ToolType::Undo), 3);
  EXPECT_EQ(ToolSounds(), 0);
  EXPECT_FALSE(view().inputBlocked());

  // Six different kinds in seven slots: a triple of any of them needs two more tiles, and 6 + 2 =
  // 8 does not fit.
  for (int i = 0; i < 6; ++i) TapTile(0, i);
  Settle();
  ASSERT_EQ(TrayKinds().size(), 6u);
  TapTool(ToolType::Match);  // six tiles, no pair: no room for two more
  EXPECT_EQ(Count(ToolType::Match), 3);
  EXPECT_EQ(ToolSounds(), 0);
  EXPECT_FALSE(view().inputBlocked());
  Toast* toast = UIMgr::Instance()->GetView<Toast>();
  EXPECT_EQ(toast->message(), "Not enough room in the tray!");
  // Match taps its tiles 0.3 s apart, so a full second would also reveal a tap that came late.
  Advance(1);
  EXPECT_EQ(TrayKinds().size(), 6u) << "nothing was tapped";
}

// Each case follows one use of Match from the first tile to the triple. With five singles the tray
// goes 5, 6 at once, 7 after 0.3 s, and the triple then leaves 5 + 2 - 3 = 4.
TEST_F(ToolTest, MatchTapsWhatTheTrayNeedsOneEvery0_3Seconds) {
  struct Case {
    const char* name;
    int tapFirst;        // tiles of row 0 tapped before the tool (kinds 1, 2, 3, ...)
    std::size_t trayAfterTool;  // at once, then one more every 0.3 s until the triple
    int added;
  } cases[] = {
      {"empty tray: a whole triple", 0, 1, 3},
      {"five single kinds: two more of the leftmost", 5, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly one, so that this use brings the count to zero and the buy mark can be checked at
    // the end.
    GiveTools(1);
    ASSERT_TRUE(LoadBoard({Row(0, 6) + Row(2, 6) + Row(4, 6)},
                          {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < c.tapFirst; ++i) TapTile(0, i);
    Settle();
    int matches = CountProgress(kMatch);
    TapTool(ToolType::Match);
    EXPECT_EQ(Count(ToolType::Match), 0);
    EXPECT_TRUE(view().inputBlocked());
    EXPECT_EQ(GameControl::Instance().boxTiles().size(), c.trayAfterTool);
    // This step and the next bracket the interval: nothing new at 0.25 s, one more tile at 0.35 s.
    Advance(0.25f);
    EXPECT_EQ(GameControl::Instance().boxTiles().size(), c.trayAfterTool) << "the next waits 0.3 s";
    Advance(0.1f);
    EXPECT_EQ(GameControl::Instance().boxTiles().size(), c.trayAfterTool + 1);
    ASSERT_TRUE(FramesUntil([&] { return CountProgress(kMatch) > matches; }));
    // The triple's notice lifts the blocker; the kind chosen is gone from the tray.
    EXPECT_FALSE(view().inputBlocked());
    Settle();
    EXPECT_EQ(static_cast<int>(GameControl::Instance().boxTiles().size()), c.tapFirst + c.added - 3);
    EXPECT_TRUE(BuyMark(ToolType::Match)) << "the last one used: the buy mark shows";
    EXPECT_EQ(CountText(ToolType::Match), "");
  }
}

TEST_F(ToolTest, AToolWithNoneLeftOpensTheStoreInstead) {
  GiveTools(0);
  ASSERT_TRUE(LoadBoard({Row(0, 6)}, {1, 2, 3, 1, 2, 3}));
  // Puts a tile in the tray so that Undo has something to take back, and only the zero count keeps
  // it from acting.
  TapTile(0, 0);
  Settle();
  for (ToolType t : kAllToolTypes) {
    SCOPED_TRACE(ToolTypeName(t));
    EXPECT_TRUE(BuyMark(t));
    EXPECT_EQ(CountText(t), "");
    storeOpened.clear();
    uploads.clear();
    TapTool(t);
    ASSERT_EQ(storeOpened.size(), 1u);
    EXPECT_EQ(storeOpened[0], t);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].op, "tile_subui_show");
    EXPECT_EQ(uploads[0].entrance, "Game_ZeroItem");
    EXPECT_EQ(uploads[0].tab, "StoreDialog");
    EXPECT_EQ(TrayKinds(), (std::vector<int>{1})) << "the tool did not act";
    EXPECT_FALSE(view().inputBlocked());
  }
  // A count bought meanwhile takes the mark away at once.
  GameModel::Instance().SetToolCount(ToolType::Reset, 4);
  EXPECT_FALSE(BuyMark(ToolType::Reset));
  EXPECT_EQ(CountText(ToolType::Reset), "4");
}

TEST_F(ToolTest, ResetKeepsTheBoardsKindsAndTheGoldRule) {
  for (bool goldInTray : {false, true}) {
    SCOPED_TRACE(goldInTray ? "gold tile in the tray" : "gold tile on the board");
    GiveTools(1);
    ASSERT_TRUE(LoadBoard({Row(0, 9) + Row(2, 3)}, {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    // The ninth tile is dealt kind 1 (1,2,3,4,1,2,3,4,1), so setting type 1 below changes its face
    // but not the board's mix of kinds.
    Tile* gold = TileAt(0, 8);
    gold->IsGold = true;
    gold->SetType(1);  // the gold face
    gold->SetTrigger(true);
    Frames(2);
    // Tile 8 is the gold one; tile 1 is a plain kind 2, which leaves the gold on the board.
    TapTile(0, goldInTray ? 8 : 1);
    Settle();
    // Taken after the tap, so it covers the 11 tiles left on the board and not the one in the
    // tray.
    std::vector<int> before = BoardKinds();
    std::vector<int> tray = TrayKinds();
    int inits = CountProgress(kMapInit);

    TapTool(ToolType::Reset);
    EXPECT_EQ(Count(ToolType::Reset), 0);
    EXPECT_TRUE(view().inputBlocked());
    EXPECT_EQ(BoardKinds(), before) << "the board keeps exactly its kinds";
    EXPECT_EQ(TrayKinds(), tray) << "the tray is untouched";
    std::vector<Tile*> golds = GoldOnBoard();
    if (goldInTray) {
      EXPECT_TRUE(golds.empty());
      EXPECT_TRUE(GameControl::Instance().boxTiles()[0]->IsGold);
    } else {
      // Exactly one gold tile must remain and it must be of kind 1, whichever tile of the board it
      // is.
      ASSERT_EQ(golds.size(), 1u);
      EXPECT_EQ(golds[0]->Type, 1);
      EXPECT_EQ(golds[0]->face()->sprite, LevelControl::Instance().tile_bg_gold);
    }
    // The layers fly out and back; their MapInit lifts the blocker.
    ASSERT_TRUE(FramesUntil([&] { return CountProgress(kMapInit) > inits; }, 6));
    EXPECT_FALSE(view().inputBlocked());
  }
}

TEST_F(ToolTest, FirstPlayOfAnUnlockLevelUnlocksItsToolAtTheConfiguredCount) {
  // Indexed by tool number, and the cases rest on it: levels 2, 3 and 4 of chapter 1 unlock tools
  // 0, 1 and 2. Level 1-5 is past the table, and 2-2 shows that the same level number in another
  // chapter unlocks nothing.
  ASSERT_EQ(LevelModel::Instance().ToolsUnlockLevel, (std::array<int, 3>{2, 3, 4})) << "the shipped table";
  struct Case {
    int chapter, level;
    int unlocks;  // tool number, or -1
  } cases[] = {{1, 2, 0}, {1, 3, 1}, {1, 4, 2}, {1, 5, -1}, {2, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.chapter) + "-" + std::to_string(c.level));
    // A fresh boot for every case keeps the unlocks of the case before from carrying over.
    ASSERT_TRUE(Boot());
    LevelModel& lm = LevelModel::Instance();  // the boot made a new one
    // Bought before the unlock: the unlock replaces the count.
    for (ToolType t : kAllToolTypes) GameModel::Instance().SetToolCount(t, 5);
    ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, c.chapter, c.level));
    for (ToolType t : kAllToolTypes) {
      int i = static_cast<int>(t);
      bool unlocked = i == c.unlocks;
      EXPECT_EQ(GameModel::Instance().IsToolUnLock(t), unlocked) << ToolTypeName(t);
      // The unlocked tool drops from the 5 set above to its configured count; the other two keep
      // their 5 although they stay locked.
      EXPECT_EQ(Count(t), unlocked ? lm.ToolsInitCount[static_cast<std::size_t>(i)] : 5) << ToolTypeName(t);
      auto* img = Find(kButton[i])->GetComponent<ui::Image>();
      auto want = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Game", unlocked ? GameView::kToolSprites[static_cast<std::size_t>(i)] : "tool_lock");
      EXPECT_EQ(img->sprite, want) << ToolTypeName(t);
      EXPECT_EQ(Find(kButton[i])->GetComponent<UIButton>()->GetEnabled(), unlocked) << ToolTypeName(t);
      EXPECT_EQ(Find(std::string(kButton[i]) + "/tips")->activeSelf(), unlocked) << ToolTypeName(t);
    }
    if (c.unlocks < 0) continue;
    // The second play of the level keeps what the player has.
    ToolType tool = static_cast<ToolType>(c.unlocks);
    // Set after the unlock, so a second unlock on the replay would overwrite it with the
    // configured count.
    GameModel::Instance().SetToolCount(tool, 7);
    ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, c.chapter, c.level));
    EXPECT_EQ(Count(tool), 7);
  }
}

// GiveTools is left out on purpose of the setup: the tool must stay locked while its count is
// above zero and the tray holds a tile to undo, so the lock alone explains the refusal.
TEST_F(ToolTest, ALockedToolSaysSoAndDoesNothing) {
  ASSERT_TRUE(LoadBoard({Row(0, 6)}, {1, 2, 3, 1, 2, 3}));
  GameModel::Instance().SetToolCount(ToolType::Undo, 3);  // owned, yet locked
  TapTile(0, 0);
  Settle();
  TapTool(ToolType::Undo);
  EXPECT_EQ(TrayKinds(), (std::vector<int>{1}));
  EXPECT_EQ(Count(ToolType::Undo), 3);
  EXPECT_EQ(UIMgr::Instance()->GetView<Toast>()->message(), ConfigMgr::Instance().GetMessage("store_unlock"));
  // The store belongs to an unlocked tool with none left; a locked one answers with the toast
  // only.
  EXPECT_TRUE(storeOpened.empty());
}

}  // namespace
}  // namespace tt
