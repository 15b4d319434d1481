#pragma once
#include "host/DesktopOptions.h"

namespace tt {

// Runs the game on the desktop as the options say; returns the process exit status.
int RunDesktop(const DesktopOptions& options);

}  // namespace tt
