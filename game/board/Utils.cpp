/*
 * Implements the helpers that need no template: weighted choice, the global configuration row,
 * lookup error logs, analytics, outline colours and web links. They keep no state between calls
 * apart from one empty fallback record, so they can be called in any order. A missing
 * configuration row or link setting is logged and the caller carries on.
 */
#include "game/board/Utils.h"

#include "game/rules/Deal.h"

#include "common/Settings.h"
#include "common/config/ConfigMgr.h"
#include "common/config/GlobalCfg.h"
#include "common/ui/BaseView.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "common/seams/Analytics.h"

namespace tt {

std::vector<int> Utils::DivideGroupsPre3(int allCount, int group) { return rules::DivideGroupsPre3(allCount, group); }

int Utils::GetRandomByWeights(const std::vector<int>& weights) {
  long long sum = 0;
  for (int w : weights) sum += w;
  // With weights {2, 0, 3} the sum is 5. A draw of 0.5 gives r = 2, the running sums are 2, 2 and
  // 5, and index 2 is the first to exceed r. A draw of exactly 1 makes r equal to the sum, which
  // nothing exceeds, so the result is the 0 after the loop, as for an empty list.
  long long r = static_cast<long long>(Random::Value() * static_cast<float>(sum));
  long long run = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    run += weights[i];
    if (run > r) return static_cast<int>(i);
  }
  return 0;
}

const GlobalCfg& Utils::Global(ConfigMgr& cfg) {
  if (const GlobalCfg* row = cfg.GetConfig<GlobalCfg>(GlobalCfg::kRowId)) return *row;
  // Static, because the caller receives a reference that must outlive this call.
  static const GlobalCfg empty;
  log::Error("Utils.Global: the global configuration has no row " + std::to_string(GlobalCfg::kRowId));
  return empty;
}

void Utils::LogMissing(std::string_view path) { log::Error(text::Format("找不到改控件! {0}", path)); }

void Utils::LogNoComponent(const char* mangledType) {
  log::Error(text::Format("没有组件! <{0}>", detail::ShortTypeName(mangledType)));
}

void Utils::Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                   const std::string& remark, const std::string& objects) {
  Provider<IAnalytics>::Get().Upload(operationCode, entrance, tab, remark, objects);
}

std::string Utils::LevelLabel(int chapter, int level) { return std::to_string(chapter) + "-" + std::to_string(level); }

void Utils::ChangeOutlineColor(ui::Text* text, Color color) {
  if (!text) return;
  for (const auto& c : text->gameObject()->components())
    if (auto* o = dynamic_cast<ui::Outline*>(c.get())) o->effectColor = color;
}

void Utils::OpenLink(const char* setting) {
  std::string url = Settings::GetString(setting);
  if (url.empty()) {
    log::Error(std::string("Utils: no address in the setting ") + setting);
    return;
  }
  device::OpenUrl(url);
}

void Utils::GotoRate() { OpenLink("links.storePage"); }
void Utils::TermsOfUse() { OpenLink("links.termsOfUse"); }
void Utils::PricacyPolicy() { OpenLink("links.privacyPolicy"); }

}  // namespace tt
