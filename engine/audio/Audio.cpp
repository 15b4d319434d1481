/*
 * Makes the silent backend on first use, and again after SetBackend was given null.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/null/NullAudio.h"

namespace tt {

IAudioBackend& AudioModule::backend() {
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  return *backend_;
}

void AudioModule::SetBackend(std::unique_ptr<IAudioBackend> b) { backend_ = std::move(b); }

}  // namespace tt
