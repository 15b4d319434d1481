#include "game/shell/HostBridge.h"

#include "common/Settings.h"
#include "common/ui/UIHooks.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "game/shell/AppFaceMgr.h"
#include "game/shell/GameToHost.h"
#include "game/shell/HostToGame.h"
#include "game/shell/Statistic.h"
#include "host/ScriptedHost.h"

namespace tt {

void HostBridge::Install(std::shared_ptr<host::IHostHandler> handler) {
  if (!handler) handler = std::make_shared<host::ScriptedHost>();
  // The platform's "getInstance": the one object of the class, for the whole process.
  GameToHost::RegisterHandlerClass(GameToHost::HandlerClassName(), [handler] { return handler; });
  if (!HostToGame::Ensure()) log::Error("HostBridge: the host's answers have no receiver");

  UIHooks& ui = UIHooks::Get();
  ui.watchVideo = [](UIHooks::ResultCallback done) { GameToHost::WatchVideo(std::move(done)); };
  ui.enterMainScene = [] { GameToHost::EnterMainScene(); };
  Statistic::InstallHooks();
  AppFaceMgr::ConnectAppFaces();
  handler->OnAttached();
}

std::shared_ptr<host::DesktopHost> HostBridge::MakeDesktopHost(const DesktopOptions& options,
                                                               const std::string& dataDir) {
  host::DesktopHostOptions o = host::DesktopHostOptions::From(options, dataDir);
  o.overlaySortingOrder = UIMgr::kAboveAllSortingOrder;
  o.removeAdsSku = Settings::GetString("host.removeAdsSku");
  return std::make_shared<host::DesktopHost>(std::move(o));
}

}  // namespace tt
