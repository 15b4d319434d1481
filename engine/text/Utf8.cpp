/*
 * Decodes and encodes UTF-8 and converts it to and from UTF-16 and UTF-32. The functions that read
 * UTF-8 all step through it with NextCodePoint, so they agree on where a broken sequence ends;
 * those that write it go through AppendUtf8, which replaces values that cannot be encoded. The
 * reading loops end because NextCodePoint moves pos by at least one byte whenever pos is inside
 * the text.
 */
#include "engine/text/Utf8.h"

namespace tt::text {

char32_t NextCodePoint(std::string_view s, size_t& pos) {
  if (pos >= s.size()) return kReplacementChar;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t cp;
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    else if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    ++pos;
    return kReplacementChar;
  }
  size_t i = pos + 1;
  for (int k = 0; k < need; ++k, ++i) {
    unsigned char min = k == 0 ? lo : 0x80;
    unsigned char max = k == 0 ? hi : 0xBF;
    if (i >= s.size() || byte(i) < min || byte(i) > max) {
      // The byte that broke the sequence is not consumed: E2 82 41 gives one U+FFFD, and the next
      // call returns 'A'.
      pos = i;  // the valid prefix is one maximal subpart
      return kReplacementChar;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = cp << 6 | (byte(i) & 0x3F);
  }
  pos = i;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = NextCodePoint(s, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600; its top ten bits 0x3D give D83D and its low ten bits 0x200 give
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 3 / 2);
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // The reverse of the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) out.push_back(NextCodePoint(s, pos));
  return out;
}

std::string Utf32ToUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); ++n) NextCodePoint(s, pos);
  return n;
}

size_t Utf16Length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size();) n += NextCodePoint(s, pos) >= 0x10000 ? 2 : 1;
  return n;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    size_t before = pos;
    // The length alone cannot tell the cases apart: a truncated F0 9F 98 also consumes three
    // bytes, so the bytes themselves are compared.
    if (NextCodePoint(s, pos) == kReplacementChar) {
      // A real U+FFFD in the text is EF BF BD; anything else was a replacement.
      if (pos - before != 3 || s.substr(before, 3) != "\xEF\xBF\xBD") return false;
    }
  }
  return true;
}

std::string_view Utf8Prefix(std::string_view s, size_t count) {
  size_t pos = 0;
  for (size_t k = 0; k < count && pos < s.size(); ++k) NextCodePoint(s, pos);
  return s.substr(0, pos);
}

}  // namespace tt::text
