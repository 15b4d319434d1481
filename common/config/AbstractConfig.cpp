/*
 * Copies the members of one JSON row into typed fields. Each overload looks the member up first
 * and returns if it is absent, then converts the value and assigns only on success. A failed
 * conversion goes to Bad, which counts and logs it, and the caller carries on with the next
 * member.
 */
#include "common/config/AbstractConfig.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/text/Strings.h"

namespace tt {

const nlohmann::json* ConfigRow::Member(std::string_view member) const {
  return json::detail::Member(row_, member);
}

// The row number logged is the one passed to the constructor; ConfigMgr counts from 0, so "row 3"
// is the fourth element, not the record with key 3.
void ConfigRow::Bad(std::string_view member, const char* want) {
  ++errors_;
  log::Error(std::string(table_) + ".json row " + std::to_string(index_) + ": member \"" + std::string(member) +
             "\" is not " + want);
}

void ConfigRow::operator()(std::string_view member, int& field) {
  if (!Member(member)) return;
  if (auto v = json::TryGetInt(row_, member)) field = *v;
  else Bad(member, "an integer");
}

void ConfigRow::operator()(std::string_view member, int64_t& field) {
  if (!Member(member)) return;
  if (auto v = json::TryGetInt64(row_, member)) field = *v;
  else Bad(member, "an integer");
}

void ConfigRow::operator()(std::string_view member, float& field) {
  if (!Member(member)) return;
  if (auto v = json::TryGetDouble(row_, member)) field = static_cast<float>(*v);
  else Bad(member, "a number");
}

void ConfigRow::operator()(std::string_view member, double& field) {
  if (!Member(member)) return;
  if (auto v = json::TryGetDouble(row_, member)) field = *v;
  else Bad(member, "a number");
}

void ConfigRow::operator()(std::string_view member, bool& field) {
  if (!Member(member)) return;
  if (auto v = json::TryGetBool(row_, member)) field = *v;
  else Bad(member, "true or false");
}

void ConfigRow::operator()(std::string_view member, std::string& field) {
  if (!Member(member)) return;
  if (auto v = json::TryGetString(row_, member)) field = std::move(*v);
  else Bad(member, "a text");
}

void ConfigRow::operator()(std::string_view member, std::vector<int>& field) {
  const nlohmann::json* v = Member(member);
  if (!v) return;
  // Values gather in a local list, so one bad element rejects the whole list and field keeps its
  // former content.
  std::vector<int> out;
  if (v->is_array()) {
    for (const auto& e : *v) {
      auto i = json::detail::AsInt64(e);
      if (!i) return Bad(member, "a list of integers");
      out.push_back(static_cast<int>(*i));
    }
  } else if (v->is_string()) {
    // Empty pieces are skipped, so "1,,2" gives {1, 2}. An empty text gives an empty list, which
    // replaces the default, whereas an absent member keeps it.
    for (const auto& piece : text::Split(v->get<std::string>(), ',', text::SplitOptions::SkipEmpty)) {
      auto i = text::ParseInt(piece);
      if (!i) return Bad(member, "a list of integers");
      out.push_back(*i);
    }
  } else {
    return Bad(member, "a list of integers");
  }
  field = std::move(out);
}

}  // namespace tt
