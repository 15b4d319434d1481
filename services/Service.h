#pragma once
// A service of tiletrio-services: a set of routes mounted below one or more base paths
// (a server's official and test addresses may differ only in their path). Handlers run
// on the HTTP server's worker threads, so a service keeps its state in the database or
// behind its own lock, and reports through the thread-safe Logger only.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/Protocol.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tt::services {

// Thread-safe log lines of the services (never key material).
class Logger {
 public:
  using Sink = std::function<void(const std::string& line)>;
  // Without a sink, lines go to stderr.
  explicit Logger(Sink sink = {}) : sink_(std::move(sink)) {}
  void Write(const std::string& line);

 private:
  Sink sink_;
  std::mutex mutex_;
};

// One request as a handler sees it.
struct Call {
  const httplib::Request& request;
  std::string base;      // the mount point, e.g. "/config"
  std::string path;      // below the base, e.g. "/api/v4/configurations"
  std::string rawQuery;  // exactly as sent (the signature covers it)
  QueryArgs args;

  const std::string& method() const;
  const std::string& body() const;
  std::string Header(const std::string& name) const;
  std::optional<std::string> Arg(std::string_view key) const { return FindArg(args, key); }
};

// Where a service's answer goes.
struct Reply {
  httplib::Response& response;
  void Json(int status, const nlohmann::json& body);
  void Bytes(int status, const std::string& bytes, const std::string& contentType);
  // An envelope with no data.
  void Refuse(int status, int code, int64_t timestamp);
};

class Router {
 public:
  using Handler = std::function<void(const Call&, Reply&)>;
  Router(httplib::Server& server, Logger& logger) : server_(server), logger_(logger) {}
  void Get(const std::string& base, const std::string& path, Handler handler);
  void Post(const std::string& base, const std::string& path, Handler handler);
  Logger& logger() { return logger_; }

 private:
  void Add(const char* method, const std::string& base, const std::string& path, Handler handler);
  httplib::Server& server_;
  Logger& logger_;
};

class Service {
 public:
  virtual ~Service() = default;
  virtual const char* Name() const = 0;
  // Adds the routes below `base` ("" for the root).
  virtual void Mount(Router& router, const std::string& base) = 0;
};

}  // namespace tt::services
