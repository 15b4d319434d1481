#pragma once
// The decorating module's tables: its texts, the palette cost of each piece, the colour
// styles of each piece and its settings.
#include <string>
#include <string_view>
#include <vector>

#include "common/config/AbstractConfig.h"

namespace tt::decorate {

struct DecorateLanguageCfg : AbstractConfig {
  static constexpr const char* TableName = "DecorateLanguageCfg";
  int id = 0;
  std::string module, en, jp, de, fr, es, pt, ru, th, tw;
  void Read(ConfigRow& r);
};

struct DecorateStuffCfg : AbstractConfig {
  static constexpr const char* TableName = "DecorateStuffCfg";
  int id = 0;
  int room = 0;
  int stuff = 0;  // the piece's id
  int cost = 0;   // palettes
  void Read(ConfigRow& r);
};

struct DecorateStyleCfg : AbstractConfig {
  static constexpr const char* TableName = "DecorateStyleCfg";
  int id = 0;
  int room = 0;  // the piece's id (the column's name is historical)
  std::string styleColor;
  std::vector<std::string> stuffColor;
  void Read(ConfigRow& r);

  struct AllData {
    std::vector<int> ids;
    std::vector<std::string> styleHexs;
    std::vector<std::vector<std::string>> stuffHexs;
  };
  // The styles of piece `id`: the records of one piece stand together, so the scan stops
  // at the first record past them.
  static AllData GetIDAllData(int id);
};

struct DecorateSystemCfg : AbstractConfig {
  static constexpr const char* TableName = "DecorateSystemCfg";
  int id = 0;
  std::string value;
  std::string desc;
  void Read(ConfigRow& r);

  // The setting's text; "" (logged) when missing.
  static std::string GetValue(int key);
  // The setting as an integer; `fallback` (logged) when missing or not a number.
  static int GetInt(int key, int fallback);
};

}  // namespace tt::decorate
