// Sound: WAV and OGG headers, the null backend's record and clock, the mixer backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipInfo.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/log/Log.h"

namespace tt {
namespace {

// Low byte first, the order WAV and Ogg fields use: 8000 is 0x1F40 and is written as 40 1F.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
}

struct WavLayout {
  int format = 1, channels = 1, rate = 8000, bits = 16;
  uint32_t dataBytes = 16000;
  uint32_t claimedBytes = 0;  // size written in the data header (0: the real size)
  std::string extraChunk;     // a chunk id placed between fmt and data, with an odd size
};

WavLayout Layout(int format, int channels, int rate, int bits, uint32_t dataBytes, uint32_t claimed = 0,
             std::string extra = "") {
  WavLayout w;
  w.format = format;
  w.channels = channels;
  w.rate = rate;
  w.bits = bits;
  w.dataBytes = dataBytes;
  w.claimedBytes = claimed;
  w.extraChunk = std::move(extra);
  return w;
}

// Builds fmt and body before their headers, because each size is written ahead of the bytes it
// counts. With no extra chunk the offsets are fixed: channels at byte 22, rate at 24, the data id
// at 36. The malformed cases below cut and patch the result at these offsets.
std::string MakeWav(const WavLayout& w) {
  std::string fmt, s;
  Put16(fmt, static_cast<uint16_t>(w.format));
  Put16(fmt, static_cast<uint16_t>(w.channels));
  Put32(fmt, w.rate);
  Put32(fmt, w.rate * w.channels * w.bits / 8);
  Put16(fmt, static_cast<uint16_t>(w.channels * w.bits / 8));
  Put16(fmt, static_cast<uint16_t>(w.bits));
  std::string body = "WAVEfmt ";
  Put32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  if (!w.extraChunk.empty()) {
    body += w.extraChunk;
    // The size says 5 while 6 bytes follow, since RIFF pads chunks to an even length without
    // counting the pad. A reader that skips just 5 looks for the data id one byte early.
    Put32(body, 5);
    body += std::string(5, 'x') + '\0';  // odd size, one pad byte
  }
  body += "data";
  // A nonzero claim changes only this field; the bytes appended next still number dataBytes, which
  // is how a truncated file is made.
  Put32(body, w.claimedBytes ? w.claimedBytes : w.dataBytes);
  body += std::string(w.dataBytes, '\0');
  s = "RIFF";
  Put32(s, static_cast<uint32_t>(body.size()));
  return s + body;
}

// The process id keeps test processes that run side by side off each other's files. The temporary
// stream closes at the end of its statement, so the file is complete when the path is returned;
// callers remove it.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::string path = ::testing::TempDir() + "tt_audio_" + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. seconds is the length of the data really present, not of the size the header
// claims.
struct WavCase {
  const char* name;
  WavLayout layout;
  double seconds;
  bool truncated;
};

class WavHeaderTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavHeaderTest, LengthComesFromTheHeader) {
  const WavCase& c = GetParam();
  std::istringstream in(MakeWav(c.layout));
  std::string err;
  auto info = ParseWavHeader(in, &err);
  ASSERT_TRUE(info) << err;
  EXPECT_EQ(info->channels, c.layout.channels);
  EXPECT_EQ(info->sampleRate, c.layout.rate);
  EXPECT_EQ(info->bitsPerSample, c.layout.bits);
  EXPECT_NEAR(info->seconds(), c.seconds, 1e-9);
  EXPECT_EQ(info->truncated, c.truncated);
}

// Expected seconds are data bytes / bytes per frame / rate. Stereo16At44k has 88200 bytes at 4 a
// frame, so 22050 frames and 0.5 s. The last case claims 4294967295 bytes but holds 4000: 2000
// frames, 0.25 s, and the truncated flag.
INSTANTIATE_TEST_SUITE_P(
    Files, WavHeaderTest,
    ::testing::Values(WavCase{"Mono16", Layout(1, 1, 8000, 16, 16000), 1.0, false},
                      WavCase{"Stereo16At44k", Layout(1, 2, 44100, 16, 44100 * 4 / 2), 0.5, false},
                      WavCase{"Mono8", Layout(1, 1, 22050, 8, 22050 * 3), 3.0, false},
                      WavCase{"Float32Stereo", Layout(3, 2, 48000, 32, 48000 * 8 / 4), 0.25, false},
                      WavCase{"ListChunkBeforeData", Layout(1, 1, 8000, 16, 8000, 0, "LIST"), 0.5, false},
                      WavCase{"SizeClaimsMoreThanTheFile", Layout(1, 1, 8000, 16, 4000, 0xFFFFFFFFu), 0.25, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavHeaderTest, MalformedFilesAreRejectedWithAReason) {
  std::string good = MakeWav({});
  std::string noFmt = "RIFF" + good.substr(4, 8) + good.substr(36);  // starts at the data chunk
  std::string zeroChannels = good;
  // The low byte of the channel count; the high byte is already 0, so the count becomes 0 and no
  // frame size can be derived from it.
  zeroChannels[22] = 0;
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not riff", "RIFX" + good.substr(4)},
      {"not wave", good.substr(0, 8) + "AVI " + good.substr(12)},
      {"cut in the header", good.substr(0, 30)},
      {"data before fmt", noFmt},
      {"zero channels", zeroChannels},
  };
  for (auto& [name, bytes] : cases) {
    std::istringstream in(bytes);
    std::string err;
    EXPECT_FALSE(ParseWavHeader(in, &err)) << name;
    EXPECT_FALSE(err.empty()) << name;
  }
}

// A minimal Ogg stream: a first page with the codec header and a last page with the
// final granule position. Enough for the length; nothing decodes it.
std::string MakeOgg(bool opus, uint64_t granule, uint32_t rate) {
  // One page holds one packet in one segment. The segment size is a single byte and 255 would mean
  // that the packet goes on, so packets must stay shorter than that; the largest here has 40
  // bytes.
  auto page = [](uint64_t gran, const std::string& packet) {
    std::string p = "OggS";
    p += '\0';  // version
    p += '\0';  // flags
    for (int i = 0; i < 8; ++i) p += static_cast<char>((gran >> (8 * i)) & 255);
    p += std::string(12, '\0');  // serial, sequence, checksum
    p += static_cast<char>(1);   // one segment
    p += static_cast<char>(packet.size());
    return p + packet;
  };
  std::string id;
  if (opus) {
    id = "OpusHead";
    id += static_cast<char>(1);
    id += static_cast<char>(2);
    Put16(id, 312);  // pre-skip
    Put32(id, rate);
    id += std::string(3, '\0');
  } else {
    id = "\x01vorbis";
    Put32(id, 0);
    id += static_cast<char>(2);
    Put32(id, rate);
    id += std::string(12, '\0');
  }
  // The middle page carries half the position, so a reader that stops there gets 1.5 s instead of
  // 3 in the Vorbis case.
  return page(0, id) + page(granule / 2, std::string(40, 'a')) + page(granule, std::string(30, 'b'));
}

TEST(OggHeaderTest, LengthIsTheLastGranuleOverTheRate) {
  std::istringstream vorbis(MakeOgg(false, 44100 * 3, 44100));
  auto v = ParseOggSeconds(vorbis);
  ASSERT_TRUE(v);
  EXPECT_NEAR(*v, 3.0, 1e-9);
  // Opus positions run at 48 kHz whatever input rate the header names, and include the pre-skip:
  // (96312 - 312) / 48000 = 2 s. Dividing by the header's 44100 would give about 2.18 s.
  std::istringstream opus(MakeOgg(true, 48000 * 2 + 312, 44100));
  auto o = ParseOggSeconds(opus);
  ASSERT_TRUE(o);
  EXPECT_NEAR(*o, 2.0, 1e-9);
  std::istringstream junk("OggS but nothing else follows here at all......");
  std::string err;
  EXPECT_FALSE(ParseOggSeconds(junk, &err));
  EXPECT_FALSE(err.empty());
}

// Null sources follow the engine's clock, so tests move time with Advance instead of waiting.
// Sources held as locals in a test are destroyed before audio, and audio before engine.
class NullAudioTest : public ::testing::Test {
 protected:
  Engine engine;
  NullAudioBackend audio;
};

TEST_F(NullAudioTest, LoadsRealLengthsFromFilesAndRefusesBadOnes) {
  std::string wav = WriteFile("tap.wav", MakeWav(Layout(1, 1, 8000, 16, 4000)));
  std::string ogg = WriteFile("theme.ogg", MakeOgg(false, 44100 * 12, 44100));
  std::string bad = WriteFile("bad.wav", "RIFF....WAVEjunk");
  auto a = audio.LoadClip(wav);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "tt_audio_" + std::to_string(::getpid()) + "_tap");  // the file name without extension
  EXPECT_NEAR(a->length(), 0.25f, 1e-6f);
  auto b = audio.LoadClip(ogg);
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->length(), 12.f, 1e-4f);
  // Opened after the good loads, so it counts just the two refusals, one error each. The bad file
  // has the RIFF and WAVE ids but no usable chunks.
  log::ScopedCapture cap;
  EXPECT_FALSE(audio.LoadClip(bad));
  EXPECT_FALSE(audio.LoadClip("/nonexistent/x.wav"));
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 2);
  for (auto& p : {wav, ogg, bad}) std::remove(p.c_str());
}

TEST_F(NullAudioTest, RecordsPlaysAndPlaysUntilTheClipLengthPasses) {
  auto clip = NullAudioBackend::MakeClip("chime", 0.5f);
  auto src = audio.CreateSource();
  src->SetClip(clip);
  src->SetVolume(0.7f);
  engine.Advance(1.0f);
  double started = Time::unscaledTime();
  src->Play();
  ASSERT_EQ(audio.plays().size(), 1u);
  const PlayRecord& p = audio.plays()[0];
  EXPECT_EQ(p.clip, "chime");
  EXPECT_FLOAT_EQ(p.volume, 0.7f);
  EXPECT_FALSE(p.loop);
  EXPECT_FALSE(p.muted);
  EXPECT_DOUBLE_EQ(p.time, started);
  EXPECT_TRUE(src->isPlaying());
  engine.Advance(0.3f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.3f, 0.02f);
  // 0.3 + 0.25 = 0.55 s is past the 0.5 s clip, so the source ends without a Stop call and its
  // time returns to 0.
  engine.Advance(0.25f);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.f);
  // Play again restarts from the beginning and is recorded again.
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(NullAudioTest, LoopingStopPauseAndMute) {
  auto clip = NullAudioBackend::MakeClip("music", 0.5f);
  auto music = audio.CreateSource();
  music->SetClip(clip);
  music->SetLoop(true);
  music->SetVolume(0.4f);
  music->SetMute(true);
  music->Play();
  EXPECT_TRUE(audio.plays().back().loop);
  EXPECT_TRUE(audio.plays().back().muted);
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);  // mute keeps the volume
  // 2.2 s is four rounds of 0.5 s plus 0.2 s, so the time must wrap rather than grow past the clip
  // length.
  engine.Advance(2.2f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->time(), 0.5f);
  music->SetMute(false);
  EXPECT_FLOAT_EQ(music->volume(), 0.4f);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());

  auto sfx = audio.CreateSource();
  sfx->SetClip(NullAudioBackend::MakeClip("slide", 1.0f));
  sfx->Play();
  engine.Advance(0.4f);
  // 0.4 s have been played here. Counting the 5 s pause would run past the 1 s clip; after UnPause
  // another 0.7 s makes 1.1 s and ends it.
  sfx->Pause();
  EXPECT_FALSE(sfx->isPlaying());
  engine.Advance(5.0f);  // paused time does not count
  sfx->UnPause();
  EXPECT_TRUE(sfx->isPlaying());
  EXPECT_NEAR(sfx->time(), 0.4f, 0.02f);
  engine.Advance(0.7f);
  EXPECT_FALSE(sfx->isPlaying());
  // Counts source objects that exist, not ones that sound: music was stopped and sfx has ended,
  // yet both count until their owner drops them.
  EXPECT_EQ(audio.liveSources(), 2);
  sfx.reset();
  EXPECT_EQ(audio.liveSources(), 1);
}

TEST_F(NullAudioTest, VolumesAreClampedAndSettingANewClipStops) {
  auto src = audio.CreateSource();
  src->SetVolume(3.f);
  EXPECT_EQ(src->volume(), 1.f);
  src->SetVolume(-1.f);
  EXPECT_EQ(src->volume(), 0.f);
  src->Play();  // no clip: nothing
  EXPECT_TRUE(audio.plays().empty());
  src->SetClip(NullAudioBackend::MakeClip("a", 10));
  src->Play();
  // The first clip lasts 10 s and the clock does not move here, so the stop can only come from
  // SetClip.
  src->SetClip(NullAudioBackend::MakeClip("b", 10));
  EXPECT_FALSE(src->isPlaying());
  audio.SetMasterVolume(2.f);
  EXPECT_EQ(audio.masterVolume(), 1.f);
}

TEST(AudioModuleTest, DefaultsToTheNullBackendAndCanBeReplaced) {
  Engine engine;
  auto& m = engine.Module<AudioModule>();
  EXPECT_STREQ(m.backend().name(), "null");
  auto nb = std::make_unique<NullAudioBackend>();
  NullAudioBackend* raw = nb.get();
  m.SetBackend(std::move(nb));
  EXPECT_EQ(&m.backend(), raw);
}

// The mixer backend for real, on SDL's dummy output (runs at real speed, no device).
class SdlAudioTest : public ::testing::Test {
 protected:
  // SDL reads this variable when audio starts, so it must be set before Create. The old value is
  // copied because setenv may invalidate the pointer that getenv returned.
  void SetUp() override {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    if (old) saved_ = old;
    hadOld_ = old != nullptr;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    // hadOld_ keeps a variable that was set but empty apart from one that was not set, so each is
    // restored as it was.
    if (hadOld_) setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(SdlAudioTest, PlaysStopsLoopsAndMutesOnMixerChannels) {
  auto backend = SdlAudioBackend::Create();
  // Create hands back the null backend when audio can't be opened, so the name shows whether the
  // mixer is really under test.
  if (std::string(backend->name()) != "sdl") GTEST_SKIP() << "SDL dummy audio driver unavailable";
  std::string path = WriteFile("beep.wav", MakeWav(Layout(1, 1, 22050, 16, 22050 / 5 * 2)));  // 0.2 s
  auto clip = backend->LoadClip(path);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.2f, 0.01f);
  std::vector<std::unique_ptr<IAudioSource>> many;
  for (int i = 0; i < 20; ++i) many.push_back(backend->CreateSource());  // more than the first 16 channels
  for (auto& s : many) {
    s->SetClip(clip);
    s->Play();
  }
  // Sound runs in real time here, so these checks must come before the 0.2 s clip runs out.
  for (auto& s : many) EXPECT_TRUE(s->isPlaying());
  many[3]->Stop();
  EXPECT_FALSE(many[3]->isPlaying());
  EXPECT_TRUE(many[4]->isPlaying());
  many[5]->SetVolume(0.6f);
  many[5]->SetMute(true);
  EXPECT_FLOAT_EQ(many[5]->volume(), 0.6f);
  many[6]->SetLoop(true);
  many[6]->Play();
  many[7]->Pause();
  EXPECT_FALSE(many[7]->isPlaying());
  // Wait (generously) for the one-shot sounds to end; the looping one goes on.
  for (int i = 0; i < 300 && many[0]->isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait gives up after 300 naps of 10 ms, about 3 s, so a source that hangs fails here
  // instead of blocking the run.
  EXPECT_FALSE(many[0]->isPlaying());
  EXPECT_TRUE(many[6]->isPlaying());
  many.clear();
  backend.reset();
  std::remove(path.c_str());
}

TEST_F(SdlAudioTest, NoDeviceFallsBackToTheNullBackendWithOneWarning) {
  // Replaces the dummy name before Create reads it. SetUp has already saved the original, so
  // TearDown still restores that one.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  log::ScopedCapture cap;
  auto backend = SdlAudioBackend::Create();
  EXPECT_STREQ(backend->name(), "null");
  EXPECT_EQ(cap->CountAtLeast(log::Level::Warning), 1);
  EXPECT_TRUE(cap->Contains("Audio:"));
}

}  // namespace
}  // namespace tt
