#pragma once
// The cipher of the packaged tables: each UTF-16 unit of the text is XORed with the key
// unit at the same position modulo the key's length. Enciphering and deciphering are the
// same operation. The key is the 8-character setting tables.cipherKey; it must be ASCII,
// so that surrogate pairs stay pairs and the enciphered text stays representable as
// UTF-8 (control characters and NULs do occur in it).
#include <string>
#include <string_view>

namespace tt::TableCipher {

inline constexpr size_t kKeyLength = 8;

// 8 characters, each in 0x01..0x7F.
bool IsUsableKey(std::string_view key);
// UTF-8 in, UTF-8 out. An empty key leaves the text as it is.
std::string Apply(std::string_view text, std::string_view key);

}  // namespace tt::TableCipher
