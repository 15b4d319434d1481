#pragma once
// Puts a host behind the bridge: the handler becomes the object of the handler class
// the settings name, the receiver "HostToGame" goes on the persistent object, the
// framework's host interface is connected to AppFaceMgr. The composition root builds the
// host; the seams that reach it are its providers (ShellProviders).
#include <memory>

#include "host/HostHandler.h"

namespace tt {

class HostBridge {
 public:
  // Needs a running engine; installing again replaces the handler and keeps the
  // receiver. False (with a log line) without a handler.
  static bool Install(std::shared_ptr<host::IHostHandler> handler);
};

}  // namespace tt
