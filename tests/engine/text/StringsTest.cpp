/*
 * Checks the string helpers on small literal inputs: splitting and joining, trimming, prefix and
 * suffix tests, replacement, case mapping and number parsing. The tests share no state, only the
 * alias V for expected lists. Most of the weight lies on edge cases such as empty input, adjacent
 * or empty separators, and numbers at the limits of their type.
 */
#include "engine/text/Strings.h"

#include <gtest/gtest.h>

#include <limits>

namespace tt::text {
namespace {

using V = std::vector<std::string>;

// Without SkipEmpty, n separators give n + 1 parts, so empty input still yields one empty part. An
// empty separator leaves the text whole, and a longer one must match in full: "xyz" is not a set
// of characters to split at.
TEST(Strings, Split) {
  EXPECT_EQ(Split("a,,b", ','), (V{"a", "", "b"}));
  EXPECT_EQ(Split("a,,b", ',', SplitOptions::SkipEmpty), (V{"a", "b"}));
  EXPECT_EQ(Split(",a,", ','), (V{"", "a", ""}));
  EXPECT_EQ(Split("", ','), (V{""}));
  EXPECT_EQ(Split("", ',', SplitOptions::SkipEmpty), V{});
  EXPECT_EQ(Split("1::2::::3", "::"), (V{"1", "2", "", "3"}));
  EXPECT_EQ(Split("1::2::::3", "::", SplitOptions::SkipEmpty), (V{"1", "2", "3"}));
  EXPECT_EQ(Split("abc", ""), (V{"abc"}));
  EXPECT_EQ(Split("x:y", "xyz"), (V{"x:y"}));
}

// The inverse needs parts that do not contain the separator. It also fails for an empty list,
// which joins to "" and would split into one empty part.
TEST(Strings, JoinIsSplitsInverse) {
  V parts = {"star_reward", "cash_reward", "level_config"};
  EXPECT_EQ(Join(parts, ","), "star_reward,cash_reward,level_config");
  EXPECT_EQ(Split(Join(parts, ","), ','), parts);
  EXPECT_EQ(Join(V{}, ","), "");
  EXPECT_EQ(Join(V{"one"}, ","), "one");
}

TEST(Strings, TrimAndAffixes) {
  EXPECT_EQ(Trim("  \t a b \r\n"), "a b");
  EXPECT_EQ(Trim(" \n "), "");
  EXPECT_EQ(TrimStart("  x "), "x ");
  EXPECT_EQ(TrimEnd("  x "), "  x");
  EXPECT_TRUE(StartsWith("Panel/btn_close", "Panel/"));
  EXPECT_FALSE(StartsWith("Pan", "Panel/"));
  EXPECT_TRUE(EndsWith("Level_1.json", ".json"));
  EXPECT_FALSE(EndsWith("json", ".json"));
  EXPECT_TRUE(StartsWith("x", ""));
  EXPECT_TRUE(Contains("abc", "bc"));
}

// An empty search text matches nothing and leaves the input as it is.
TEST(Strings, ReplaceAll) {
  EXPECT_EQ(ReplaceAll("0x#FF0x", "0x", ""), "#FF");
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // replaced text is not scanned again
  EXPECT_EQ(ReplaceAll("abab", "ab", "-"), "--");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("a+b/c", "+", "-"), "a-b/c");
}

TEST(Strings, CaseIsAsciiOnly) {
  // The letter Ä is the bytes C3 84 in UTF-8, and they must come through unchanged.
  EXPECT_EQ(ToLower("WIFI Ä"), "wifi \xC3\x84");
  EXPECT_EQ(ToUpper("post"), "POST");
  EXPECT_TRUE(EqualsIgnoreCase("HTTPS://", "https://"));
  EXPECT_FALSE(EqualsIgnoreCase("abc", "abd"));
}

// Spaces around the number and a single sign are accepted, then decimal digits must run to the
// end. Overflow gives nullopt, not a clamped value: 2147483647 parses and 2147483648 does not.
TEST(Strings, ParseIntWholeTextOnly) {
  struct Case {
    const char* in;
    std::optional<int> out;
  };
  const Case cases[] = {
      {"42", 42},           {"-1", -1},       {"+7", 7},         {"  12  ", 12}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"12a", std::nullopt},
      {"1.0", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt}, {"-", std::nullopt},
      {"1 2", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.in), c.out) << '"' << c.in << '"';
  EXPECT_EQ(ParseInt64("1700000000000"), 1700000000000);
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
}

// The range limit is that of the target type: 1e40 is above the largest float, about 3.4e38, yet
// it parses as a double, which gives up at 1e400.
TEST(Strings, ParseFloatRefusesNonFinite) {
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseFloat(" -0.25 "), -0.25f);
  EXPECT_EQ(ParseFloat("+3"), 3.0f);
  EXPECT_EQ(ParseFloat(".5"), 0.5f);
  EXPECT_EQ(ParseFloat("1e3"), 1000.0f);
  EXPECT_EQ(ParseFloat("89.99"), 89.99f);
  EXPECT_EQ(ParseDouble("0.1"), 0.1);
  for (const char* bad : {"", "abc", "1.5x", "nan", "inf", "-inf", "Infinity", "1e40", "1,5", "--1", "+-1", "e5"})
    EXPECT_FALSE(ParseFloat(bad)) << bad;
  EXPECT_FALSE(ParseDouble("1e400"));
  EXPECT_TRUE(ParseDouble("1e40"));
}

}  // namespace
}  // namespace tt::text
