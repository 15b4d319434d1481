#pragma once
// Checks of a signed request, shared by the services that sign: the signature over the
// method, path, raw query and body; the application key; the time stamp; the device.
#include <string>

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

AuthResult Authenticate(const Call& call, const ServerKeys& keys, const AuthRules& rules = {});

}  // namespace tt::services
