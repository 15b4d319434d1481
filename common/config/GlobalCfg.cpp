/*
 * Reads the tuning values and turns three comma-separated texts into integer lists. OnComplete has
 * to follow Read, since it parses the texts Read stored; ConfigMgr::LoadTable keeps that order.
 */
#include "common/config/GlobalCfg.h"

#include "engine/log/Log.h"
#include "engine/text/Strings.h"

namespace tt {

void GlobalCfg::Read(ConfigRow& r) {
  AbstractConfig::Read(r);
  r("levels", levels);
  r("tools_unlock_level", tools_unlock_level);
  r("tools_init_count", tools_init_count);
  r("noAdsPropTimesInDay", noAdsPropTimesInDay);
  r("item_max", item_max);
  r("live_init", live_init);
  r("live_full", live_full);
  r("live_times", live_times);
  r("live_cd", live_cd);
  r("balance_max", balance_max);
  r("interstitial_level_1", interstitial_level_1);
  r("interstitial_level_2", interstitial_level_2);
  r("rate_level_1", rate_level_1);
  r("rate_level_2", rate_level_2);
}

void GlobalCfg::OnComplete() {
  levelArr = ParseList(levels, "levels");
  toolsUnlockLevel = ParseList(tools_unlock_level, "tools_unlock_level");
  toolsInitCount = ParseList(tools_init_count, "tools_init_count");
}

// A bad piece costs only itself, unlike in ConfigRow's list overload: "5,x,7" gives {5, 7}, so
// values after a dropped piece move down one index.
std::vector<int> GlobalCfg::ParseList(std::string_view text, std::string_view field) {
  std::vector<int> out;
  for (const auto& piece : text::Split(text, ',', text::SplitOptions::SkipEmpty)) {
    if (auto v = text::ParseInt(piece)) {
      out.push_back(*v);
    } else {
      log::Error("GlobalCfg." + std::string(field) + ": \"" + piece + "\" is not an integer; dropped");
    }
  }
  return out;
}

}  // namespace tt
