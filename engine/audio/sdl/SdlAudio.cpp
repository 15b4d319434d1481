/*
 * Plays clips through SDL_mixer. State is shared by the backend and its sources: it hands out
 * channels, lists the existing sources so that a master volume change reaches them, and carries an
 * open flag that makes Play, Stop and volume changes skip the mixer once the device is closed.
 * Create opens the device before it builds the backend, and the destructor silences the channels
 * and clears the flag before closing. Positions come from a steady clock; the mixer is asked only
 * what a channel is doing.
 */
#include "engine/audio/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"

namespace tt {

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

float Clamp01Finite(float v) { return std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }

class SdlSource;

class SdlClip : public AudioClip {
 public:
  SdlClip(std::string name, float length, Mix_Chunk* chunk) : AudioClip(std::move(name), length), chunk_(chunk) {}
  // The clip owns its chunk. Sources share ownership of the clip, so the samples stay loaded while
  // a source still has it set.
  ~SdlClip() override { Mix_FreeChunk(chunk_); }
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

}  // namespace

struct SdlAudioBackend::State {
  bool open = false;
  float master = 1;
  int allocated = 0;  // channels handed out so far
  std::vector<int> freeChannels;
  std::vector<SdlSource*> sources;

  // Gives a released channel first, else the next unused index. When the mixer has too few
  // channels the count is at least doubled: with 16, the 17th source gets index 16 and the mixer
  // grows to 32.
  int Acquire() {
    if (!freeChannels.empty()) {
      int ch = freeChannels.back();
      freeChannels.pop_back();
      return ch;
    }
    int ch = allocated++;
    // An argument of -1 only asks for the current count.
    int have = Mix_AllocateChannels(-1);
    if (allocated > have) Mix_AllocateChannels(std::max(allocated, have * 2));
    return ch;
  }
};

namespace {

class SdlSource : public IAudioSource {
 public:
  explicit SdlSource(std::shared_ptr<SdlAudioBackend::State> s) : state_(std::move(s)) {
    channel_ = state_->Acquire();
    // A raw pointer, so the destructor must erase it or SetMasterVolume would call into a deleted
    // source.
    state_->sources.push_back(this);
  }
  ~SdlSource() override {
    // Halted before the channel is given back, so its next owner does not inherit a sound still
    // playing.
    if (state_->open) Mix_HaltChannel(channel_);
    state_->freeChannels.push_back(channel_);
    std::erase(state_->sources, this);
  }

  void SetClip(std::shared_ptr<AudioClip> clip) override {
    // The channel stops before the old clip is let go, as dropping the last reference frees the
    // samples being played.
    if (clip != clip_) Stop();
    clip_ = std::move(clip);
  }
  const std::shared_ptr<AudioClip>& clip() const override { return clip_; }

  void Play() override {
    // A clip made by another backend has no chunk here and is ignored.
    auto* c = dynamic_cast<SdlClip*>(clip_.get());
    if (!c || !state_->open) return;
    // Channels keep their volume between owners, so it is set before the first sample is heard.
    Apply();
    // The last argument counts repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(channel_, c->chunk(), loop_ ? -1 : 0) < 0) {
      log::Warning(std::string("Audio: cannot play ") + c->name() + ": " + Mix_GetError());
      started_ = false;
      return;
    }
    started_ = true;
    paused_ = false;
    start_ = Now();
    pausedFor_ = 0;
  }
  void Stop() override {
    if (state_->open) Mix_HaltChannel(channel_);
    started_ = paused_ = false;
  }
  void Pause() override {
    // A second Pause does nothing, which keeps pausedAt_ at the moment the sound really stopped.
    if (!isPlaying()) return;
    Mix_Pause(channel_);
    paused_ = true;
    pausedAt_ = Now();
  }
  void UnPause() override {
    if (!paused_) return;
    Mix_Resume(channel_);
    paused_ = false;
    pausedFor_ += Now() - pausedAt_;
  }
  bool isPlaying() const override { return Ours() && !paused_ && !Mix_Paused(channel_); }
  void SetLoop(bool loop) override { loop_ = loop; }  // takes effect on the next Play
  bool loop() const override { return loop_; }
  void SetVolume(float v) override {
    volume_ = Clamp01Finite(v);
    Apply();
  }
  float volume() const override { return volume_; }
  void SetMute(bool m) override {
    mute_ = m;
    Apply();
  }
  bool mute() const override { return mute_; }
  float time() const override {
    if (!Ours() || !clip_) return 0;
    double t = (paused_ ? pausedAt_ : Now()) - start_ - pausedFor_;
    if (loop_ && clip_->length() > 0) t = std::fmod(t, clip_->length());
    // The clock and the mixer do not run in step, so the result is held within the clip.
    return static_cast<float>(std::clamp<double>(t, 0, clip_->length()));
  }

  void Apply() {
    if (!state_->open) return;
    // Volume 0.5 under a master of 0.5 gives 0.25 * 128 = 32.
    float v = mute_ ? 0.f : volume_ * state_->master;
    Mix_Volume(channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
  }

 private:
  // The channel is still busy with what this source started.
  bool Ours() const {
    auto* c = dynamic_cast<SdlClip*>(clip_.get());
    // Mix_Playing also counts a paused channel as busy, so a paused source still passes. The chunk
    // is compared only once the channel is known to be busy, because Mix_GetChunk can return a
    // stale pointer.
    return started_ && c && state_->open && Mix_Playing(channel_) && Mix_GetChunk(channel_) == c->chunk();
  }

  std::shared_ptr<SdlAudioBackend::State> state_;
  int channel_ = 0;
  std::shared_ptr<AudioClip> clip_;
  bool started_ = false, paused_ = false, loop_ = false, mute_ = false;
  float volume_ = 1;
  double start_ = 0, pausedAt_ = 0, pausedFor_ = 0;
};

}  // namespace

SdlAudioBackend::SdlAudioBackend() : state_(std::make_shared<State>()) {}

std::unique_ptr<IAudioBackend> SdlAudioBackend::Create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return std::make_unique<NullAudioBackend>();
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::Warning(std::string("Audio: cannot open the sound device (") + Mix_GetError() + "); playing silently");
    // Undoes the earlier steps in reverse, so that the fallback leaves no audio subsystem running.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<NullAudioBackend>();
  }
  Mix_AllocateChannels(16);
  // make_unique cannot reach the private constructor.
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  b->state_->open = true;
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!state_->open) return;
  Mix_HaltChannel(-1);
  state_->open = false;  // sources and clips that outlive the backend go quiet
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudioBackend::LoadClip(const std::string& path) {
  Mix_Chunk* chunk = state_->open ? Mix_LoadWAV(path.c_str()) : nullptr;
  if (!chunk) {
    log::Error("Audio: cannot load " + path + ": " + Mix_GetError());
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Mix_LoadWAV has converted the samples to the device's format, so the length follows the opened
  // spec and not the file's: 176400 bytes at 44100 Hz, 2 channels and 2 bytes per sample last 1
  // second.
  Mix_QuerySpec(&freq, &format, &channels);
  int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  float length = freq > 0 && channels > 0 && bytes > 0 ? static_cast<float>(chunk->alen) / (freq * channels * bytes) : 0;
  return std::make_shared<SdlClip>(std::filesystem::path(path).stem().string(), length, chunk);
}

std::unique_ptr<IAudioSource> SdlAudioBackend::CreateSource() { return std::make_unique<SdlSource>(state_); }

void SdlAudioBackend::SetMasterVolume(float v) {
  state_->master = Clamp01Finite(v);
  for (SdlSource* s : state_->sources) s->Apply();
}

float SdlAudioBackend::masterVolume() const { return state_->master; }

}  // namespace tt
