#pragma once
// The command line of tiletrio-services:
//
//   tiletrio-services [--port N] [--host ADDR] [--db PATH] [--settings PATH] [--assets DIR]
//                     [--put-config NAME=FILE]... [--cash-fault MODE[:MS]]
#include <optional>

#include "services/CashService.h"
#include <string>
#include <utility>
#include <vector>

namespace tt::services {

struct CommandLine {
  std::optional<int> port;  // unset: services.port of the settings
  std::string host;         // "": services.host of the settings
  std::string dbPath = "tiletrio-services.db";
  std::string settingsPath;  // "": the usual settings.json
  std::string assetsDir;
  std::vector<std::pair<std::string, std::string>> putConfigs;  // name, file
  std::optional<CashFault> cashFault;  // unset: services.cash.fault of the settings
  std::optional<int> cashSlowMs;
  bool help = false;
  std::string error;  // one line naming the bad argument; "" when the line is good
};

CommandLine ParseCommandLine(int argc, const char* const* argv, std::string defaultAssetsDir);
const char* CommandLineUsage();
const char* CommandLineHelp();

}  // namespace tt::services
