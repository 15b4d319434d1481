#pragma once
// The remote-configuration server: GET <base>/api/v4/configurations?config_names=a,b,...
// signed with X-Auth-Token, the device DES-encrypted (X-Encrypt-Device: 1). The answer is
// a JSON object with one member per known requested name, whose value is the text of
// that configuration (a JSON array), DES-encrypted with the server's key when the
// request asks for it (X-Encrypt-Body: 1). Refusals are envelopes with status 400/401.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/Auth.h"
#include "services/Database.h"
#include "services/Service.h"

namespace tt::services {

class ConfigService : public Service {
 public:
  static constexpr const char* kPath = "/api/v4/configurations";

  ConfigService(Database& db, ServerKeys keys, Logger& logger, std::function<int64_t()> nowMs);
  // Creates the table; false with the database's error.
  bool Prepare();

  const char* Name() const override { return "config"; }
  void Mount(Router& router, const std::string& base) override;

  // The stored configurations (any thread). Put refuses a text that is not a JSON array.
  bool Put(const std::string& name, const std::string& text);
  // Stores the text only when the name has none yet (first start of a database).
  bool Seed(const std::string& name, const std::string& text);
  std::optional<std::string> Get(const std::string& name);
  bool Remove(const std::string& name);
  std::vector<std::string> Names();
  // Stores a text as it is, without checking it (tests of broken remote configurations).
  bool PutRaw(const std::string& name, const std::string& text);
  // Requests answered with the configurations so far.
  int served() const { return served_; }

 private:
  void Handle(const Call& call, Reply& reply);

  Database& db_;
  ServerKeys keys_;
  Logger& logger_;
  std::function<int64_t()> nowMs_;
  ReplayGuard replay_;
  std::atomic<int> served_{0};
};

}  // namespace tt::services
