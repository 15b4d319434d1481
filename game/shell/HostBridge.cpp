#include "game/shell/HostBridge.h"

#include "engine/log/Log.h"
#include "game/shell/AppFaceMgr.h"
#include "game/shell/GameToHost.h"
#include "game/shell/HostToGame.h"

namespace tt {

bool HostBridge::Install(std::shared_ptr<host::IHostHandler> handler) {
  if (!handler) {
    log::Error("HostBridge: no host to install");
    return false;
  }
  // The platform's "getInstance": the one object of the class, for the whole process.
  GameToHost::RegisterHandlerClass(GameToHost::HandlerClassName(), [handler] { return handler; });
  if (!HostToGame::Ensure()) log::Error("HostBridge: the host's answers have no receiver");
  AppFaceMgr::ConnectAppFaces();
  handler->OnAttached();
  return true;
}

}  // namespace tt
