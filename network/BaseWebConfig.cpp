/*
 * Checks and reads the JSON text of configuration tables. ParseRecords establishes that the text
 * is an array of objects; ReadInt and ReadDouble then take single fields from a record. Each
 * reports failure by returning false with a reason in error.
 */
#include "network/BaseWebConfig.h"

#include <cmath>
#include <limits>

#include "engine/text/Strings.h"

namespace tt::webconfig {
namespace {

std::string Where(size_t index, const char* field) {
  return "record " + std::to_string(index) + " field \"" + field + "\"";
}

}  // namespace

bool ParseRecords(const std::string& text, nlohmann::json& out, std::string& error) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (!out.is_array()) {
    error = "not a JSON array";
    return false;
  }
  // An empty array passes; record numbers in errors count from 0.
  for (size_t i = 0; i < out.size(); ++i)
    if (!out[i].is_object()) {
      error = "record " + std::to_string(i) + " is not an object";
      return false;
    }
  return true;
}

// Writes value only on success, so a default set by the caller survives an absent field.
bool ReadInt(const nlohmann::json& record, size_t index, const char* field, int& value, std::string& error) {
  auto it = record.find(field);
  if (it == record.end() || it->is_null()) return true;
  std::optional<int64_t> v;
  if (it->is_number_integer()) {
    // An unsigned number above INT64_MAX would wrap: 18446744073709551615 would become -1 and pass
    // the range check below.
    if (!it->is_number_unsigned() || it->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) v = it->get<int64_t>();
  } else if (it->is_number_float()) {
    const double d = it->get<double>();
    // Takes 3.0 as 3 and refuses 3.5; the size limit keeps the cast within int64_t.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) v = static_cast<int64_t>(d);
  } else if (it->is_string()) {
    v = text::ParseInt64(it->get<std::string>());
  }
  if (!v || *v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min()) {
    error = Where(index, field) + " is not an int: " + it->dump();
    return false;
  }
  value = static_cast<int>(*v);
  return true;
}

bool ReadDouble(const nlohmann::json& record, size_t index, const char* field, double& value, std::string& error) {
  auto it = record.find(field);
  if (it == record.end() || it->is_null()) return true;
  std::optional<double> v;
  if (it->is_number()) v = it->get<double>();
  else if (it->is_string()) v = text::ParseDouble(it->get<std::string>());
  // Also refuses an infinity or NaN.
  if (!v || !std::isfinite(*v)) {
    error = Where(index, field) + " is not a number: " + it->dump();
    return false;
  }
  value = *v;
  return true;
}

}  // namespace tt::webconfig
