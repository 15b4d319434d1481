#pragma once
#include <string>

#include "host/DesktopOptions.h"

namespace tt {

// Runs the game on the desktop as the options say; returns the process exit status.
// builtAssetsDir is the build's assets folder, used unless --assets or TILETRIO_ASSETS
// names another.
int RunDesktop(const DesktopOptions& options, const std::string& builtAssetsDir);

}  // namespace tt
