#include "network/LevelWebConfig.h"

namespace tt {

// Nothing is fetched yet, so no level is configured remotely.
int LevelWebConfig::GetLevelType(int /*chapter*/, int /*level*/) { return -1; }

}  // namespace tt
