/*
 * Requests three named configurations in one call and keeps their texts for lookup by name.
 * InitConfigs starts the request, its callback hands the answer to SetConfigs, and GetConfig reads
 * the table last taken, so a lookup before any answer gives "".
 */
#include "network/WebConfigControl.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "network/ConfigHttpClient.h"

namespace tt {

const char* ConfigNamesName(ConfigNames name) {
  switch (name) {
    case ConfigNames::star_reward: return "star_reward";
    case ConfigNames::cash_reward: return "cash_reward";
    case ConfigNames::level_config: return "level_config";
  }
  return "";
}

void WebConfigControl::InitConfigs() {
  const std::string names =
      text::Format("{0},{1},{2}", ConfigNamesName(ConfigNames::star_reward), ConfigNamesName(ConfigNames::cash_reward),
                   ConfigNamesName(ConfigNames::level_config));
  // A None code keeps the current table and still returns true; for any other code SetConfigs
  // decides.
  ConfigHttpClient::Instance().GetConfigV4WithCache(names, [](int code, const std::string& text) {
    if (code == ConfigCode::None) return true;
    return WebConfigControl::Instance().SetConfigs(text);
  });
}

bool WebConfigControl::SetConfigs(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::Error("WebConfigControl: the configurations are not a JSON object");
    return false;
  }
  // Filled aside and moved in only after the last entry passes:
  // {"star_reward":"a","cash_reward":5} fails at the number and the old table stays whole.
  std::map<std::string, std::string, std::less<>> datas;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_string()) {
      log::Error("WebConfigControl: configuration \"" + it.key() + "\" is not a text");
      return false;
    }
    datas.emplace(it.key(), it->get<std::string>());
  }
  m_datas = std::move(datas);
  return true;
}

std::string WebConfigControl::GetConfig(std::string_view configName) const {
  auto it = m_datas.find(configName);
  return it == m_datas.end() ? std::string() : it->second;
}

}  // namespace tt
