/*
 * Wraps the provider of a seam so that single calls can be answered by a test. Faked<F>() reads
 * the current provider, hands it back if it is already an F, and otherwise builds an F around it
 * and installs that. A call on the seam then lands in an override generated by TT_FAKE_SLOT, which
 * runs its slot or goes on through base(). Slots are looked at on each call, so a test may set,
 * change or clear them at any time after installing the fake.
 */
#pragma once
// Test doubles of the seams: each slot a test sets answers in place of the provider;
// every slot left unset forwards to the provider installed before the fake (the root's,
// in a harness) or to the null object. Faked<F>() installs one, or returns the one
// already installed, so a test sets only the slots it cares about.
//
//   testing::Faked<testing::FakeTuning>().freezeLevel = [] { return 3; };
#include <functional>
#include <memory>
#include <string>

#include "common/core/Provider.h"
#include "common/seams/Analytics.h"
#include "common/seams/FrameworkHost.h"
#include "common/seams/MetaGame.h"
#include "common/seams/Tuning.h"
#include "game/board/Advertisements.h"
#include "game/board/MetaScreens.h"
#include "game/meta/Rewards.h"
#include "game/shell/Application.h"

namespace tt::testing {

// T must be a seam interface with a nested Null type that derives from it and can be built without
// arguments. Seam lets Faked() find the interface from the fake's type alone.
template <class T>
class FakeBase : public T {
 public:
  using Seam = T;
  // `before` may be null, when nothing was installed; base() then falls back to the null object.
  explicit FakeBase(std::shared_ptr<T> before) : before_(std::move(before)) {}

 protected:
  // The reference lives no longer than the fake, which owns or shares both possible targets.
  T& base() { return before_ ? *before_ : null_; }

 private:
  // Shared, so the earlier provider stays alive after the fake takes its place. It is fixed at
  // construction: a provider installed later is not picked up.
  std::shared_ptr<T> before_;
  typename T::Null null_;
};

// The local pointer ends with the call, so the returned reference is good only while something
// else, normally the provider slot, holds the fake.
template <class F>
F& Faked() {
  using T = typename F::Seam;
  // Must be read before Install: a fake that wrapped itself would forward an unset slot to itself
  // without end.
  std::shared_ptr<T> current = Provider<T>::Current();
  // A second call in the same test gets the same object with its slots intact. The cast gives null
  // for an empty pointer as well as for another type, and both lead to a new fake.
  if (auto f = std::dynamic_pointer_cast<F>(current)) return *f;
  auto f = std::make_shared<F>(current);
  Provider<T>::Install(f);
  return *f;
}

// One slot: a std::function member `slot` and the override `Name` that calls it when set.
#define TT_FAKE_SLOT(R, Name, slot, PARAMS, ARGS) \
  std::function<R PARAMS> slot;                   \
  R Name PARAMS override { return slot ? slot ARGS : this->base().Name ARGS; }

// The inherited constructor is what Faked() calls with the earlier provider; the other fakes need
// the same using line.
class FakeTuning : public FakeBase<ITuning> {
 public:
  using FakeBase::FakeBase;
  // What counts is whether a slot holds a function, not what it returns. With freezeLevel
  // returning 0, FreezeLevel() gives 0 and the provider isn't asked, while LiveInit() with its
  // slot empty still is.
  TT_FAKE_SLOT(int, LiveInit, liveInit, (), ())
  TT_FAKE_SLOT(int, LiveFull, liveFull, (), ())
  TT_FAKE_SLOT(int, LiveTimes, liveTimes, (), ())
  TT_FAKE_SLOT(int, LiveCd, liveCd, (), ())
  TT_FAKE_SLOT(int, WatchAdsPropTimesInDay, watchAdsPropTimesInDay, (), ())
  TT_FAKE_SLOT(int, NoAdsPropTimesInDay, noAdsPropTimesInDay, (), ())
  TT_FAKE_SLOT(bool, GiftCardSwitch, giftCardSwitch, (), ())
  TT_FAKE_SLOT(float, BalanceMax, balanceMax, (), ())
  TT_FAKE_SLOT(int, RateLevel1, rateLevel1, (), ())
  TT_FAKE_SLOT(int, RateLevel2, rateLevel2, (), ())
  TT_FAKE_SLOT(int, FreezeLevel, freezeLevel, (), ())
  TT_FAKE_SLOT(int, InterstitialLevel1, interstitialLevel1, (), ())
  TT_FAKE_SLOT(int, InterstitialLevel2, interstitialLevel2, (), ())
  TT_FAKE_SLOT(bool, RemoveAdsSwitch, removeAdsSwitch, (), ())
  TT_FAKE_SLOT(std::string, ResetGiftCardABTest, resetGiftCardABTest, (), ())
  TT_FAKE_SLOT(int, GoldTileLevel, goldTileLevel, (), ())
  TT_FAKE_SLOT(int, GoldTileRate, goldTileRate, (), ())
};

class FakeAnalytics : public FakeBase<IAnalytics> {
 public:
  using FakeBase::FakeBase;
  // Parameters and arguments each sit in their own parentheses, so their commas don't split them
  // into further macro arguments.
  TT_FAKE_SLOT(void, Upload, upload,
               (const std::string& operationCode, const std::string& entrance, const std::string& tab,
                const std::string& remark, const std::string& objects),
               (operationCode, entrance, tab, remark, objects))
};

class FakeFrameworkHost : public FakeBase<IFrameworkHost> {
 public:
  using FakeBase::FakeBase;
  // A set slot replaces the whole call, so the test has to run `done` itself if the caller waits
  // for it. Only one branch runs, so `done` is moved once.
  TT_FAKE_SLOT(void, WatchVideo, watchVideo, (std::function<void(bool)> done), (std::move(done)))
  TT_FAKE_SLOT(void, EnterMainScene, enterMainScene, (), ())
  TT_FAKE_SLOT(void, RestoreNoAds, restoreNoAds, (std::function<void(bool)> done), (std::move(done)))
};

class FakeNetworkTime : public FakeBase<INetworkTime> {
 public:
  using FakeBase::FakeBase;
  // The slot receives the callback, so a test can answer at once, keep it for later or never
  // answer.
  TT_FAKE_SLOT(void, RequestNetWorkTime, requestNetWorkTime, (std::function<void(int64_t)> onTime),
               (std::move(onTime)))
};

class FakeMetaGame : public FakeBase<IMetaGame> {
 public:
  using FakeBase::FakeBase;
  TT_FAKE_SLOT(void, OpenTitleView, openTitleView, (), ())
  TT_FAKE_SLOT(void, OpenRateDialog, openRateDialog, (), ())
  TT_FAKE_SLOT(void, DailyRewardAutoOpen, dailyRewardAutoOpen, (), ())
  TT_FAKE_SLOT(void, ResetGoldTask, resetGoldTask, (), ())
  TT_FAKE_SLOT(int, TotalPlayedLevelCount, totalPlayedLevelCount, (), ())
};

class FakeRewards : public FakeBase<IRewards> {
 public:
  using FakeBase::FakeBase;
  // Slots are independent even where methods belong together: with only setCashGetType set,
  // CashGetType() still asks the earlier provider and won't see the value given to the slot.
  TT_FAKE_SLOT(bool, CanRewardCash, canRewardCash, (), ())
  TT_FAKE_SLOT(int, GetCashReward, getCashReward, (), ())
  TT_FAKE_SLOT(void, ReceiveCashReward, receiveCashReward, (int cash, CashCallback done), (cash, std::move(done)))
  TT_FAKE_SLOT(void, ReceiveReward, receiveReward, (int cash, int coins, CashCallback done),
               (cash, coins, std::move(done)))
  TT_FAKE_SLOT(void, ReceiveCoinReward, receiveCoinReward, (int coins, bool showWaiting, Done done),
               (coins, showWaiting, std::move(done)))
  TT_FAKE_SLOT(int, GetCoinReward, getCoinReward, (), ())
  TT_FAKE_SLOT(int, GetSigninRewardCoin, getSigninRewardCoin, (), ())
  TT_FAKE_SLOT(void, OpenBalanceDialog, openBalanceDialog, (float cash, bool showRedeem), (cash, showRedeem))
  TT_FAKE_SLOT(std::string, CashGetType, cashGetType, (), ())
  TT_FAKE_SLOT(void, SetCashGetType, setCashGetType, (const std::string& entrance), (entrance))
  TT_FAKE_SLOT(void, StartLifeCounter, startLifeCounter, (), ())
};

// HasHome has no slot of its own because its answer follows from openHome. With openHome empty,
// both HasHome and OpenHome go to base(), so the two agree.
class FakeMetaScreens : public FakeBase<IMetaScreens> {
 public:
  using FakeBase::FakeBase;
  TT_FAKE_SLOT(void, OpenLivesDialog, openLivesDialog, (), ())
  TT_FAKE_SLOT(void, OpenToolStore, openToolStore, (ToolType tool), (tool))
  TT_FAKE_SLOT(void, OpenHelpDialog, openHelpDialog, (), ())
  TT_FAKE_SLOT(void, OpenHome, openHome, (), ())
  // A fake with openHome set has a home to go to.
  bool HasHome() override { return openHome ? true : base().HasHome(); }
  TT_FAKE_SLOT(void, OpenLevelRewardDialog, openLevelRewardDialog, (RewardType type, ResultCallback callback),
               (type, std::move(callback)))
  TT_FAKE_SLOT(void, CloseLevelRewardDialog, closeLevelRewardDialog, (), ())
  TT_FAKE_SLOT(void, OpenRewardBoxDialog, openRewardBoxDialog, (), ())
  TT_FAKE_SLOT(void, OpenStarRewardBox, openStarRewardBox, (int cashIndex), (cashIndex))
};

class FakeAdvertisements : public FakeBase<IAdvertisements> {
 public:
  using FakeBase::FakeBase;
  TT_FAKE_SLOT(void, ShowFullAdvertisement, showFullAdvertisement, (const std::string& entrance), (entrance))
};

class FakeApplication : public FakeBase<IApplication> {
 public:
  using FakeBase::FakeBase;
  // With the slot set, a test can observe the request to quit without it reaching the earlier
  // provider.
  TT_FAKE_SLOT(void, Quit, quit, (), ())
};

#undef TT_FAKE_SLOT

}  // namespace tt::testing
