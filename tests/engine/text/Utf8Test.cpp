/*
 * Checks conversion between UTF-8, UTF-16 and UTF-32, along with length counts, validation, code
 * point iteration and prefix cutting. Valid text must survive a round trip. Malformed text must
 * decode to replacement characters instead of failing, and the tables fix how many each bad
 * sequence yields.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace tt::text {
namespace {

TEST(Utf8, RoundTripsAcrossAllPlanes) {
  // ASCII, Latin, CJK, Thai, and an emoji outside the BMP (a surrogate pair in UTF-16).
  std::string s = "A\xC3\xA9\xE4\xB8\xAD\xE0\xB8\x81\xF0\x9F\x8D\x8E";
  std::u16string u = Utf8ToUtf16(s);
  // Five code points make six units because the emoji takes two. ASSERT stops the test here, since
  // the indexing below would run past a shorter string.
  ASSERT_EQ(u.size(), 6u);
  EXPECT_EQ(u[0], u'A');
  EXPECT_EQ(u[1], u'\u00E9');
  EXPECT_EQ(u[2], u'\u4E2D');
  EXPECT_EQ(u[3], u'\u0E01');
  // U+1F34E less 0x10000 is 0xF34E; its top ten bits, 0x3C, go onto 0xD800 and its low ten, 0x34E,
  // onto 0xDC00.
  EXPECT_EQ(u[4], 0xD83C);
  EXPECT_EQ(u[5], 0xDF4E);
  EXPECT_EQ(Utf16ToUtf8(u), s);
  EXPECT_EQ(Utf8Length(s), 5u);
  EXPECT_EQ(Utf16Length(s), 6u);
  EXPECT_EQ(Utf8ToUtf32(s), (std::u32string{U'A', U'\u00E9', U'\u4E2D', U'\u0E01', U'\U0001F34E'}));
  EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(s)), s);
  EXPECT_TRUE(IsValidUtf8(s));
}

// A truncated but so far valid start, such as E4 B8, collapses into one replacement. Bytes that
// cannot belong together get one each: 80 may not follow E0, so E0 80 AF gives three.
TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string in;
    std::u32string out;
  };
  const char32_t R = kReplacementChar;
  // Literals such as "a\x80" "b" are split because the hex escape would otherwise take in the b as
  // another digit.
  const Case cases[] = {
      {"lone continuation", "a\x80" "b", {U'a', R, U'b'}},
      {"truncated 3-byte at end", "a\xE4\xB8", {U'a', R}},
      {"truncated then ASCII", "\xE4\xB8z", {R, U'z'}},
      {"overlong slash", "\xC0\xAF", {R, R}},
      {"overlong 3-byte", "\xE0\x80\xAF", {R, R, R}},
      {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"invalid lead bytes", "\xF5\xFF", {R, R}},
      {"real U+FFFD stays one", "\xEF\xBF\xBD", {R}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf32(c.in), c.out) << c.name;
    EXPECT_EQ(Utf8Length(c.in), c.out.size()) << c.name;
  }
  EXPECT_FALSE(IsValidUtf8("a\x80"));
  EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));
}

TEST(Utf8, LoneSurrogatesInUtf16BecomeReplacement) {
  std::u16string s = {u'a', 0xD800, u'b', 0xDC00, 0xD83C};
  EXPECT_EQ(Utf16ToUtf8(s), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
  std::string out;
  AppendUtf8(out, 0x110000);
  AppendUtf8(out, 0xDFFF);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// An offset is the byte where the current code point starts, so the gaps 1, 3 and 4 are the
// encoded lengths of the first three.
TEST(Utf8, CodePointIterationGivesOffsets) {
  std::string s = "x\xE4\xB8\xAD\xF0\x9F\x8D\x8E!";
  std::vector<char32_t> cps;
  std::vector<size_t> offsets;
  CodePoints range(s);
  for (auto it = range.begin(); it != range.end(); ++it) {
    cps.push_back(*it);
    offsets.push_back(it.offset());
  }
  EXPECT_EQ(cps, (std::vector<char32_t>{U'x', U'\u4E2D', U'\U0001F34E', U'!'}));
  EXPECT_EQ(offsets, (std::vector<size_t>{0, 1, 4, 8}));
  size_t n = 0;
  for (char32_t c : CodePoints("")) n += c;
  EXPECT_EQ(n, 0u);
  size_t pos = s.size();
  // At the end of the text the call returns a replacement character and leaves pos alone, so a
  // loop has to stop on pos, not on the result.
  EXPECT_EQ(NextCodePoint(s, pos), kReplacementChar);
  EXPECT_EQ(pos, s.size());
}

// The limit counts code points, not bytes: 2 keeps the a and the whole three-byte character, four
// bytes in all.
TEST(Utf8, PrefixNeverSplitsASequence) {
  std::string s = "a\xE4\xB8\xAD" "b";
  EXPECT_EQ(Utf8Prefix(s, 0), "");
  EXPECT_EQ(Utf8Prefix(s, 1), "a");
  EXPECT_EQ(Utf8Prefix(s, 2), "a\xE4\xB8\xAD");
  EXPECT_EQ(Utf8Prefix(s, 10), s);
}

}  // namespace
}  // namespace tt::text
