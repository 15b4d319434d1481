#pragma once
// Lengths of sound files read from their headers, so a backend that plays nothing
// still knows how long each sound lasts.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace tt {

struct WavInfo {
  int format = 0;  // 1 PCM, 3 float, 0xFFFE extensible, ...
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
  uint64_t dataBytes = 0;  // as far as the file really holds
  bool truncated = false;  // the data chunk claims more bytes than the file has
  double seconds() const { return blockAlign > 0 && sampleRate > 0 ? double(dataBytes / blockAlign) / sampleRate : 0; }
};

// RIFF/WAVE header: the "fmt " chunk and the size of the "data" chunk. Reads only the
// chunk headers, never the samples. nullopt and *error set when it is not a usable WAV.
std::optional<WavInfo> ParseWavHeader(std::istream& in, std::string* error = nullptr);

// Ogg Vorbis or Opus: the last page's granule position over the sample rate.
std::optional<double> ParseOggSeconds(std::istream& in, std::string* error = nullptr);

// Length in seconds of a WAV or OGG file (by its content, not its name); nullopt and a
// log line when the file is missing or malformed.
std::optional<double> ReadClipSeconds(const std::string& path);

}  // namespace tt
