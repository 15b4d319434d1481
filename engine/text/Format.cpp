/*
 * Turns numbers, booleans and text into strings, alone or through templates with items like
 * "{0,8:N2}". FormatArgs cuts a template into literal text and items and hands each argument to
 * FormatWithPattern, which picks a one-letter standard format or a custom pattern such as
 * "#,##0.00". Fixed-point output goes through Decimal, whose digits are rounded as text, and
 * general output goes through Sci, which holds significant digits and an exponent. A format that
 * does not fit travels up as nullopt: FormatArgs then logs a warning and leaves the item as
 * written, while FormatValue logs and uses the default text.
 */
#include "engine/text/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/log/Log.h"

namespace tt::text {
namespace {

// FormatWithPattern rejects a larger precision, while FormatFixed clamps to it.
constexpr int kMaxPrecision = 100;

// A number as decimal digit strings of its magnitude, after rounding.
struct Decimal {
  // Stays set when the value rounds to zero, so code that prints a sign has to ask IsZero first.
  bool negative = false;
  std::string intPart;   // no leading zeros; empty for zero
  std::string fracPart;  // exactly the requested decimals
};

bool IsZero(const Decimal& d) {
  // An empty part counts as zero, which fits the empty intPart that stands for 0.
  return std::all_of(d.intPart.begin(), d.intPart.end(), [](char c) { return c == '0'; }) &&
         std::all_of(d.fracPart.begin(), d.fracPart.end(), [](char c) { return c == '0'; });
}

void StripLeadingZeros(std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == '0') ++i;
  s.erase(0, i);
}

// Adds one unit in the last place of intPart.fracPart.
void IncrementLast(Decimal& d) {
  // Carries from right to left: 9.99 turns into 0.00 digit by digit, and the final insert makes it
  // 10.00. With an empty intPart the same insert turns .99 into 1.00.
  for (size_t i = d.fracPart.size(); i-- > 0;) {
    if (d.fracPart[i] != '9') {
      ++d.fracPart[i];
      return;
    }
    d.fracPart[i] = '0';
  }
  for (size_t i = d.intPart.size(); i-- > 0;) {
    if (d.intPart[i] != '9') {
      ++d.intPart[i];
      return;
    }
    d.intPart[i] = '0';
  }
  d.intPart.insert(d.intPart.begin(), '1');
}

// The exact decimal expansion of a finite double, rounded half away from zero to
// `decimals` places. A double m * 2^(e-53) has at most 53 - e fraction digits, so asking
// to_chars for that many gives every digit without any rounding of its own.
Decimal DecimalOf(double v, int decimals) {
  Decimal d;
  d.negative = std::signbit(v);
  double a = std::fabs(v);
  int e = 0;
  std::frexp(a, &e);
  // The smallest double is 2^-1074, so 1074 fraction digits are enough for any value. For 2.5
  // frexp gives e = 2, so 51 digits are asked for; from e = 53 up the value is whole and none are
  // needed.
  int exact = std::clamp(53 - e, 0, 1074);
  // Large enough for both extremes: about 309 integer digits with no fraction, or "0." followed by
  // 1074 digits.
  char buf[1500];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, exact);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  size_t dot = s.find('.');
  std::string_view ip = s.substr(0, dot);
  // With zero fraction digits to_chars writes no point, so the fraction is empty.
  std::string_view fp = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  d.intPart.assign(ip);
  StripLeadingZeros(d.intPart);
  size_t want = static_cast<size_t>(decimals);
  if (fp.size() <= want) {
    d.fracPart.assign(fp);
    d.fracPart.append(want - fp.size(), '0');
  } else {
    d.fracPart.assign(fp.substr(0, want));
    // The digits are exact, so the first dropped one settles the rounding. 2.5 to no places gives
    // 3, but 1.005 to two places gives 1.00, because the stored double is slightly below 1.005 and
    // its third decimal is 4.
    if (fp[want] >= '5') IncrementLast(d);
  }
  return d;
}

std::string MagnitudeText(uint64_t m) {
  // Decimal keeps zero as an empty integer part, where std::to_string would give "0".
  if (m == 0) return {};
  return std::to_string(m);
}

Decimal DecimalOfInt(bool negative, uint64_t magnitude, int decimals) {
  Decimal d;
  d.negative = negative;
  d.intPart = MagnitudeText(magnitude);
  // Integers never pass through a double, so 64-bit values above 2^53 keep all their digits.
  d.fracPart.assign(static_cast<size_t>(decimals), '0');
  return d;
}

std::string Grouped(const std::string& digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the number of digits left is a multiple of three: in "1234567" that is
    // at i = 1 and i = 4, giving "1,234,567". The input must be digits only, as a sign would be
    // counted too.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// "-ddd.ff" style; a value that rounded to zero shows no sign.
std::string FixedText(const Decimal& d, bool group) {
  std::string out;
  if (d.negative && !IsZero(d)) out.push_back('-');
  // The empty integer part is shown as "0" here, so 0.5 to two places reads "0.50". ApplyCustom
  // leaves it empty unless the pattern asks for digits.
  std::string ip = d.intPart.empty() ? "0" : d.intPart;
  out += group ? Grouped(ip) : ip;
  if (!d.fracPart.empty()) {
    out.push_back('.');
    out += d.fracPart;
  }
  return out;
}

const char* NonFiniteText(double v) {
  // A null result doubles as the test for a finite value. Callers ask this first, because the
  // digit code below cannot read the "inf" or "nan" that to_chars writes.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return nullptr;
}

// Digits and exponent from to_chars' scientific form ("d.ddde+XX").
struct Sci {
  // Significant digits without the point, the first one standing before it: 1500 is kept as "15"
  // with exp 3.
  std::string digits;
  int exp = 0;
  bool negative = false;
};

// Without a precision to_chars gives the shortest digits that read back as the same T, so the type
// matters: 0.1f gives "1" with exponent -1, while the same value widened to double needs many more
// digits.
template <class T>
Sci SciOf(T v, std::optional<int> precision) {
  char buf[64];
  auto res = precision ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, *precision)
                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  Sci out;
  if (!s.empty() && s[0] == '-') {
    out.negative = true;
    s.remove_prefix(1);
  }
  size_t epos = s.find('e');
  for (char c : s.substr(0, epos))
    if (c != '.') out.digits.push_back(c);
  std::string_view es = s.substr(epos + 1);
  // std::from_chars accepts a minus sign but not a plus.
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), out.exp);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

// General format: fixed notation for exponents in [-4, threshold), otherwise d.dddE+XX.
std::string GeneralText(const Sci& s, int threshold) {
  std::string out;
  if (s.negative) out.push_back('-');
  const std::string& dg = s.digits;
  // With threshold 15, 1e14 is written out in full and 1e15 becomes "1E+15". At the small end
  // 0.0001 stays fixed, while 0.00001 becomes "1E-05".
  if (s.exp >= threshold || s.exp < -4) {
    out.push_back(dg[0]);
    if (dg.size() > 1) {
      out.push_back('.');
      out.append(dg, 1);
    }
    out.push_back('E');
    out.push_back(s.exp < 0 ? '-' : '+');
    std::string e = std::to_string(std::abs(s.exp));
    if (e.size() < 2) e.insert(e.begin(), '0');
    out += e;
  } else if (s.exp < 0) {
    out += "0.";
    // An exponent of -4 gives three zeros after the point before the first digit: "0.0001".
    out.append(static_cast<size_t>(-s.exp - 1), '0');
    out += dg;
  } else {
    // The integer part has exp + 1 digits: "15" with exp 3 is padded to "1500", and "12345" with
    // exp 1 is split into "12.345".
    size_t intLen = static_cast<size_t>(s.exp) + 1;
    if (dg.size() <= intLen) {
      out += dg;
      out.append(intLen - dg.size(), '0');
    } else {
      out.append(dg, 0, intLen);
      out.push_back('.');
      out.append(dg, intLen);
    }
  }
  return out;
}

template <class T>
std::string DefaultFloatText(T v, int threshold) {
  if (const char* sp = NonFiniteText(static_cast<double>(v))) return sp;
  // Negative zero equals 0 but keeps its sign here, unlike in FixedText.
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  return GeneralText(SciOf(v, std::nullopt), threshold);
}

// ---- custom patterns ("00", "#", "#,##0.00") ----

struct CustomPattern {
  std::string prefix;
  std::string suffix;
  // Zero for a pattern like "#", under which the value 0 prints no digit at all.
  int minInt = 0;   // integer digits always shown
  int maxFrac = 0;  // fraction digits at most
  int minFrac = 0;  // fraction digits always shown
  bool group = false;
};

std::optional<CustomPattern> ParseCustom(std::string_view formatString) {
  // For "#,##0.00" the result is minInt 1, maxFrac 2, minFrac 2 and group set. A pattern this
  // parser does not support gives nullopt instead of a partial reading.
  CustomPattern p;
  // Split into literal text and number region; literals inside the region are not taken.
  enum { Before, Number, After } state = Before;
  bool seenPoint = false;
  bool firstZeroSeen = false;
  int intPlaces = 0;        // placeholders before the point
  int intFromFirstZero = 0; // placeholders from the first '0' up to the point
  // Set by a comma and cleared only by a following integer placeholder. A comma after the point,
  // or one that ends the number, therefore makes the whole pattern fail.
  bool pendingComma = false;
  for (size_t i = 0; i < formatString.size(); ++i) {
    char c = formatString[i];
    bool placeholder = c == '0' || c == '#';
    bool numberChar = placeholder || c == '.' || (c == ',' && state == Number);
    if (numberChar) {
      // The number region cannot resume once literal text has followed it, so "0-0" is refused,
      // and so is an unquoted point in the suffix.
      if (state == After) return std::nullopt;
      state = Number;
      if (c == '.') {
        if (seenPoint) return std::nullopt;
        seenPoint = true;
        if (pendingComma) return std::nullopt;  // "0,." scaling is not supported
      } else if (c == ',') {
        pendingComma = true;
      } else if (!seenPoint) {
        if (pendingComma) {
          p.group = true;
          pendingComma = false;
        }
        ++intPlaces;
        if (c == '0') firstZeroSeen = true;
        // Counts every placeholder from the first '0' on, so "0##" asks for three digits, just as
        // "000" does.
        if (firstZeroSeen) ++intFromFirstZero;
      } else {
        ++p.maxFrac;
        // The last '0' sets the minimum, so "0.0#0" always shows three decimals: a '#' before a
        // later '0' cannot be dropped.
        if (c == '0') p.minFrac = p.maxFrac;
      }
      continue;
    }
    if (pendingComma) return std::nullopt;
    // These characters can still appear as literals when quoted or after a backslash, because the
    // branches below consume such text before it gets here.
    if (c == ';' || c == '%' || c == '{' || c == '}') return std::nullopt;
    if ((c == 'E' || c == 'e') && state == Number && i + 1 < formatString.size() &&
        (formatString[i + 1] == '0' || formatString[i + 1] == '+' || formatString[i + 1] == '-'))
      return std::nullopt;  // exponent patterns are not supported
    if (state == Number) state = After;
    std::string& lit = state == Before ? p.prefix : p.suffix;
    if (c == '\\') {
      if (++i >= formatString.size()) return std::nullopt;
      lit.push_back(formatString[i]);
    } else if (c == '\'' || c == '"') {
      size_t end = formatString.find(c, i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      lit.append(formatString.substr(i + 1, end - i - 1));
      // Continues after the closing quote, so digits and points inside the quotes are not taken as
      // placeholders.
      i = end;
    } else {
      lit.push_back(c);
    }
  }
  if (pendingComma) return std::nullopt;
  if (state == Before) return std::nullopt;  // no digit placeholder at all
  (void)intPlaces;
  p.minInt = intFromFirstZero;
  return p;
}

std::string ApplyCustom(const CustomPattern& p, Decimal d) {
  std::string ip = d.intPart;
  // Padding comes before grouping so that the added zeros are grouped too: 12 under "0,000"
  // becomes "0012" and then "0,012".
  if (static_cast<int>(ip.size()) < p.minInt) ip.insert(ip.begin(), static_cast<size_t>(p.minInt) - ip.size(), '0');
  if (p.group) ip = Grouped(ip);
  // The digits come already rounded to maxFrac. Zeros beyond minFrac are dropped, so 1.5 under
  // "0.0#" arrives as "50" and prints as "1.5".
  std::string fp = d.fracPart;
  while (static_cast<int>(fp.size()) > p.minFrac && fp.back() == '0') fp.pop_back();
  std::string out;
  // The sign goes in front of the literal prefix: -5 under "x0" gives "-x5".
  if (d.negative && !IsZero(d)) out.push_back('-');
  out += p.prefix;
  out += ip;
  if (!fp.empty()) {
    out.push_back('.');
    out += fp;
  }
  out += p.suffix;
  return out;
}

// ---- one value ----

struct Number {
  enum Kind { Int, Float } kind = Int;
  bool negative = false;
  uint64_t magnitude = 0;
  int bits = 32;  // width of the integer type, for hex
  double f = 0;
  // `f` holds a float widened to double; this flag lets the general format go back to float before
  // making digits.
  bool isSingle = false;
};

std::optional<Number> AsNumber(const FormatArg::Value& v) {
  Number n;
  if (auto* i = std::get_if<int32_t>(&v)) {
    n.negative = *i < 0;
    n.magnitude = n.negative ? 0u - static_cast<uint64_t>(static_cast<int64_t>(*i)) : static_cast<uint64_t>(*i);
    n.bits = 32;
  } else if (auto* l = std::get_if<int64_t>(&v)) {
    n.negative = *l < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    n.magnitude = n.negative ? 0u - static_cast<uint64_t>(*l) : static_cast<uint64_t>(*l);
    n.bits = 64;
  } else if (auto* u = std::get_if<uint64_t>(&v)) {
    n.magnitude = *u;
    n.bits = 64;
  } else if (auto* fl = std::get_if<float>(&v)) {
    n.kind = Number::Float;
    n.f = *fl;
    n.isSingle = true;
  } else if (auto* d = std::get_if<double>(&v)) {
    n.kind = Number::Float;
    n.f = *d;
  } else {
    return std::nullopt;
  }
  return n;
}

std::string IntText(const Number& n) {
  std::string s = std::to_string(n.magnitude);
  return n.negative ? "-" + s : s;
}

std::string DefaultText(const FormatArg::Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (auto* f = std::get_if<float>(&v)) return ToText(*f);
  if (auto* d = std::get_if<double>(&v)) return ToText(*d);
  // Only types that AsNumber knows may reach this dereference, so a new alternative in
  // FormatArg::Value needs a branch above.
  return IntText(*AsNumber(v));
}

Decimal Rounded(const Number& n, int decimals) {
  if (n.kind == Number::Int) return DecimalOfInt(n.negative, n.magnitude, decimals);
  return DecimalOf(n.f, decimals);
}

// The text of `v` under `formatString`, or nullopt when that format does not apply to it.
std::optional<std::string> FormatWithPattern(const FormatArg::Value& v, std::string_view formatString) {
  if (formatString.empty()) return DefaultText(v);
  auto num = AsNumber(v);
  if (!num) return DefaultText(v);  // text and booleans take no format
  const Number& n = *num;

  // Standard: one letter and an optional precision.
  char letter = formatString[0];
  bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  std::string_view digits = formatString.substr(1);
  // No digits at all also counts, so a lone letter is a standard format. "N0" and "D3" end up
  // here, while "00" and "#.#" go on to ParseCustom.
  bool allDigits = std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (isLetter && allDigits) {
    std::optional<int> precision;
    if (!digits.empty()) {
      // Three digits at most keep the parse within int range; 101 to 999 are then refused by the
      // limit below.
      if (digits.size() > 3) return std::nullopt;
      int p = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), p);
      if (p > kMaxPrecision) return std::nullopt;
      precision = p;
    }
    // Comes before the switch, so NaN and the infinities print as words under any letter, even the
    // integer-only D and X.
    if (n.kind == Number::Float && NonFiniteText(n.f)) return NonFiniteText(n.f);
    bool upper = letter >= 'A' && letter <= 'Z';
    switch (upper ? letter : static_cast<char>(letter - 'a' + 'A')) {
      case 'D': {
        if (n.kind != Number::Int) return std::nullopt;
        std::string s = std::to_string(n.magnitude);
        // The precision counts digits without the sign: -5 under "D3" is "-005".
        if (precision && static_cast<int>(s.size()) < *precision)
          s.insert(s.begin(), static_cast<size_t>(*precision) - s.size(), '0');
        return n.negative ? "-" + s : s;
      }
      case 'X': {
        if (n.kind != Number::Int) return std::nullopt;
        // Rebuilds the two's complement bits from sign and magnitude. For a 32-bit -1 the
        // subtraction sets all 64 bits and the mask leaves "FFFFFFFF"; without the mask it would
        // print 16 digits.
        uint64_t bitsValue = n.negative ? 0u - n.magnitude : n.magnitude;
        if (n.bits == 32) bitsValue &= 0xffffffffu;
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, bitsValue, 16);
        std::string s(buf, r.ptr);
        if (upper) std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
        if (precision && static_cast<int>(s.size()) < *precision)
          s.insert(s.begin(), static_cast<size_t>(*precision) - s.size(), '0');
        return s;
      }
      case 'F': return FixedText(Rounded(n, precision.value_or(2)), false);
      // N is F with grouping: 1234.5 under "N0" rounds to 1235 and prints "1,235".
      case 'N': return FixedText(Rounded(n, precision.value_or(2)), true);
      case 'G':
      case 'R': {
        if (n.kind == Number::Int || !precision || *precision == 0 || letter == 'R' || letter == 'r')
          return DefaultText(v);
        if (n.f == 0) return "0";
        // Scientific precision counts digits after the point, so P significant digits need P - 1.
        // 1234.0 under "G3" gives digits "123" with exponent 3, which reaches the threshold 3 and
        // prints "1.23E+03"; "G4" prints "1234".
        Sci s = n.isSingle ? SciOf(static_cast<float>(n.f), *precision - 1) : SciOf(n.f, *precision - 1);
        return GeneralText(s, *precision);
      }
      default: return std::nullopt;
    }
  }

  auto pattern = ParseCustom(formatString);
  if (!pattern) return std::nullopt;
  // The pattern is parsed first, so a bad one is reported even for NaN. The prefix and suffix are
  // not added to these words.
  if (n.kind == Number::Float && NonFiniteText(n.f)) return NonFiniteText(n.f);
  return ApplyCustom(*pattern, Rounded(n, pattern->maxFrac));
}

size_t CodePoints(std::string_view s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a three-byte character
  // counts as one column of alignment.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void Warn(std::string_view fmt, std::string_view why) {
  log::Warning("text: bad format item (" + std::string(why) + ") in \"" + std::string(fmt) + "\"");
}

}  // namespace

// The number is the exponent at which E notation starts, not a limit on digits: the shortest text
// that reads back exactly may have more than 15.
std::string ToText(double v) { return DefaultFloatText(v, 15); }
std::string ToText(float v) { return DefaultFloatText(v, 7); }

std::string FormatFixed(double v, int decimals) {
  if (const char* sp = NonFiniteText(v)) return sp;
  return FixedText(DecimalOf(v, std::clamp(decimals, 0, kMaxPrecision)), false);
}

std::string FormatValue(const FormatArg& value, std::string_view formatString) {
  if (auto s = FormatWithPattern(value.value(), formatString)) return *s;
  log::Warning("text: format \"" + std::string(formatString) + "\" does not apply to the value; default text used");
  return DefaultText(value.value());
}

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  size_t i = 0;
  const size_t n = fmt.size();
  while (i < n) {
    char c = fmt[i];
    if (c == '}') {
      if (i + 1 < n && fmt[i + 1] == '}') {
        out.push_back('}');
        i += 2;
      } else {
        Warn(fmt, "lone '}'");
        out.push_back('}');
        ++i;
      }
      continue;
    }
    if (c != '{') {
      // Copies the whole run up to the next brace in one step.
      size_t next = fmt.find_first_of("{}", i);
      if (next == std::string_view::npos) next = n;
      out.append(fmt.substr(i, next - i));
      i = next;
      continue;
    }
    if (i + 1 < n && fmt[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // An item: {index[,alignment][:format]}
    size_t start = i;
    // The first '}' ends the item, so a format cannot contain one, not even in quotes.
    size_t close = fmt.find('}', i + 1);
    if (close == std::string_view::npos) {
      Warn(fmt, "unclosed '{'");
      // Nothing after an unclosed brace is read as an item; the rest goes out as it stands.
      out.append(fmt.substr(start));
      break;
    }
    std::string_view item = fmt.substr(i + 1, close - i - 1);
    std::string_view whole = fmt.substr(start, close - start + 1);
    // Moved past the item before the checks, so each `continue` below resumes behind it.
    i = close + 1;

    std::string_view formatString;
    // The colon is split off before the comma is looked for, so the comma in "{0:#,##0}" belongs
    // to the format and the one in "{0,8:N0}" starts an alignment.
    size_t colon = item.find(':');
    if (colon != std::string_view::npos) {
      formatString = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    if (item.find('{') != std::string_view::npos) {
      Warn(fmt, "'{' inside an item");
      out.append(whole);
      continue;
    }
    std::string_view alignText;
    size_t comma = item.find(',');
    if (comma != std::string_view::npos) {
      alignText = item.substr(comma + 1);
      item = item.substr(0, comma);
    }
    auto trimRight = [](std::string_view s) {
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      return s;
    };
    auto trimBoth = [&](std::string_view s) {
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      return trimRight(s);
    };
    // Only trailing spaces are allowed around the index: "{0 }" works, "{ 0}" does not. The
    // alignment may have spaces on both sides.
    item = trimRight(item);
    size_t index = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), index);
    // The number must fill the whole text, so "{0x}" is refused instead of being read as 0.
    if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size()) {
      Warn(fmt, "not an index");
      out.append(whole);
      continue;
    }
    if (index >= args.size()) {
      Warn(fmt, "index " + std::to_string(index) + " with " + std::to_string(args.size()) + " argument(s)");
      out.append(whole);
      continue;
    }
    int align = 0;
    if (comma != std::string_view::npos) {
      alignText = trimBoth(alignText);
      auto ar = std::from_chars(alignText.data(), alignText.data() + alignText.size(), align);
      if (alignText.empty() || ar.ec != std::errc() || ar.ptr != alignText.data() + alignText.size() ||
          std::abs(align) > 1000) {
        Warn(fmt, "bad alignment");
        out.append(whole);
        continue;
      }
    }
    auto text = FormatWithPattern(args[index].value(), formatString);
    if (!text) {
      Warn(fmt, "format \"" + std::string(formatString) + "\" does not apply to argument " + std::to_string(index));
      out.append(whole);
      continue;
    }
    size_t width = static_cast<size_t>(std::abs(align));
    size_t len = CodePoints(*text);
    // A positive alignment pads on the left and a negative one on the right: 42 under "{0,5}" gets
    // three spaces in front, under "{0,-5}" three behind. Longer text is never cut.
    if (len < width && align > 0) out.append(width - len, ' ');
    out += *text;
    if (len < width && align < 0) out.append(width - len, ' ');
  }
  return out;
}

}  // namespace tt::text
