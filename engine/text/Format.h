#pragma once
// Composite formatting in the style the game's texts are written in:
//   Format("{0} {1:f2}", "$", 3.14159)  -> "$ 3.14"
// Items are {index[,alignment][:format]}; "{{" and "}}" are literal braces. Numbers use
// the invariant culture ('.' decimal point, ',' group separator).
//
// Format strings understood on numbers (case-insensitive letter, optional precision):
//   D[n]  integer, zero-padded to n digits ("{0:D2}" of 5 -> "05"); integers only
//   F[n]  fixed, n decimals (2 when omitted)
//   N[n]  fixed with thousands separators (2 decimals when omitted)
//   X[n]  hexadecimal of an integer (two's complement of its own width), zero-padded
//   G, R  the default text
// and custom patterns of '0' (digit, always shown), '#' (digit, only when significant),
// one '.', ',' between digit placeholders (grouping), with literal text before and after
// the digits ('\' escapes a character, '...' quotes text): "00", "#", "0.00", "#,##0".
// As in C#, "#" prints nothing for a value that rounds to zero.
//
// Rounding: the exact decimal value of the number is rounded half away from zero
// (so 0.125 with "F2" is "0.13", while 2.675, stored as 2.67499999..., is "2.67").
//
// Default text of a float or double is the shortest text that reads back to the same
// value ("0.1", "1.5", "3"); exponent form ("1E+20", "1E-05") only outside [1e-4, 1e15)
// (1e7 for float). Booleans print "True"/"False". Strings ignore a format string.
//
// A bad item (index out of range, unclosed brace, a format the value does not take) is
// logged as a warning and left in the output as written; nothing throws.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tt::text {

class FormatArg {
 public:
  using Value = std::variant<int32_t, int64_t, uint64_t, float, double, bool, std::string>;

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) : value_(Widen(v)) {}  // NOLINT(google-explicit-constructor)
  FormatArg(bool v) : value_(v) {}
  FormatArg(float v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(char c) : value_(std::string(1, c)) {}
  FormatArg(const char* s) : value_(std::string(s ? s : "")) {}
  FormatArg(std::string_view s) : value_(std::string(s)) {}
  FormatArg(const std::string& s) : value_(s) {}
  FormatArg(std::string&& s) : value_(std::move(s)) {}
  // Enumerations print as their number; name them yourself where a name is wanted.
  template <class E>
    requires std::is_enum_v<E>
  FormatArg(E e) : FormatArg(static_cast<std::underlying_type_t<E>>(e)) {}

  const Value& value() const { return value_; }

 private:
  template <class T>
  static Value Widen(T v) {
    if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) <= 4) return static_cast<int32_t>(v);
      else return static_cast<int64_t>(v);
    } else {
      if constexpr (sizeof(T) < 4) return static_cast<int32_t>(v);
      else if constexpr (sizeof(T) == 4) return static_cast<int64_t>(v);
      else return static_cast<uint64_t>(v);
    }
  }
  Value value_;
};

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return FormatArgs(fmt, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(fmt, list);
  }
}

// One value with one format string, as "{0:F2}" writes it with "F2" (C#: value.ToString("F2")).
// An unusable format string is logged and the default text is returned.
std::string FormatValue(const FormatArg& value, std::string_view formatString = {});

// "F<decimals>": fixed point, exact value rounded half away from zero. decimals is
// clamped to [0, 100]. NaN and infinities print "NaN", "Infinity", "-Infinity".
std::string FormatFixed(double v, int decimals);

// The default text of a number (see above).
std::string ToText(double v);
std::string ToText(float v);

}  // namespace tt::text
