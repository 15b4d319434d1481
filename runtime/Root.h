#pragma once
// The composition root: the one place that knows every layer. It builds the host (the
// desktop host, or a scripted one for tests and tools), the embedded local services and
// the seams' providers, and hands them to GameApp. The desktop runtime and the test
// harness both build the game here.
#include <memory>
#include <string>

#include "game/shell/GameApp.h"
#include "host/DesktopHost.h"
#include "host/DesktopOptions.h"

namespace tt::runtime {

// Installs the provider of every seam that has one so far; the others answer with their
// null objects. Singleton resets drop them, so it runs after GameApp's reset.
void InstallProviders();

// The embedded servers on the settings' port (services.port), unless services.embedded
// is false.
std::shared_ptr<ILocalServices> MakeEmbeddedServices();

// The desktop host for a command line: the data folder, the overlays above every view,
// the settings' remove-ads product.
std::shared_ptr<host::DesktopHost> MakeDesktopHost(const DesktopOptions& options, const std::string& dataDir);

// A game on `config`, not booted yet, with the providers installed. Without a host it
// gets a scripted one that records calls and answers nothing; without services, the
// embedded ones.
std::unique_ptr<GameApp> BuildGame(GameAppConfig config);

}  // namespace tt::runtime
