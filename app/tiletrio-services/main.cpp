// tiletrio-services: the local servers of the game (cash service, remote configuration, network time)
// on one HTTP port, backed by a SQLite file. Serves until interrupted (SIGINT or
// SIGTERM). Exit status 0 after a clean stop, 1 when it cannot start, 2 on a bad argument.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "common/Settings.h"
#include "services/CommandLine.h"
#include "services/Services.h"
#include "BuildPaths.h"

int main(int argc, char** argv) {
  const tt::services::CommandLine cl = tt::services::ParseCommandLine(argc, argv, TT_ASSETS_DIR);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "tiletrio-services: %s (%s)\n", cl.error.c_str(), tt::services::CommandLineUsage());
    return 2;
  }
  if (cl.help) {
    std::printf("%s\n%s", tt::services::CommandLineUsage(), tt::services::CommandLineHelp());
    return 0;
  }

  if (!cl.settingsPath.empty() ? !tt::Settings::Load(cl.settingsPath) : !tt::Settings::LoadDefault()) {
    std::fprintf(stderr, "tiletrio-services: the settings cannot be read\n");
    return 1;
  }
  tt::services::ServicesOptions options = tt::services::ServicesOptions::FromSettings(cl.assetsDir);
  if (cl.port) options.port = *cl.port;
  if (!cl.host.empty()) options.host = cl.host;
  options.dbPath = cl.dbPath;
  if (cl.cashFault) options.cashFault = *cl.cashFault;
  if (cl.cashSlowMs) options.cashSlowMs = *cl.cashSlowMs;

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
  for (const auto& [name, file] : cl.putConfigs) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || !services.configs().Put(name, text.str())) {
      std::fprintf(stderr, "tiletrio-services: %s is not a readable JSON array; configuration %s unchanged\n",
                   file.c_str(), name.c_str());
      services.Stop();
      return 1;
    }
    std::printf("tiletrio-services: configuration %s stored from %s\n", name.c_str(), file.c_str());
  }
  std::printf("tiletrio-services: serving on %s (database %s)\n", services.BaseUrl().c_str(), cl.dbPath.c_str());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&stopSignals, &sig);
  services.Stop();
  std::printf("tiletrio-services: stopped\n");
  return 0;
}
