// Lives over time and the get-lives dialog, in the whole game: the offline refill, the
// countdown, infinite life, clocks that go back, and the dialog's offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"
#include "game/board/BotDialogs.h"
#include "game/board/GameView.h"
#include "game/board/PauseDialog.h"
#include "game/meta/GameModel.h"
#include "game/meta/GetLivesDialog.h"
#include "game/meta/RewardView.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/UserModel.h"
#include "ShellFixture.h"

namespace tt {
namespace {

// Hears the game model's data updates.
class Heard : public IDataUpdateView {
 public:
  void UpdateData(ENotice code) override { codes.push_back(code); }
  int Count(ENotice code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
  std::vector<ENotice> codes;
};

class LivesTest : public testing::ShellFixture {
 protected:
  void SetUp() override {
    testing::ShellFixture::SetUp();
    if (HasFatalFailure()) return;
    // The game's "now" is the fixed wall clock.
    TimeMgr::Instance().isUseNetTime = false;
    ASSERT_EQ(UserModel::Instance().LifeMaximum, 5);
    ASSERT_EQ(LifeCounter::Interval(), 300);
  }
  PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }
  UserModel& User() { return UserModel::Instance(); }
  // The application went away with `lives` and `remain` seconds to the next life.
  void QuitWith(int lives, int remain) {
    Prefs().SetLifeCount(lives);
    Prefs().SetLastQuitTimeRemain(remain);
    LifeCounter::OnApplicationPause();
  }
  std::string TextOf(const std::string& path) {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
  }
  bool Shown(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  EViewState DialogState() { return UIMgr::Instance()->GetState<GetLivesDialog>(); }
  // What the reward popup shows ("Lives +2": the heart and the amount), claimed at once;
  // else the toast's text.
  std::string RewardShown() {
    if (UIMgr::Instance()->GetState<RewardView>() != EViewState::Open) return ToastText();
    RewardView* v = UIMgr::Instance()->GetView<RewardView>();
    std::string shown = v && v->_rewardType == CommonRewardType::addLife
                            ? "Lives " + TextOf("RewardView/Panel/Content/RewardItem/value")
                            : "other reward";
    EXPECT_TRUE(Tap("RewardView/Panel/btn_claim"));
    Advance(0.5f);
    return shown;
  }
  void OpenDialog() {
    GetLivesDialog::OpenDialog();
    Advance(0.5f);
    ASSERT_EQ(DialogState(), EViewState::Open);
  }
};

TEST_F(LivesTest, OfflineRefill) {
  struct Case {
    int lives, remain;
    double away;
    int livesAfter, remainAfter;
    bool counting;
  } cases[] = {
      {2, 100, 50, 2, 50, true},     // not yet
      {2, 100, 100, 3, 300, true},   // exactly one
      {0, 100, 710, 3, 290, true},   // 100 + 300 + 300, 10 into the fourth
      {3, 100, 710, 5, 300, false},  // only the room to the maximum; full stops the countdown
      {4, 100, 99999, 5, 300, false},
      {7, 100, 710, 7, 300, false},  // above the maximum nothing refills
      {2, 0, 0, 3, 300, true},       // the first start: no time away, nothing left to wait
      {2, 100, 50.9, 2, 50, true},   // whole seconds, toward zero
  };
  for (const Case& c : cases) {
    const std::string what = "lives " + std::to_string(c.lives) + ", away " + std::to_string(c.away);
    QuitWith(c.lives, c.remain);
    clock->AdvanceSeconds(c.away);
    LifeCounter::OnApplicationResume();
    EXPECT_EQ(User().LifeCount(), c.livesAfter) << what;
    EXPECT_EQ(LifeCounter::RemainSecond(), c.remainAfter) << what;
    EXPECT_EQ(LifeCounter::IsCounting(), c.counting) << what;
  }
}

TEST_F(LivesTest, TheCountdownRefillsOneLifePerIntervalAndStopsAtTheMaximum) {
  Heard heard;
  GameModel::Instance().RegisterDataUpdate(&heard);
  QuitWith(3, 10);
  LifeCounter::OnApplicationResume();
  ASSERT_EQ(LifeCounter::RemainSecond(), 10);
  Advance(5.05f);
  EXPECT_EQ(LifeCounter::RemainSecond(), 5);
  EXPECT_EQ(Prefs().LastQuitTimeRemain(), 5) << "each tick is stored for the next start";
  Advance(5);
  EXPECT_EQ(User().LifeCount(), 4);
  EXPECT_EQ(LifeCounter::RemainSecond(), 300);
  Advance(300);
  EXPECT_EQ(User().LifeCount(), 5);
  EXPECT_FALSE(LifeCounter::IsCounting());
  EXPECT_EQ(LifeCounter::RemainSecond(), 300);
  Advance(600);
  EXPECT_EQ(User().LifeCount(), 5);
  EXPECT_GE(heard.Count(ENotice::LifeCountdown), 300);
  EXPECT_EQ(heard.Count(ENotice::LifeCount), 3) << "the resume's credit of 0 and two lives";

  // Spending from full starts a whole interval.
  User().SetLifeCount(4);
  EXPECT_TRUE(LifeCounter::IsCounting());
  EXPECT_EQ(LifeCounter::RemainSecond(), 300);
  User().SetLifeCount(3);  // a second spend does not restart it
  Advance(100.05f);
  EXPECT_EQ(LifeCounter::RemainSecond(), 200);
  GameModel::Instance().UnRegisterDataUpdate(&heard);
}

TEST_F(LivesTest, AClockSetBackGivesNothing) {
  // The wall clock, and a network time earlier than the quit time.
  for (bool network : {false, true}) {
    SCOPED_TRACE(network ? "network time" : "wall clock");
    Prefs().SetIsInfiniteLife(true);
    Prefs().SetLastQuitTimeInfiniteRemain(600);
    QuitWith(2, 100);
    if (network) {
      TimeMgr::Instance().isUseNetTime = true;
      TimeMgr::Instance().SyncTime(TimeUtil::LocalNow().AddSeconds(-3600));
    } else {
      clock->AdvanceSeconds(-3600);
    }
    LifeCounter::OnApplicationResume();
    EXPECT_EQ(User().LifeCount(), 2);
    EXPECT_EQ(LifeCounter::RemainSecond(), 3700) << "the wait grows by the backward step";
    EXPECT_EQ(InfiniteLife::InfiniteSecond(), 600) << "infinite time left never grows";
    EXPECT_TRUE(User().IsInfiniteLife());
    EXPECT_GE(LifeCounter::RemainSecond(), 0);

    // Forward again from there: only the forward time counts.
    LifeCounter::OnApplicationPause();
    if (network) {
      TimeMgr::Instance().SyncTime(TimeMgr::Instance().NowTime().AddSeconds(100));
    } else {
      clock->AdvanceSeconds(100);
    }
    LifeCounter::OnApplicationResume();
    EXPECT_EQ(InfiniteLife::InfiniteSecond(), 500);
    TimeMgr::Instance().isUseNetTime = false;
    Prefs().SetIsInfiniteLife(false);
  }
  // Stored values that no run writes are read safely.
  Prefs().SetIsInfiniteLife(true);
  Prefs().SetLastQuitTimeInfiniteRemain(-50);
  QuitWith(2, -7);
  clock->AdvanceSeconds(10);
  LifeCounter::OnApplicationResume();
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), 1800) << "ended at once";
  EXPECT_FALSE(User().IsInfiniteLife());
  EXPECT_EQ(LifeCounter::RemainSecond(), 290);
  EXPECT_EQ(User().LifeCount(), 3);
}

TEST_F(LivesTest, BeforeTheTimeIsKnownTheOfflineCreditWaits) {
  QuitWith(2, 100);
  const int64_t quit = Prefs().LastQuitTimeStamp();
  TimeMgr::Instance().isUseNetTime = true;  // and nothing synced yet
  LifeCounter::OnApplicationPause();
  EXPECT_EQ(Prefs().LastQuitTimeStamp(), quit) << "no quit time from an unknown clock";
  LifeCounter::OnApplicationResume();
  Advance(1);
  EXPECT_EQ(User().LifeCount(), 2);
  clock->AdvanceSeconds(400);
  TimeMgr::Instance().SyncTime(TimeUtil::LocalNow());
  Advance(0.5f);
  EXPECT_EQ(User().LifeCount(), 4) << "credited once the time arrived";
  EXPECT_EQ(LifeCounter::RemainSecond(), 300);
}

TEST_F(LivesTest, InfiniteLifeGrantedTwiceAndEndingWhileAway) {
  Heard heard;
  GameModel::Instance().RegisterDataUpdate(&heard);
  Prefs().SetLifeCount(2);
  InfiniteLife::StartInfiniteLife();
  EXPECT_EQ(User().LifeCount(), 5) << "the lives fill";
  EXPECT_TRUE(User().IsInfiniteLife());
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), 1800);
  Advance(100.05f);
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), 1700);
  InfiniteLife::StartInfiniteLife();
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), 3500) << "another period on top of what is left";
  Advance(1.05f);
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), 3499);

  ASSERT_TRUE(PlayLevel(1, 2));
  EXPECT_EQ(User().LifeCount(), 5) << "a level start is free";

  LifeCounter::OnApplicationPause();
  clock->AdvanceSeconds(4000);
  heard.codes.clear();
  LifeCounter::OnApplicationResume();
  EXPECT_FALSE(User().IsInfiniteLife()) << "ended at once on return";
  EXPECT_EQ(InfiniteLife::InfiniteSecond(), 1800);
  EXPECT_GE(heard.Count(ENotice::LifeCountdown), 1);
  EXPECT_EQ(User().LifeCount(), 5) << "the lives stay where they were";
  User().SetLifeCount(4);
  EXPECT_EQ(User().LifeCount(), 4) << "spending costs again";
  GameModel::Instance().UnRegisterDataUpdate(&heard);
}

TEST_F(LivesTest, TheDialogOffersCoinsOnlyAboveThePriceWithoutTheGiftCardEconomy) {
  struct Case {
    const char* ab;  // the gift-card test's text
    int coins;
    int doubleTimes;
    bool coinButton;
    const char* videoLabel;
  } cases[] = {
      {"", 2001, 0, true, "Watch a video"},
      {"", 2000, 0, false, "Watch a video"},
      {"", 0, 3, false, "Watch a video"},
      {R"([{"switch_norm":"1"}])", 99999, 3, false, "Lives +2"},
      {R"([{"switch_norm":"1"}])", 99999, 0, false, "Lives +1"},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.ab) + " coins " + std::to_string(c.coins);
    host->Answer("GetABDataByIdBridge", std::string(c.ab));
    Provider<ITuning>::Get().ResetGiftCardABTest();
    Prefs().SetCoinCount(c.coins);
    Prefs().SetDoubleLivesTimes(c.doubleTimes);
    OpenDialog();
    EXPECT_EQ(Shown("GetLivesDialog/Panel/btn_buy"), c.coinButton) << what;
    EXPECT_EQ(Shown("GetLivesDialog/Panel/btn_buy_video"), !c.coinButton) << what;
    EXPECT_EQ(TextOf("GetLivesDialog/Panel/btn_buy_video/Text"), c.videoLabel) << what;
    EXPECT_EQ(TextOf("GetLivesDialog/Panel/title/Text"), "More Lives");
    ASSERT_TRUE(Tap("GetLivesDialog/Panel/btn_close"));
    Advance(0.5f);
    EXPECT_EQ(DialogState(), EViewState::Close) << what;
  }
}

TEST_F(LivesTest, CoinsBuyTwoLivesWhileTwoOrMoreAreMissing) {
  struct Case {
    int lives, gained;
  } cases[] = {{0, 2}, {3, 2}, {4, 1}};
  for (const Case& c : cases) {
    Prefs().SetLifeCount(c.lives);
    Prefs().SetCoinCount(5000);
    OpenDialog();
    EXPECT_EQ(TextOf("GetLivesDialog/Panel/icon/Text"), std::to_string(c.lives));
    ASSERT_TRUE(Tap("GetLivesDialog/Panel/btn_buy"));
    Advance(0.5f);
    EXPECT_EQ(DialogState(), EViewState::Close);
    EXPECT_EQ(User().LifeCount(), c.lives + c.gained) << c.lives;
    EXPECT_EQ(User().CoinCount(), 3000);
    EXPECT_EQ(RewardShown(), "Lives +" + std::to_string(c.gained));
  }
}

TEST_F(LivesTest, AVideoPaysOnSuccessAndOnFailureOnlyWithANoAdsPass) {
  struct Case {
    const char* ab;
    int lives, doubleTimes, passes;
    const char* answer;  // the host's video result
    int livesAfter, doubleAfter, passesAfter;
    const char* toast;
  } cases[] = {
      {"", 0, 0, 0, "1", 2, 0, 0, "Lives +2"},
      {"", 4, 0, 0, "1", 5, 0, 0, "Lives +1"},
      {R"([{"switch_norm":"1"}])", 0, 2, 0, "1", 2, 1, 0, "Lives +2"},
      {R"([{"switch_norm":"1"}])", 0, 0, 0, "1", 1, 0, 0, "Lives +1"},
      {"", 0, 0, 0, "2", 0, 0, 0, "Network error. Please try again later."},
      {"", 0, 0, 2, "2", 2, 0, 1, "Lives +2"},  // the pass's toast is replaced by the reward
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.ab) + " lives " + std::to_string(c.lives) + " video " + c.answer;
    host->Answer("GetABDataByIdBridge", std::string(c.ab));
    Provider<ITuning>::Get().ResetGiftCardABTest();
    Prefs().SetCoinCount(0);
    Prefs().SetLifeCount(c.lives);
    Prefs().SetDoubleLivesTimes(c.doubleTimes);
    Prefs().SetPropNoAdsTimes(c.passes);
    OpenDialog();
    host->ClearCalls();
    ASSERT_TRUE(Tap("GetLivesDialog/Panel/btn_buy_video"));
    ASSERT_EQ(host->Count("WatchVideoBridge"), 1) << what;
    host->Respond(103, c.answer);
    Advance(0.5f);
    EXPECT_EQ(DialogState(), EViewState::Close) << what;
    EXPECT_EQ(User().LifeCount(), c.livesAfter) << what;
    EXPECT_EQ(Prefs().DoubleLivesTimes(), c.doubleAfter) << what;
    EXPECT_EQ(Prefs().PropNoAdsTimes(), c.passesAfter) << what;
    EXPECT_EQ(RewardShown(), c.toast) << what;
    Advance(3);
  }
}

TEST_F(LivesTest, NoLivesAndTheOfferDeclinedLeavesThePlayerWhereTheyWere) {
  ASSERT_TRUE(PlayLevel(1, 2));
  Prefs().SetLifeCount(0);
  Prefs().SetCoinCount(100);
  const int played = Prefs().GetPlayTimes(1, 3);

  // From the game screen's pause dialog: restart needs a life.
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Advance(0.5f);
  ASSERT_EQ(UIMgr::Instance()->GetState<PauseDialog>(), EViewState::Open);
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_restart"));
  Advance(0.5f);
  ASSERT_EQ(DialogState(), EViewState::Open);
  // The bot declines.
  EXPECT_TRUE(BotDialogs::Act([this](Vec2 p) { TapAt(p); }));
  Advance(0.5f);
  EXPECT_EQ(DialogState(), EViewState::Close);
  EXPECT_EQ(UIMgr::Instance()->GetState<PauseDialog>(), EViewState::Open) << "still paused, on the same level";
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_restart"));
  Advance(0.5f);
  EXPECT_EQ(DialogState(), EViewState::Open) << "the offer can be had again";
  ASSERT_TRUE(Tap("GetLivesDialog/Panel/btn_close"));
  Advance(0.5f);

  // A level opened without a life.
  host->ClearCalls();
  view().Open(1, 3);
  Advance(0.5f);
  EXPECT_EQ(DialogState(), EViewState::Open);
  ASSERT_TRUE(Tap("GetLivesDialog/Panel/btn_close"));
  Advance(0.5f);
  EXPECT_EQ(view().level(), 2) << "the level on screen stays";
  EXPECT_EQ(Prefs().GetPlayTimes(1, 3), played) << "nothing was started";
  EXPECT_EQ(User().LifeCount(), 0);
  EXPECT_EQ(User().CoinCount(), 100);
  EXPECT_EQ(host->Count("WatchVideoBridge"), 0);
}

}  // namespace
}  // namespace tt
