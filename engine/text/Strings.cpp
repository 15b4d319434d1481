/*
 * Splits, joins, trims, replaces and case-folds text byte by byte, and parses whole texts as
 * numbers. The number parsers share one path: NumberBody trims the text and takes off a leading
 * '+', then std::from_chars has to use up everything that is left. The trimming functions return
 * views into the caller's text, valid only as long as that text lives, while splitting, joining,
 * replacing and case conversion return strings of their own. No state is kept between calls.
 */
#include "engine/text/Strings.h"

#include <charconv>
#include <cmath>

namespace tt::text {
namespace {

// Only the 26 ASCII letters change ('A' is 65, 65 + 32 = 97 is 'a'), so the bytes of a multi-byte
// UTF-8 character pass through untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

template <class Part>
std::string JoinImpl(std::span<const Part> parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The separator goes before each part but the first, so no parts give an empty text and a
    // single part stands alone.
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// Trims and takes off a leading '+' (from_chars takes '-' but not '+'). A sign followed
// by another sign is left for from_chars to refuse.
std::optional<std::string_view> NumberBody(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) return std::nullopt;
  }
  // Blank text and a lone "+" both end up empty here. "+ 5" keeps its inner space, which
  // from_chars does not skip, so it is refused later.
  if (s.empty()) return std::nullopt;
  return s;
}

template <class T>
std::optional<T> ParseIntegral(std::string_view s) {
  auto body = NumberBody(s);
  if (!body) return std::nullopt;
  T v{};
  auto r = std::from_chars(body->data(), body->data() + body->size(), v);
  // from_chars stops without an error at the first character it cannot use: "12px" yields 12 with
  // ptr at 'p', and only the ptr test refuses it. Overflow is reported through ec.
  if (r.ec != std::errc() || r.ptr != body->data() + body->size()) return std::nullopt;
  return v;
}

template <class T>
std::optional<T> ParseFloating(std::string_view s) {
  auto body = NumberBody(s);
  if (!body) return std::nullopt;
  // from_chars would take "inf" and "nan"; only digits, a point or a sign may start.
  char c0 = (*body)[0] == '-' && body->size() > 1 ? (*body)[1] : (*body)[0];
  // For "-inf" c0 is 'i' and for a lone "-" it stays '-', both refused; "-.5" gives '.' and goes
  // on.
  if (!((c0 >= '0' && c0 <= '9') || c0 == '.')) return std::nullopt;
  T v{};
  auto r = std::from_chars(body->data(), body->data() + body->size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != body->data() + body->size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::vector<std::string> Split(std::string_view s, char sep, SplitOptions opt) {
  return Split(s, std::string_view(&sep, 1), opt);
}

std::vector<std::string> Split(std::string_view s, std::string_view sep, SplitOptions opt) {
  std::vector<std::string> out;
  auto add = [&](std::string_view part) {
    if (opt == SplitOptions::SkipEmpty && part.empty()) return;
    out.emplace_back(part);
  };
  // An empty separator would be found at `start` again and again without moving it, so the loop
  // below would not end.
  if (sep.empty()) {
    add(s);
    return out;
  }
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      // The rest after the last separator is a part even when empty, so "a," gives "a" and "".
      add(s.substr(start));
      break;
    }
    add(s.substr(start, at - start));
    start = at + sep.size();
  }
  return out;
}

std::string Join(std::span<const std::string> parts, std::string_view sep) { return JoinImpl(parts, sep); }
std::string Join(std::span<const std::string_view> parts, std::string_view sep) { return JoinImpl(parts, sep); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool EndsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // As in Split, an empty search text would match forever without advancing.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  while (true) {
    size_t at = s.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(s.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(s.substr(start));
  return out;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::optional<int> ParseInt(std::string_view s) { return ParseIntegral<int>(s); }
std::optional<int64_t> ParseInt64(std::string_view s) { return ParseIntegral<int64_t>(s); }
std::optional<float> ParseFloat(std::string_view s) { return ParseFloating<float>(s); }
std::optional<double> ParseDouble(std::string_view s) { return ParseFloating<double>(s); }

}  // namespace tt::text
