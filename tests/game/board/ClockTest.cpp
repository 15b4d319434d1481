// The level clock: it waits for the first triple, every later triple adds time, stars
// blink before they go and come back when a bonus lifts the clock; the freeze offer and
// the freeze itself.
#include "BoardFixture.h"
#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"
#include "game/board/FreezeTimeDialog.h"

namespace tt {
namespace {

// Nine triples in three rows: row 0 holds kinds 1, 1, 1, 2, 2, 2, 3, 3, 3 and so on.
std::vector<int> NineTriples() {
  std::vector<int> v;
  for (int k = 1; k <= 9; ++k) v.insert(v.end(), {k, k, k});
  return v;
}

class ClockTest : public BoardTest {
 protected:
  bool LoadTriples(int chapter = 99, int level = 1) {
    return LoadBoard({Row(0, 9) + Row(2, 9) + Row(4, 9)}, NineTriples(), chapter, level);
  }
  // The next triple of row 0 (its first three tiles).
  bool NextTriple() { return Triple(0, 1, 2); }
  float StarAlpha(int i) {
    return Find("GameView/Panel/Top/progress/star" + std::to_string(i + 1) + "/icon")
        ->GetComponent<ui::Image>()
        ->color.a;
  }
  float Bar() { return Find("GameView/Panel/Top/progress/fg")->GetComponent<ui::Image>()->fillAmount; }
  // Frames until the clock shows at most ms (the clock must run).
  bool RunClockTo(int ms) {
    return FramesUntil([&] { return view().currentLevelTime() <= ms; }, 200);
  }
};

TEST_F(ClockTest, TheClockWaitsForTheFirstTripleThenRuns) {
  ASSERT_TRUE(LoadTriples());
  TapTile(0, 3);  // a single tile: no triple
  Advance(20);
  EXPECT_FALSE(view().isPlaying());
  EXPECT_EQ(view().currentLevelTime(), GameView::kMaxLevelTime);
  EXPECT_EQ(view().levelStar(), 3);
  EXPECT_FLOAT_EQ(Bar(), 1);
  EXPECT_FLOAT_EQ(view().gameInterval(), 0);

  ASSERT_TRUE(NextTriple());
  EXPECT_TRUE(view().isPlaying());
  Advance(10);
  // 0.2 s a tick, the first at once: 10 s take 10 to 10.2 s off.
  EXPECT_GE(view().currentLevelTime(), 180000 - 10200);
  EXPECT_LE(view().currentLevelTime(), 180000 - 10000);
  EXPECT_NEAR(Bar(), view().currentLevelTime() / 180000.f, 1e-5);
  EXPECT_NEAR(view().gameInterval(), 10, 0.21);
}

TEST_F(ClockTest, EveryLaterTripleAddsSixSecondsUpToTheFullTime) {
  ASSERT_TRUE(LoadTriples());
  ASSERT_TRUE(NextTriple());
  Settle();
  // Right after the first triple a bonus cannot go past the full time.
  ASSERT_TRUE(NextTriple());
  EXPECT_GE(view().currentLevelTime(), GameView::kMaxLevelTime - GameView::kTickMs);
  Advance(20);
  int before = view().currentLevelTime();
  int last = before;
  int matches = CountProgress(static_cast<int>(GameProgress::Match));
  TapTile(0, 0);
  TapTile(0, 1);
  TapTile(0, 2);
  ASSERT_TRUE(FramesUntil([&] {
    if (CountProgress(static_cast<int>(GameProgress::Match)) > matches) return true;
    last = view().currentLevelTime();
    return false;
  }));
  // The bonus, give or take the tick of that frame.
  EXPECT_GE(view().currentLevelTime() - last, 6000 - 200);
  EXPECT_LE(view().currentLevelTime() - last, 6000);
}

TEST_F(ClockTest, StarsGoAtTheirThresholdsAndTheLastBlinksFirst) {
  ASSERT_TRUE(LoadTriples());
  ASSERT_TRUE(NextTriple());
  const std::array<int, 3> thresholds{36000, 90000, 144000};
  EXPECT_EQ(view().star_times(), thresholds);
  for (int star = 2; star >= 0; --star) {
    SCOPED_TRACE("star " + std::to_string(star + 1));
    const int T = thresholds[static_cast<std::size_t>(star)];
    // Steady until 11 s before its threshold, blinking after.
    ASSERT_TRUE(RunClockTo(T + 11000));
    EXPECT_FALSE(view().StarBlinking(star));
    EXPECT_EQ(view().levelStar(), star + 1);
    ASSERT_TRUE(RunClockTo(T + 11000 - 200));
    EXPECT_TRUE(view().StarBlinking(star));
    Advance(0.3f);
    EXPECT_LT(StarAlpha(star), 1.f) << "the blink dims it";
    // Still earned at the threshold itself; gone one tick below it.
    ASSERT_TRUE(RunClockTo(T));
    EXPECT_EQ(view().levelStar(), star + 1);
    ASSERT_TRUE(RunClockTo(T - 200));
    EXPECT_EQ(view().levelStar(), star);
    EXPECT_FALSE(view().StarBlinking(star));
    EXPECT_FLOAT_EQ(StarAlpha(star), 0);
  }
  // At 0 the level goes on with no stars and the clock keeps counting its seconds.
  ASSERT_TRUE(RunClockTo(0));
  float interval = view().gameInterval();
  Advance(2);
  EXPECT_EQ(view().currentLevelTime(), 0);
  EXPECT_EQ(view().levelStar(), 0);
  EXPECT_GT(view().gameInterval(), interval + 1.5f);
  EXPECT_FALSE(view().isGameFinish()) << "the clock never ends a level";
}

TEST_F(ClockTest, ABonusStopsTheBlinkingAndBringsALostStarBack) {
  ASSERT_TRUE(LoadTriples());
  ASSERT_TRUE(NextTriple());
  Settle();
  ASSERT_TRUE(RunClockTo(151000));
  ASSERT_TRUE(view().StarBlinking(2));
  ASSERT_TRUE(NextTriple());
  ASSERT_GE(view().currentLevelTime(), 155000);
  Advance(0.25f);
  EXPECT_FALSE(view().StarBlinking(2));
  EXPECT_FLOAT_EQ(StarAlpha(2), 1);
  EXPECT_EQ(view().levelStar(), 3);

  Settle();
  ASSERT_TRUE(RunClockTo(143800));
  ASSERT_EQ(view().levelStar(), 2);
  ASSERT_TRUE(NextTriple());
  ASSERT_GT(view().currentLevelTime(), 144000);
  Advance(0.25f);
  EXPECT_EQ(view().levelStar(), 3);
  EXPECT_FLOAT_EQ(StarAlpha(2), 1);
}

TEST_F(ClockTest, TheFreezeOfferShowsAtAStarsWarningFromTheFreezeLevelOn) {
  struct Case {
    int freezeLevel;  // the A/B setting; level 99-1 counts as 201 overall
    bool offered;
  } cases[] = {{201, true}, {202, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("freeze level " + std::to_string(c.freezeLevel));
    testing::Faked<testing::FakeTuning>().freezeLevel = [c] { return c.freezeLevel; };
    ASSERT_TRUE(LoadTriples());
    ASSERT_TRUE(NextTriple());
    ASSERT_TRUE(RunClockTo(155000));
    EXPECT_FALSE(view().isShowFreeze());
    ASSERT_TRUE(RunClockTo(154800));
    EXPECT_EQ(view().isShowFreeze(), c.offered);
    if (!c.offered) continue;
    Advance(0.5f);
    EXPECT_FLOAT_EQ(Find("GameView/Panel/FreezeTime")->transform().localScale.x, 1);
    // The mask sweeps over it; after 11 s of play it goes.
    Advance(5.f);
    EXPECT_NEAR(Find("GameView/Panel/FreezeTime/Mask")->GetComponent<ui::Image>()->fillAmount, 0.5f, 0.02f);
    Advance(5.7f);
    EXPECT_FALSE(view().isShowFreeze());
    Advance(0.5f);
    EXPECT_FLOAT_EQ(Find("GameView/Panel/FreezeTime")->transform().localScale.x, 0);
    // Each star's warning is offered once: star 2's warning brings it back.
    ASSERT_TRUE(RunClockTo(90000 + 11000 - 200));
    EXPECT_TRUE(view().isShowFreeze());
  }
}

TEST_F(ClockTest, AFreezeStopsTheClockForItsLevelsSecondsAndRaisesTheLevel) {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  prefs.SetFreezeTimeLevel(1);
  prefs.SetFreezeTimeCount(2);
  bool videoOk = false;
  testing::Faked<testing::FakeFrameworkHost>().watchVideo = [&videoOk](std::function<void(bool)> done) { done(videoOk); };
  ASSERT_TRUE(LoadTriples());
  ASSERT_TRUE(NextTriple());
  ASSERT_TRUE(RunClockTo(154800));
  ASSERT_TRUE(view().isShowFreeze());
  Advance(2);

  // Closed without a video: the clock goes on, the offer's time where it was.
  ASSERT_TRUE(Tap("GameView/Panel/FreezeTime"));
  EXPECT_FALSE(view().isPlaying());
  Advance(1);
  ASSERT_EQ(UIMgr::Instance()->GetState<FreezeTimeDialog>(), EViewState::Open);
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/icon/Text"), "Lv 1");
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/Slider/Text"), "2 / 3");
  int paused = view().currentLevelTime();
  ASSERT_TRUE(Tap("FreezeTimeDialog/Panel/btn_free"));  // the video fails: nothing changes
  Advance(1);
  EXPECT_EQ(UIMgr::Instance()->GetState<FreezeTimeDialog>(), EViewState::Open);
  EXPECT_EQ(view().currentLevelTime(), paused) << "the clock stands while the dialog is open";
  ASSERT_TRUE(Tap("FreezeTimeDialog/Panel/title/btn_close"));
  Advance(0.5f);
  EXPECT_TRUE(view().isPlaying());
  EXPECT_TRUE(view().isShowFreeze());
  EXPECT_FALSE(view().hasFreezeTime());

  // With a video: a 30 s freeze (level 1), and then level 2 with the count back at 0.
  videoOk = true;
  ASSERT_TRUE(Tap("GameView/Panel/FreezeTime"));
  Advance(1);
  ASSERT_TRUE(Tap("FreezeTimeDialog/Panel/btn_free"));
  Advance(0.5f);
  EXPECT_NE(UIMgr::Instance()->GetState<FreezeTimeDialog>(), EViewState::Open);
  EXPECT_TRUE(view().isFreezingTime());
  EXPECT_TRUE(view().hasFreezeTime());
  EXPECT_FALSE(view().isShowFreeze());
  EXPECT_FLOAT_EQ(view().freezingTotalTime(), 30);
  EXPECT_FALSE(view().StarBlinking(2));
  EXPECT_EQ(prefs.FreezeTimeLevel(), 2);
  EXPECT_EQ(prefs.FreezeTimeCount(), 0);
  int frozen = view().currentLevelTime();
  Advance(10);
  EXPECT_EQ(view().currentLevelTime(), frozen) << "frozen";
  EXPECT_EQ(TextOf("GameView/Panel/FreezeTime/Freezing/Time"), "20");
  // Triples still add time while frozen.
  ASSERT_TRUE(NextTriple());
  EXPECT_EQ(view().currentLevelTime(), std::min(frozen + 6000, 180000));
  frozen = view().currentLevelTime();
  Advance(21);
  EXPECT_FALSE(view().isFreezingTime());
  EXPECT_LT(view().currentLevelTime(), frozen) << "running again";
  // Used once per level: the next star's warning offers nothing.
  ASSERT_TRUE(RunClockTo(90000 + 11000 - 400));
  EXPECT_FALSE(view().isShowFreeze());

  // The dialog shows the new level.
  FreezeTimeDialog::Open(nullptr);
  Advance(0.5f);
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/icon/Text"), "Lv 2");
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/Slider/Text"), "0 / 6");
  EXPECT_NE(TextOf("FreezeTimeDialog/Panel/desc").find("33"), std::string::npos);
}

TEST_F(ClockTest, AtTheHighestFreezeLevelTheDialogShowsMaxAndAFreezeLastsAMinute) {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  prefs.SetFreezeTimeLevel(FreezeTimeDialog::MAX_LEVEL);
  prefs.SetFreezeTimeCount(40);
  testing::Faked<testing::FakeFrameworkHost>().watchVideo = [](std::function<void(bool)> done) { done(true); };
  ASSERT_TRUE(LoadTriples());
  ASSERT_TRUE(NextTriple());
  ASSERT_TRUE(RunClockTo(154800));
  Advance(0.5f);  // the offer springs in
  ASSERT_TRUE(Tap("GameView/Panel/FreezeTime"));
  Advance(1);
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/icon/Text"), "Lv Max");
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/Slider/Text"), "30  / 30");
  EXPECT_EQ(TextOf("FreezeTimeDialog/Panel/desc"),
            ConfigMgr::Instance().GetMessageFormat("freeze_desc_end", "<color=#e64423>60</color>"));
  ASSERT_TRUE(Tap("FreezeTimeDialog/Panel/btn_free"));
  Advance(0.5f);
  EXPECT_FLOAT_EQ(view().freezingTotalTime(), 60);
  EXPECT_EQ(prefs.FreezeTimeLevel(), FreezeTimeDialog::MAX_LEVEL);
  EXPECT_EQ(prefs.FreezeTimeCount(), 41);
}

}  // namespace
}  // namespace tt
