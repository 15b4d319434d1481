// The shipped sound table against the synthesised clips: every id the game plays has a
// row, every row plays its clip through the audio manager, and no clip is left unused.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ContentFixture.h"
#include "common/audio/AudioMgr.h"
#include "common/config/AudioCfg.h"
#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "support/Paths.h"

namespace tt {
namespace {

// Ids the game plays by number: music by PlayBGM, the rest by PlayClipById.
struct UsedSound {
  int id;
  bool music;
  const char* what;
};
constexpr UsedSound kUsedSounds[] = {
    {1, false, "button click (also id 0)"},
    {2, true, "title music"},
    {3, true, "game music"},
    {4, false, "win"},
    {5, false, "loss"},
    {6, false, "first star"},
    {7, false, "second star"},
    {8, false, "third star"},
    {9, false, "tool used"},
    {10, false, "odd layer flies in"},
    {11, false, "even layer flies in"},
    {12, false, "tile tap"},
    {13, false, "triple matched"},
    {14, false, "balance dialog coins"},
    {15, false, "reward box shakes"},
    {16, false, "reward box opens"},
};

class AudioTableTest : public testing::ContentFixture {
 protected:
  ConfigMgr& Cfg() { return ConfigMgr::Instance(); }
};

TEST_F(AudioTableTest, EveryIdTheGamePlaysHasARowOfTheRightKind) {
  for (const UsedSound& s : kUsedSounds) {
    const AudioCfg* row = Cfg().GetConfig<AudioCfg>(s.id);
    ASSERT_NE(row, nullptr) << "sound " << s.id << " (" << s.what << ")";
    if (s.music) {
      EXPECT_EQ(row->Type, EAudioType::BG) << s.what;
      EXPECT_TRUE(row->Loop) << s.what;
    } else {
      EXPECT_NE(row->Type, EAudioType::BG) << s.what;
      EXPECT_FALSE(row->Loop) << s.what;
    }
  }
  EXPECT_EQ(Log().CountAtLeast(log::Level::Warning), 0) << Problems();
}

TEST_F(AudioTableTest, EveryRowIsSaneAndItsClipLoads) {
  auto rows = Cfg().GetAllConfig<AudioCfg>();
  ASSERT_FALSE(rows.empty()) << Problems();
  for (const AudioCfg* row : rows) {
    const std::string where = "sound " + std::to_string(row->Key) + " \"" + row->Path + "\"";
    EXPECT_GE(row->Key, 1) << where;  // 0 is the alias of the default click
    EXPECT_GE(row->Volume, 1) << where;
    EXPECT_LE(row->Volume, 100) << where;
    const int type = static_cast<int>(row->Type);
    EXPECT_TRUE(type >= 0 && type <= 2) << where;
    // Only the music player loops: a looping pooled or group player would never be free
    // again.
    EXPECT_EQ(row->Loop, row->Type == EAudioType::BG) << where;
    if (row->Type == EAudioType::BG) {
      EXPECT_EQ(row->SourceId, 0) << where;
    }
    EXPECT_FALSE(row->Skip && row->SourceId == 0) << where << ": skip only means something in a group";

    auto clip = ResMgr::Instance().LoadClip("Audio/" + row->Path);
    ASSERT_NE(clip, nullptr) << where << ": no clip under Audio/";
    EXPECT_GT(clip->length(), 0.f) << where;
    if (row->Loop) {
      EXPECT_GE(clip->length(), 8.f) << where << ": a music loop this short tires";
    }
  }
}

TEST_F(AudioTableTest, RapidSoundsAreShortEnoughToRepeat) {
  // Played on every tap; a long clip would smear into the next one.
  for (int id : {1, 12}) {
    const AudioCfg* row = Cfg().GetConfig<AudioCfg>(id);
    ASSERT_NE(row, nullptr);
    auto clip = ResMgr::Instance().LoadClip("Audio/" + row->Path);
    ASSERT_NE(clip, nullptr);
    EXPECT_LE(clip->length(), 0.3f) << row->Path;
  }
}

TEST_F(AudioTableTest, TheAudioManagerPlaysEveryRowAtItsVolume) {
  AudioMgr* audio = AudioMgr::Instance();
  ASSERT_NE(audio, nullptr);
  for (const AudioCfg* row : Cfg().GetAllConfig<AudioCfg>()) {
    audio_->ClearPlays();
    if (row->Type == EAudioType::BG) {
      audio->PlayBGM(row->Key);
    } else {
      audio->CleanAllSource();  // a grouped row may drop a sound while its group plays
      EXPECT_NE(audio->PlayClipById(row->Key), nullptr) << row->Key;
    }
    ASSERT_EQ(audio_->plays().size(), 1u) << "sound " << row->Key << "\n" << Problems();
    const PlayRecord& p = audio_->plays().front();
    EXPECT_EQ(p.clip, std::filesystem::path(row->Path).filename().string());
    EXPECT_NEAR(p.volume, row->Volume / 100.f, 1e-4) << row->Key;
    EXPECT_EQ(p.loop, row->Loop) << row->Key;
  }
  audio->StopBGM();
}

TEST_F(AudioTableTest, EverySynthesisedClipHasARow) {
  std::set<std::string> named;
  for (const AudioCfg* row : Cfg().GetAllConfig<AudioCfg>()) named.insert(row->Path);
  const std::filesystem::path dir = std::filesystem::path(::tt::testing::AssetsDir()) / "Audio";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int clips = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".wav") continue;
    ++clips;
    EXPECT_TRUE(named.count(e.path().stem().string())) << e.path().filename() << " is in no AudioCfg row";
  }
  EXPECT_GT(clips, 0);
}

}  // namespace
}  // namespace tt
