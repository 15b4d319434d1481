#pragma once
// Where the service clients send their requests for this run. When the game starts the
// local servers itself, every server record is pointed at that one address (keeping each
// server's path), so the clients never reach whatever else listens on the packaged port.
#include <string>
#include <string_view>

namespace tt {

class ServerAddresses {
 public:
  // Replaces scheme, host and port of every ServerPrefixCfg address (official and test)
  // with `origin` ("http://127.0.0.1:40123"); paths stay. Call before any client is
  // created: clients read their record once.
  static void PointAllAt(std::string_view origin);
  // `address` with its scheme, host and port replaced by origin.
  static std::string Rebase(std::string_view address, std::string_view origin);
};

}  // namespace tt
