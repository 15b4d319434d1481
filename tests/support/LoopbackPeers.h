#pragma once
// Peers on the loopback interface for HTTP tests: a scripted server that records what it
// received, a port where nothing listens, a listener that never answers, and a way to
// run frames until something happened (transfers need real time, so the game clock
// follows the wall clock).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/Engine.h"

namespace tt::testing {

// Steps the engine with the elapsed wall time until pred() holds or `seconds` of wall
// time have passed; returns pred().
inline bool PumpUntil(Engine& e, const std::function<bool()>& pred, double seconds = 5.0) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto last = start;
  while (!pred()) {
    if (std::chrono::duration<double>(clock::now() - start).count() > seconds) return pred();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto now = clock::now();
    e.Step(static_cast<float>(std::chrono::duration<double>(now - last).count()));
    last = now;
  }
  return true;
}

// Steps for `seconds` of wall time (game time follows).
inline void PumpFor(Engine& e, double seconds) {
  PumpUntil(e, [] { return false; }, seconds);
}

// A port on which nothing listens (bound once, then closed): connecting is refused.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Accepts connections in the kernel's backlog and never answers: a request waits until
// its time-out.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int port() const { return port_; }
  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A scripted HTTP server on a free loopback port. Routes answer with a handler on the
// server's threads; every request is recorded. Hold() makes /hold wait until Release().
class ScriptedServer {
 public:
  struct Seen {
    std::string method, path, target, body;
    std::multimap<std::string, std::string> headers;  // as httplib keeps them
    std::string Header(const std::string& name) const {
      for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
      return {};
    }
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  ScriptedServer() {
    server_.set_keep_alive_timeout(1);
    server_.set_tcp_nodelay(true);
    server_.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      WaitGate();
      res.set_content("late", "text/plain");
    });
  }
  ~ScriptedServer() { Stop(); }

  // Each request is recorded before its handler runs, so the record exists before the
  // answer leaves.
  void Get(const std::string& pattern, Handler h) { server_.Get(pattern, Recorded(std::move(h))); }
  void Post(const std::string& pattern, Handler h) { server_.Post(pattern, Recorded(std::move(h))); }
  void Put(const std::string& pattern, Handler h) { server_.Put(pattern, Recorded(std::move(h))); }

  // Binds a free port and serves on a thread; call after the routes are in.
  bool Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_.is_running();
  }
  void Stop() {
    Release();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  // Inside a handler: waits until Release() (or Stop()).
  void WaitGate() {
    std::unique_lock lock(mutex_);
    held_.wait(lock, [this] { return released_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    held_.notify_all();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& s : seen_) n += s.path == path;
    return n;
  }

 private:
  void Record(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.method, req.path, req.target, req.body, {req.headers.begin(), req.headers.end()}});
  }
  Handler Recorded(Handler h) {
    return [this, h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      h(req, res);
    };
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable held_;
  bool released_ = false;
  std::vector<Seen> seen_;
};

}  // namespace tt::testing
