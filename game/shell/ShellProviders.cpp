/*
 * Forwards the lower layers' interface calls to the shell's and the meta game's services, so that
 * callers depend on the interfaces alone. The classes here keep no copies: each tuning value is
 * read from its source at the time of the call. Two of the screen calls also have a fallback in
 * the base class.
 */
#include "game/shell/ShellProviders.h"

#include "game/meta/GetLivesDialog.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/Store.h"
#include "game/shell/ABTest.h"
#include "game/shell/AdvertisementManager.h"
#include "game/shell/GameToHost.h"
#include "game/shell/Statistic.h"

namespace tt {

void StatisticAnalytics::Upload(const std::string& operationCode, const std::string& entrance,
                                const std::string& tab, const std::string& remark, const std::string& objects) {
  // Remark comes before objects here; all five are strings, so a swapped pair would still compile.
  Statistic::Upload(operationCode, entrance, tab, remark, objects);
}

void HostBridgeCalls::WatchVideo(std::function<void(bool)> done) { GameToHost::WatchVideo(std::move(done)); }
void HostBridgeCalls::EnterMainScene() { GameToHost::EnterMainScene(); }
void HostBridgeCalls::RestoreNoAds(std::function<void(bool)> done) { GameToHost::RestoreNoAds(std::move(done)); }

void ShellAdvertisements::ShowFullAdvertisement(const std::string& entrance) {
  AdvertisementManager::ShowFullAdvertisement(entrance);
}

// The tuning getters draw on two kinds of source: the A/B test singletons and the GlobalCfgValues
// functions.
int ABTuning::LiveInit() { return GlobalABTest::Instance().live_init; }
int ABTuning::LiveFull() { return GlobalABTest::Instance().live_full; }
int ABTuning::LiveTimes() { return GlobalABTest::Instance().live_times; }
int ABTuning::LiveCd() { return GlobalABTest::Instance().live_cd; }
int ABTuning::WatchAdsPropTimesInDay() { return GlobalCfgValues::WatchAdsPropTimesInDay(); }
int ABTuning::NoAdsPropTimesInDay() { return GlobalCfgValues::NoAdsPropTimesInDay(); }
bool ABTuning::GiftCardSwitch() { return GiftCardABTest::Instance().bSwitch; }
float ABTuning::BalanceMax() { return GlobalCfgValues::BalanceMax(); }
int ABTuning::RateLevel1() { return GlobalCfgValues::RateLevel1(); }
int ABTuning::RateLevel2() { return GlobalCfgValues::RateLevel2(); }
int ABTuning::FreezeLevel() { return GlobalCfgValues::FreezeLevel(); }
int ABTuning::InterstitialLevel1() { return GlobalABTest::Instance().interstitial_level_1; }
int ABTuning::InterstitialLevel2() { return GlobalABTest::Instance().interstitial_level_2; }
bool ABTuning::RemoveAdsSwitch() { return RemoveADSABTest::Instance().bSwitch; }
std::string ABTuning::ResetGiftCardABTest() {
  GiftCardABTest& test = GiftCardABTest::Instance();
  // The reset must come before ABJson, so that the caller gets the text as it is after the reset.
  test.Reset();
  return test.ABJson();
}
int ABTuning::GoldTileLevel() { return GlobalCfgValues::GoldTileLevel(); }
int ABTuning::GoldTileRate() { return GlobalCfgValues::GoldTileRate(); }

// The name is a string_view, so it is copied into a string the caller owns. The initial source
// gives the text of CashGetEntranceType::None.
std::string StatisticRewards::CashGetType() { return std::string(StatisticName(Statistic::CashGetType())); }
void StatisticRewards::StartLifeCounter() { LifeCounter::StartLifeCounter(); }

void ShellMetaScreens::OpenLivesDialog() { GetLivesDialog::OpenDialog(); }
// The tool is left unnamed because the same store opens for each of them.
void ShellMetaScreens::OpenToolStore(ToolType) { Store::OpenDialog(); }
void ShellMetaScreens::OpenRewardBoxDialog() {
  // A false result from the box dialog hands the request to the base class, so the chest still
  // gets its handling there.
  if (!RewardBoxDialog::OpenDialog()) TitleHomeScreens::OpenRewardBoxDialog();
}
void ShellMetaScreens::OpenStarRewardBox(int cashIndex) {
  // Same fallback as the level chest, with the cash index passed on unchanged.
  if (!StarRewardBoxDialog::Open(cashIndex)) TitleHomeScreens::OpenStarRewardBox(cashIndex);
}

}  // namespace tt
