#pragma once
// A client for raw files at full addresses: no prefix, no signature. An answer with code
// 0 hands its bytes on in `response`; any other outcome is dropped.
#include <functional>
#include <map>
#include <string>

#include "common/core/Singleton.h"
#include "network/BaseHttpClient.h"

namespace tt {

class ResHttpClient : public BaseHttpClient, public Singleton<ResHttpClient> {
 public:
  using Loaded = std::function<void(bool ok, const std::string& bytes)>;

  void Init() override;
  void PrepareWebRequest(const WebRequestPtr& webRequest) override;
  void HandleResp(int code, const WebRequestPtr& webRequest) override;

  // Address, then name, to what was loaded from it; address to the caller waiting for it.
  std::map<std::string, std::map<std::string, std::string>> cache;
  std::map<std::string, Loaded> busy;

 private:
  friend class Singleton<ResHttpClient>;
  ResHttpClient() = default;
};

}  // namespace tt
