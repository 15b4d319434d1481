// The end of a level: the completion dialog's stars, coins, star bar and buttons, the
// revive after a loss, and a next level started by code while the dialog shows.
#include <algorithm>

#include "BoardFixture.h"
#include "common/notice/NoticeCenter.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIMgr.h"
#include "common/config/ConfigMgr.h"
#include "game/board/AutoPlayer.h"
#include "engine/time/Time.h"
#include "game/board/CompleteDialog.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "game/meta/LevelModel.h"
#include "support/FakeLotteryService.h"
#include "network/StarRewardWebConfig.h"
#include "network/WebConfigControl.h"

namespace tt {
namespace {

// Plays levels to their end, or opens the completion dialog directly with a chosen result, and
// checks what is paid, stored and shown. The dialog pays and stores on opening, then lights the
// stars one after another, fills the star bar and applies the rating rule, so the tests advance
// time between these stages. The fixture makes every outside answer predictable: the fake video
// succeeds or fails by videoOk, and the star table asks for ten stars. Rewards, dialogs and events
// end up in fixture fields for comparison. A last fixture repeats a win offscreen to look at the
// drawing work.
constexpr int kReset = static_cast<int>(GameProgress::TileReset);

// Adds to the board fixture the fakes that a level end touches, and short helpers for reading
// parts of the completion dialog by path.
class LevelEndTest : public BoardTest {
 protected:
  // The base SetUp comes first, then the fakes. Both the rating limit and the number of played
  // levels are zero, so the rule's condition holds from the very first result.
  void SetUp() override {
    BoardTest::SetUp();
    // The rating rule opens its dialog at once whenever it runs.
    testing::FakeTuning& tuning = testing::Faked<testing::FakeTuning>();
    tuning.giftCardSwitch = [] { return true; };
    tuning.rateLevel1 = [] { return 0; };
    // With the switch on coins are paid by the cash service; this one pays what it is asked.
    testing::InstallFakeLotteryService();
    testing::FakeMetaGame& meta = testing::Faked<testing::FakeMetaGame>();
    meta.totalPlayedLevelCount = [] { return 0; };
    meta.openRateDialog = [this] { ++rateShown; };
    // The fake video answers within the call, so its outcome is already known when the tap
    // returns. It also records the placement reported last, which says which button asked for it.
    testing::Faked<testing::FakeFrameworkHost>().watchVideo = [this](std::function<void(bool)> done) {
      videoPlacements.push_back(lastPlacement);
      done(videoOk);
    };
    testing::Faked<testing::FakeAnalytics>().upload = [this](const std::string& op, const std::string& entrance,
                                                              const std::string&, const std::string&,
                                                              const std::string& objects) {
      // The video status event carries the placement and has to be sent before the video starts,
      // or watchVideo would record the previous one. It is kept out of uploads, which hold the
      // board events as operation and object, such as "tile_revive 99-1".
      if (op == events::kVideoStatus) lastPlacement = entrance;
      else if (BoardEvent(op)) uploads.push_back(op + " " + objects);
    };
    testing::FakeMetaScreens& screens = testing::Faked<testing::FakeMetaScreens>();
    screens.openStarRewardBox = [this](int cashIndex) { starBoxes.push_back(cashIndex); };
    screens.openLivesDialog = [this] { ++livesDialogs; };
    StarTable(0);
  }

  // The remote star-reward table: ten stars fill the bar; the chest's cash opening.
  void StarTable(int cashIndex) {
    // The value of star_reward is itself JSON stored as a string inside JSON. That is why the
    // quotes in this raw string carry backslashes: they are unescaped when the outer text is
    // parsed.
    const std::string entry = R"({\"key\": 1, \"request_stars\": 10, \"reward_normal\": 100, \"reward_buy\": 1, \"cash_index\": )" +
                              std::to_string(cashIndex) + "}";
    ASSERT_TRUE(WebConfigControl::Instance().SetConfigs(R"({"star_reward": "[)" + entry + R"(]"})"));
    // The table is read at its first use; a test that sets it again reads it afresh.
    if (StarRewardWebConfig::Exists()) StarRewardWebConfig::Instance().Reload();
  }

  CompleteDialog* Dialog() { return UIMgr::Instance()->GetView<CompleteDialog>(); }
  bool DialogOpen() { return UIMgr::Instance()->GetState<CompleteDialog>() == EViewState::Open; }
  GameObject* Part(const std::string& path) { return Find("CompleteDialog/Panel/" + path); }
  // Looks at the part's own flag, not at its parents', and takes a missing part as not shown.
  bool Shown(const std::string& path) {
    GameObject* o = Part(path);
    return o && o->activeSelf();
  }
  std::string PartText(const std::string& path) { return TextOf("CompleteDialog/Panel/" + path); }
  // The index starts at 0 and the object names at 1, so i = 0 reads star1. Sprites are compared by
  // identity with the one the atlas returns for that name.
  bool StarSprite(int i, const char* name) {
    auto* img = Part("Stars/star" + std::to_string(i + 1))->GetComponent<ui::Image>();
    return img->sprite == ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Complete", name);
  }
  float BarWidth() { return Part("money_bg/progress/mask")->transform().size().x; }
  // Searches the sounds recorded so far, so a test that asks about one result calls ClearSounds
  // first.
  bool Played(const char* clip) {
    auto s = SoundsPlayed();
    return std::find(s.begin(), s.end(), clip) != s.end();
  }
  // A single triple: tapping it wins.
  bool WinOneTriple(int chapter, int level) {
    // Reports failure through its return value, because the fatal assertions of GoogleTest work
    // only in functions that return void. The caller asserts on the result.
    if (!LoadBoard({Row(0, 3)}, {1, 1, 1}, chapter, level)) return false;
    TapTile(0, 0);
    TapTile(0, 1);
    TapTile(0, 2);
    return FramesUntil([&] { return DialogOpen(); });
  }
  std::string Msg(const char* key) { return ConfigMgr::Instance().GetMessage(key); }

  // Counts rating dialogs. Tests that look at several results set it back to zero for each of
  // them.
  int rateShown = 0;
  int livesDialogs = 0;
  bool videoOk = true;
  // Filled by the analytics hook and read by the video hook, which is how a placement finds its
  // way into videoPlacements.
  std::string lastPlacement;
  std::vector<std::string> videoPlacements;
  // Holds the cash index of each star chest that was opened, so it shows how many there were and
  // which table entry they used.
  std::vector<int> starBoxes;
  std::vector<std::string> uploads;
};

// Follows one win through all its stages: the payment on opening, the stars, the bar, repeated
// results and finally the next level.
TEST_F(LevelEndTest, AWinShowsItsStarsOneByOneAndAdvancesTheLevelOnce) {
  int results = 0;
  view().onResult = [&results](GameProgress) { ++results; };
  const int coins = UserModel::Instance().CoinCount();
  ClearSounds();
  ASSERT_TRUE(WinOneTriple(1, 1));
  // WinOneTriple returns in the frame in which the dialog is found open, so this is the zero point
  // for the star times.
  const double openedAt = Time::time();
  EXPECT_EQ(view().lastResult(), 3);
  EXPECT_TRUE(Played("win"));
  // Paid and stored as it shows: 3 × 100 + 1 triple × 10.
  EXPECT_EQ(UserModel::Instance().CoinCount(), coins + 310);
  EXPECT_EQ(PartText("Coin/Text"), "310");
  EXPECT_EQ(LevelModel::Instance().GetStars(1, 1), 3);
  EXPECT_EQ(LevelModel::Instance().LatestLevel(), 2);
  EXPECT_EQ(PartText("Title/Text"), Msg("victory"));
  EXPECT_FALSE(Shown("popup_tips"));
  // Three stars: no restart; next and double coins.
  EXPECT_TRUE(Shown("btn_left"));
  EXPECT_EQ(PartText("btn_left/Text"), Msg("next"));
  EXPECT_FALSE(Shown("btn_right"));
  EXPECT_TRUE(Shown("btn_double"));
  EXPECT_FALSE(Shown("btn_long"));
  // The bar still shows the old total here, although the stars of the level are already stored. It
  // moves only after the last star.
  EXPECT_EQ(PartText("money_bg/progress/Text"), "0/10");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(StarSprite(i, "icon_star_normal"));
    EXPECT_FALSE(Shown("Star" + std::to_string(i + 1)));
  }

  // The stars light up 0.5 s apart, each with its own chime; taps wait meanwhile.
  const char* chimes[] = {"star_1", "star_2", "star_3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(chimes[i]);
    ASSERT_TRUE(FramesUntil([&] { return Played(chimes[i]); }, 2));
    // Expected at 0.5, 1.0 and 1.5 seconds after opening. The tolerance is one and a half frames,
    // as an event can only be seen at a frame's edge.
    EXPECT_NEAR(Time::time() - openedAt, 0.5 * (i + 1), 1.5 / 60);
    EXPECT_TRUE(Shown("Star" + std::to_string(i + 1)));
    if (i + 1 < 3) {
      // The next star must still be dark, otherwise all of them lighting at once would pass too.
      EXPECT_FALSE(Shown("Star" + std::to_string(i + 2)));
    }
  }
  // All three stars are lit by now, but the routine still has the bar to fill. The tap is sent and
  // has no effect.
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_left"));
  EXPECT_TRUE(DialogOpen()) << "the star routine holds the buttons";
  EXPECT_EQ(view().level(), 1);
  // Then the bar: 3 of 10 stars, 3 × 57 wide, and the rating rule.
  Advance(1.6f);
  EXPECT_EQ(PartText("money_bg/progress/Text"), "3/10");
  EXPECT_NEAR(BarWidth(), 171, 0.5);
  EXPECT_EQ(LevelModel::Instance().CurrentStars(), 3);
  EXPECT_EQ(rateShown, 1);
  EXPECT_FALSE(Dialog()->starsAnimRunning());

  // A second result is ignored: no second dialog, no second step, no second payment.
  NoticeCenter::Instance().SentNotification(ENotice::GameProgress, GameProgress::Win);
  NoticeCenter::Instance().SentNotification(ENotice::GameProgress, GameProgress::Lost);
  Advance(1);
  // The result callback ran for the win alone; the two later notices were stopped before they
  // reached it.
  EXPECT_EQ(results, 1);
  EXPECT_EQ(LevelModel::Instance().LatestLevel(), 2);
  EXPECT_EQ(UserModel::Instance().CoinCount(), coins + 310);
  EXPECT_EQ(LevelModel::Instance().CurrentStars(), 3);
  EXPECT_EQ(view().lastResult(), 3);

  // Next: the shipped level 1-2.
  LevelControl::Instance().levelSource = nullptr;
  // With the test's level source removed above, the next level comes from the game's own data.
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_left"));
  Advance(0.5f);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(view().chapter(), 1);
  EXPECT_EQ(view().level(), 2);
  EXPECT_TRUE(view().levelLoaded());
}

// The dialog on its own, for each kind of result on a level of 12 triples, with 5 stars
// collected towards the star reward (of 10).
TEST_F(LevelEndTest, WhatEachResultPaysStoresAndShows) {
  // One result and its consequences. A star value of -1 stands for a defeat. The stored stars go
  // up but never down in these cases, while the collected stars grow by what was won this time,
  // even on a level that had three.
  struct Case {
    const char* name;
    int star;
    int storedBefore;
    int coinsPaid;
    int storedAfter;
    int currentAfter;
    bool rateAtOnce;
  } cases[] = {
      {"defeat", -1, -1, 0, -1, 5, false},
      {"no star", 0, -1, 170, 0, 5, true},
      {"one star", 1, 0, 220, 1, 6, false},
      {"three stars", 3, 2, 420, 3, 8, false},
      {"one star on a three-star level", 1, 3, 220, 3, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelModel& lm = LevelModel::Instance();
    // Starting each case from 5 keeps the total below the ten of the table: even three stars reach
    // only 8. No star chest can therefore open in this test.
    lm.SetCurrentStars(5);
    lm.SetStars(1, 7, c.storedBefore);
    const int coins = UserModel::Instance().CoinCount();
    rateShown = 0;
    ClearSounds();
    CompleteDialog::Open(1, 7, 12, c.star);
    // A single frame is enough, because paying and storing happen on opening and do not wait for
    // the stars.
    Frames(1);
    EXPECT_EQ(UserModel::Instance().CoinCount(), coins + c.coinsPaid);
    EXPECT_EQ(lm.GetStars(1, 7), c.storedAfter);
    // Without a star there is no routine to wait for, so the rating rule runs at once. After a
    // defeat it does not run here.
    EXPECT_EQ(rateShown, c.rateAtOnce ? 1 : 0);
    EXPECT_EQ(Shown("popup_tips"), c.star < 0);
    EXPECT_EQ(Shown("Coin"), c.star >= 0);
    EXPECT_EQ(PartText("money_bg/progress/Text"), "5/10");
    // Each star is 57 wide, so 5 stars make 285.
    EXPECT_NEAR(BarWidth(), 285, 0.5);
    if (c.star < 0) {
      EXPECT_EQ(PartText("Title/Text"), Msg("failed"));
      EXPECT_EQ(PartText("Level"), ConfigMgr::Instance().GetMessageFormat("level_title", 1, 7));
      EXPECT_EQ(PartText("btn_left/Text"), Msg("restart"));
      EXPECT_EQ(PartText("btn_right/Text"), Msg("revive"));
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(StarSprite(i, "icon_star_gary"));
    } else if (c.star < 3) {
      EXPECT_EQ(PartText("btn_left/Text"), Msg("restart"));
      EXPECT_EQ(PartText("btn_right/Text"), Msg("next"));
      EXPECT_FALSE(Shown("btn_double"));
    }
    // Long enough for three stars at half-second steps and for the bar after them.
    Advance(3.5f);
    EXPECT_EQ(lm.CurrentStars(), c.currentAfter);
    // Each chime must sound when its star was won and stay silent otherwise, so two stars too many
    // or too few would both be noticed.
    EXPECT_EQ(Played("star_1"), c.star >= 1);
    EXPECT_EQ(Played("star_2"), c.star >= 2);
    EXPECT_EQ(Played("star_3"), c.star >= 3);
    if (c.star > 0) {
      EXPECT_EQ(rateShown, 1) << "the rating rule after the bar";
    }
    EXPECT_TRUE(starBoxes.empty());
  }
}

// Eight stars plus three make eleven. The bar stops at ten, and the eleventh star is not kept for
// the next round.
TEST_F(LevelEndTest, AFullStarBarGivesTheStarChestAndCarriesNothingOver) {
  // A cash index that differs from the fixture's 0, to prove that the chest gets the value from
  // the table.
  StarTable(4);
  LevelModel::Instance().SetCurrentStars(8);
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const int rewards = prefs.StarsRewardCount();
  CompleteDialog::Open(1, 7, 12, 3);
  Advance(3.5f);
  // The full width is 10 × 57 = 570. Eleven stars would give 627 if the bar were not capped.
  EXPECT_NEAR(BarWidth(), 570, 0.5);
  EXPECT_EQ(PartText("money_bg/progress/Text"), "10/10");
  EXPECT_EQ(LevelModel::Instance().CurrentStars(), 0);
  EXPECT_EQ(starBoxes, (std::vector<int>{4}));
  EXPECT_EQ(prefs.StarsRewardCount(), rewards + 1);
  // The star chest takes the place of the rating dialog, so the two do not open on top of each
  // other.
  EXPECT_EQ(rateShown, 0);
}

TEST_F(LevelEndTest, DoubleCoinsPaysAgainForAVideoAndLeavesOnlyNext) {
  CompleteDialog::Open(1, 7, 12, 3);
  Advance(3.5f);
  // Read after the dialog has paid its 420, so the difference below is the second payment alone.
  const int coins = UserModel::Instance().CoinCount();
  videoOk = false;
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_double"));
  Advance(1);
  EXPECT_EQ(UserModel::Instance().CoinCount(), coins) << "a failed video changes nothing";
  EXPECT_TRUE(Shown("btn_double"));
  videoOk = true;
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_double"));
  EXPECT_EQ(videoPlacements.back(), "double_coins");
  Advance(0.25f);
  // A quarter of a second after the tap the coin line is near the peak of its swelling. Half a
  // second later it must be back at exactly its normal size.
  EXPECT_NEAR(Part("Coin")->transform().localScale.x, 1.5f, 0.05f);
  Advance(0.5f);
  EXPECT_EQ(UserModel::Instance().CoinCount(), coins + 420);
  // The line shows the sum of both payments, 420 + 420, while the account grows by 420 only.
  EXPECT_EQ(PartText("Coin/Text"), "840");
  EXPECT_FLOAT_EQ(Part("Coin")->transform().localScale.x, 1);
  EXPECT_FALSE(Shown("btn_left"));
  EXPECT_FALSE(Shown("btn_double"));
  EXPECT_TRUE(Shown("btn_long"));
}

// Lose with two stars already gone, then revive: stars back, tray white, the three newest
// tiles back on the board, blocked until the first one lands.
TEST_F(LevelEndTest, ReviveRestoresTheStarsAndSendsThreeTilesBack) {
  ASSERT_TRUE(LoadBoard({Row(0, 9) + Row(2, 9) + Row(4, 9)},
                        {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}));
  ASSERT_TRUE(Triple(0, 1, 2));
  ASSERT_TRUE(FramesUntil([&] { return view().levelStar() == 1; }, 120));  // two stars gone
  // Seven tiles with no three alike fill the tray, and that is what loses the level.
  for (int i = 0; i < 7; ++i) TapTile(0, i);  // kinds 2 to 8, one of each
  ASSERT_TRUE(FramesUntil([&] { return DialogOpen(); }));
  EXPECT_EQ(view().lastResult(), -1);
  EXPECT_TRUE(view().isGameFinish());
  std::vector<Tile*> tray = GameControl::Instance().boxTiles();
  ASSERT_EQ(tray.size(), 7u);
  std::vector<Tile*> queue = GameControl::Instance().boxTilesQueue();
  // Copied before the revive, since the revive removes these tiles from the queue. The end of the
  // queue holds the tiles that arrived last.
  std::vector<Tile*> newest(queue.end() - 3, queue.end());

  videoOk = false;
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_right"));
  Advance(1);
  EXPECT_TRUE(DialogOpen()) << "a failed video leaves the dialog";
  EXPECT_TRUE(view().isGameFinish());

  videoOk = true;
  // Cleared so that the revive event found below must come from this attempt and not from the
  // failed one.
  uploads.clear();
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_right"));
  EXPECT_EQ(videoPlacements.back(), "revive");
  ASSERT_TRUE(FramesUntil([&] { return !view().isGameFinish(); }));
  EXPECT_EQ(view().levelStar(), 3);
  // The clock runs again as soon as the level resumes, so one tick may already be gone from the
  // full time.
  EXPECT_GE(view().currentLevelTime(), GameView::kMaxLevelTime - GameView::kTickMs);
  EXPECT_TRUE(view().isPlaying());
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(Find("GameView/Panel/Top/progress/star" + std::to_string(i + 1) + "/icon")
                        ->GetComponent<ui::Image>()->color.a, 1);
  for (Tile* t : GameControl::Instance().boxTiles()) EXPECT_EQ(t->face()->color, Tile::enableColor);
  EXPECT_NE(std::find(uploads.begin(), uploads.end(), "tile_revive 99-1"), uploads.end());
  // Taken once the level has resumed and before a tile has landed. The loop below runs until this
  // count changes, and its limit of 120 frames stops it if none ever lands.
  int resets = CountProgress(kReset);
  for (int frames = 0; CountProgress(kReset) == resets && frames < 120; ++frames) {
    ASSERT_TRUE(view().inputBlocked()) << "blocked until the first tile is back";
    Frames(1);
  }
  // Input is free from the first landing on, while the other two tiles may still be on their way.
  EXPECT_FALSE(view().inputBlocked());
  Advance(1.5f);
  // Seven tiles less the three sent back leave four.
  EXPECT_EQ(GameControl::Instance().boxTiles().size(), 4u);
  for (Tile* t : newest) EXPECT_FALSE(GameControl::Instance().InBox(t)) << "the three newest went back";
  EXPECT_EQ(CountProgress(kReset), resets + 3);

  // The level goes on and can end again, which opens the dialog again.
  for (Tile* t : newest) TapAt(AutoPlayer::TapPoint(t));
  // The four tiles left and the three tapped again make seven, so the tray is full once more and
  // the level is lost a second time.
  ASSERT_TRUE(FramesUntil([&] { return DialogOpen(); }));
  EXPECT_TRUE(view().isGameFinish());
}

TEST_F(LevelEndTest, ANextLevelStartedByCodeClosesTheDialogAndKeepsTheStars) {
  ASSERT_TRUE(WinOneTriple(1, 1));
  Advance(0.7f);  // one star lit, the routine still runs
  // Makes sure the routine really is under way, as otherwise the test would not cover the
  // interruption.
  ASSERT_TRUE(Dialog()->starsAnimRunning());
  LevelControl::Instance().levelSource = nullptr;
  view().NextLevel();
  Advance(0.5f);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(view().level(), 2);
  // Only one star was lit when the dialog was closed, yet all three are counted. Closing early may
  // cost the player the show but not the stars.
  EXPECT_EQ(LevelModel::Instance().CurrentStars(), 3) << "the cut star routine still counted the stars";
  ASSERT_TRUE(FramesUntil([&] { return !view().inputBlocked(); }));
  EXPECT_FALSE(view().isGameFinish());
}

// Covers the buttons that would start a level, restart and close after a defeat and next after a
// win. No home hook is set, so close also leads to a level start.
TEST_F(LevelEndTest, WithoutALifeTheButtonsThatStartALevelOpenTheLivesPath) {
  CompleteDialog::Open(1, 7, 12, -1);
  Advance(0.5f);
  // Taken away after the dialog has opened, so the check has to be made at the press of the
  // button.
  UserModel::Instance().SetLifeCount(0);
  for (const char* button : {"btn_left", "btn_close"}) {
    SCOPED_TRACE(button);
    livesDialogs = 0;
    ASSERT_TRUE(Tap(std::string("CompleteDialog/Panel/") + button));
    Advance(0.5f);
    EXPECT_EQ(livesDialogs, 1);
    EXPECT_TRUE(DialogOpen()) << "the dialog stays for the player's next choice";
  }
  // With two stars the right button is next, where after a defeat it was revive.
  CompleteDialog::Open(1, 7, 12, 2);
  Advance(3.5f);
  livesDialogs = 0;
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_right"));  // next
  EXPECT_EQ(livesDialogs, 1);
  EXPECT_TRUE(DialogOpen());
}

// With a home to go to, close leaves the game screen instead of starting the level again.
TEST_F(LevelEndTest, CloseGoesHomeWhenThereIsAHome) {
  int homes = 0;
  testing::Faked<testing::FakeMetaScreens>().openHome = [&homes] { ++homes; };
  ASSERT_TRUE(WinOneTriple(99, 1));
  // The buttons do not answer while the stars and the bar are running, so the test waits for them
  // to finish.
  Advance(3.5f);
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_close"));
  Advance(0.5f);
  EXPECT_EQ(homes, 1);
  EXPECT_FALSE(DialogOpen());
  EXPECT_NE(UIMgr::Instance()->GetState<GameView>(), EViewState::Open);
}

// Drawn offscreen, the frame that ends a level opens the result dialog with what it shows
// made ready during play: its coins, its star-reward line and its buttons' words were
// rasterised before, not in that frame.
class LevelEndFramesTest : public LevelEndTest {
 protected:
  // The flag is set before the inherited SetUp so that the renderer is chosen with it in mind.
  void SetUp() override {
    offscreen = true;
    LevelEndTest::SetUp();
  }
};

TEST_F(LevelEndFramesTest, TheLevelEndFrameRasterisesNoText) {
  auto* out = dynamic_cast<SdlRendererBase*>(Engine::Get().Module<RenderModule>().backend());
  ASSERT_NE(out, nullptr) << "no offscreen renderer";
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 1));
  TapTile(0, 0);
  TapTile(0, 1);
  TapTile(0, 2);
  // Steps one frame at a time and stops at the one that opened the dialog, because the renderer's
  // figures describe its last frame only. A longer wait would measure a later frame.
  int frames = 0;
  while (!DialogOpen() && frames++ < 600) Frames(1);
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(PartText("Coin/Text"), "310");
  EXPECT_GT(out->lastFrameStats().texts, 0) << "the dialog's texts are drawn in its first frame";
  // Text drawn is counted apart from text rasterised. The check above keeps this zero from passing
  // merely because nothing was drawn.
  EXPECT_EQ(out->lastFrameStats().textBuilds, 0);
}

}  // namespace
}  // namespace tt
