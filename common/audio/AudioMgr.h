#pragma once
// Background music and sound effects by configured id (AudioCfg), with the stored on/off
// switches, a pool of reusable sound players, group players that one sound at a time
// occupies, and a clean-up of idle players every 10 seconds.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace tt {

class AudioMgr : public Component {
 public:
  // The live manager, created on a persistent object on first use (an engine must run).
  static AudioMgr* Instance();

  bool MusicOn();
  void SetMusicOn(bool on);
  bool SoundOn();
  void SetSoundOn(bool on);
  bool VibrationOn();
  void SetVibrationOn(bool on);
  void MuteMusic(bool mute);
  // Every pooled sound player; group players are not touched.
  void MuteSound(bool mute);

  void PlayBGM(int id);
  void StopBGM();
  // The player used, or null when nothing plays. Id 0 is the default click (id 1).
  IAudioSource* PlayClipById(int id);
  void Vibrate(int milliseconds);

  // Destroys idle pooled and group players, and the music player when it is idle.
  void CleanNoUseSource();
  // Destroys every pooled player and the music player.
  void CleanAllSource();

  static constexpr float kCleanInterval = 10.f;

  // For inspection (tests, the debug console).
  const std::vector<std::unique_ptr<IAudioSource>>& Sources() const { return m_SourceList; }
  const std::map<int, std::unique_ptr<IAudioSource>>& Groups() const { return sourceGroup; }
  IAudioSource* BgmSource() const { return m_BgmSource.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  Routine CleanLoop();
  IAudioBackend& Backend();

  std::vector<std::unique_ptr<IAudioSource>> m_SourceList;
  std::unique_ptr<IAudioSource> m_BgmSource;
  std::map<int, std::unique_ptr<IAudioSource>> sourceGroup;
  RoutineHandle cleaner_;
};

}  // namespace tt
