#pragma once
// What every service of tiletrio-services shares on the wire: the result codes of the
// answer envelope, the envelope itself, the raw query, the request signature and the
// device argument. Nothing here logs (it runs on the server's threads).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/core/LotteryCodes.h"

namespace tt::services {

// Result codes of the answer envelope ("code").
namespace ResultCode = ::tt::LotteryCode;

// {"code": code, "data": data, "timestamp": timestamp}.
nlohmann::json Envelope(int code, nlohmann::json data, int64_t timestamp);

using QueryArgs = std::vector<std::pair<std::string, std::string>>;
// "a=1&b=2" into its pairs, in order, taken as they are (the clients escape nothing).
QueryArgs ParseQuery(std::string_view rawQuery);
// The value of the first pair with that key, if any.
std::optional<std::string> FindArg(const QueryArgs& args, std::string_view key);

// method "\n" path "\n" query "\n" (body when the method is POST, else ""), where path is
// the request path below the server's base and query the raw query text.
std::string StringToSign(std::string_view method, std::string_view path, std::string_view query,
                         std::string_view body);
// URL-safe Base64 (no padding) of HMAC-SHA256 keyed with the secret's bytes.
std::string Sign(std::string_view secret, std::string_view stringToSign);
// Compares in time independent of where the texts differ.
bool SameSignature(std::string_view expected, std::string_view given);

// The DES key: the first 8 bytes of the key text (fewer when it is shorter).
std::string DesKeyBytes(std::string_view desKey);
// DES-ECB/PKCS#7 with the first 8 bytes of the key text; nullopt when the key is short or
// the bytes are not a ciphertext of it.
std::optional<std::string> DesEncrypt(std::string_view plain, std::string_view desKey);
std::optional<std::string> DesDecrypt(std::string_view cipher, std::string_view desKey);

// The device argument: URL-safe Base64 of the device JSON, DES-encrypted first when
// `encrypted`. nullopt when it does not decode to a JSON object.
std::optional<nlohmann::json> DecodeDevice(std::string_view argument, bool encrypted, std::string_view desKey);

// The path part of an address ("http://127.0.0.1:18640/config" gives "/config"; an
// address without one gives ""); trailing '/' removed.
std::string PathOf(std::string_view address);

}  // namespace tt::services
