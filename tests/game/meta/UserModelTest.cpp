// Balances: announcements on the game model's hub, the analytics milestones, lives
// during infinite life, and the values read from the hooks.
#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "support/FakeSeams.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"
#include "game/meta/UserModel.h"
#include "engine/text/Format.h"

namespace tt {
namespace {

using testing::Event;

// The model is fetched on demand rather than in a set-up step, because its first use creates it
// and some tests must install their hooks before that.
class UserModelTest : public testing::MetaFixture {
 protected:
  UserModel& Model() { return UserModel::Instance(); }
  // Keeps the order of sending and returns copies, so the result stays valid after a test clears
  // events_.
  std::vector<Event> EventsNamed(const std::string& code) const {
    std::vector<Event> out;
    for (const Event& e : events_)
      if (e.code == code) out.push_back(e);
    return out;
  }
};

// Each entry in heard is a view's name and the numeric code it received, so "a:4" is the coin
// notice reaching the first view. Comparing the whole list checks order, repeats and absent
// notices at once.
TEST_F(UserModelTest, EverySetterAnnouncesItsCodeOnTheGameModelOnceInOrder) {
  std::vector<std::string> heard;
  testing::RecordingView first("a", &heard), second("b", &heard), ownList("own", &heard);
  GameModel::Instance().RegisterDataUpdate(&first);
  GameModel::Instance().RegisterDataUpdate(&second);
  Model().RegisterDataUpdate(&ownList);  // the user model's own list is not where views listen
  // Each view reads the model when told: the new value must already be stored.
  std::vector<std::string> seen;
  // Only the first view records values, so seen gets one entry per notice while heard gets two.
  first.onUpdate = [&](ENotice code) {
    UserModel& u = UserModel::Instance();
    switch (code) {
      case ENotice::CoinCount: seen.push_back("coins " + std::to_string(u.CoinCount())); break;
      case ENotice::CashValue: seen.push_back("cash " + text::ToText(u.CashValue())); break;
      case ENotice::LifeCount: seen.push_back("lives " + std::to_string(u.LifeCount())); break;
      case ENotice::ppClipsCount: seen.push_back("clips " + std::to_string(u.PPClipsCount())); break;
      case ENotice::RemoveAds: seen.push_back(u.IsRemoveAds() ? "no ads" : "ads"); break;
      case ENotice::LevelUpdate: seen.push_back("level " + std::to_string(LevelModel::Instance().LatestLevel())); break;
      default: break;
    }
  };

  UserModel& u = Model();
  u.SetCoinCount(120);
  u.SetCashValue(1.5f);
  u.SetLifeCount(4);
  u.SetPPClipsCount(3);
  u.SetIsRemoveAds(true);
  LevelModel::Instance().SetLatestChapter(1);  // not announced
  LevelModel::Instance().SetLatestLevel(6);
  // Six announced setters times two views give twelve entries. A notice sent through the user
  // model's own list would add an "own:" entry and fail the comparison.
  EXPECT_EQ(heard, (std::vector<std::string>{"a:4", "b:4", "a:5", "b:5", "a:6", "b:6", "a:10", "b:10", "a:11", "b:11",
                                             "a:8", "b:8"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"coins 120", "cash 1.5", "lives 4", "clips 3", "no ads", "level 6"}));
}

TEST_F(UserModelTest, DefaultsOfAFreshPlayer) {
  UserModel& u = Model();
  EXPECT_EQ(u.Currency, "$");
  EXPECT_EQ(u.CurrencyRate, 1.f);
  EXPECT_EQ(u.LifeMaximum, 5);
  EXPECT_EQ(u.CoinCount(), 0);
  EXPECT_EQ(u.CashValue(), 0.f);
  // The starting count lies above LifeMaximum, so the maximum must not be applied as a cap when
  // the model is created.
  EXPECT_EQ(u.LifeCount(), 15);
  EXPECT_EQ(u.PPClipsCount(), 0);
  EXPECT_FALSE(u.IsRemoveAds());
  EXPECT_FALSE(u.IsInfiniteLife());
}

TEST_F(UserModelTest, TuningValuesComeFromTheProviderWhenTheModelIsCreated) {
  int full = 7;
  // Both hooks have to be in place before Model() is first called. This one captures full by
  // reference, so the later change to 9 would show up if the model asked again.
  testing::Faked<testing::FakeTuning>().liveFull = [&full] { return full; };
  testing::Faked<testing::FakeTuning>().liveInit = [] { return 3; };
  UserModel& u = Model();
  EXPECT_EQ(u.LifeMaximum, 7);
  EXPECT_EQ(u.LifeCount(), 3);
  full = 9;
  EXPECT_EQ(u.LifeMaximum, 7) << "read once, at creation";
}

TEST_F(UserModelTest, CoinThousandsAreReportedOnceEach) {
  UserModel& u = Model();
  u.SetCoinCount(950);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdatedCoinCount(), 0) << "no thousand crossed: bookkeeping stays";

  // Going from 0 to 3100 crosses three thousands in one write, and each gets its own event in
  // rising order. The bookkeeping then stores the exact 3100, not the rounded 3000.
  u.SetCoinCount(3100);
  EXPECT_EQ(events_, (std::vector<Event>{{"tile_coin_get", "", "1000", ""},
                                         {"tile_coin_get", "", "2000", ""},
                                         {"tile_coin_get", "", "3000", ""}}));
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdatedCoinCount(), 3100);

  events_.clear();
  // A falling balance leaves the bookkeeping at its high mark. If it followed the balance down to
  // 500, climbing back to 3900 would report 1000, 2000 and 3000 a second time.
  u.SetCoinCount(500);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdatedCoinCount(), 3100);
  u.SetCoinCount(3900);
  EXPECT_TRUE(events_.empty()) << "3000 was reported already";
  // Landing exactly on a thousand counts as reaching it.
  u.SetCoinCount(4000);
  EXPECT_EQ(events_, (std::vector<Event>{{"tile_coin_get", "", "4000", ""}}));
  EXPECT_EQ(u.CoinCount(), 4000);
}

TEST_F(UserModelTest, TamperedCoinBookkeepingReportsNothingBogus) {
  // Written straight to the store, past the manager's setter. Counting up from -5000 would report
  // thousands below zero; counting from 0 leaves just the 1000 that 1200 passes.
  Store().SetInt("_coin_count_last_updated", -5000);
  Model().SetCoinCount(1200);
  EXPECT_EQ(events_, (std::vector<Event>{{"tile_coin_get", "", "1000", ""}}));
  EXPECT_EQ(Log().Count("is negative; counting from 0"), 1) << Problems();
}

TEST_F(UserModelTest, CashUnitsFromFiveUpAreReportedWithTheEntrance) {
  std::string entrance = "BagInGame";
  // The hook reads entrance by reference, so the test can change the entrance later without
  // installing a new hook.
  testing::Faked<testing::FakeRewards>().cashGetType = [&entrance] { return entrance; };
  UserModel& u = Model();
  // Below the first report: the whole units 1 to 4 are not worth a cash_get event.
  u.SetCashValue(4.2f);
  EXPECT_EQ(EventsNamed("tile_cash_get"), std::vector<Event>{});
  // The times event carries the new total, a running number for the report, and the gain since the
  // last reported value, here 4.2 - 0.
  EXPECT_EQ(EventsNamed("tile_cash_times"), (std::vector<Event>{{"tile_cash_times", "4.2", "1", "4.20"}}));

  events_.clear();
  // From 4.2 to 6.7 the whole units 5 and 6 are crossed. Both events carry the full gain of 2.50,
  // which is not split between them, and the times event comes last.
  u.SetCashValue(6.7f);
  EXPECT_EQ(events_, (std::vector<Event>{{"tile_cash_get", "BagInGame", "5", "2.50"},
                                         {"tile_cash_get", "BagInGame", "6", "2.50"},
                                         {"tile_cash_times", "6.7", "2", "2.50"}}));
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdatedCashValue(), 6.7f);
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdateCashCount(), 2);

  events_.clear();
  // Still within unit 6, so nothing is sent and the reported value stays at 6.7 although the
  // balance moves to 6.9.
  u.SetCashValue(6.9f);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdatedCashValue(), 6.7f);
  EXPECT_EQ(u.CashValue(), 6.9f);

  // No entrance: nothing at all, and the bookkeeping waits.
  entrance = "None";
  // Units 7, 8 and 9 are crossed here, so only the missing entrance can explain the silence.
  u.SetCashValue(9.5f);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(PlayerPrefsMgr::Instance().LastUpdatedCashValue(), 6.7f);
  EXPECT_EQ(u.CashValue(), 9.5f);
}

TEST_F(UserModelTest, CashIsReportedInBaseUnits) {
  testing::Faked<testing::FakeRewards>().cashGetType = [] { return std::string("ChestInComplete"); };
  UserModel& u = Model();
  // Set before the first cash write, since the rate is applied when a balance is reported.
  u.CurrencyRate = 2;
  u.SetCashValue(8.4f);   // 4.2 base units
  events_.clear();
  u.SetCashValue(13.4f);  // 6.7 base units
  // Must stop the test on a wrong size, because the lines below index into events_.
  ASSERT_EQ(events_.size(), 3u);
  EXPECT_EQ(events_[0], (Event{"tile_cash_get", "ChestInComplete", "5", "2.50"}));
  EXPECT_EQ(events_[1].tab, "6");
  EXPECT_EQ(events_[2], (Event{"tile_cash_times", "6.7", "2", "2.50"}));
  EXPECT_EQ(u.CashValue(), 13.4f) << "the balance itself stays in the shown currency";

  // A rate no currency has: the balance still changes, reports are skipped.
  events_.clear();
  u.CurrencyRate = 0;
  // Dividing by this rate would give no usable amount, so the value is stored and the problem is
  // logged once.
  u.SetCashValue(40.f);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(u.CashValue(), 40.f);
  EXPECT_EQ(Log().Count("currency rate 0 is not usable"), 1) << Problems();
}

TEST_F(UserModelTest, InfiniteLifeMakesSpendingFreeButStillAddsLives) {
  int counterStarts = 0;
  testing::Faked<testing::FakeRewards>().startLifeCounter = [&counterStarts] { ++counterStarts; };
  std::vector<std::string> heard;
  testing::RecordingView v("v", &heard);
  GameModel::Instance().RegisterDataUpdate(&v);
  UserModel& u = Model();

  // Infinite life is still off, so going down from the starting 15 to 5 is an ordinary write that
  // starts the counter.
  u.SetLifeCount(5);
  EXPECT_EQ(counterStarts, 1);
  PlayerPrefsMgr::Instance().SetIsInfiniteLife(true);
  EXPECT_TRUE(u.IsInfiniteLife());
  // A write below the current count is dropped whole: no new value, no counter start and no
  // notice.
  u.SetLifeCount(4);
  EXPECT_EQ(u.LifeCount(), 5);
  EXPECT_EQ(counterStarts, 1) << "an ignored write restarts nothing";
  u.SetLifeCount(7);
  EXPECT_EQ(u.LifeCount(), 7);
  u.SetLifeCount(7);  // equal is not lower
  EXPECT_EQ(counterStarts, 3);
  // One notice for each accepted write so far: 5, 7 and the repeated 7. The dropped 4 leaves no
  // trace.
  EXPECT_EQ(heard, (std::vector<std::string>{"v:6", "v:6", "v:6"}));

  PlayerPrefsMgr::Instance().SetIsInfiniteLife(false);
  // With the flag off again, the same kind of lowering write takes effect at once.
  u.SetLifeCount(6);
  EXPECT_EQ(u.LifeCount(), 6);
  EXPECT_EQ(counterStarts, 4);
}

TEST_F(UserModelTest, TheCounterStartsAfterTheNewCountIsStored) {
  // The -1 shows whether the hook ran at all; a hook run before the store would see the starting
  // count instead of 2.
  int seen = -1;
  testing::Faked<testing::FakeRewards>().startLifeCounter = [&seen] { seen = UserModel::Instance().LifeCount(); };
  Model().SetLifeCount(2);
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace tt
