/*
 * Tests the text formatter by running tables of format string, arguments and expected text through
 * FormatArgs. CheckTable is the shared loop, and the tests differ in which part of the item syntax
 * their rows cover: index and width, default text by argument type, fixed point, integer formats,
 * custom digit patterns and malformed items. Direct calls to ToText, FormatFixed and FormatValue
 * beside the tables cover conversions that have no item around them. The test for malformed items
 * also captures the log, since a bad item is reported there as well as kept in the output.
 */
#include "engine/text/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/log/Log.h"

namespace tt::text {
namespace {

// The C++ type of each literal in args is part of the case, because the result depends on it: X
// prints eight digits for the int -1 but sixteen for int64_t{-1}.
struct Case {
  const char* fmt;
  std::vector<FormatArg> args;
  const char* expected;
};

// EXPECT rather than ASSERT lets the later rows run after a mismatch, and the streamed format
// string tells which row failed.
void CheckTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(FormatArgs(c.fmt, c.args), c.expected) << "format: " << c.fmt;
}

// Items may repeat and come in any order, and a doubled brace stands for one literal brace. A
// positive width pads on the left and a negative one on the right: "ab" at 5 gets three spaces
// before it, at -5 three after it.
TEST(Format, ItemsAndLiterals) {
  CheckTable({
      {"{0}", {42}, "42"},
      {"{0}{1}", {"$", 100}, "$100"},
      {"{1} before {0}", {"a", "b"}, "b before a"},
      {"{0} {0}", {7}, "7 7"},
      {"_tool_count_{0}", {"Undo"}, "_tool_count_Undo"},
      {"_get_starts_{0}_{1}", {1, 12}, "_get_starts_1_12"},
      {"Level {0}-{1}", {2, 5}, "Level 2-5"},
      {"no items", {}, "no items"},
      {"{{0}} is {0}", {3}, "{0} is 3"},
      {"}}{{", {}, "}{"},
      {"{0,5}|{0,-5}|", {"ab"}, "   ab|ab   |"},
      {"{0 }", {1}, "1"},
      {"", {}, ""},
      {"总个数:{0}", {36}, "总个数:36"},
  });
}

// The 64-bit limits catch two easy mistakes: negating the minimum, which overflows, and reading an
// unsigned value as signed, which would print the uint64_t maximum as -1. Text arguments ignore a
// numeric format instead of making the item bad.
TEST(Format, ArgumentKinds) {
  CheckTable({
      {"{0}", {-5}, "-5"},
      {"{0}", {int64_t{1} << 40}, "1099511627776"},
      {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
      {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
      {"{0}", {true}, "True"},
      {"{0}", {false}, "False"},
      {"{0}", {'x'}, "x"},
      {"{0}", {std::string("text")}, "text"},
      {"{0}", {std::string_view("view")}, "view"},
      {"{0:F2}", {"text ignores formats"}, "text ignores formats"},
  });
}

TEST(Format, DefaultFloatTextIsShortestRoundTrip) {
  CheckTable({
      {"{0}", {1.5}, "1.5"},
      {"{0}", {0.1}, "0.1"},
      {"{0}", {0.1f}, "0.1"},  // a float prints as the float, not its double widening
      {"{0}", {3.0}, "3"},
      {"{0}", {3.0f}, "3"},
      {"{0}", {-2.25}, "-2.25"},
      {"{0}", {100.0}, "100"},
      {"{0}", {0.0001}, "0.0001"},
      {"{0}", {1e-5}, "1E-05"},
      {"{0}", {123456789012345.0}, "123456789012345"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {1e20}, "1E+20"},
      {"{0}", {1.5e-7}, "1.5E-07"},
      {"{0}", {0.0}, "0"},
      {"{0}", {1234567.0f}, "1234567"},
      {"{0}", {89.99f}, "89.99"},
      {"{0}", {std::nan("")}, "NaN"},
      {"{0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"},
  });
  // This is a different double from 0.3, and it takes all seventeen digits to read back as itself;
  // one third needs only sixteen.
  EXPECT_EQ(ToText(0.30000000000000004), "0.30000000000000004");
  EXPECT_EQ(ToText(1.0 / 3.0), "0.3333333333333333");
}

// Rounding works on the exact stored value, not on its short decimal text, so only a true binary
// half is rounded away from zero. F without a count means two decimals, and integer arguments are
// accepted.
TEST(Format, FixedPoint) {
  CheckTable({
      {"{0:F2}", {3.14159}, "3.14"},
      {"{0:f2}", {2.0}, "2.00"},
      {"{0} {1:f2}", {"$", 1.5f}, "$ 1.50"},
      {"<color=#4b8a72>{0:f2}</color>  / {1}", {12.345, 50}, "<color=#4b8a72>12.35</color>  / 50"},
      {"{0:F2}", {7}, "7.00"},
      {"{0:F0}", {2.5}, "3"},      // exact half: away from zero
      {"{0:F0}", {-2.5}, "-3"},
      {"{0:F0}", {0.5}, "1"},
      {"{0:F2}", {0.125}, "0.13"},  // exactly representable half
      {"{0:F2}", {2.675}, "2.67"},  // really 2.67499999...
      {"{0:F2}", {1.005}, "1.00"},  // really 1.00499999...
      {"{0:F2}", {0.995}, "0.99"},  // really 0.99499999...
      {"{0:F2}", {9.999}, "10.00"},
      {"{0:F2}", {-0.001}, "0.00"},  // a value rounding to zero shows no sign
      {"{0:F2}", {-1.239}, "-1.24"},
      {"{0:F}", {1.0}, "1.00"},
      {"{0:F3}", {1e21}, "1000000000000000000000.000"},
      {"{0:F2}", {89.99f}, "89.99"},
      {"{0:F1}", {0.05f}, "0.1"},  // 0.05f is 0.0500000007...
      {"{0:F2}", {std::numeric_limits<int>::min()}, "-2147483648.00"},
  });
  EXPECT_EQ(FormatFixed(3.14159, 2), "3.14");
  EXPECT_EQ(FormatFixed(-0.5, 0), "-1");
  EXPECT_EQ(FormatFixed(1234.5, 1), "1234.5");
  EXPECT_EQ(FormatFixed(5e-324, 3), "0.000");
  // A negative digit count acts as zero digits.
  EXPECT_EQ(FormatFixed(0.1, -3), "0");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
  // The largest double is about 1.8e308, so its whole part has 309 digits; a buffer sized for
  // everyday numbers would not hold it.
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::max(), 0).size(), 309u);
}

// D pads to a minimum number of digits and does not count the sign, so -5 at D3 is -005. The case
// of X sets the case of the hex digits. N groups after rounding, which is why 999.5 at N0 gains a
// comma and becomes 1,000.
TEST(Format, IntegerFormats) {
  CheckTable({
      {"{0:D2}:{1:D2}", {5, 7}, "05:07"},
      {"{0:D2}:{1:D2}", {125, 0}, "125:00"},  // minutes are not capped
      {"<color=#2db8a9>{0:D2}:{1:D2}:{2:D2}</color>", {23, 59, 9}, "<color=#2db8a9>23:59:09</color>"},
      {"{0:D3}", {-5}, "-005"},
      {"{0:d}", {12}, "12"},
      {"{0:X}", {255}, "FF"},
      {"{0:x4}", {255}, "00ff"},
      {"{0:X}", {-1}, "FFFFFFFF"},
      {"{0:X}", {int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N2}", {-1234.567}, "-1,234.57"},
      {"{0:N0}", {999.5}, "1,000"},
      {"{0:N}", {12}, "12.00"},
      {"{0:G}", {12}, "12"},
  });
}

TEST(Format, CustomPatterns) {
  CheckTable({
      {"{0:00}", {5}, "05"},
      {"{0:00}", {123}, "123"},
      {"{0:00}", {4.6}, "05"},
      {"{0:00}", {0.2f}, "00"},
      {"{0:00}", {-3}, "-03"},
      {"{0:#}", {41.6}, "42"},
      {"{0:#}", {1234}, "1234"},
      {"{0:#}", {0}, ""},  // as the C# custom format does: '#' shows no insignificant zero
      {"{0:0}", {0}, "0"},
      {"{0:0.00}", {1.5}, "1.50"},
      {"{0:0.##}", {1.5}, "1.5"},
      {"{0:0.##}", {2.0}, "2"},
      {"{0:#.##}", {0.5}, ".5"},
      {"{0:#,##0}", {1234567}, "1,234,567"},
      {"{0:#,##0.0}", {1234.56}, "1,234.6"},
      {"{0:0'%'}", {50}, "50%"},
      {"{0:x 0 y}", {7}, "x 7 y"},
      {"{0:\\#0}", {3}, "#3"},
  });
  // FormatValue takes the bare format, without braces or an index; with no format it gives the
  // default text.
  EXPECT_EQ(FormatValue(12.7, "#"), "13");
  EXPECT_EQ(FormatValue(3.0f, "00"), "03");
  EXPECT_EQ(FormatValue(89.99, "f2"), "89.99");
  EXPECT_EQ(FormatValue(2.5f), "2.5");
}

// A bad item is copied through as written while the good items around it are still filled in. The
// nested {0{1}} stays whole; its inner {1} is not replaced on its own.
TEST(Format, BadItemsAreKeptAndWarned) {
  // Declared before the table runs so that the warnings its rows cause are counted below.
  log::ScopedCapture cap;
  CheckTable({
      {"{1}", {1}, "{1}"},
      {"a {0} {2} c", {1, 2}, "a 1 {2} c"},
      {"open {0", {1}, "open {0"},
      {"{0} then {", {1}, "1 then {"},
      {"lone } brace {0}", {1}, "lone } brace 1"},
      {"{x}", {1}, "{x}"},
      {"{}", {1}, "{}"},
      {"{-1}", {1}, "{-1}"},
      {"{0:D2}", {1.5}, "{0:D2}"},   // D takes integers only
      {"{0:Z9}", {1}, "{0:Z9}"},     // no such standard format
      {"{0:0.0.0}", {1}, "{0:0.0.0}"},
      {"{0:F999}", {1.0}, "{0:F999}"},
      {"{0,x}", {1}, "{0,x}"},
      {"{0{1}}", {1, 2}, "{0{1}}"},
  });
  // Fourteen rows feed this count, so it is a lower bound and not a promise of one message per
  // row.
  EXPECT_GE(cap->Count("bad format item"), 13);
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 0);
  // A format string that does not apply through FormatValue falls back to the default text.
  EXPECT_EQ(FormatValue(1.5, "D2"), "1.5");
}

// A scoped enum does not convert to int implicitly, so this compiles only while the formatter
// accepts enums itself.
TEST(Format, EnumsPrintTheirNumber) {
  enum class Kind { A = 3 };
  EXPECT_EQ(Format("k{0}", Kind::A), "k3");
}

}  // namespace
}  // namespace tt::text
