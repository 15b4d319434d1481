#pragma once
// Thin, never-throwing helpers over nlohmann::json (and ordered_json where key order
// must be kept). Getters take a default for a missing key, a null, or a value that does
// not convert; numbers written as text ("12", "1.5") are read as numbers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/Strings.h"

namespace tt::json {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses `text`; on failure logs an error naming `what` (a file or a request) and the
// parser's message, and returns nullopt.
std::optional<Json> Parse(std::string_view text, std::string_view what);
std::optional<OrderedJson> ParseOrdered(std::string_view text, std::string_view what);

// Compact text. Invalid UTF-8 inside strings is replaced (U+FFFD) rather than thrown on.
std::string Dump(const Json& j);
std::string Dump(const OrderedJson& j);
// Indented text, for files people read.
std::string DumpPretty(const Json& j, int indent = 2);
std::string DumpPretty(const OrderedJson& j, int indent = 2);

namespace detail {

template <class J>
const J* Member(const J& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  return &*it;
}

// A JSON number or numeric text as double.
template <class J>
std::optional<double> AsDouble(const J& v) {
  if (v.is_number()) return v.template get<double>();
  if (v.is_string()) return text::ParseDouble(v.template get_ref<const typename J::string_t&>());
  if (v.is_boolean()) return v.template get<bool>() ? 1.0 : 0.0;
  return std::nullopt;
}

// Integers stay exact; fractions are cut toward zero; out-of-range gives nullopt.
template <class J>
std::optional<int64_t> AsInt64(const J& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() && v.template get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return v.template get<int64_t>();
  }
  if (v.is_string()) {
    const auto& s = v.template get_ref<const typename J::string_t&>();
    if (auto i = text::ParseInt64(s)) return i;
  }
  auto d = AsDouble(v);
  if (!d || !std::isfinite(*d) || *d >= 9.2233720368547758e18 || *d < -9.2233720368547758e18) return std::nullopt;
  return static_cast<int64_t>(*d);
}

}  // namespace detail

template <class J>
std::optional<int64_t> TryGetInt64(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  return v ? detail::AsInt64(*v) : std::nullopt;
}

template <class J>
std::optional<int> TryGetInt(const J& j, std::string_view key) {
  auto v = TryGetInt64(j, key);
  if (!v || *v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(*v);
}

template <class J>
std::optional<double> TryGetDouble(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  if (!v) return std::nullopt;
  auto d = detail::AsDouble(*v);
  if (d && !std::isfinite(*d)) return std::nullopt;
  return d;
}

// true/false, numbers (non-zero is true), and the texts "true"/"false"/"1"/"0" in any case.
template <class J>
std::optional<bool> TryGetBool(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  if (!v) return std::nullopt;
  if (v->is_boolean()) return v->template get<bool>();
  if (v->is_number()) return v->template get<double>() != 0;
  if (v->is_string()) {
    std::string_view s = text::Trim(v->template get_ref<const typename J::string_t&>());
    if (text::EqualsIgnoreCase(s, "true")) return true;
    if (text::EqualsIgnoreCase(s, "false")) return false;
    if (auto i = text::ParseInt64(s)) return *i != 0;
  }
  return std::nullopt;
}

// Text as itself; numbers and booleans as their JSON text; objects and arrays give nullopt.
template <class J>
std::optional<std::string> TryGetString(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->template get<std::string>();
  if (v->is_number() || v->is_boolean()) return v->dump();
  return std::nullopt;
}

template <class J>
int GetInt(const J& j, std::string_view key, int def = 0) {
  return TryGetInt(j, key).value_or(def);
}
template <class J>
int64_t GetInt64(const J& j, std::string_view key, int64_t def = 0) {
  return TryGetInt64(j, key).value_or(def);
}
template <class J>
double GetDouble(const J& j, std::string_view key, double def = 0) {
  return TryGetDouble(j, key).value_or(def);
}
template <class J>
float GetFloat(const J& j, std::string_view key, float def = 0) {
  auto d = TryGetDouble(j, key);
  if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return def;
  return static_cast<float>(*d);
}
template <class J>
bool GetBool(const J& j, std::string_view key, bool def = false) {
  return TryGetBool(j, key).value_or(def);
}
template <class J>
std::string GetString(const J& j, std::string_view key, std::string_view def = {}) {
  auto s = TryGetString(j, key);
  return s ? std::move(*s) : std::string(def);
}

// The member if it is an array, else an empty array (a copy, so the result is safe to
// keep); GetObject likewise for objects.
template <class J>
J GetArray(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  return v && v->is_array() ? *v : J::array();
}
template <class J>
J GetObject(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  return v && v->is_object() ? *v : J::object();
}
// Without a copy: the member if it is an array (or object), else nullptr.
template <class J>
const J* FindArray(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  return v && v->is_array() ? v : nullptr;
}
template <class J>
const J* FindObject(const J& j, std::string_view key) {
  const J* v = detail::Member(j, key);
  return v && v->is_object() ? v : nullptr;
}

}  // namespace tt::json
