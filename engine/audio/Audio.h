#pragma once
// Sound seam: clips, players (sources) and the backend that makes them, held by the
// engine module AudioModule. Backends: sdl/ (SDL_mixer) and null/ (silent, records).
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace tt {

// A loaded sound. Backends derive from it to keep their sample data.
class AudioClip {
 public:
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {}
  virtual ~AudioClip() = default;
  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds

 private:
  std::string name_;
  float length_;
};

// One player. Play always starts the clip from its beginning; mute silences without
// forgetting the volume.
class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  virtual void SetClip(std::shared_ptr<AudioClip> clip) = 0;
  virtual const std::shared_ptr<AudioClip>& clip() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void UnPause() = 0;
  // Playing and not paused; a clip that reached its end without looping is not.
  virtual bool isPlaying() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool loop() const = 0;
  virtual void SetVolume(float volume) = 0;  // clamped to 0..1
  virtual float volume() const = 0;
  virtual void SetMute(bool mute) = 0;
  virtual bool mute() const = 0;
  // Seconds into the clip (0 when stopped).
  virtual float time() const = 0;
};

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  // WAV or OGG file; null (and a log line) when it cannot be read.
  virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
  virtual std::unique_ptr<IAudioSource> CreateSource() = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;
  // "sdl", "null"
  virtual const char* name() const = 0;
};

class AudioModule : public EngineModule {
 public:
  // The backend in use; the silent null backend until another is set.
  IAudioBackend& backend();
  void SetBackend(std::unique_ptr<IAudioBackend> b);

 private:
  std::unique_ptr<IAudioBackend> backend_;
};

}  // namespace tt
