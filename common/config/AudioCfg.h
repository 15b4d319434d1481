#pragma once
// One sound of the audio table (resource "Data/AudioCfg").
#include <string>

#include "common/config/AbstractConfig.h"

namespace tt {

enum class EAudioType { BG = 0, UI = 1, Scene = 2 };

struct AudioCfg : AbstractConfig {
  static constexpr const char* TableName = "AudioCfg";

  std::string Path;              // clip name under "Audio/"
  EAudioType Type = EAudioType::UI;
  int Volume = 100;              // percent
  bool Loop = false;
  int SourceId = 0;              // 0: any free player; otherwise a dedicated group
  bool Skip = false;             // grouped: do not interrupt a sound still playing

  void Read(ConfigRow& r) {
    AbstractConfig::Read(r);
    r("name", Path);
    r("type", Type);
    r("volume", Volume);
    r("loop", Loop);
    r("source", SourceId);
    r("skip", Skip);
  }
};

}  // namespace tt
