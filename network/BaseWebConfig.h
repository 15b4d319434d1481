#pragma once
// A remotely tunable gameplay table. Each subclass reads the remote text once, on first
// use: a missing or broken text (not an array of records, a field of the wrong type, a
// duplicate key, a value out of range) is logged and the table shipped with the game is
// read instead. A table first used before the remote answer keeps the packaged values
// until the process ends.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/config/ConfigMgr.h"
#include "common/core/Singleton.h"
#include "common/res/ResMgr.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "network/WebConfigControl.h"

namespace tt {

namespace webconfig {

// Parses text as a JSON array of objects; false with a reason otherwise.
bool ParseRecords(const std::string& text, nlohmann::json& out, std::string& error);
// A field of a record: absent or null leaves `value` as it is; an integral number or a
// numeric text is taken; anything else is an error naming the record and the field.
bool ReadInt(const nlohmann::json& record, size_t index, const char* field, int& value, std::string& error);
bool ReadDouble(const nlohmann::json& record, size_t index, const char* field, double& value, std::string& error);

}  // namespace webconfig

template <class T>
class BaseWebConfig : public Singleton<T> {
 public:
  // The name of the configuration on the wire ("star_reward", ...).
  virtual std::string_view configName() const = 0;

  // The remote text of this configuration as WebConfigControl holds it now.
  std::string GetConfig() {
    m_json = WebConfigControl::Instance().GetConfig(configName());
    return m_json;
  }
  // The text last read from the remote configuration.
  const std::string& json() const { return m_json; }
  // Reads the remote text again (a new answer of the configuration service).
  void Reload() { Init(); }
  // Whether the values come from the packaged table.
  bool usesFallback() const { return m_fallback; }

 protected:
  void Init() override {
    const std::string text = GetConfig();
    log::Info(text::Format(LogFormat(), text));
    std::string error;
    if (text.empty()) {
      error = "空json";
    } else if (ParseText(text, error)) {
      return;
    }
    // No remote text yet is the normal case before the first answer; a broken one is not.
    if (text.empty()) log::Diagnostic(log::Level::Error, "json解释错误:" + error);
    else log::Error("json解释错误:" + error);
    m_fallback = true;
    Clear();
    const std::string resource = FallbackResource();
    auto local = ResMgr::Instance().LoadData(resource);
    if (!local) {
      log::Error(std::string(configName()) + ": the packaged table " + resource + " cannot be read; the table is empty");
      return;
    }
    std::string localError;
    if (!ParseText(ConfigMgr::DecryptJson(*local), localError)) {
      log::Error(std::string(configName()) + ": the packaged table " + resource + " is broken (" + localError +
                 "); the table is empty");
      Clear();
    }
  }

  // "StarRewardData: {0}", ...
  virtual const char* LogFormat() const = 0;
  // "Data/StarRewardCfg", ...
  virtual std::string FallbackResource() const = 0;
  // Fills the lookup map from the text; false with a reason (the map may be half full).
  virtual bool ParseText(const std::string& text, std::string& error) = 0;
  virtual void Clear() = 0;

  std::string m_json;
  bool m_fallback = false;
};

}  // namespace tt
