/*
 * Wraps nlohmann's parser and serializer for both document types, ending parse exceptions here as
 * a log line and nullopt.
 */
#include "engine/json/Json.h"

#include "engine/log/Log.h"

namespace tt::json {
namespace {

template <class J>
std::optional<J> ParseAs(std::string_view text, std::string_view what) {
  // The parser throws on malformed text, and empty text counts as malformed.
  try {
    return J::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    log::Error("json: cannot parse " + std::string(what) + ": " + e.what());
  }
  return std::nullopt;
}

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string_view what) { return ParseAs<Json>(text, what); }
std::optional<OrderedJson> ParseOrdered(std::string_view text, std::string_view what) {
  return ParseAs<OrderedJson>(text, what);
}

// An indent of -1 gives a single line; the false leaves non-ASCII characters unescaped.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
std::string Dump(const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }
// An indent of 0 still breaks lines, only without leading spaces.
std::string DumpPretty(const Json& j, int indent) { return j.dump(indent, ' ', false, Json::error_handler_t::replace); }
std::string DumpPretty(const OrderedJson& j, int indent) {
  return j.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace tt::json
