#pragma once
// Puts a host behind the bridge: the handler becomes the object of the handler class
// the settings name, the receiver "HostToGame" goes on the persistent object, the
// framework's host interface is connected to AppFaceMgr, and the hooks that reach the
// host (rewarded videos, the main-scene notice, analytics) are filled.
#include <memory>
#include <string>

#include "host/DesktopHost.h"
#include "host/DesktopOptions.h"
#include "host/HostHandler.h"

namespace tt {

class HostBridge {
 public:
  // Null: a ScriptedHost that records calls and answers nothing. Needs a running engine;
  // installing again replaces the handler and keeps the receiver.
  static void Install(std::shared_ptr<host::IHostHandler> handler);
  // The desktop host for a command line: the data folder, the overlays above every view,
  // the settings' remove-ads product.
  static std::shared_ptr<host::DesktopHost> MakeDesktopHost(const DesktopOptions& options,
                                                            const std::string& dataDir);
};

}  // namespace tt
