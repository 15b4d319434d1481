#pragma once
// The remote-configuration client: one signed GET for the gameplay tables, answered with
// a DES-encrypted body. The last good answer is kept in the encrypted store and stands in
// when a later request fails.
#include <functional>
#include <string>

#include "common/core/Singleton.h"
#include "network/BaseHttpClient.h"

namespace tt {

// The code a configuration callback receives.
namespace ConfigCode {
inline constexpr int None = 0;    // no configuration text at all
inline constexpr int Fresh = 1;   // text from the server
inline constexpr int Cached = 2;  // the cached text, because the request failed
}  // namespace ConfigCode

class ConfigHttpClient : public BaseHttpClient, public Singleton<ConfigHttpClient> {
 public:
  // Receives (ConfigCode, text) and says whether it could use the text: a text it
  // refuses never replaces the cache.
  using ConfigHandle = std::function<bool(int code, const std::string& text)>;

  void Init() override;
  void PrepareWebRequest(const WebRequestPtr& webRequest) override;
  void HandleResp(int code, const WebRequestPtr& webRequest) override;

  // GET /api/v4/configurations?config_names=<configNames> with an encrypted answer.
  void GetConfigV4WithCache(const std::string& configNames, ConfigHandle handle);

  std::string ApiKey;
  std::string ApiSecret;
  std::string DesKey;
  bool bOfficialServer = true;
  std::string prefix;

 private:
  friend class Singleton<ConfigHttpClient>;
  ConfigHttpClient() = default;
  static void OnConfigAnswer(const ConfigHandle& handle, const std::string& desKey, int code,
                             const WebRequestPtr& webRequest);
};

}  // namespace tt
