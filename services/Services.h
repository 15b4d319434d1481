#pragma once
// tiletrio-services: local implementations of the servers the game talks to, on one
// HTTP server backed by SQLite. Each server is mounted at the path of its addresses in
// the deployment settings (servers.config.prefix ".../config" serves
// /config/api/v4/configurations), so the game reaches them unchanged through its
// ServerPrefixCfg table.
//
//   ServicesOptions o = ServicesOptions::FromSettings(assetsDir);
//   o.port = 0;                       // any free port
//   Services s(std::move(o));
//   if (s.Start()) ... s.port() ... s.Stop();
//
// A new service derives from Service (as the cash service does), gets its keys and bases in
// ServicesOptions, and is created and mounted in Services::Start beside the others.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/Auth.h"
#include "services/CashService.h"
#include "services/ConfigService.h"
#include "services/Database.h"
#include "services/Service.h"
#include "services/TimeService.h"

namespace httplib {
class Server;
}

namespace tt::services {

struct ServicesOptions {
  std::string host = "127.0.0.1";
  int port = 0;        // 0: any free port
  std::string dbPath;  // "" : a database in memory
  // Mount points: the path parts of each server's official and test addresses.
  std::vector<std::string> configBases;
  std::vector<std::string> timeBases;
  std::vector<std::string> cashBases;
  ServerKeys configKeys;
  ServerKeys cashKeys;
  // Configurations stored when the database has none of that name (name -> JSON array).
  std::map<std::string, std::string> seedConfigs;
  // The cash service's activities, goods and currencies (the JSON of its deployment file;
  // "" : none). A text that does not parse is logged and serves nothing.
  std::string cashCatalog;
  std::string cashCatalogOrigin = "text";
  // How the cash service misbehaves on purpose, and how long "slow" waits.
  CashFault cashFault = CashFault::None;
  int cashSlowMs = 2000;
  // The largest request body taken (a larger one is answered 413 unread).
  size_t maxBodyBytes = 64 * 1024;
  // UTC milliseconds since 1970 (the system clock when empty); called on server threads.
  std::function<int64_t()> nowMs;
  // Log lines (stderr when empty); called on server threads, one at a time.
  Logger::Sink log;
  // Worker threads of the HTTP server: enough that a few slow or idle connections (each
  // holds one until its read time-out) never keep a good request waiting.
  int threads = 32;

  // Everything from the deployment settings (read on the calling thread): host and port
  // (services.host, services.port), bases and keys (servers.*), and the seed
  // configurations from the packaged tables under assetsDir/Data ("" : no seeds), the
  // cash service's activities file (services.cash.activities, relative to the settings
  // file's folder; "cash-activities.json" there when unset) and its fault mode
  // (services.cash.fault, services.cash.slowMs).
  static ServicesOptions FromSettings(const std::string& assetsDir);
  // The packaged tables behind each configuration name.
  static const std::map<std::string, std::string>& ConfigTables();
};

class Services {
 public:
  explicit Services(ServicesOptions options);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Opens the database, seeds it, binds the port and serves on a background thread of
  // the server. False with error() set when any step fails.
  bool Start();
  // Stops serving and joins the thread; safe to call twice.
  void Stop();
  bool running() const { return running_; }
  const std::string& error() const { return error_; }

  int port() const { return port_; }
  // "http://<host>:<port>".
  std::string BaseUrl() const;

  ConfigService& configs() { return *config_; }
  CashService& cash() { return *cash_; }
  Database& database() { return db_; }
  const ServicesOptions& options() const { return options_; }

 private:
  bool Fail(std::string why);

  ServicesOptions options_;
  Logger logger_;
  Database db_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<ConfigService> config_;
  std::unique_ptr<TimeService> time_;
  std::unique_ptr<CashService> cash_;
  std::thread thread_;
  int port_ = 0;
  bool running_ = false;
  std::string error_;
};

// The services of this process, started by the game on loopback (the host of
// services.host) on `port`, with its data in dbPath ("" : in memory) and the seed tables
// under assetsDir/Data; when `port` is taken, on a free port instead. Returns the port
// served, or 0 (logged) when it cannot start. A
// second call while they run returns their port. Call on the main thread; the server
// runs on its own threads.
int StartEmbedded(int port, const std::string& dbPath = {}, const std::string& assetsDir = {});
void StopEmbedded();
Services* Embedded();

}  // namespace tt::services
