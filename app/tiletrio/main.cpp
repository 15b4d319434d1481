/*
 * Parses the arguments after the program name and runs the desktop game with them; a parse error
 * goes to stderr with status 2, help to stdout with status 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/DesktopRuntime.h"
#include "host/DesktopOptions.h"
#include "BuildPaths.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = tt::DesktopOptions::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "tiletrio: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(tt::DesktopOptions::Usage("tiletrio").c_str(), stdout);
    return 0;
  }
  return tt::RunDesktop(*options, TT_ASSETS_DIR);
}
