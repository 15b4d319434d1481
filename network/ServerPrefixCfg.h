#pragma once
// One record per server the game talks to (table "Data/ServerPrefixCfg"): 1 network
// time, 3 cash service, 5 remote configuration. The values are deployment settings: the
// build fills the packaged table from the settings file, so no address or key is written
// in code.
#include <string>

#include "common/config/AbstractConfig.h"

namespace tt {

struct ServerPrefixCfg : AbstractConfig {
  static constexpr const char* TableName = "ServerPrefixCfg";
  static constexpr int kTime = 1;
  static constexpr int kCash = 3;
  static constexpr int kConfig = 5;

  std::string prefix;     // base address of the official server
  std::string test;       // base address of the test server
  std::string apiKey;     // application key sent with signed requests
  std::string apiSecret;  // key of the request signature
  std::string desKey;     // its first 8 bytes are the DES key

  void Read(ConfigRow& r) {
    AbstractConfig::Read(r);
    r("prefix", prefix);
    r("test", test);
    r("apiKey", apiKey);
    r("apiSecret", apiSecret);
    r("desKey", desKey);
  }
};

}  // namespace tt
