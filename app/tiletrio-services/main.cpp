// tiletrio-services: the local servers of the game (remote configuration, network time)
// on one HTTP port, backed by a SQLite file.
//
//   tiletrio-services [--port N] [--host ADDR] [--db PATH] [--settings PATH] [--assets DIR]
//                     [--put-config NAME=FILE]...
//
// Serves until interrupted (SIGINT or SIGTERM). Exit status 0 after a clean stop, 1 when
// it cannot start, 2 on a bad argument.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Settings.h"
#include "engine/log/Log.h"
#include "engine/text/Strings.h"
#include "services/Services.h"

namespace {

int Usage(const std::string& problem) {
  std::fprintf(stderr, "tiletrio-services: %s (usage: tiletrio-services [--port N] [--host ADDR] [--db PATH] "
               "[--settings PATH] [--assets DIR] [--put-config NAME=FILE]...)\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string settingsPath, dbPath = "tiletrio-services.db", host, assetsDir = TT_ASSETS_DIR;
  std::optional<int> port;
  std::vector<std::pair<std::string, std::string>> puts;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::printf("usage: tiletrio-services [--port N] [--host ADDR] [--db PATH] [--settings PATH] [--assets DIR] "
                  "[--put-config NAME=FILE]...\n"
                  "  --port N        port to serve (default: services.port of the settings; 0 picks a free one)\n"
                  "  --host ADDR     address to listen on (default: services.host, loopback)\n"
                  "  --db PATH       SQLite file of the services' data (default: tiletrio-services.db)\n"
                  "  --settings PATH deployment settings (default: the usual settings.json)\n"
                  "  --assets DIR    packaged assets whose tables seed a new database\n"
                  "  --put-config NAME=FILE  store FILE (a JSON array) as configuration NAME\n");
      return 0;
    }
    const bool known = a == "--port" || a == "--host" || a == "--db" || a == "--settings" || a == "--assets" ||
                       a == "--put-config";
    if (!known) return Usage("unknown argument '" + a + "'");
    if (i + 1 >= argc) return Usage(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--port") {
      auto n = tt::text::ParseInt64(v);
      if (!n || *n < 0 || *n > 65535) return Usage("--port wants a number from 0 to 65535, not '" + v + "'");
      port = static_cast<int>(*n);
    } else if (a == "--host") {
      if (v.empty()) return Usage("--host wants an address");
      host = v;
    } else if (a == "--db") {
      if (v.empty()) return Usage("--db wants a file path");
      dbPath = v;
    } else if (a == "--settings") {
      settingsPath = v;
    } else if (a == "--assets") {
      assetsDir = v;
    } else {
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == v.size())
        return Usage("--put-config wants NAME=FILE, not '" + v + "'");
      puts.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    }
  }

  if (!settingsPath.empty() ? !tt::Settings::Load(settingsPath) : !tt::Settings::LoadDefault()) {
    std::fprintf(stderr, "tiletrio-services: the settings cannot be read\n");
    return 1;
  }
  tt::services::ServicesOptions options = tt::services::ServicesOptions::FromSettings(assetsDir);
  if (port) options.port = *port;
  if (!host.empty()) options.host = host;
  options.dbPath = dbPath;

  // The server's threads must not take the signals: this thread waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  tt::services::Services services(std::move(options));
  if (!services.Start()) {
    std::fprintf(stderr, "tiletrio-services: cannot start: %s\n", services.error().c_str());
    return 1;
  }
  for (const auto& [name, file] : puts) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in || !services.configs().Put(name, text.str())) {
      std::fprintf(stderr, "tiletrio-services: %s is not a readable JSON array; configuration %s unchanged\n",
                   file.c_str(), name.c_str());
      services.Stop();
      return 1;
    }
    std::printf("configuration %s stored from %s\n", name.c_str(), file.c_str());
  }
  std::printf("tiletrio-services: serving on %s (database %s)\n", services.BaseUrl().c_str(), dbPath.c_str());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&stopSignals, &sig);
  services.Stop();
  std::printf("tiletrio-services: stopped\n");
  return 0;
}
