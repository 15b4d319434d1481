// Music and sounds by id, switches, groups and the clean-up of idle players.
#include <gtest/gtest.h>

#include "CommonFixture.h"
#include "common/audio/AudioMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"

namespace tt {
namespace {

// A row's volume is a percentage, rows 3 and 4 share the group of source 4, and row 6 has no WAV,
// which the last test needs. Tests read what was really started from the null backend's record.
class AudioTest : public testing::CommonFixture {
 protected:
  void SetUp() override {
    // Must come first: it sets root_ and makes the Data and Audio folders that the writes below go
    // into.
    CommonFixture::SetUp();
    WriteTable("AudioCfg", nlohmann::json::parse(R"([
      {"key": 1, "name": "click", "type": 1, "volume": 80},
      {"key": 2, "name": "slide", "type": 2, "volume": 100},
      {"key": 3, "name": "chime", "type": 2, "volume": 50, "source": 4, "skip": true},
      {"key": 4, "name": "combo", "type": 2, "volume": 70, "source": 4, "skip": false},
      {"key": 5, "name": "bgm_main", "type": 0, "volume": 40, "loop": true},
      {"key": 6, "name": "missing_file", "type": 1}
    ])"));
    // The time steps in the tests lean on these lengths: 0.6 s outlasts slide, 1.1 s outlasts
    // combo, and chime still plays after 0.5 s.
    WriteWav("click", 0.2);
    WriteWav("slide", 0.5);
    WriteWav("chime", 2.0);
    WriteWav("combo", 1.0);
    WriteWav("bgm_main", 3.0);
  }
  AudioMgr& Audio() { return *AudioMgr::Instance(); }
  // Clip names in the order they were started. A dropped sound leaves no entry, so this tells a
  // real start from a returned player.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const auto& p : audio_->plays()) out.push_back(p.clip);
    return out;
  }
};

TEST_F(AudioTest, IdZeroPlaysTheDefaultClickAtItsVolume) {
  // No row has key 0; the manager falls back to row 1, whose volume 80 becomes 0.8.
  IAudioSource* s = Audio().PlayClipById(0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(audio_->plays().size(), 1u);
  EXPECT_EQ(audio_->plays()[0].clip, "click");
  EXPECT_FLOAT_EQ(audio_->plays()[0].volume, 0.8f);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, FreePlayersAreReusedAndBusyOnesAreNot) {
  IAudioSource* a = Audio().PlayClipById(2);
  IAudioSource* b = Audio().PlayClipById(2);  // a still plays
  EXPECT_NE(a, b);
  EXPECT_EQ(Audio().Sources().size(), 2u);
  // Both slides last 0.5 s, so by now a and b are idle and the next sound has two players to
  // choose from.
  engine_->Advance(0.6f);
  IAudioSource* c = Audio().PlayClipById(1);
  EXPECT_EQ(c, a);  // the first idle one in pool order
  EXPECT_EQ(Audio().Sources().size(), 2u);
}

TEST_F(AudioTest, AGroupWithSkipIgnoresNewSoundsWhilePlaying) {
  IAudioSource* g = Audio().PlayClipById(3);  // chime, 2 s, skip
  ASSERT_NE(g, nullptr);
  engine_->Advance(0.5f);
  // The group's player comes back even for a dropped sound, so only the list of plays shows that
  // nothing started.
  EXPECT_EQ(Audio().PlayClipById(3), g);  // dropped: still playing
  EXPECT_EQ(Played(), (std::vector<std::string>{"chime"}));

  // Without skip the group's player restarts with the new clip.
  EXPECT_EQ(Audio().PlayClipById(4), g);
  // Chime had 1.5 s left: the skip flag that counts is the new sound's, not the playing one's.
  EXPECT_EQ(Played(), (std::vector<std::string>{"chime", "combo"}));
  EXPECT_EQ(g->clip()->name(), "combo");
  EXPECT_FLOAT_EQ(g->volume(), 0.7f);

  // Once the group is quiet, the skipping sound plays again.
  engine_->Advance(1.1f);
  EXPECT_FALSE(g->isPlaying());
  Audio().PlayClipById(3);
  EXPECT_EQ(Played(), (std::vector<std::string>{"chime", "combo", "chime"}));
  EXPECT_EQ(Audio().Groups().size(), 1u);
  EXPECT_TRUE(Audio().Sources().empty());  // group players are not pooled
}

TEST_F(AudioTest, IdlePlayersAreCleanedUpEveryTenSeconds) {
  Audio().PlayClipById(1);
  Audio().PlayClipById(2);
  Audio().PlayClipById(3);
  Audio().PlayBGM(5);  // loops, never idle
  EXPECT_EQ(audio_->liveSources(), 4);

  engine_->Advance(9.9f);
  EXPECT_EQ(Audio().Sources().size(), 2u);  // idle, but not yet cleaned
  // 9.9 + 0.2 = 10.1 s crosses the ten-second round; the looping music is the one player it
  // spares.
  engine_->Advance(0.2f);
  EXPECT_TRUE(Audio().Sources().empty());
  EXPECT_TRUE(Audio().Groups().empty());
  ASSERT_NE(Audio().BgmSource(), nullptr);
  EXPECT_EQ(audio_->liveSources(), 1);

  // The next sound makes a fresh player; a stopped music player goes at the next round.
  IAudioSource* fresh = Audio().PlayClipById(2);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Audio().Sources().size(), 1u);
  Audio().StopBGM();
  // Now at 20.1 s, past the second round: slide has ended and the music was stopped, so both
  // players go.
  engine_->Advance(10.f);
  EXPECT_EQ(Audio().BgmSource(), nullptr);
  EXPECT_EQ(audio_->liveSources(), 0);
  Audio().PlayBGM(5);
  EXPECT_NE(Audio().BgmSource(), nullptr);
}

TEST_F(AudioTest, SwitchesAreStoredAndMuteAtOnce) {
  IAudioSource* pooled = Audio().PlayClipById(2);
  IAudioSource* grouped = Audio().PlayClipById(4);
  Audio().PlayBGM(5);
  Audio().SetSoundOn(false);
  EXPECT_TRUE(pooled->mute());
  EXPECT_FALSE(grouped->mute());  // group players are left alone
  EXPECT_FALSE(PlayerPrefsMgr::Instance().SoundOn());

  const size_t players = Audio().Sources().size();
  const size_t plays = audio_->plays().size();
  // With sound off the call gives up before taking a player, so callers must expect null.
  EXPECT_EQ(Audio().PlayClipById(1), nullptr);
  EXPECT_EQ(Audio().Sources().size(), players);  // no player was made
  EXPECT_EQ(audio_->plays().size(), plays);

  Audio().SetSoundOn(true);
  EXPECT_FALSE(pooled->mute());

  Audio().SetMusicOn(false);
  EXPECT_TRUE(Audio().BgmSource()->mute());
  Audio().PlayBGM(5);
  // Music differs from sounds: with its switch off a track still starts, only muted, so switching
  // on needs no new play.
  EXPECT_TRUE(audio_->plays().back().muted);
  Audio().SetMusicOn(true);
  EXPECT_FALSE(Audio().BgmSource()->mute());
}

TEST_F(AudioTest, StoredSwitchesApplyWhenTheManagerStarts) {
  // Set in the stored preferences before this test first calls Audio(), so the switch reaches the
  // manager without the manager's own setter.
  PlayerPrefsMgr::Instance().SetMusicOn(false);
  Audio().PlayBGM(5);
  ASSERT_FALSE(audio_->plays().empty());
  EXPECT_TRUE(audio_->plays().back().muted);
  EXPECT_FLOAT_EQ(audio_->plays().back().volume, 0.4f);
  EXPECT_TRUE(audio_->plays().back().loop);
}

TEST_F(AudioTest, VibrationFollowsItsSwitch) {
  std::vector<int> buzzes;
  device::SetVibrateHook([&](int ms) { buzzes.push_back(ms); });
  Audio().Vibrate(40);
  Audio().SetVibrationOn(false);
  Audio().Vibrate(50);
  // The hook holds a reference to buzzes, so it has to go before that local does.
  device::SetVibrateHook({});
  EXPECT_EQ(buzzes, (std::vector<int>{40}));
}

TEST_F(AudioTest, MissingRowsAndClipsAreLoggedAndPlayNothing) {
  EXPECT_EQ(Audio().PlayClipById(99), nullptr);
  EXPECT_EQ(Count("no clip id=99"), 1);
  EXPECT_EQ(Audio().PlayClipById(6), nullptr);
  EXPECT_EQ(Count("Play clip null: missing_file"), 1);
  EXPECT_TRUE(audio_->plays().empty());
  EXPECT_TRUE(Audio().Sources().empty());
}

}  // namespace
}  // namespace tt
