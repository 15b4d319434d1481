#include "game/shell/ShellProviders.h"

#include "common/config/ConfigMgr.h"
#include "common/config/GlobalCfg.h"
#include "game/shell/AdvertisementManager.h"
#include "game/shell/GameToHost.h"
#include "game/shell/Statistic.h"

namespace tt {

void StatisticAnalytics::Upload(const std::string& operationCode, const std::string& entrance,
                                const std::string& tab, const std::string& remark, const std::string& objects) {
  Statistic::Upload(operationCode, entrance, tab, remark, objects);
}

void HostBridgeCalls::WatchVideo(std::function<void(bool)> done) { GameToHost::WatchVideo(std::move(done)); }
void HostBridgeCalls::EnterMainScene() { GameToHost::EnterMainScene(); }
void HostBridgeCalls::RestoreNoAds(std::function<void(bool)> done) { GameToHost::RestoreNoAds(std::move(done)); }

void ShellAdvertisements::ShowFullAdvertisement(const std::string& entrance) {
  AdvertisementManager::ShowFullAdvertisement(entrance);
}

int TableTuning::NoAdsPropTimesInDay() {
  const GlobalCfg* g = ConfigMgr::Instance().GetConfig<GlobalCfg>(GlobalCfg::kRowId);
  return g ? g->NoAdsPropTimesInDay() : 0;
}

std::string StatisticRewards::CashGetType() { return std::string(StatisticName(Statistic::CashGetType())); }

}  // namespace tt
