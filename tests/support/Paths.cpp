/*
 * Turns the build's two folder macros into functions tests can link.
 */
#include "support/Paths.h"

#include "BuildPaths.h"

namespace tt::testing {

const char* AssetsDir() { return TT_ASSETS_DIR; }
const char* SourceDir() { return TT_SOURCE_DIR; }

}  // namespace tt::testing
