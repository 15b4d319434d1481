/*
 * Builds and takes apart what travels on the wire, with no state between calls. For a signature,
 * StringToSign lays out the request, Sign makes the keyed digest and SameSignature compares two of
 * them. DecodeDevice undoes Base64, then DES if asked, then parses JSON, and gives up at the first
 * step that fails. Query text is split without unescaping.
 */
#include "services/Protocol.h"

#include "engine/crypto/Crypto.h"

namespace tt::services {

nlohmann::json Envelope(int code, nlohmann::json data, int64_t timestamp) {
  return nlohmann::json{{"code", code}, {"data", std::move(data)}, {"timestamp", timestamp}};
}

QueryArgs ParseQuery(std::string_view rawQuery) {
  QueryArgs out;
  while (!rawQuery.empty()) {
    // "a=1&&b=x=y&c" gives (a, "1"), (b, "x=y") and (c, ""): empty parts are dropped, the first
    // '=' splits, and a part without one is a key with an empty value.
    const size_t amp = rawQuery.find('&');
    std::string_view part = rawQuery.substr(0, amp);
    rawQuery = amp == std::string_view::npos ? std::string_view() : rawQuery.substr(amp + 1);
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos) out.emplace_back(std::string(part), std::string());
    else out.emplace_back(std::string(part.substr(0, eq)), std::string(part.substr(eq + 1)));
  }
  return out;
}

std::optional<std::string> FindArg(const QueryArgs& args, std::string_view key) {
  for (const auto& [k, v] : args)
    if (k == key) return v;
  return std::nullopt;
}

std::string StringToSign(std::string_view method, std::string_view path, std::string_view query,
                         std::string_view body) {
  std::string s;
  s.reserve(method.size() + path.size() + query.size() + body.size() + 3);
  // The three line breaks are there even when a part is empty: a GET of /x without a query gives
  // "GET\n/x\n\n". The body of any method but POST stays unsigned.
  s.append(method).append("\n").append(path).append("\n").append(query).append("\n");
  if (method == "POST") s.append(body);
  return s;
}

std::string Sign(std::string_view secret, std::string_view stringToSign) {
  return crypto::Base64UrlEncode(crypto::HmacSha256(crypto::View(secret), crypto::View(stringToSign)));
}

bool SameSignature(std::string_view expected, std::string_view given) {
  // Signatures from Sign have one length, 32 digest bytes being 43 characters of unpadded Base64,
  // so only a malformed one ends here.
  if (expected.size() != given.size()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    diff |= static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(given[i]);
  return diff == 0;
}

std::string DesKeyBytes(std::string_view desKey) { return std::string(desKey.substr(0, crypto::kDesKeySize)); }

std::optional<std::string> DesEncrypt(std::string_view plain, std::string_view desKey) {
  const std::string key = DesKeyBytes(desKey);
  // substr shortens silently, so a key text under 8 bytes is caught here; anything beyond the
  // eighth byte is ignored.
  if (key.size() != crypto::kDesKeySize) return std::nullopt;
  auto out = crypto::DesEcbEncrypt(crypto::View(plain), crypto::View(key));
  if (!out) return std::nullopt;
  return crypto::ToString(*out);
}

std::optional<std::string> DesDecrypt(std::string_view cipher, std::string_view desKey) {
  const std::string key = DesKeyBytes(desKey);
  if (key.size() != crypto::kDesKeySize) return std::nullopt;
  auto out = crypto::DesEcbDecrypt(crypto::View(cipher), crypto::View(key));
  if (!out) return std::nullopt;
  return crypto::ToString(*out);
}

std::optional<nlohmann::json> DecodeDevice(std::string_view argument, bool encrypted, std::string_view desKey) {
  auto bytes = crypto::Base64UrlDecode(argument);
  if (!bytes || bytes->empty()) return std::nullopt;
  std::string text = crypto::ToString(*bytes);
  if (encrypted) {
    auto plain = DesDecrypt(text, desKey);
    if (!plain) return std::nullopt;
    text = std::move(*plain);
  }
  // A wrong key may still yield bytes, so the text must also parse, without throwing, and be an
  // object.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::string PathOf(std::string_view address) {
  size_t start = 0;
  // Steps over "://" so that its slashes are not taken for the start of the path.
  if (auto scheme = address.find("://"); scheme != std::string_view::npos) start = scheme + 3;
  const size_t slash = address.find('/', start);
  if (slash == std::string_view::npos) return {};
  std::string_view path = address.substr(slash);
  if (auto q = path.find_first_of("?#"); q != std::string_view::npos) path = path.substr(0, q);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

}  // namespace tt::services
