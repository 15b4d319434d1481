/*
 * Checks the table key and applies the XOR cipher to a text.
 */
#include "common/config/TableCipher.h"

#include "engine/text/Utf8.h"

namespace tt::TableCipher {

bool IsUsableKey(std::string_view key) {
  if (key.size() != kKeyLength) return false;
  for (char c : key)
    if (c <= 0 || static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

std::string Apply(std::string_view text, std::string_view key) {
  // This also keeps the modulo below from dividing by zero.
  if (key.empty()) return std::string(text);
  std::u16string units = text::Utf8ToUtf16(text);
  std::u16string k = text::Utf8ToUtf16(key);
  // With an 8-unit key, text unit 10 meets key unit 2. XOR with the same unit twice gives the
  // original back.
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(units[i] ^ k[i % k.size()]);
  return text::Utf16ToUtf8(units);
}

}  // namespace tt::TableCipher
