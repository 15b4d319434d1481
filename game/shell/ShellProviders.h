#pragma once
// The shell's providers for the seams below it: analytics through the host bridge, the
// bridge's videos and main-scene notice, the interstitials, and the tuning values and cash
// source that exist so far (the rest answer as the null objects). The composition root
// installs them.
#include <functional>
#include <string>

#include "common/seams/Analytics.h"
#include "common/seams/FrameworkHost.h"
#include "common/seams/Tuning.h"
#include "game/board/Advertisements.h"
#include "game/board/HomeScreens.h"
#include "game/board/MetaScreens.h"
#include "game/cash/CashRewards.h"
#include "game/meta/Rewards.h"

namespace tt {

// Every event goes to the host's analytics (Statistic.Upload).
class StatisticAnalytics : public IAnalytics {
 public:
  void Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
              const std::string& remark, const std::string& objects) override;
};

// Rewarded videos and the main-scene notice through GameToHost.
class HostBridgeCalls : public IFrameworkHost {
 public:
  void WatchVideo(std::function<void(bool)> done) override;
  void EnterMainScene() override;
  void RestoreNoAds(std::function<void(bool)> done) override;
};

// AdvertisementManager's interstitials.
class ShellAdvertisements : public IAdvertisements {
 public:
  void ShowFullAdvertisement(const std::string& entrance) override;
};

// The host's A/B tests and the global table (defaults where the host has no usable data).
class ABTuning : public ITuning {
 public:
  int LiveInit() override;
  int LiveFull() override;
  int LiveTimes() override;
  int LiveCd() override;
  int WatchAdsPropTimesInDay() override;
  int NoAdsPropTimesInDay() override;
  bool GiftCardSwitch() override;
  float BalanceMax() override;
  int RateLevel1() override;
  int RateLevel2() override;
  int FreezeLevel() override;
  int InterstitialLevel1() override;
  int InterstitialLevel2() override;
  bool RemoveAdsSwitch() override;
  std::string ResetGiftCardABTest() override;
  int GoldTileLevel() override;
  int GoldTileRate() override;
};

// Cash through the cash controllers, with the cash source kept by Statistic, and the
// lives' refill countdown.
class StatisticRewards : public CashRewards {
 public:
  std::string CashGetType() override;
  void StartLifeCounter() override;
};

// The meta game's screens built so far: the lives dialog.
// The lives dialog here; home (the title screen) from the board's own provider.
class ShellMetaScreens : public TitleHomeScreens {
 public:
  void OpenLivesDialog() override;
  // The tool store, whichever tool ran out.
  void OpenToolStore(ToolType tool) override;
  // The level chest and the star chest open their box dialogs.
  void OpenRewardBoxDialog() override;
  void OpenStarRewardBox(int cashIndex) override;
};

}  // namespace tt
