#pragma once
// SDL_mixer backend: 44.1 kHz stereo; every source owns a mixer channel (more are
// allocated as sources are made), so music and sounds are played the same way.
#include <memory>

#include "engine/audio/Audio.h"

namespace tt {

class SdlAudioBackend : public IAudioBackend {
 public:
  // The mixer on the default output device. When no device can be opened (a machine
  // without sound, a CI runner) one warning is logged and the null backend returned.
  static std::unique_ptr<IAudioBackend> Create();
  ~SdlAudioBackend() override;

  std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
  std::unique_ptr<IAudioSource> CreateSource() override;
  void SetMasterVolume(float volume) override;
  float masterVolume() const override;
  const char* name() const override { return "sdl"; }

  struct State;

 private:
  SdlAudioBackend();
  std::shared_ptr<State> state_;
};

}  // namespace tt
