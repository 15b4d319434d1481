#pragma once
// The answer envelope of the services: {"code": <service code>, "data": <the operation's
// record or array>, "timestamp": <server time stamp>}. Records read their fields through
// nlohmann's from_json (NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT keeps missing keys
// at their defaults).
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace tt {

template <class T>
struct ResponseObject {
  int code = 0;
  std::optional<T> data;  // absent, null, or not of the operation's form: empty
  int64_t timestamp = 0;
};

// The envelope of an answer text; nullopt (logged) when the text is not a JSON object
// with an integer "code". A "data" that does not fit T is logged and left empty; the
// code still counts.
template <class T>
std::optional<ResponseObject<T>> ParseResponse(std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::Error("ResponseObject: the answer is not a JSON object: " + std::string(text.substr(0, 200)));
    return std::nullopt;
  }
  auto code = json::TryGetInt(j, "code");
  if (!code) {
    log::Error("ResponseObject: the answer has no integer code: " + std::string(text.substr(0, 200)));
    return std::nullopt;
  }
  ResponseObject<T> r;
  r.code = *code;
  r.timestamp = json::GetInt64(j, "timestamp", 0);
  if (auto it = j.find("data"); it != j.end() && !it->is_null()) {
    try {
      r.data = it->template get<T>();
    } catch (const std::exception& e) {
      log::Error(std::string("ResponseObject: data does not fit its record: ") + e.what());
    }
  }
  return r;
}

}  // namespace tt
