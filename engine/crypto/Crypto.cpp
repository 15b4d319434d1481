/*
 * Wraps OpenSSL for AES-256-CBC, DES-ECB, digests, HMAC and random bytes, and converts to and from
 * hex and Base64. The public cipher functions check key, IV and length, then pass the work to
 * RunCipher, which handles both directions. Both Base64 decoders map their text to the standard
 * alphabet and share DecodeCanonical. Failure comes back as nullopt or an empty result: library
 * errors are logged, while malformed text and bad padding return quietly. Cipher objects are
 * fetched on first use and kept.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <mutex>

#include "engine/log/Log.h"

namespace tt::crypto {
namespace {

// Lets the unique_ptr release the context on each return path of RunCipher.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The last OpenSSL error as text, for logs (never contains key material).
std::string OpenSslError() {
  // Takes the oldest queued error, then empties this thread's queue so that a later report cannot
  // pick up leftovers. Zero means nothing was queued.
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "unknown error";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

// Fetched once: an explicit fetch spares the per-call algorithm lookup.
const EVP_CIPHER* Aes256Cbc() {
  // A failed fetch leaves null for good; CheckAesParams tests for that before the cipher is used.
  static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}

// DES lives in the legacy provider. It is loaded into a context of our own so that
// the rest of the process (TLS in libcurl) keeps OpenSSL's normal defaults.
struct DesProvider {
  OSSL_LIB_CTX* ctx = nullptr;
  // Stays null unless both providers load and the fetch succeeds; DesEcb passes that null on as
  // the sign that DES is unavailable.
  EVP_CIPHER* cipher = nullptr;

  DesProvider() {
    ctx = OSSL_LIB_CTX_new();
    if (!ctx) {
      log::Error("crypto: cannot create an OpenSSL library context; DES is unavailable");
      return;
    }
    // Loading any provider explicitly turns off the implicit default one, so load both.
    OSSL_PROVIDER* def = OSSL_PROVIDER_load(ctx, "default");
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
    if (!def || !legacy) {
      log::Error("crypto: OpenSSL legacy provider could not be loaded (" + OpenSslError() +
                 "); DES-ECB is unavailable");
      return;
    }
    cipher = EVP_CIPHER_fetch(ctx, "DES-ECB", nullptr);
    if (!cipher) log::Error("crypto: DES-ECB not found in the legacy provider (" + OpenSslError() + ")");
  }
};

const EVP_CIPHER* DesEcb() {
  static DesProvider provider;  // thread-safe one-time init; the error is logged once
  return provider.cipher;
}

// OpenSSL's cipher calls take int lengths. The margin of 64 keeps the length plus an added padding
// block within int.
bool FitsInt(size_t n) { return n <= static_cast<size_t>(INT_MAX) - 64; }

// One whole EVP encryption or decryption. `pad` is OpenSSL's own PKCS#7 switch.
std::optional<Bytes> RunCipher(const EVP_CIPHER* cipher, ByteView input, ByteView key, const uint8_t* iv,
                               bool encrypt, bool pad, const char* what) {
  if (!FitsInt(input.size())) {
    log::Error(std::string("crypto: ") + what + ": input too large");
    return std::nullopt;
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  // OpenSSL reads the key and IV through bare pointers without their sizes, so callers must have
  // checked both lengths. A null iv is valid only for a mode without one, such as ECB.
  if (!ctx || !EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv, encrypt ? 1 : 0, nullptr)) {
    log::Error(std::string("crypto: ") + what + ": cipher set-up failed (" + OpenSslError() + ")");
    return std::nullopt;
  }
  // Needs the initialised context. With padding off, Final fails unless the total input is a
  // multiple of the block size.
  EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
  // Padding can add up to one whole block: 16 bytes of AES input become 32.
  Bytes out(input.size() + static_cast<size_t>(EVP_CIPHER_CTX_get_block_size(ctx.get())));
  int len1 = 0;
  int len2 = 0;
  if (!EVP_CipherUpdate(ctx.get(), out.data(), &len1, input.data(), static_cast<int>(input.size())) ||
      !EVP_CipherFinal_ex(ctx.get(), out.data() + len1, &len2)) {
    // Bad padding on decryption lands here; that is expected input, not a fault of ours.
    ERR_clear_error();
    return std::nullopt;
  }
  // Final continues where Update stopped. For 20 bytes encrypted with AES and padding, Update
  // writes 16 and Final 16, so the 36-byte buffer shrinks to 32.
  out.resize(static_cast<size_t>(len1 + len2));
  return out;
}

// Must pass before RunCipher is called, because lengths are not checked again there.
bool CheckAesParams(ByteView key, ByteView iv, const char* what) {
  if (key.size() != kAesKeySize || iv.size() != kAesBlockSize) {
    log::Error(std::string("crypto: ") + what + ": AES-256-CBC needs a 32-byte key and a 16-byte IV (got " +
               std::to_string(key.size()) + " and " + std::to_string(iv.size()) + ")");
    return false;
  }
  if (!Aes256Cbc()) {
    log::Error(std::string("crypto: ") + what + ": AES-256-CBC is not available (" + OpenSslError() + ")");
    return false;
  }
  return true;
}

// An empty result means failure, since a real digest always has bytes; the hex wrappers then
// return an empty string.
Bytes Digest(const EVP_MD* md5OrSha, const char* name, ByteView data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!EVP_Digest(data.data(), data.size(), md, &len, md5OrSha, nullptr)) {
    log::Error(std::string("crypto: ") + name + " failed (" + OpenSslError() + ")");
    return {};
  }
  return Bytes(md, md + len);
}

// Base64 validation; OpenSSL's block decoder is lenient about what it skips, so the
// input is checked here first and handed over only in canonical form.
int Base64Value(char c) {
  // Letters come first, then digits: 'A' is 0, 'a' is 26 and '0' is 52. '=' gives -1, which
  // DecodeCanonical relies on.
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// `text` holds only standard-alphabet characters and '='. Checks the padding and decodes.
std::optional<Bytes> DecodeCanonical(std::string canon, bool requirePadding) {
  size_t pad = 0;
  while (pad < canon.size() && canon[canon.size() - 1 - pad] == '=') ++pad;
  size_t body = canon.size() - pad;
  for (size_t i = 0; i < body; ++i)
    if (Base64Value(canon[i]) < 0) return std::nullopt;  // also catches '=' inside
  // One leftover character carries 6 bits, too few for a byte, and a group never needs more than
  // two '='.
  if (pad > 2 || body % 4 == 1) return std::nullopt;
  // Padding that is present must complete the group: "QQ==" passes, while "QQ=" has length 3 and
  // is refused.
  if (pad > 0 && (body + pad) % 4 != 0) return std::nullopt;
  if (pad == 0 && requirePadding && body % 4 != 0) return std::nullopt;
  canon.resize(body);
  // The padding was cut off above and is rebuilt here, so unpadded input also reaches the decoder
  // in groups of four: "QUI" becomes "QUI=".
  size_t tail = body % 4;
  if (tail) canon.append(4 - tail, '=');
  if (canon.empty()) return Bytes{};
  if (!FitsInt(canon.size())) return std::nullopt;
  Bytes out(canon.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(canon.data()),
                          static_cast<int>(canon.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padded positions as bytes; drop them.
  size_t missing = tail ? 4 - tail : 0;
  // For "QQ", tail is 2 and the decoder reports 3 bytes for "QQ=="; dropping 2 leaves the single
  // byte 'A'.
  out.resize(static_cast<size_t>(n) - missing);
  return out;
}

}  // namespace

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string ToString(ByteView bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string ToHex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, so 0xAF becomes "af" and FromHex can read the pairs back in order.
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::optional<Bytes> FromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Bytes out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]);
    int lo = nibble(hex[i + 1]);
    // One bad character rejects the whole text; no partial result is returned.
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out;
}

Bytes RandomBytes(size_t count) {
  Bytes out(count);
  // Here an empty result is success. For any other count it means failure, so callers must check
  // the size.
  if (count == 0) return out;
  if (!FitsInt(count) || RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    log::Error("crypto: random generator failed (" + OpenSslError() + ")");
    return {};
  }
  return out;
}

Bytes Md5(ByteView data) { return Digest(EVP_md5(), "MD5", data); }
std::string Md5Hex(std::string_view data) { return ToHex(Md5(View(data))); }
Bytes Sha256(ByteView data) { return Digest(EVP_sha256(), "SHA256", data); }
std::string Sha256Hex(std::string_view data) { return ToHex(Sha256(View(data))); }

Bytes HmacSha256(ByteView key, ByteView data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  static const uint8_t kEmpty = 0;  // HMAC wants a non-null key pointer even when empty
  const uint8_t* k = key.empty() ? &kEmpty : key.data();
  // HMAC takes the key length as int but the data length as size_t, so only the key needs the
  // range check.
  if (!FitsInt(key.size()) ||
      !HMAC(EVP_sha256(), k, static_cast<int>(key.size()), data.data(), data.size(), md, &len)) {
    log::Error("crypto: HMAC-SHA256 failed (" + OpenSslError() + ")");
    return {};
  }
  return Bytes(md, md + len);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  return ToHex(HmacSha256(View(key), View(data)));
}

std::optional<Bytes> AesCbcEncrypt(ByteView plain, ByteView key, ByteView iv, Padding padding) {
  if (!CheckAesParams(key, iv, "AES encrypt")) return std::nullopt;
  // PKCS#7 adds a full block even to aligned input, which lets decryption find the exact original
  // length.
  if (padding == Padding::Pkcs7) return RunCipher(Aes256Cbc(), plain, key, iv.data(), true, true, "AES encrypt");
  size_t rem = plain.size() % kAesBlockSize;
  // Aligned input gets no extra block in this mode, and empty input gives empty output.
  if (rem == 0) return RunCipher(Aes256Cbc(), plain, key, iv.data(), true, false, "AES encrypt");
  Bytes padded(plain.begin(), plain.end());
  // 20 bytes leave rem = 4, so 12 zeros bring the length to 32.
  padded.resize(plain.size() + (kAesBlockSize - rem), 0);
  return RunCipher(Aes256Cbc(), padded, key, iv.data(), true, false, "AES encrypt");
}

std::optional<Bytes> AesCbcDecrypt(ByteView cipher, ByteView key, ByteView iv, Padding padding) {
  if (!CheckAesParams(key, iv, "AES decrypt")) return std::nullopt;
  // CBC output comes in whole blocks, so any other length is cut or foreign data.
  if (cipher.size() % kAesBlockSize != 0) return std::nullopt;
  if (padding == Padding::Pkcs7) {
    if (cipher.empty()) return std::nullopt;  // PKCS#7 always has at least one block
    return RunCipher(Aes256Cbc(), cipher, key, iv.data(), false, true, "AES decrypt");
  }
  auto out = RunCipher(Aes256Cbc(), cipher, key, iv.data(), false, false, "AES decrypt");
  // The padded length is not stored, so all trailing zeros go, including any that belonged to the
  // plaintext: 1, 0 comes back as 1.
  if (out) {
    while (!out->empty() && out->back() == 0) out->pop_back();
  }
  return out;
}

// The first call may load the providers, and a failure there is remembered for the life of the
// process.
bool DesAvailable() { return DesEcb() != nullptr; }

std::optional<Bytes> DesEcbEncrypt(ByteView plain, ByteView key) {
  const EVP_CIPHER* des = DesEcb();
  if (!des) return std::nullopt;
  if (key.size() != kDesKeySize) {
    log::Error("crypto: DES needs an 8-byte key (got " + std::to_string(key.size()) + ")");
    return std::nullopt;
  }
  // ECB has no IV, and equal 8-byte blocks encrypt to equal output.
  return RunCipher(des, plain, key, nullptr, true, true, "DES encrypt");
}

std::optional<Bytes> DesEcbDecrypt(ByteView cipher, ByteView key) {
  const EVP_CIPHER* des = DesEcb();
  if (!des) return std::nullopt;
  if (key.size() != kDesKeySize) {
    log::Error("crypto: DES needs an 8-byte key (got " + std::to_string(key.size()) + ")");
    return std::nullopt;
  }
  // PKCS#7 output is at least one 8-byte block, so empty or uneven input cannot be valid.
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  return RunCipher(des, cipher, key, nullptr, false, true, "DES decrypt");
}

std::string Base64Encode(ByteView data) {
  if (data.empty()) return {};
  if (!FitsInt(data.size())) {
    log::Error("crypto: Base64 input too large");
    return {};
  }
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // writes: 4 bytes need 8 + 1. The returned count leaves out the NUL, so the resize removes it.
  std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  std::string canon;
  canon.reserve(text.size());
  for (char c : text) {
    // Whitespace is dropped wherever it stands, so line-wrapped text decodes.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c != '=' && Base64Value(c) < 0) return std::nullopt;
    canon.push_back(c);
  }
  return DecodeCanonical(std::move(canon), true);
}

std::string Base64UrlEncode(ByteView data) {
  // Works on the standard encoding: the padding is dropped and the two characters with a special
  // meaning in URLs are swapped.
  std::string s = Base64Encode(data);
  while (!s.empty() && s.back() == '=') s.pop_back();
  for (char& c : s) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return s;
}

std::optional<Bytes> Base64UrlDecode(std::string_view text) {
  std::string canon(text);
  for (char& c : canon) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    else if (c == '+' || c == '/') return std::nullopt;  // not of this alphabet
  }
  // Padding may be absent here, but if present it must be complete. Whitespace is not skipped as
  // in Base64Decode and makes the decoding fail.
  return DecodeCanonical(std::move(canon), false);
}

}  // namespace tt::crypto
