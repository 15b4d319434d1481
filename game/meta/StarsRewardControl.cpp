#include "game/meta/StarsRewardControl.h"

#include <algorithm>
#include <string>

#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/log/Log.h"
#include "network/StarRewardWebConfig.h"

namespace tt {

StarsRewardCfg StarsRewardControl::GetStarsRewardCfg() {
  const int stored = PlayerPrefsMgr::Instance().StarsRewardCount();
  const int key = std::clamp(stored, 1, kLastEntry);
  // A trace line of every lookup, at the error level but not a fault: kept off stderr.
  log::Diagnostic(log::Level::Error, "获取星级奖励次数：" + std::to_string(key));
  const StarRewardData d = StarRewardWebConfig::Instance().GetData(key);
  return {d.RequestStars(), d.RewardBuy(), d.CashIndex()};
}

StarsRewardCfg CheckedStarsRewardCfg() {
  StarsRewardCfg cfg = StarsRewardControl::Instance().GetStarsRewardCfg();
  if (cfg.request_stars < 1) {
    log::Error("StarsRewardCfg: star reward record asks for " + std::to_string(cfg.request_stars) + " stars; reading 1");
    cfg.request_stars = 1;
  }
  return cfg;
}

}  // namespace tt
