#include "services/Services.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/Settings.h"
#include "common/config/TableCipher.h"
#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"

namespace tt::services {
namespace {

int64_t SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void AddBase(std::vector<std::string>& bases, const std::string& address) {
  if (address.empty()) return;
  std::string base = PathOf(address);
  for (const auto& b : bases)
    if (b == base) return;
  bases.push_back(std::move(base));
}

ServerKeys KeysAt(const std::string& section) {
  ServerKeys k;
  k.apiKey = Settings::GetString(section + ".apiKey");
  k.apiSecret = Settings::GetString(section + ".apiSecret");
  k.desKey = Settings::GetString(section + ".desKey");
  return k;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// httplib listens with a queue of 5 pending connections: a burst of connects (a frame
// that starts many requests) overflows it, and every dropped SYN costs the client a 1 s
// retransmit. Listening again on the bound socket only widens the queue.
void WidenListenQueue(int sock, int port) {
  int listening = 0;
  socklen_t len = sizeof listening;
  sockaddr_storage addr{};
  socklen_t addrLen = sizeof addr;
  if (sock < 0 || getsockopt(sock, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening ||
      getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0)
    return;
  const int bound = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                                : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  if (bound == port) listen(sock, SOMAXCONN);
}

}  // namespace

const std::map<std::string, std::string>& ServicesOptions::ConfigTables() {
  static const std::map<std::string, std::string> tables{
      {"star_reward", "StarRewardCfg"}, {"cash_reward", "CashRewardCfg"}, {"level_config", "LevelCfg"}};
  return tables;
}

ServicesOptions ServicesOptions::FromSettings(const std::string& assetsDir) {
  ServicesOptions o;
  o.host = Settings::GetString("services.host", "127.0.0.1");
  o.port = static_cast<int>(Settings::GetInt("services.port", 0));
  AddBase(o.configBases, Settings::GetString("servers.config.prefix"));
  AddBase(o.configBases, Settings::GetString("servers.config.test"));
  AddBase(o.timeBases, Settings::GetString("servers.time.prefix"));
  AddBase(o.timeBases, Settings::GetString("servers.time.test"));
  AddBase(o.cashBases, Settings::GetString("servers.cash.prefix"));
  AddBase(o.cashBases, Settings::GetString("servers.cash.test"));
  o.configKeys = KeysAt("servers.config");
  o.cashKeys = KeysAt("servers.cash");
  {
    // Each optional: an unset one is no complaint.
    auto optional = [](const char* path, const std::string& def) {
      return Settings::Has(path) ? Settings::GetString(path, def) : def;
    };
    std::filesystem::path file = optional("services.cash.activities", "cash-activities.json");
    if (file.is_relative() && !Settings::Origin().empty())
      file = std::filesystem::path(Settings::Origin()).parent_path() / file;
    if (auto text = ReadFile(file)) {
      o.cashCatalog = std::move(*text);
      o.cashCatalogOrigin = file.string();
    } else {
      log::Warning("services: no cash activities file " + file.string() + "; the cash service has no activities");
    }
    const std::string fault = optional("services.cash.fault", "none");
    if (auto f = ParseCashFault(fault)) o.cashFault = *f;
    else log::Error("services: services.cash.fault '" + fault + "' is not a fault mode; none is used");
    if (Settings::Has("services.cash.slowMs"))
      o.cashSlowMs = static_cast<int>(std::clamp<int64_t>(Settings::GetInt("services.cash.slowMs", 2000), 0, 600000));
  }
  if (!assetsDir.empty()) {
    const std::string key = Settings::TableKey();
    for (const auto& [name, table] : ConfigTables()) {
      const auto path = std::filesystem::path(assetsDir) / "Data" / (table + ".txt");
      auto text = ReadFile(path);
      if (!text) {
        log::Warning("services: no packaged table " + path.string() + "; configuration " + name + " starts empty");
        continue;
      }
      o.seedConfigs[name] = TableCipher::Apply(*text, key);
    }
  }
  return o;
}

Services::Services(ServicesOptions options) : options_(std::move(options)), logger_(options_.log) {
  if (!options_.nowMs) options_.nowMs = &SystemNowMs;
}

Services::~Services() { Stop(); }

bool Services::Fail(std::string why) {
  error_ = std::move(why);
  server_.reset();
  return false;
}

std::string Services::BaseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

bool Services::Start() {
  if (running_) return true;
  error_.clear();
  // Load DES once here, so that its one-time set-up (and any complaint) happens on this
  // thread rather than on a worker.
  if (!crypto::DesAvailable()) return Fail("DES is not available in this OpenSSL");
  if (crypto::ToBytes(options_.configKeys.desKey).size() < crypto::kDesKeySize)
    return Fail("the configuration server's DES key must have at least 8 bytes");

  if (!db_.isOpen() && !db_.Open(options_.dbPath)) return Fail(db_.error());
  config_ = std::make_unique<ConfigService>(db_, options_.configKeys, logger_, options_.nowMs);
  time_ = std::make_unique<TimeService>(options_.nowMs);
  if (!config_->Prepare()) return Fail("configurations table: " + db_.error());
  CashCatalog catalog;
  if (!options_.cashCatalog.empty()) {
    std::string why;
    if (auto c = CashCatalog::Parse(options_.cashCatalog, &why)) catalog = std::move(*c);
    else logger_.Write("cash: " + options_.cashCatalogOrigin + " is not a usable activities file (" + why +
                       "); no activities, goods or currencies are served");
  }
  cash_ = std::make_unique<CashService>(db_, options_.cashKeys, logger_, options_.nowMs, std::move(catalog));
  cash_->SetFault(options_.cashFault, options_.cashSlowMs);
  if (!cash_->Prepare()) return Fail("cash tables: " + db_.error());
  for (const auto& [name, text] : options_.seedConfigs)
    if (!config_->Seed(name, text)) logger_.Write("config: seed " + name + " is not a JSON array; not stored");

  server_ = std::make_unique<httplib::Server>();
  const int threads = options_.threads > 0 ? options_.threads : 1;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // Only SO_REUSEADDR: httplib's default adds SO_REUSEPORT, with which a second server
  // (another game running) would quietly share the port instead of failing to bind.
  // The last socket handed here is the one that bound (httplib closes the failed tries).
  auto listenSock = std::make_shared<int>(-1);
  server_->set_socket_options([listenSock](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    *listenSock = sock;
  });
  // Answers leave in two writes (head, body): without this, a kept-alive connection waits
  // for the delayed ACK of the first (about 40 ms) before the body goes.
  server_->set_tcp_nodelay(true);
  // Short: a connection that sends nothing (or its header slowly) gives its worker back
  // within about a second of silence.
  server_->set_keep_alive_timeout(1);
  // httplib closes a connection after 5 requests by default, so a busy client reconnects
  // every few requests; a reconnect burst is what overflows the listen queue.
  server_->set_keep_alive_max_count(1000);
  server_->set_read_timeout(1);
  server_->set_payload_max_length(options_.maxBodyBytes);
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) res.set_content(Envelope(0, nullptr, 0).dump(), "application/json");
  });
  Router router(*server_, logger_);
  for (const auto& base : options_.configBases) config_->Mount(router, base);
  for (const auto& base : options_.timeBases) time_->Mount(router, base);
  for (const auto& base : options_.cashBases) cash_->Mount(router, base);

  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.host);
    if (port_ <= 0) return Fail("cannot bind a port on " + options_.host);
  } else {
    if (!server_->bind_to_port(options_.host, options_.port))
      return Fail("cannot bind " + options_.host + ":" + std::to_string(options_.port) + " (in use?)");
    port_ = options_.port;
  }
  WidenListenQueue(*listenSock, port_);
  httplib::Server* server = server_.get();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([server, ended] {
    server->listen_after_bind();
    *ended = true;
  });
  // Until the loop runs, a stop would be lost and the join would hang.
  for (int i = 0; i < 5000 && !server_->is_running() && !*ended; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server_->is_running()) {
    server_->stop();
    thread_.join();
    return Fail("the server did not start listening");
  }
  running_ = true;
  return true;
}

void Services::Stop() {
  if (!running_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
  running_ = false;
  server_.reset();
}

// ---- the embedded instance

namespace {
std::unique_ptr<Services>& EmbeddedRef() {
  static std::unique_ptr<Services> s;
  return s;
}
}  // namespace

int StartEmbedded(int port, const std::string& dbPath, const std::string& assetsDir) {
  auto& s = EmbeddedRef();
  if (s && s->running()) return s->port();
  ServicesOptions o = ServicesOptions::FromSettings(assetsDir);
  o.host = Settings::GetString("services.host", "127.0.0.1");
  o.port = port;
  o.dbPath = dbPath;
  // Inside the game the servers' own lines (a refused request, say) are theirs, not the
  // player's: they go to a log beside their database, never onto the game's terminal.
  if (!dbPath.empty()) {
    const std::string logPath = std::filesystem::path(dbPath).replace_filename("services.log").string();
    auto file = std::shared_ptr<std::FILE>(std::fopen(logPath.c_str(), "a"), [](std::FILE* f) {
      if (f) std::fclose(f);
    });
    if (file) {
      // Called under the logger's lock, from the servers' threads.
      o.log = [file](const std::string& line) {
        std::fprintf(file.get(), "%s\n", line.c_str());
        std::fflush(file.get());
      };
    }
  }
  ServicesOptions fallback = o;
  s = std::make_unique<Services>(std::move(o));
  if (!s->Start() && port != 0) {
    // Another program (or another copy of the game) holds the configured port: serve on
    // a free one; the caller points its clients at whatever port this returns.
    log::Info("services: " + s->error() + "; serving on a free port instead");
    fallback.port = 0;
    s = std::make_unique<Services>(std::move(fallback));
    s->Start();
  }
  if (!s->running()) {
    log::Error("services: the embedded services cannot start: " + s->error());
    s.reset();
    return 0;
  }
  log::Info("services: serving on " + s->BaseUrl());
  return s->port();
}

void StopEmbedded() {
  auto& s = EmbeddedRef();
  if (!s) return;
  s->Stop();
  s.reset();
}

Services* Embedded() { return EmbeddedRef().get(); }

}  // namespace tt::services
