#pragma once
// The remote level table: how many kinds a level deals, when the remote configuration
// names the level.
#include "common/core/Singleton.h"

namespace tt {

class LevelWebConfig : public Singleton<LevelWebConfig> {
 public:
  // Number of kinds for the level, or -1 when the level is not configured remotely.
  int GetLevelType(int chapter, int level);
};

}  // namespace tt
