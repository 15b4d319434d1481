/*
 * Works out how long a sound lasts without decoding it. ReadClipSeconds picks a parser from the
 * first four bytes, and each parser rewinds the stream itself, so what was already consumed does
 * not matter. A WAV length comes from walking the chunks to the data size; an Ogg length comes
 * from the codec header on the first page and a backward scan of the file's tail. Parsers hand
 * back a reason through Fail, and ReadClipSeconds logs it.
 */
#include "engine/audio/ClipInfo.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/log/Log.h"

namespace tt {

namespace {

// Little-endian. The top byte is widened before its shift, as 128 or more would otherwise land in
// int's sign bit. Bytes 44 AC 00 00 give 44100.
uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::nullopt_t Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

bool ReadExact(std::istream& in, unsigned char* buf, size_t n) {
  in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

}  // namespace

std::optional<WavInfo> ParseWavHeader(std::istream& in, std::string* error) {
  // A short read leaves the stream in a failed state, in which seekg and tellg do not work, so the
  // flags are cleared first.
  in.clear();
  in.seekg(0, std::ios::end);
  std::streamoff end = in.tellg();
  in.seekg(0, std::ios::beg);
  if (end < 0) end = 0;
  unsigned char h[12];
  if (!ReadExact(in, h, 12)) return Fail(error, "shorter than a RIFF header");
  if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF/WAVE file");
  WavInfo info;
  bool haveFmt = false;
  for (;;) {
    unsigned char c[8];
    if (!ReadExact(in, c, 8)) return Fail(error, "no data chunk");
    uint32_t size = U32(c + 4);
    std::streamoff bodyAt = in.tellg();
    if (std::memcmp(c, "fmt ", 4) == 0) {
      if (size < 16) return Fail(error, "fmt chunk too small");
      unsigned char f[16];
      if (!ReadExact(in, f, 16)) return Fail(error, "fmt chunk cut short");
      info.format = U16(f);
      info.channels = U16(f + 2);
      // Capped before the cast so that a huge rate cannot turn negative; the range check below
      // then refuses it.
      info.sampleRate = static_cast<int>(std::min<uint32_t>(U32(f + 4), 0x7FFFFFFF));
      info.blockAlign = U16(f + 12);
      info.bitsPerSample = U16(f + 14);
      if (info.channels < 1 || info.channels > 32) return Fail(error, "bad channel count");
      if (info.sampleRate < 1 || info.sampleRate > 1536000) return Fail(error, "bad sample rate");
      // Derived when the header leaves it zero: 2 channels of 16 bits give 2 * ((16 + 7) / 8) = 4
      // bytes.
      if (info.blockAlign == 0) info.blockAlign = info.channels * ((info.bitsPerSample + 7) / 8);
      if (info.blockAlign <= 0) return Fail(error, "bad block size");
      haveFmt = true;
    } else if (std::memcmp(c, "data", 4) == 0) {
      if (!haveFmt) return Fail(error, "data chunk before fmt chunk");
      uint64_t available = end > bodyAt ? static_cast<uint64_t>(end - bodyAt) : 0;
      info.dataBytes = size;
      if (size > available) {  // written by a stream that never patched the size
        info.dataBytes = available;
        info.truncated = true;
      }
      return info;
    }
    // Chunk bodies are padded to an even length: a 5-byte body at offset 20 puts the next header
    // at 26.
    std::streamoff next = bodyAt + static_cast<std::streamoff>(size) + (size & 1);
    if (next > end) return Fail(error, "chunk runs past the end of the file");
    in.clear();
    in.seekg(next, std::ios::beg);
  }
}

std::optional<double> ParseOggSeconds(std::istream& in, std::string* error) {
  in.clear();
  in.seekg(0, std::ios::end);
  std::streamoff end = in.tellg();
  in.seekg(0, std::ios::beg);
  unsigned char head[28 + 255];
  if (end < 28 || !ReadExact(in, head, 27)) return Fail(error, "shorter than an Ogg page");
  if (std::memcmp(head, "OggS", 4) != 0) return Fail(error, "not an Ogg file");
  int segments = head[26];
  unsigned char table[255];
  // The segment table is read only to get past it; the codec header starts right after.
  if (!ReadExact(in, table, segments)) return Fail(error, "first Ogg page cut short");
  unsigned char id[19];
  if (!ReadExact(in, id, 19)) return Fail(error, "no codec header");
  double rate = 0;
  int64_t preSkip = 0;
  if (id[0] == 1 && std::memcmp(id + 1, "vorbis", 6) == 0) {
    rate = U32(id + 12);
  } else if (std::memcmp(id, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus granules always count 48 kHz samples
    // These leading samples count towards the granule position but are not heard, so they come off
    // the total.
    preSkip = U16(id + 10);
  } else {
    return Fail(error, "Ogg stream is neither Vorbis nor Opus");
  }
  if (rate <= 0) return Fail(error, "bad sample rate");
  // The last page carries the final granule position.
  std::streamoff tail = std::min<std::streamoff>(end, 65536);
  // An Ogg page has at most 27 + 255 + 255 * 255 = 65307 bytes, so a last page that ends the file
  // starts within this tail.
  std::vector<unsigned char> buf(static_cast<size_t>(tail));
  in.clear();
  in.seekg(end - tail, std::ios::beg);
  if (!ReadExact(in, buf.data(), buf.size())) return Fail(error, "cannot read the end of the file");
  // Backwards, so the first match is the last page. Starting 27 bytes from the end keeps the
  // header reads inside the buffer, and the break at 0 comes before the unsigned index could wrap.
  for (size_t i = buf.size() >= 27 ? buf.size() - 27 : 0;; --i) {
    if (std::memcmp(&buf[i], "OggS", 4) == 0 && buf[i + 4] == 0) {
      uint64_t g = 0;
      for (int b = 7; b >= 0; --b) g = g << 8 | buf[i + 6 + b];
      // All ones marks a page on which no packet ends.
      if (g == ~0ull) return Fail(error, "last Ogg page has no position");
      // For Opus, granule 96312 with a pre-skip of 312 gives 96000 samples, or 2 seconds.
      double samples = static_cast<double>(static_cast<int64_t>(g) - preSkip);
      return std::max(0.0, samples / rate);
    }
    if (i == 0) break;
  }
  return Fail(error, "no Ogg page found at the end");
}

std::optional<double> ReadClipSeconds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Error("Audio: cannot open " + path);
    return std::nullopt;
  }
  // Zeroed so that a file of under four bytes matches neither format.
  char magic[4] = {0, 0, 0, 0};
  in.read(magic, 4);
  std::string error;
  std::optional<double> out;
  if (std::memcmp(magic, "RIFF", 4) == 0) {
    if (auto w = ParseWavHeader(in, &error)) {
      if (w->truncated) log::Warning("Audio: " + path + " is shorter than its header says");
      out = w->seconds();
    }
  } else if (std::memcmp(magic, "OggS", 4) == 0) {
    out = ParseOggSeconds(in, &error);
  } else {
    error = "neither WAV nor OGG";
  }
  if (!out) log::Error("Audio: unreadable sound " + path + ": " + error);
  return out;
}

}  // namespace tt
