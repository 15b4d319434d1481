/*
 * Plays music and sound effects by table id on players made by the engine's audio backend. A play
 * request finds its row, loads the clip, then picks a player: the single music player, an idle
 * pooled one, or the one belonging to the row's group. Awake applies the stored switches and
 * starts a routine that regularly destroys idle players. Player pointers handed out are therefore
 * borrowed and must not be kept past a clean-up.
 */
#include "common/audio/AudioMgr.h"

#include "common/config/AudioCfg.h"
#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"

namespace tt {
namespace {

Ref<AudioMgr>& Current() {
  static Ref<AudioMgr> current;
  return current;
}

void Configure(IAudioSource& s, const std::shared_ptr<AudioClip>& clip, const AudioCfg& cfg) {
  s.SetClip(clip);
  // The table gives volume in percent, so 80 becomes 0.8.
  s.SetLoop(cfg.Loop);
  s.SetVolume(cfg.Volume / 100.f);
}

}  // namespace

AudioMgr* AudioMgr::Instance() {
  if (AudioMgr* live = Current().Get()) return live;
  if (!Engine::Current()) {
    log::Error("AudioMgr: no engine is running");
    return nullptr;
  }
  GameObject* go = GameObject::CreateIn(Engine::Get().scenes().persistentScene(), "AudioMgr");
  AudioMgr* mgr = go->AddComponent<AudioMgr>();
  Current() = mgr;
  return mgr;
}

void AudioMgr::Awake() {
  // The first live manager stays current; a later one does not displace it, and OnDestroy clears
  // the reference only for its owner.
  if (!Current().Get()) Current() = this;
  // Only a root object is moved to the persistent scene; a child stays with its parent.
  if (GameObject* go = gameObject(); go && !go->parent() && go->scene() != &Engine::Get().scenes().persistentScene())
    Engine::Get().scenes().DontDestroyOnLoad(go);
  MuteMusic(!MusicOn());
  MuteSound(!SoundOn());
  cleaner_ = StartRoutine(gameObject(), CleanLoop());
}

void AudioMgr::OnDestroy() {
  if (Current().Get() == this) Current().Reset();
}

IAudioBackend& AudioMgr::Backend() { return Engine::Get().Module<AudioModule>().backend(); }

Routine AudioMgr::CleanLoop() {
  while (true) {
    // Waiting comes first, so the first clean-up runs one full interval after Awake.
    co_await Wait(kCleanInterval);
    CleanNoUseSource();
  }
}

bool AudioMgr::MusicOn() { return PlayerPrefsMgr::Instance().MusicOn(); }
bool AudioMgr::SoundOn() { return PlayerPrefsMgr::Instance().SoundOn(); }
bool AudioMgr::VibrationOn() { return PlayerPrefsMgr::Instance().VibrationOn(); }

void AudioMgr::SetMusicOn(bool on) {
  PlayerPrefsMgr::Instance().SetMusicOn(on);
  // Music is muted rather than stopped, so switching it back on needs no new PlayBGM.
  MuteMusic(!on);
}

void AudioMgr::SetSoundOn(bool on) {
  PlayerPrefsMgr::Instance().SetSoundOn(on);
  MuteSound(!on);
}

void AudioMgr::SetVibrationOn(bool on) { PlayerPrefsMgr::Instance().SetVibrationOn(on); }

void AudioMgr::MuteMusic(bool mute) {
  if (m_BgmSource) m_BgmSource->SetMute(mute);
}

void AudioMgr::MuteSound(bool mute) {
  for (auto& s : m_SourceList) s->SetMute(mute);
}

void AudioMgr::PlayBGM(int id) {
  const AudioCfg* cfg = ConfigMgr::Instance().GetConfig<AudioCfg>(id);
  if (!cfg) return;  // logged by the table
  auto clip = ResMgr::Instance().LoadClip("Audio/" + cfg->Path);
  if (!clip) {
    log::Error(text::Format("Play clip null: {0}", cfg->Path));
    return;
  }
  if (!m_BgmSource) m_BgmSource = Backend().CreateSource();
  Configure(*m_BgmSource, clip, *cfg);
  // The player may have been created after the switch was turned off, so the mute state is applied
  // again. Unlike effects, music starts even when switched off, only muted.
  m_BgmSource->SetMute(!MusicOn());
  m_BgmSource->Play();
}

void AudioMgr::StopBGM() {
  if (m_BgmSource) m_BgmSource->Stop();
}

IAudioSource* AudioMgr::PlayClipById(int id) {
  // Returns before any table lookup or clip loading when sound is off.
  if (!SoundOn()) return nullptr;
  if (id == 0) id = 1;  // buttons without a sound of their own play the default click
  const AudioCfg* cfg = ConfigMgr::Instance().GetConfig<AudioCfg>(id);
  if (!cfg) {
    log::Error("no clip id=" + std::to_string(id));
    return nullptr;
  }
  auto clip = ResMgr::Instance().LoadClip("Audio/" + cfg->Path);
  if (!clip) {
    log::Error(text::Format("Play clip null: {0}", cfg->Path));
    return nullptr;
  }
  // Group 0 means the shared pool, where sounds may overlap: the first idle player is reused, and
  // the pool grows by one when all are busy.
  if (cfg->SourceId == 0) {
    IAudioSource* free = nullptr;
    for (auto& s : m_SourceList)
      if (!s->isPlaying()) {
        free = s.get();
        break;
      }
    if (!free) {
      m_SourceList.push_back(Backend().CreateSource());
      free = m_SourceList.back().get();
    }
    Configure(*free, clip, *cfg);
    free->Play();
    return free;
  }
  // Indexing adds an empty slot for a new group, which the next line fills.
  auto& slot = sourceGroup[cfg->SourceId];
  if (!slot) slot = Backend().CreateSource();
  // A row with Skip set leaves the group's running sound alone, so the returned player may be
  // playing another clip. Without Skip the running sound is replaced.
  if (slot->isPlaying() && cfg->Skip) return slot.get();
  Configure(*slot, clip, *cfg);
  slot->Play();  // always from the start
  return slot.get();
}

void AudioMgr::Vibrate(int milliseconds) {
  if (VibrationOn()) device::Vibrate(milliseconds);
}

void AudioMgr::CleanNoUseSource() {
  // Erasing the owner destroys the player, so pointers returned earlier by PlayClipById become
  // invalid here.
  std::erase_if(m_SourceList, [](const std::unique_ptr<IAudioSource>& s) { return !s->isPlaying(); });
  std::erase_if(sourceGroup, [](const auto& kv) { return !kv.second || !kv.second->isPlaying(); });
  if (m_BgmSource && !m_BgmSource->isPlaying()) m_BgmSource.reset();
}

void AudioMgr::CleanAllSource() {
  // Players still sounding are destroyed as well. Group players stay until CleanNoUseSource finds
  // them idle.
  m_SourceList.clear();
  m_BgmSource.reset();
}

}  // namespace tt
