#pragma once
// UTF-8 / UTF-16 conversion and code point iteration. Invalid input never fails: each
// maximal invalid subsequence becomes one U+FFFD (as the Unicode standard recommends),
// so a corrupt message row still shows, with replacement marks.
#include <cstddef>
#include <string>
#include <string_view>

namespace tt::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. At the end of the text
// returns U+FFFD without moving; check `pos < s.size()` first.
char32_t NextCodePoint(std::string_view s, size_t& pos);

// Appends the UTF-8 form of `cp` (surrogates and values above U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);

// Number of code points (invalid sequences count one each, like their U+FFFD).
size_t Utf8Length(std::string_view s);
// Length in UTF-16 code units (what the game's string lengths count).
size_t Utf16Length(std::string_view s);
// Valid UTF-8 with no replacement needed.
bool IsValidUtf8(std::string_view s);
// The first `count` code points of `s` (whole sequences, never a split one).
std::string_view Utf8Prefix(std::string_view s, size_t count);

// Iterates the code points of a UTF-8 text: for (char32_t c : CodePoints(text)) ...
class CodePoints {
 public:
  explicit CodePoints(std::string_view s) : s_(s) {}
  class Iterator {
   public:
    using value_type = char32_t;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(std::string_view s, size_t pos) : s_(s), pos_(pos) { Load(); }
    char32_t operator*() const { return cp_; }
    Iterator& operator++() {
      pos_ = next_;
      Load();
      return *this;
    }
    Iterator operator++(int) {
      Iterator t = *this;
      ++*this;
      return t;
    }
    bool operator==(const Iterator& o) const { return pos_ == o.pos_; }
    // Byte offset of the current code point.
    size_t offset() const { return pos_; }

   private:
    void Load() {
      next_ = pos_;
      cp_ = pos_ < s_.size() ? NextCodePoint(s_, next_) : 0;
    }
    std::string_view s_;
    size_t pos_ = 0;
    size_t next_ = 0;
    char32_t cp_ = 0;
  };
  Iterator begin() const { return Iterator(s_, 0); }
  Iterator end() const { return Iterator(s_, s_.size()); }

 private:
  std::string_view s_;
};

}  // namespace tt::text
