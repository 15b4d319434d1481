#pragma once
// Holds the texts of the remote gameplay tables, by configuration name, once the remote
// configuration has answered.
#include <map>
#include <string>
#include <string_view>

#include "common/core/BaseControl.h"

namespace tt {

// The configurations; the member names are the names on the wire.
enum class ConfigNames { star_reward = 0, cash_reward = 1, level_config = 2 };
const char* ConfigNamesName(ConfigNames name);

class WebConfigControl : public BaseControl<WebConfigControl> {
 public:
  // Asks for every configuration; a usable answer (fresh or cached) replaces m_datas.
  // Does not wait for the answer.
  void InitConfigs();
  // The text of one configuration, or "".
  std::string GetConfig(std::string_view configName) const;
  // Takes a decrypted answer: a JSON object whose values are texts. Anything else is
  // logged and leaves m_datas as it was; returns whether it was taken.
  bool SetConfigs(const std::string& text);

  std::map<std::string, std::string, std::less<>> m_datas;

 private:
  friend class Singleton<WebConfigControl>;
  WebConfigControl() = default;
};

}  // namespace tt
