// The chapter-1 tutorial over the game screen, driven by real taps.
#include <cmath>

#include "BoardFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIMgr.h"
#include "game/board/AutoPlayer.h"
#include "game/board/GuideView.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "game/meta/GameModel.h"

namespace tt {
namespace {

// Plays the tutorial steps with taps sent to the screen, so the guide's mask decides what gets
// through just as it does for a player. Starting a level leads to a step opening, a tap on the
// lifted object carries it out and closes it, and the stored guide flag then keeps it from opening
// again. Tests watch the guide through Guide and GuideOpen and the board through the tray and the
// counted progress reports. Tool tests take their counts before the tap and compare afterwards.
// The last test in the file lets the automatic player do the tapping.
class GuideTest : public BoardTest {
 protected:
  // The flag has to be set before the base SetUp runs, so that it is already in place when the
  // game screen is built.
  void SetUp() override {
    tutorial = true;
    BoardTest::SetUp();
  }

  // Gives null when there is no manager, no view of that name or a view of another type. The chest
  // test depends on this to tell a discarded guide from one that is merely closed.
  static GuideView* Guide() {
    UIMgr* mgr = UIMgr::Current();
    return mgr ? dynamic_cast<GuideView*>(mgr->FindView(GuideView::ViewName)) : nullptr;
  }
  // A guide that exists but is hidden, itself or through a parent, counts as not open. All four
  // conditions are needed because the view can outlive a step.
  static bool GuideOpen() {
    GuideView* g = Guide();
    return g && g->isOpen() && g->root() && g->root()->activeInHierarchy();
  }
  // The first tile of the top layer that can be tapped.
  Tile* TappableTopTile(int* layerOut, int* indexOut) const {
    auto& lists = LevelControl::Instance().TileLists;
    // The size is cast to int before one is subtracted, so an empty board gives -1 and the loop
    // does not run. Slots can be null and are skipped. Without a hit the two outputs stay as the
    // caller set them.
    for (int l = static_cast<int>(lists.size()) - 1; l >= 0; --l)
      for (int i = 0; i < static_cast<int>(lists[static_cast<std::size_t>(l)].size()); ++i)
        if (Tile* t = lists[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)]; t && t->isTappable()) {
          *layerOut = l;
          *indexOut = i;
          return t;
        }
    return nullptr;
  }
  // Counts the match reports received so far. Tests compare it with an earlier value or with zero
  // to see that a triple was cleared.
  int Matches() const { return CountProgress(static_cast<int>(GameProgress::Match)); }
};

TEST_F(GuideTest, FirstLevelTeachesTheTripleTileByTileAndOnlyOnce) {
  ASSERT_TRUE(PlayLevel(1, 1));
  ASSERT_TRUE(GuideOpen()) << "the triple step opens once the board has landed";
  GuideView* g = Guide();
  EXPECT_EQ(g->index(), 0);
  ASSERT_NE(g->mask(), nullptr);
  EXPECT_TRUE(g->mask()->activeInHierarchy());
  EXPECT_TRUE(g->phase(0)->activeSelf());
  // Just one phase may be visible at a time. Two active phases would show the player two
  // instructions.
  for (int i = 1; i < GuideView::phaseCount; ++i) EXPECT_FALSE(g->phase(i)->activeSelf()) << "phase " << i;

  // Taps away from the lifted tile land on the mask: an open top tile, the pause button.
  for (int i : {0, 1, 3}) TapTile(1, i);
  // Tap returning true means only that the tap was sent to that place. Whether the button acted is
  // checked below, where the pause dialog must still be closed.
  EXPECT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Frames(2);
  EXPECT_TRUE(GameControl::Instance().boxTiles().empty());
  // Built ahead and hidden since the game screen opened, but not opened.
  EXPECT_EQ(UIMgr::Current()->GetState(std::string_view("PauseDialog")), EViewState::Close);

  // The pointer rests above the lifted tile and moves on after each tap.
  GameObject* finger = g->finger1();
  ASSERT_NE(finger, nullptr);
  for (int step = 0; step < 3; ++step) {
    // The target is looked up anew in each round by the guide's own index list, so the test
    // follows the order that the guide prescribes.
    Tile* target = TileAt(1, GuideView::tileIndexes[static_cast<std::size_t>(step)]);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Type, 1) << "the tutorial triple is of kind 1";
    // Gives the pointer time to travel to the next tile before its position is compared.
    Advance(0.6f);
    Vec2 tip = finger->transform().position();
    Vec2 at = target->gameObject()->transform().worldRect().center();
    // Sideways the pointer must match the tile's centre to within one unit. For the height it is
    // enough to be above the centre.
    EXPECT_NEAR(tip.x, at.x, 1.f) << "step " << step;
    EXPECT_GT(tip.y, at.y) << "the pointer sits above its tile, step " << step;
    TapTile(1, GuideView::tileIndexes[static_cast<std::size_t>(step)]);
    // The tray grows by one with each round, 1, 2 and then 3, which shows that the mask let
    // exactly the lifted tile through.
    EXPECT_EQ(static_cast<int>(GameControl::Instance().boxTiles().size()), step + 1);
  }
  EXPECT_EQ(finger->transform().localScale.x, 0.f) << "the pointer goes after the third tile";
  ASSERT_TRUE(FramesUntil([&] { return Matches() > 0; }));
  EXPECT_FALSE(GuideOpen()) << "the triple closes the step";
  EXPECT_FALSE(PlayerPrefsMgr::Instance().CanShowGuide(0));
  // Nothing stays lifted: no tile or tray keeps a drawing layer of the tutorial.
  for (auto& list : LevelControl::Instance().TileLists)
    for (Tile* t : list) {
      // The canvas may stay attached to the tile. What must be gone is its effect, so a disabled
      // canvas or one without its own sorting is accepted.
      if (auto* c = t->gameObject()->GetComponent<ui::Canvas>()) {
        EXPECT_FALSE(c->enabled() && c->overrideSorting);
      }
    }
  if (GameObject* pallet = Find("GameView/Panel/Pallet")) {
    if (auto* c = pallet->GetComponent<ui::Canvas>()) {
      EXPECT_FALSE(c->enabled() && c->overrideSorting);
    }
  }

  // After it, taps go anywhere again.
  TapTile(1, 0);
  // The cleared triple has left the tray, so this single tile is all it holds.
  EXPECT_EQ(GameControl::Instance().boxTiles().size(), 1u);

  // The next start of the level shows no tutorial.
  ASSERT_TRUE(PlayLevel(1, 1));
  Frames(5);
  EXPECT_FALSE(GuideOpen());
}

// One tool lesson: the level that brings it, the guide index to expect, the button in the bottom
// bar and the tool whose count is watched.
struct ToolStep {
  int level;
  int step;
  const char* button;
  ToolType tool;
};

TEST_F(GuideTest, EachToolStepUsesItsToolFreeAndCloses) {
  for (const ToolStep& c : {ToolStep{2, 1, "btn_undo", ToolType::Undo}, ToolStep{3, 2, "btn_reset", ToolType::Reset},
                            ToolStep{4, 3, "btn_match", ToolType::Match}}) {
    SCOPED_TRACE(c.button);
    // Boots again for each tool, so the three lessons do not run on within one session.
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(PlayLevel(1, c.level));
    // Undo needs something to take back, so its step cannot open with the level. One tile is sent
    // to the tray and given time to arrive first.
    if (c.level == 2) {
      EXPECT_FALSE(GuideOpen()) << "the undo step waits for a tile in the tray";
      int l = 0, i = 0;
      ASSERT_NE(TappableTopTile(&l, &i), nullptr);
      TapTile(l, i);
      Settle();
    }
    ASSERT_TRUE(GuideOpen());
    EXPECT_EQ(Guide()->index(), c.step);
    // These four values are the state before the tutorial tap. The checks after it compare with
    // them instead of with fixed numbers.
    const int countBefore = GameModel::Instance().GetToolCount(c.tool);
    const std::size_t trayBefore = GameControl::Instance().boxTiles().size();
    const int mapInits = CountProgress(static_cast<int>(GameProgress::MapInit));
    const int matches = Matches();

    // A board tile is under the mask: the tap does nothing.
    int l = 0, i = 0;
    if (TappableTopTile(&l, &i)) TapTile(l, i);
    Settle();
    EXPECT_EQ(GameControl::Instance().boxTiles().size(), trayBefore);

    ASSERT_TRUE(Tap(std::string("GameView/Panel/Bottom/") + c.button));
    EXPECT_FALSE(GuideOpen()) << "the step closes on the tap";
    EXPECT_FALSE(PlayerPrefsMgr::Instance().CanShowGuide(c.step));
    EXPECT_EQ(GameModel::Instance().GetToolCount(c.tool), countBefore) << "the tutorial use is free";
    // Each tool leaves a different trace: undo empties the tray of its one tile, reset lays the
    // board out again, and match clears a triple.
    switch (c.tool) {
      case ToolType::Undo:
        Settle();
        EXPECT_TRUE(FramesUntil([] { return GameControl::Instance().boxTiles().empty(); }));
        break;
      case ToolType::Reset:
        EXPECT_TRUE(FramesUntil([&] { return CountProgress(static_cast<int>(GameProgress::MapInit)) > mapInits; }));
        break;
      case ToolType::Match: EXPECT_TRUE(FramesUntil([&] { return Matches() > matches; })); break;
    }
    EXPECT_TRUE(FramesUntil([&] { return !view().inputBlocked(); })) << "the board takes taps again";
    Frames(5);
    EXPECT_FALSE(GuideOpen()) << "a landing board does not bring the step back";
    // The button has its own action back: a paid use costs a tool (or opens the store).
    if (countBefore > 0 && c.tool != ToolType::Undo) {
      ASSERT_TRUE(Tap(std::string("GameView/Panel/Bottom/") + c.button));
      EXPECT_EQ(GameModel::Instance().GetToolCount(c.tool), countBefore - 1);
    }
  }
}

TEST_F(GuideTest, ChestStepOpensTheChestAndIsDiscarded) {
  ASSERT_TRUE(PlayLevel(1, 5));
  GameObject* chest = Find("GameView/Panel/Top/reward");
  ASSERT_NE(chest, nullptr);
  if (!chest->activeSelf()) GTEST_SKIP() << "level 1-5 has no chest in this build";
  ASSERT_TRUE(GuideOpen());
  EXPECT_EQ(Guide()->index(), 4);
  bool asked = false;
  // The hook notes the request and leaves the callback unanswered. The step therefore counts as
  // shown once the chest is tapped, whether or not the chest is ever opened.
  testing::Faked<testing::FakeMetaScreens>().openLevelRewardDialog = [&](RewardType, IMetaScreens::ResultCallback) {
    asked = true;
  };
  ASSERT_TRUE(Tap("GameView/Panel/Top/reward/btn_chest"));
  EXPECT_TRUE(asked) << "the chest's own action ran";
  EXPECT_FALSE(PlayerPrefsMgr::Instance().CanShowGuide(4));
  Frames(2);
  // Null is stricter than closed here: the view itself has to be gone.
  EXPECT_EQ(Guide(), nullptr) << "no game-screen step follows the chest";
}

TEST_F(GuideTest, StepsAlreadyShownOrUnknownOpenNothing) {
  // Marks the first step as seen before the level starts, since the flag is consulted when the
  // step is about to open.
  PlayerPrefsMgr::Instance().SetGuideShowed(0);
  ASSERT_TRUE(PlayLevel(1, 1));
  Frames(3);
  EXPECT_FALSE(GuideOpen());
  // Show has to take an index without a step quietly, below the range as well as above it.
  for (int bad : {-1, 6, 5}) {
    GuideView::Show(bad);
    EXPECT_FALSE(GuideOpen()) << bad;
  }
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

// The built-in player follows the tutorial's pointer: with the guide on, it still wins
// the first level instead of tapping into the mask forever.
TEST_F(BoardTest, BotFollowsTheTutorialPointerThroughTheFirstLevel) {
  // This test uses the plain board fixture, so the guide is connected to the game screen by hand.
  view().onGuide = &GuideView::Show;
  AutoPlayer* bot = app->canvas()->AddComponent<AutoPlayer>();
  bot->interval = 0.2f;
  // The bot's taps go through the input module and meet the mask like a finger would. Calling the
  // tiles directly would bypass what is being tested.
  bot->tap = [this](Vec2 p) { app->engine().Module<InputModule>().Tap(p); };
  GameView* v = &view();
  // Holds the bot back while the level loads, while input is blocked and after the end, so it does
  // not tap at moments when the board cannot answer.
  bot->canTap = [v] { return v->levelLoaded() && !v->isGameFinish() && !v->inputBlocked(); };
  ASSERT_TRUE(PlayLevel(1, 1));
  bool guideSeen = false;
  // The limit is 7200 frames, two minutes at 60 frames a second, so a bot stuck on the mask fails
  // the test instead of hanging it.
  for (int frames = 0; !view().isGameFinish() && frames < 60 * 120; ++frames) {
    Frames(1);
    // Gathered over all the frames, because the guide has closed long before the level is won.
    guideSeen |= GuideView::OpenGuide() != nullptr;
  }
  EXPECT_TRUE(guideSeen) << "the guide opened";
  EXPECT_EQ(view().lastResult(), 3) << "won";
  EXPECT_FALSE(PlayerPrefsMgr::Instance().CanShowGuide(0));
}

}  // namespace
}  // namespace tt
