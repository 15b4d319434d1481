#pragma once
// Digests, ciphers and encodings the game and its services use (OpenSSL 3 underneath).
// Nothing here throws: failures are logged and come back as nullopt (or empty text where
// noted). Key material is never logged.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tt::crypto {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Text <-> bytes without any conversion (text is taken as its UTF-8 bytes).
Bytes ToBytes(std::string_view text);
std::string ToString(ByteView bytes);
inline ByteView View(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Lower-case hex, two digits a byte. FromHex accepts either case; odd length or a
// non-hex digit gives nullopt.
std::string ToHex(ByteView bytes);
std::optional<Bytes> FromHex(std::string_view hex);

// Cryptographically strong random bytes; empty (and an error log) if the generator fails.
Bytes RandomBytes(size_t count);

// MD5 (16 bytes) and its lower-case hex text (32 characters).
Bytes Md5(ByteView data);
std::string Md5Hex(std::string_view data);

// SHA-256 (32 bytes) and its lower-case hex text.
Bytes Sha256(ByteView data);
std::string Sha256Hex(std::string_view data);

// HMAC-SHA256 (32 bytes) and its lower-case hex text.
Bytes HmacSha256(ByteView key, ByteView data);
std::string HmacSha256Hex(std::string_view key, std::string_view data);

// AES-256-CBC. Key 32 bytes, IV 16 bytes; any other size is an error (logged, nullopt).
//  Zero : the last block is filled up with zero bytes; input already a multiple of 16
//         gets no extra block (so empty input gives empty output). Decrypting strips every
//         trailing zero byte, so a plaintext that itself ended in zeros loses them. A wrong
//         key cannot be detected in this mode: it yields garbage, not nullopt.
//  Pkcs7: standard PKCS#7 (a full extra block for aligned input). Decrypt checks the
//         padding and gives nullopt when it is bad (the usual sign of a wrong key).
enum class Padding { Zero, Pkcs7 };
inline constexpr size_t kAesKeySize = 32;
inline constexpr size_t kAesBlockSize = 16;
std::optional<Bytes> AesCbcEncrypt(ByteView plain, ByteView key, ByteView iv, Padding padding);
std::optional<Bytes> AesCbcDecrypt(ByteView cipher, ByteView key, ByteView iv, Padding padding);

// DES-ECB with PKCS#7 padding; key exactly 8 bytes. Needs OpenSSL's legacy provider,
// loaded once on first use into a library context of our own (so nothing else in the
// process sees it); if it cannot be loaded an error is logged once and every call gives
// nullopt.
inline constexpr size_t kDesKeySize = 8;
std::optional<Bytes> DesEcbEncrypt(ByteView plain, ByteView key);
std::optional<Bytes> DesEcbDecrypt(ByteView cipher, ByteView key);
// Whether DES is usable in this process (loads the provider on first call).
bool DesAvailable();

// Base64 (RFC 4648). Standard: '+' '/' alphabet with '=' padding; decoding wants whole
// 4-character groups and skips ASCII whitespace (as line-wrapped input has).
// URL-safe: '-' '_' alphabet without padding; decoding accepts it with or without '='.
// Characters outside the alphabet, misplaced padding or an impossible length give nullopt.
std::string Base64Encode(ByteView data);
inline std::string Base64Encode(std::string_view text) { return Base64Encode(View(text)); }
std::optional<Bytes> Base64Decode(std::string_view text);
std::string Base64UrlEncode(ByteView data);
inline std::string Base64UrlEncode(std::string_view text) { return Base64UrlEncode(View(text)); }
std::optional<Bytes> Base64UrlDecode(std::string_view text);

}  // namespace tt::crypto
