#pragma once
// The request pipeline's helpers: the request signature, DES of bodies and device
// information, URL-safe Base64, request time stamps and the time-out routine. Key texts
// are taken as given and never logged.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.h"
#include "engine/routine/Routine.h"
#include "network/WebRequest.h"

namespace tt {

class HttpHelper {
 public:
  // Stripped from the end of Base64 text.
  static constexpr char padding[] = "=";

  // DES-ECB with PKCS#7 over the text's bytes, keyed by getDESKeyToBytes(desKey). Empty
  // (logged) when the key text is shorter than 8 bytes or DES is unavailable.
  static crypto::Bytes EncryptString(std::string_view text, std::string_view desKey);
  // The first 8 bytes of the key text (fewer when it is shorter: then no cipher works).
  static crypto::Bytes getDESKeyToBytes(std::string_view desKey);
  // The inverse of EncryptString; nullopt when the bytes are not a ciphertext of that key
  // (bad length or padding).
  static std::optional<crypto::Bytes> DecryptBytes(crypto::ByteView bytes, std::string_view desKey);
  static std::optional<std::string> DecryptString(crypto::ByteView bytes, std::string_view desKey);
  static std::optional<std::string> DecryptString(std::string_view bytes, std::string_view desKey) {
    return DecryptString(crypto::View(bytes), desKey);
  }

  // Base64 without '=' padding, with '-' for '+' and '_' for '/'.
  static std::string UrlBase64Encoding(crypto::ByteView bytes);
  static std::string UrlBase64Encoding(std::string_view text) { return UrlBase64Encoding(crypto::View(text)); }
  static std::string UrlBase64EncodingWithDES(std::string_view text, std::string_view desKey);

  // The text that is signed: method "\n" url "\n" query "\n" (body for POST, else "").
  static std::string StringToSign(const WebRequest& request);
  // URL-safe Base64 of HMAC-SHA256(apiSecret, StringToSign): 43 characters.
  static std::string Signature(const WebRequest& request, std::string_view apiSecret);

  // The host's device-information JSON.
  static std::string GetDeviceInfo();
  // The game clock's now in UTC, in ms since 1970. Until the clock has been set from the
  // network time, the device's clock stands in for it.
  static int64_t GetTimeStamp();

  // Calls `callback` at the end of the first frame in which more than `seconds` of real
  // time have passed since the routine started.
  static Routine StartTimeout(float seconds, std::function<void()> callback);
};

}  // namespace tt
