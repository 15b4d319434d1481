#pragma once
// Checks of a signed request, shared by the services that sign: the signature over the
// method, path, raw query and body; the application key; the time stamp; the device.
#include <cstdint>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "services/Service.h"

namespace tt::services {

// One server's deployment keys.
struct ServerKeys {
  std::string apiKey;
  std::string apiSecret;
  std::string desKey;
};

// How a service names its parts of the request form.
struct AuthRules {
  std::string keyArg = "app_key";                 // query argument holding the application key
  std::string signatureHeader = "X-Auth-Token";  // header holding the signature
  // Whether the device argument is DES-encrypted: when the request says so in this header
  // ("1"), or always / never when the header name is empty and `deviceEncrypted` says.
  std::string deviceEncryptedHeader = "X-Encrypt-Device";
  bool deviceEncrypted = false;
};

struct AuthResult {
  bool ok = false;
  int status = 0;       // HTTP status of the refusal
  int code = 0;         // envelope code of the refusal
  std::string reason;   // for the log; names no key or signature value
  nlohmann::json device;  // the decoded device information when ok
  int64_t timestamp = 0;  // the request's time stamp when ok
};

// How far a request's time stamp may lie from the server's clock, either way.
inline constexpr int64_t kTimestampWindowMs = 5 * 60 * 1000;

// The signatures of requests accepted within the time-stamp window: a signed request
// seen before is a replay. Entries older than the window go, so memory follows the
// request rate, not the server's age. Thread-safe.
class ReplayGuard {
 public:
  // False when the signature was seen already; otherwise remembers it.
  bool FirstSight(const std::string& signature, int64_t timestampMs, int64_t nowMs);
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<std::string> seen_;
  std::multimap<int64_t, std::string> byTime_;
};

// Checks the signature, key, device and time stamp. With `nowMs` given (server UTC ms),
// a time stamp outside kTimestampWindowMs is refused; with `replay` given, so is a
// request whose signature was accepted before.
AuthResult Authenticate(const Call& call, const ServerKeys& keys, const AuthRules& rules = {},
                        std::optional<int64_t> nowMs = std::nullopt, ReplayGuard* replay = nullptr);
// The same, with the signature checked over `signedBody` instead of the body as sent (a
// body that travels encrypted is signed in its plain form).
AuthResult Authenticate(const Call& call, std::string_view signedBody, const ServerKeys& keys,
                        const AuthRules& rules = {}, std::optional<int64_t> nowMs = std::nullopt,
                        ReplayGuard* replay = nullptr);

}  // namespace tt::services
