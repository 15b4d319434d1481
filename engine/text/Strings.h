#pragma once
// Small string helpers. ASCII-only where case or white space is concerned; the texts
// they meet (keys, numbers, paths, query arguments) are ASCII.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tt::text {

enum class SplitOptions { None, SkipEmpty };

// Split("a,,b", ',') -> {"a", "", "b"}; with SkipEmpty -> {"a", "b"}. An empty text
// gives one empty part (none with SkipEmpty). An empty separator text gives the whole text.
std::vector<std::string> Split(std::string_view s, char sep, SplitOptions opt = SplitOptions::None);
std::vector<std::string> Split(std::string_view s, std::string_view sep, SplitOptions opt = SplitOptions::None);

std::string Join(std::span<const std::string> parts, std::string_view sep);
std::string Join(std::span<const std::string_view> parts, std::string_view sep);

// White space: space, \t, \n, \v, \f, \r.
bool IsSpace(char c);
std::string_view Trim(std::string_view s);
std::string_view TrimStart(std::string_view s);
std::string_view TrimEnd(std::string_view s);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
bool Contains(std::string_view s, std::string_view part);

// Every occurrence, left to right, not re-scanning replaced text. An empty `from`
// leaves the text as it is.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Whole-text number parsing: surrounding white space and a leading '+' or '-' are
// allowed; anything else left over, an empty text or a value out of range gives nullopt.
// Floats take decimal or exponent form (".5", "1e3"); NaN and infinities, including
// values too large to represent, are refused so a tampered value cannot become one.
std::optional<int> ParseInt(std::string_view s);
std::optional<int64_t> ParseInt64(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);

}  // namespace tt::text
