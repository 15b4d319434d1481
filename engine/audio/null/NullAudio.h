#pragma once
// A silent audio backend that keeps a record of every sound started. Clip lengths come
// from the files' headers and playing follows the real clock (Time::unscaledTime), so
// "is it still playing" answers as it would with sound.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace tt {

struct PlayRecord {
  std::string clip;  // clip name
  float volume = 1;
  bool loop = false;
  bool muted = false;
  double time = 0;  // Time::unscaledTime() when it started
};

class NullAudioBackend : public IAudioBackend {
 public:
  NullAudioBackend();
  std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
  std::unique_ptr<IAudioSource> CreateSource() override;
  void SetMasterVolume(float volume) override;
  float masterVolume() const override;
  const char* name() const override { return "null"; }

  // A clip of a given length that needs no file (tests).
  static std::shared_ptr<AudioClip> MakeClip(std::string name, float seconds);

  const std::vector<PlayRecord>& plays() const;
  void ClearPlays();
  // Sources made by this backend that still exist.
  int liveSources() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tt
