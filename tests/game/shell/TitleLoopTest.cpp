// The way a player comes in: splash, loading, title screen, a level and back; the title
// screen's texts and the level select's pages.
#include <functional>

#include "common/core/Provider.h"
#include "common/seams/FrameworkHost.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/input/Input.h"
#include "engine/res/Resources.h"
#include "engine/ui/Text.h"
#include "game/board/AutoPlayer.h"
#include "game/board/CompleteDialog.h"
#include "game/board/GameView.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/board/PauseDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/LevelSelectDialog.h"
#include "game/meta/TitleView.h"
#include "common/seams/Tuning.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/UserModel.h"
#include "game/shell/StartUp.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"

namespace tt {
namespace {

using testing::Faked;
using testing::FakeNetworkTime;

class TitleLoopTest : public GameHarness {
 protected:
  void SetUp() override {
    autoBoot = false;
    splash = true;
    GameHarness::SetUp();
  }

  // Boots at the splash with a network time that answers at once (or never).
  bool BootAtSplash(bool timeAnswers = true) {
    if (!Boot()) return false;
    Faked<FakeNetworkTime>().requestNetWorkTime = [this, timeAnswers](std::function<void(int64_t)> done) {
      if (!timeAnswers) {
        pendingTime = std::move(done);
        return;
      }
      done(clock->NowUnixMs());  // the server agrees with the device
    };
    return true;
  }

  EViewState State(const char* view) const { return UIMgr::Current()->GetState(view); }
  bool IsOpen(const char* view) const { return State(view) == EViewState::Open; }

  bool AdvanceUntil(const std::function<bool()>& pred, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Frames(1);
    return pred();
  }

  std::string TextAt(const std::string& path) const {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
  }

  bool ReachTitle() {
    return AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 30) && (Advance(1.0f), true);
  }

  std::function<void(int64_t)> pendingTime;
};

TEST(TitleClocks, LifeAndGoldTaskFormats) {
  struct Case {
    int seconds;
    const char* text;
  };
  for (Case c : {Case{725, "12:05"}, Case{6000, "100:00"}, Case{59, "00:59"}, Case{0, "00:00"}, Case{-3, "00:00"}})
    EXPECT_EQ(TitleView::LifeClockText(c.seconds), c.text) << c.seconds;
  struct Gold {
    int64_t ms;
    const char* text;
  };
  for (Gold g : {Gold{(30 * 60 + 15) * 1000LL, "30M15S"}, Gold{(5 * 3600 + 3 * 60) * 1000LL, "5H3M"},
                 Gold{3599999, "59M59S"}, Gold{3600000, "1H0M"}, Gold{86400000, "24H0M"}, Gold{-5, "0M0S"}})
    EXPECT_EQ(TitleView::GoldClockText(g.ms), g.text) << g.ms;
}

TEST(LevelSelectScroll, TargetRowsOfTheNextLevel) {
  EXPECT_NEAR(LevelSelectDialog::AutoScrollTarget(21, 40), 1 - 3.0 / 7, 1e-4);  // rows 6 of 10
  EXPECT_FLOAT_EQ(LevelSelectDialog::AutoScrollTarget(1, 40), 1);                // clamped to the top
  EXPECT_FLOAT_EQ(LevelSelectDialog::AutoScrollTarget(40, 40), 0);               // the bottom
  EXPECT_FLOAT_EQ(LevelSelectDialog::AutoScrollTarget(12, 12), 1);               // three rows: no division by 0
}

TEST(FirstTheme, CampaignThenAbValueCaseInsensitive) {
  EXPECT_EQ(LoadingView::ChooseTheme("CHRISTMAS", ""), static_cast<int>(Theme::Christmas));
  EXPECT_EQ(LoadingView::ChooseTheme("", "food"), static_cast<int>(Theme::Food));
  EXPECT_EQ(LoadingView::ChooseTheme("food", "christmas"), static_cast<int>(Theme::Food));
  EXPECT_EQ(LoadingView::ChooseTheme("summer", "christmas"), static_cast<int>(Theme::Fruit));
}

// The bar fills in 871 frames at 60 per second (about 14.5 s); its label never reads 100;
// the main scene waits for the network time however long the bar has been full.
TEST_F(TitleLoopTest, LoadingBarTimingAndTheSwitchHeldForTheTime) {
  ASSERT_TRUE(BootAtSplash(/*timeAnswers=*/false));
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(LoadingView::ViewName); }, 2));
  auto* loading = dynamic_cast<LoadingView*>(UIMgr::Current()->FindView(LoadingView::ViewName));
  ASSERT_NE(loading, nullptr);
  EXPECT_LT(loading->progress(), 0.01f) << "the bar starts empty";
  int frames = 0;
  float width = 0;
  while (loading->progress() < 1 && frames < 2000) {
    Frames(1);
    ++frames;
    EXPECT_GE(loading->barWidth(), width) << "the bar never shrinks";
    width = loading->barWidth();
    ASSERT_NE(loading->label(), "100%");
  }
  // The frame the view opened on counts: it ran the first step.
  EXPECT_EQ(frames + 1, 871);
  EXPECT_EQ(loading->label(), "99%");
  Advance(5);
  EXPECT_TRUE(loading->barFull());
  EXPECT_TRUE(IsOpen(LoadingView::ViewName)) << "no title before the time is known";
  EXPECT_FALSE(IsOpen(TitleView::ViewName));
  ASSERT_TRUE(pendingTime) << "the loading screen asked for the time";
  pendingTime(1766491200000LL);
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 2));
  Frames(2);
  EXPECT_EQ(UIMgr::Current()->FindView(LoadingView::ViewName), nullptr) << "the loading screen is deleted";
}

// From the first start: splash, loading, title, level 1-1 won by the bot through the real
// input path, home to the title with 1-2 shown, one life spent; a restart keeps it all.
TEST_F(TitleLoopTest, WholeLoopFromTheFirstStartSurvivesARestart) {
  ASSERT_TRUE(BootAtSplash());
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(LoadingView::ViewName); }, 2));
  ASSERT_TRUE(ReachTitle());
  const int lives = UserModel::Instance().LifeCount();
  EXPECT_EQ(TextAt("TitleView/Panel/start_button/level_count"), "Level 1-1");
  EXPECT_EQ(TextAt("TitleView/Panel/top_value_group/value_life/icon/num"), std::to_string(lives));
  EXPECT_EQ(TextAt("TitleView/Panel/top_value_group/value_life/value"), "Full");
  EXPECT_FALSE(Find("TitleView/Panel/top_value_group/value_life/btn")->activeSelf()) << "no plus at full";

  AutoPlayer* bot = app->canvas()->AddComponent<AutoPlayer>();
  bot->interval = 0.2f;
  bot->tap = [this](Vec2 p) { app->engine().Module<InputModule>().Tap(p); };
  GameView* v = &view();
  bot->canTap = [this, v] {
    return IsOpen(GameView::ViewName) && v->levelLoaded() && !v->isGameFinish() && !v->inputBlocked();
  };
  ASSERT_TRUE(Tap("TitleView/Panel/start_button"));
  ASSERT_TRUE(IsOpen(GameView::ViewName));
  EXPECT_FALSE(IsOpen(TitleView::ViewName));
  ASSERT_TRUE(AdvanceUntil([v] { return v->isGameFinish(); }, 300)) << "the bot finished level 1-1";
  EXPECT_EQ(v->lastResult(), 3) << "the tutorial level is won";
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(CompleteDialog::ViewName); }, 5));
  Advance(3);
  // Three stars fill the first star bar: its single box opens by itself.
  ASSERT_TRUE(IsOpen("StarRewardBoxDialog"));
  Advance(1.5f);
  ASSERT_TRUE(Tap("StarRewardBoxDialog/Panel/btn_continue"));
  Advance(0.5f);
  ASSERT_TRUE(Tap("CompleteDialog/Panel/btn_close")) << "home";
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 3));
  Advance(1);
  EXPECT_FALSE(IsOpen(GameView::ViewName));
  EXPECT_EQ(TextAt("TitleView/Panel/start_button/level_count"), "Level 1-2");
  EXPECT_EQ(UserModel::Instance().LifeCount(), lives - 1);
  EXPECT_EQ(TextAt("TitleView/Panel/top_value_group/value_life/icon/num"), std::to_string(lives - 1));
  const int coins = UserModel::Instance().CoinCount();
  EXPECT_GT(coins, 0) << "the win paid coins";
  EXPECT_EQ(TextAt("TitleView/Panel/top_value_group/value_coin/value"), std::to_string(coins));

  keepStore = true;
  ASSERT_TRUE(BootAtSplash());
  ASSERT_TRUE(ReachTitle());
  EXPECT_EQ(TextAt("TitleView/Panel/start_button/level_count"), "Level 1-2");
  EXPECT_EQ(UserModel::Instance().LifeCount(), lives - 1);
  EXPECT_EQ(UserModel::Instance().CoinCount(), coins);
  EXPECT_EQ(LevelModel::Instance().GetStars(1, 1), 3);

  // Away for two refill intervals and a bit with three lives: the start credits two.
  UserModel::Instance().SetLifeCount(3);
  Advance(1);
  LifeCounter::OnApplicationPause();
  clock->AdvanceSeconds(2 * Provider<ITuning>::Get().LiveCd() + 10);
  ASSERT_TRUE(BootAtSplash());
  ASSERT_TRUE(ReachTitle());
  Advance(1);
  EXPECT_EQ(UserModel::Instance().LifeCount(), 5);
  EXPECT_EQ(TextAt("TitleView/Panel/top_value_group/value_life/icon/num"), "5");
  EXPECT_EQ(TextAt("TitleView/Panel/top_value_group/value_life/value"), "Full");
}

// Every side button opens its screen.
TEST_F(TitleLoopTest, SideButtonsOpenTheirScreens) {
  ASSERT_TRUE(BootAtSplash());
  ASSERT_TRUE(ReachTitle());
  // The screens that exist open (the lives' plus button shows while a life is missing).
  UserModel::Instance().SetLifeCount(2);
  for (auto [b, view] : {std::pair{"Panel/bottom_buttons/btn_setting", "SettingDialog"},
                         std::pair{"Panel/top_value_group/value_life/btn", "GetLivesDialog"},
                         std::pair{"Panel/bottom_buttons/btn_shop", "Store"},
                         std::pair{"Panel/bottom_buttons/btn_theme", "ThemeStoreDialog"},
                         std::pair{"Panel/top_value_group/btn_collect/btn", "CollectionDialog"},
                         std::pair{"Panel/top_value_group/btn_daily", "DailyRewardDialog"}}) {
    SCOPED_TRACE(b);
    Advance(1.1f);
    ASSERT_TRUE(Tap(std::string("TitleView/") + b));
    Advance(0.5f);
    EXPECT_TRUE(IsOpen(view));
    UIMgr::Current()->FindView(view)->Close();
    Advance(0.5f);
  }
  // Every side screen exists now: none says it is coming.
  EXPECT_EQ(logCapture->sink().Count("not built yet"), 0);
}

TEST_F(TitleLoopTest, LevelSelectPagesCoolDownAndLocks) {
  ASSERT_TRUE(BootAtSplash());
  ASSERT_TRUE(ReachTitle());
  ASSERT_GE(LevelModel::Instance().ChapterCount(), 2) << "the level table has two chapters";
  ASSERT_TRUE(Tap("TitleView/Panel/bottom_buttons/btn_stage"));
  Advance(1.5f);
  auto* d = dynamic_cast<LevelSelectDialog*>(UIMgr::Current()->FindView(LevelSelectDialog::ViewName));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(IsOpen(LevelSelectDialog::ViewName));
  MovablePage* levels = d->levelContainer();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->index, 0);
  EXPECT_EQ(d->pageIndicator()->pageCount(), LevelModel::Instance().ChapterCount());
  auto* left = Find("LevelSelectDialog/bg_panel/chapter_selector/btn_left")->GetComponent<UIButton>();
  auto* right = Find("LevelSelectDialog/bg_panel/chapter_selector/btn_right")->GetComponent<UIButton>();
  EXPECT_FALSE(left->GetEnabled()) << "no chapter before the first";
  EXPECT_TRUE(right->GetEnabled());
  EXPECT_TRUE(d->isFinishAutoScroll());

  // The centre grid of chapter 1: 1-1 is the new level, the rest are locked without numbers.
  auto* page = levels->Page(1)->GetComponent<LevelPage>();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(static_cast<int>(page->buttons().size()), LevelModel::Instance().LevelCount(1));
  auto* first = page->buttons()[0].Get()->GetComponent<LevelButton>();
  auto* second = page->buttons()[1].Get()->GetComponent<LevelButton>();
  EXPECT_EQ(first->ButtonTypeNow(), ButtonType::New);
  EXPECT_EQ(second->ButtonTypeNow(), ButtonType::Lock);
  EXPECT_FALSE(second->gameObject()->Find("Text")->activeSelf());
  EXPECT_FALSE(second->gameObject()->Find("chest")->activeSelf());

  // Two quick presses move one page: the second falls in the cool-down and the move.
  ASSERT_TRUE(Tap("LevelSelectDialog/bg_panel/chapter_selector/btn_right"));
  Frames(6);
  ASSERT_TRUE(Tap("LevelSelectDialog/bg_panel/chapter_selector/btn_right"));
  Advance(1.2f);
  EXPECT_EQ(levels->index, 1);
  EXPECT_EQ(d->chapterContainer()->index, 1);
  EXPECT_EQ(levels->Page(1)->name(), "center");
  EXPECT_EQ(levels->Page(1)->GetComponent<LevelPage>()->chapter(), 2);
  EXPECT_TRUE(left->GetEnabled());
  EXPECT_EQ(d->pageIndicator()->Dot(1)->sprite, d->pageIndicator()->pageNow);
  // A chapter beyond the latest: every button locked, tapping one does nothing.
  for (auto& b : levels->Page(1)->GetComponent<LevelPage>()->buttons())
    EXPECT_EQ(b.Get()->GetComponent<LevelButton>()->ButtonTypeNow(), ButtonType::Lock);
  const int lives = UserModel::Instance().LifeCount();
  LevelSelectDialog::OnLevelClick(2, 1, ButtonType::Lock);
  Frames(2);
  EXPECT_TRUE(IsOpen(LevelSelectDialog::ViewName));
  EXPECT_EQ(UserModel::Instance().LifeCount(), lives);

  // Back to chapter 1 and tap its new level: the dialog closes and the level starts.
  ASSERT_TRUE(Tap("LevelSelectDialog/bg_panel/chapter_selector/btn_left"));
  Advance(1.2f);
  ASSERT_EQ(levels->index, 0);
  auto* newButton = levels->Page(1)->GetComponent<LevelPage>()->buttons()[0].Get();
  TapAt(newButton->transform().worldRect().center());
  Advance(1);
  EXPECT_TRUE(IsOpen(GameView::ViewName));
  EXPECT_EQ(view().chapter(), 1);
  EXPECT_EQ(view().level(), 1);
  EXPECT_EQ(UIMgr::Current()->FindView(LevelSelectDialog::ViewName), nullptr) << "closing deletes the dialog";
}

// While the splash, loading and title screens show, the game screen's atlases are decoded
// in the background and it and its level dialogs built hidden: tapping "play" decodes none
// of them on the spot, and every atlas the first opening needs was among them.
TEST_F(TitleLoopTest, TheFirstLevelOpensOnWhatTheTitleMadeReady) {
  ASSERT_TRUE(BootAtSplash());
  ASSERT_TRUE(ReachTitle());
  const int lives = UserModel::Instance().LifeCount();
  Resources& res = Resources::Get();
  res.FinishPreparing();
  Advance(3);
  // The game screen and its level dialogs are built ahead, hidden, under the title.
  for (const char* view : {CompleteDialog::ViewName, PauseDialog::ViewName, StarRewardBoxDialog::ViewName,
                           GameView::ViewName}) {
    auto* d = dynamic_cast<BaseView*>(UIMgr::Current()->FindView(view));
    ASSERT_NE(d, nullptr) << view;
    ASSERT_NE(d->root(), nullptr) << view;
    EXPECT_FALSE(d->root()->activeSelf()) << view;
    EXPECT_EQ(State(view), EViewState::Close) << view;
  }
  EXPECT_TRUE(IsOpen(TitleView::ViewName));
  EXPECT_EQ(UserModel::Instance().LifeCount(), lives) << "building the screen starts no level";
  const Resources::AtlasLoads atTitle = res.atlasLoads();
  ASSERT_TRUE(Tap("TitleView/Panel/start_button"));
  Frames(2);
  ASSERT_TRUE(IsOpen(GameView::ViewName));
  ASSERT_TRUE(view().levelLoaded());
  const Resources::AtlasLoads opened = res.atlasLoads();
  EXPECT_EQ(opened.decodedHere, atTitle.decodedHere) << "the opening decoded an atlas on the spot";
  for (const std::string& atlas : GameView::Atlases()) {
    std::string why;
    EXPECT_NE(res.LoadAtlasQuiet(atlas, why), nullptr) << atlas << ": " << why;
  }
  EXPECT_EQ(res.atlasLoads().decodedHere, atTitle.decodedHere) << "every listed atlas was ready";
}

}  // namespace
}  // namespace tt
