/*
 * Parses the command line into editor options and starts the editor with them and the assets
 * directory; bad arguments exit with 2 and help with 0, both before the editor starts.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "game/board/editor/EditorApp.h"
#include "game/board/editor/EditorOptions.h"
#include "BuildPaths.h"

#ifndef TT_ASSETS_DIR
#define TT_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = tt::EditorOptions::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "tiletrio-editor: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(tt::EditorOptions::Usage("tiletrio-editor").c_str(), stdout);
    return 0;
  }
  return tt::RunEditor(*options, TT_ASSETS_DIR);
}
