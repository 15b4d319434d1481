/*
 * Simulates playback by arithmetic on the clock. Play stamps a start time and adds to the record;
 * the position and the end of the clip are worked out when asked, so nothing needs a regular
 * update. The backend and its sources share one State through shared_ptr, so a source that
 * outlives the backend can still count itself off.
 */
#include "engine/audio/null/NullAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/ClipInfo.h"
#include "engine/time/Time.h"

namespace tt {

struct NullAudioBackend::State {
  std::vector<PlayRecord> plays;
  float master = 1;
  int live = 0;
};

namespace {

class NullSource : public IAudioSource {
 public:
  explicit NullSource(std::shared_ptr<NullAudioBackend::State> s) : state_(std::move(s)) { ++state_->live; }
  ~NullSource() override { --state_->live; }

  void SetClip(std::shared_ptr<AudioClip> clip) override {
    if (clip != clip_) Stop();  // a new clip starts over, like the real player
    clip_ = std::move(clip);
  }
  const std::shared_ptr<AudioClip>& clip() const override { return clip_; }
  void Play() override {
    if (!clip_) return;
    started_ = true;
    paused_ = false;
    start_ = Time::unscaledTime();
    pausedFor_ = 0;
    // A snapshot: later volume, loop or mute changes do not alter it, and the master volume is not
    // mixed in.
    state_->plays.push_back({clip_->name(), volume_, loop_, mute_, start_});
  }
  void Stop() override {
    started_ = false;
    paused_ = false;
  }
  void Pause() override {
    if (!Running()) return;
    paused_ = true;
    pausedAt_ = Time::unscaledTime();
  }
  void UnPause() override {
    if (!paused_) return;
    paused_ = false;
    // Time spent paused is taken out of Elapsed: started at 10, paused from 12 to 15, the clip is
    // 7 seconds in at time 20.
    pausedFor_ += Time::unscaledTime() - pausedAt_;
  }
  bool isPlaying() const override { return Running() && !paused_; }
  void SetLoop(bool loop) override { loop_ = loop; }
  bool loop() const override { return loop_; }
  // Non-finite values become 0, since clamp would let a NaN through.
  void SetVolume(float v) override { volume_ = std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }
  float volume() const override { return volume_; }
  void SetMute(bool m) override { mute_ = m; }
  bool mute() const override { return mute_; }
  float time() const override {
    if (!Running() || !clip_) return 0;
    double t = Elapsed();
    // A 2-second loop reads 1 after 5 seconds. The length check avoids fmod by zero, which gives
    // NaN.
    if (loop_ && clip_->length() > 0) t = std::fmod(t, clip_->length());
    return static_cast<float>(std::min<double>(t, clip_->length()));
  }

 private:
  // While paused the clock is held at pausedAt_, so the position stands still.
  double Elapsed() const { return (paused_ ? pausedAt_ : Time::unscaledTime()) - start_ - pausedFor_; }
  // Started, not stopped, and not past the end of a clip that does not loop.
  bool Running() const {
    if (!started_ || !clip_) return false;
    // Without looping, a zero-length clip is over the moment it starts.
    return loop_ || Elapsed() < clip_->length();
  }

  std::shared_ptr<NullAudioBackend::State> state_;
  std::shared_ptr<AudioClip> clip_;
  bool started_ = false, paused_ = false, loop_ = false, mute_ = false;
  float volume_ = 1;
  double start_ = 0, pausedAt_ = 0, pausedFor_ = 0;
};

}  // namespace

NullAudioBackend::NullAudioBackend() : state_(std::make_shared<State>()) {}

std::shared_ptr<AudioClip> NullAudioBackend::MakeClip(std::string name, float seconds) {
  return std::make_shared<AudioClip>(std::move(name), std::max(0.f, seconds));
}

std::shared_ptr<AudioClip> NullAudioBackend::LoadClip(const std::string& path) {
  auto seconds = ReadClipSeconds(path);
  // ReadClipSeconds has already logged the reason.
  if (!seconds) return nullptr;
  return MakeClip(std::filesystem::path(path).stem().string(), static_cast<float>(*seconds));
}

std::unique_ptr<IAudioSource> NullAudioBackend::CreateSource() { return std::make_unique<NullSource>(state_); }

void NullAudioBackend::SetMasterVolume(float v) { state_->master = std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f); }
float NullAudioBackend::masterVolume() const { return state_->master; }
const std::vector<PlayRecord>& NullAudioBackend::plays() const { return state_->plays; }
void NullAudioBackend::ClearPlays() { state_->plays.clear(); }
int NullAudioBackend::liveSources() const { return state_->live; }

}  // namespace tt
