/*
 * Rewrites both addresses of each ServerPrefixCfg record in place, so a client whose Init runs
 * afterwards copies the new origin into its prefix.
 */
#include "network/ServerAddresses.h"

#include "common/config/ConfigMgr.h"
#include "engine/log/Log.h"
#include "network/ServerPrefixCfg.h"

namespace tt {

std::string ServerAddresses::Rebase(std::string_view address, std::string_view origin) {
  if (address.empty()) return {};
  size_t start = 0;
  if (auto scheme = address.find("://"); scheme != std::string_view::npos) start = scheme + 3;
  const size_t slash = address.find('/', start);
  // Trailing slashes go because the kept path brings its own: "host/api" on origin "local/" gives
  // "local/api", and "host" gives just "local".
  std::string out(origin);
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (slash != std::string_view::npos) out += address.substr(slash);
  return out;
}

void ServerAddresses::PointAllAt(std::string_view origin) {
  for (ServerPrefixCfg* cfg : ConfigMgr::Instance().EditAllConfig<ServerPrefixCfg>()) {
    cfg->prefix = Rebase(cfg->prefix, origin);
    cfg->test = Rebase(cfg->test, origin);
  }
  log::Info("servers: this run talks to " + std::string(origin));
}

}  // namespace tt
