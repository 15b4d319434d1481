#pragma once
// The remote level table: how many kind groups a level deals, when the remote
// configuration (or its packaged copy) names the level.
#include <map>

#include "network/BaseWebConfig.h"

namespace tt {

struct LevelConfig {
  int key = 0;  // carried, not used for lookup
  int chapter = 0;
  int level = 0;
  int type = 0;

  int Chapter() const { return chapter; }
  int Level() const { return level; }
  int Tyep() const { return type; }
};

class LevelWebConfig : public BaseWebConfig<LevelWebConfig> {
 public:
  std::string_view configName() const override { return "level_config"; }
  // Number of kind groups for the level, or -1 when the table does not name it.
  int GetLevelType(int chapter, int level);
  const std::map<int, std::map<int, int>>& datas() const { return m_datas; }

 protected:
  const char* LogFormat() const override { return "LevelConfig: {0}"; }
  std::string FallbackResource() const override { return "Data/LevelCfg"; }
  bool ParseText(const std::string& text, std::string& error) override;
  void Clear() override { m_datas.clear(); }

 private:
  friend class Singleton<LevelWebConfig>;
  LevelWebConfig() = default;
  std::map<int, std::map<int, int>> m_datas;  // chapter -> (level -> type)
};

}  // namespace tt
