/*
 * Connects the services' handlers to httplib. Router::Add registers a route whose wrapper builds a
 * Call from the request and a Reply over the response, then runs the handler, which answers
 * through Json, Bytes or Refuse. Logger puts the lines of the server's threads out one at a time.
 */
#include "services/Service.h"

#include <httplib.h>

#include <cstdio>
#include <regex>

namespace tt::services {
namespace {

// httplib matches routes as regular expressions, so a path is escaped to stand for itself: "/a.b"
// becomes "/a\.b" and no longer matches "/axb".
std::string RegexEscape(const std::string& s) {
  static const std::string special = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : s) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

void Logger::Write(const std::string& line) {
  std::lock_guard lock(mutex_);
  // The sink runs with the lock held, so lines from several threads cannot interleave.
  if (sink_) sink_(line);
  else std::fprintf(stderr, "[services] %s\n", line.c_str());
}

const std::string& Call::method() const { return request.method; }
const std::string& Call::body() const { return request.body; }
std::string Call::Header(const std::string& name) const { return request.get_header_value(name); }

void Reply::Json(int status, const nlohmann::json& body) {
  response.status = status;
  // Invalid UTF-8 in a string is replaced with U+FFFD; the default handler would throw.
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void Reply::Bytes(int status, const std::string& bytes, const std::string& contentType) {
  response.status = status;
  response.set_content(bytes, contentType.c_str());
}

void Reply::Refuse(int status, int code, int64_t timestamp) { Json(status, Envelope(code, nullptr, timestamp)); }

void Router::Get(const std::string& base, const std::string& path, Handler handler) {
  Add("GET", base, path, std::move(handler));
}

void Router::Post(const std::string& base, const std::string& path, Handler handler) {
  Add("POST", base, path, std::move(handler));
}

void Router::Add(const char* method, const std::string& base, const std::string& path, Handler handler) {
  const std::string pattern = RegexEscape(base + path);
  // The route outlives this call, so the strings are copied and the handler moved in. The logger
  // is held by address and must live as long as the server; method points to a literal from Get or
  // Post.
  auto fn = [base, path, handler = std::move(handler), logger = &logger_, method](const httplib::Request& req, httplib::Response& res) {
    const size_t q = req.target.find('?');
    // The query is cut from the raw target because signatures cover the text as sent, not
    // httplib's decoded parameters.
    Call call{req, base, path, q == std::string::npos ? std::string() : req.target.substr(q + 1), {}};
    call.args = ParseQuery(call.rawQuery);
    Reply reply{res};
    try {
      handler(call, reply);
    } catch (const std::exception& e) {
      logger->Write(std::string(method) + " " + base + path + ": internal error: " + e.what());
      // Replaces whatever status and content the handler had set before it threw; the exception's
      // text goes to the log only.
      reply.Refuse(500, 0, 0);
    }
  };
  if (std::string_view(method) == "GET") server_.Get(pattern, std::move(fn));
  else server_.Post(pattern, std::move(fn));
}

}  // namespace tt::services
