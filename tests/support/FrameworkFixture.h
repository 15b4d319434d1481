#pragma once
// The framework set-up fixtures share: no singleton left from an earlier test, the log
// captured in place of stderr, an engine (with the null audio backend when asked) and a
// memory device store. The engine's real clock moves with its frames (realClock_, which a
// test may also advance by hand). Fixtures call the steps they need from SetUp and
// StopFramework from TearDown, then add their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Settings.h"
#include "common/core/Singleton.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/store/MemoryStore.h"
#include "support/Paths.h"

namespace tt::testing {

class FrameworkFixture : public ::testing::Test {
 protected:
  // First step of SetUp: drops every singleton and routes the log to a capture.
  void IsolateFramework() {
    SingletonRegistry::ResetAll();
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
  }

  // The repo's settings: the file the build enciphered the tables with. Wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop SetUp when it fails.
  static void LoadRepoSettings() {
    ASSERT_TRUE(Settings::Load(std::string(::tt::testing::SourceDir()) + "/config/settings.json"));
  }

  // An engine reading assets from `assetsRoot`; with `nullAudio`, audio_ is its backend.
  void StartEngine(const std::string& assetsRoot, bool nullAudio) {
    realClock_ = std::make_shared<ManualClockSource>(/*followFrames=*/true);
    Time::SetRealClock(realClock_);
    engine_ = std::make_unique<Engine>();
    if (nullAudio) {
      auto backend = std::make_unique<NullAudioBackend>();
      audio_ = backend.get();
      engine_->Module<AudioModule>().SetBackend(std::move(backend));
    }
    Resources::Get().SetRoot(assetsRoot);
  }

  // A fresh memory store behind the prefs.
  void UseMemoryStore() {
    store_ = std::make_shared<store::MemoryStore>();
    CommonPrefsMgr::SetDeviceStore(store_);
  }

  // Undoes the steps above (whichever ran), singletons first while the engine still lives.
  void StopFramework() {
    SingletonRegistry::ResetAll();
    engine_.reset();
    if (realClock_) Time::SetRealClock(nullptr);
    realClock_.reset();
    audio_ = nullptr;
    CommonPrefsMgr::SetDeviceStore(nullptr);
    capture_.reset();
    log::AddSink(log::StderrSink());
  }

  log::CaptureSink& Log() { return capture_->sink(); }
  // Every captured line at warning level or above, one per line (for failure messages).
  std::string Problems() {
    std::string out;
    for (const auto& e : Log().entries)
      if (e.level >= log::Level::Warning) out += e.text + "\n";
    return out;
  }

  std::unique_ptr<log::ScopedCapture> capture_;
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<ManualClockSource> realClock_;
  NullAudioBackend* audio_ = nullptr;
  std::shared_ptr<store::MemoryStore> store_;
};

}  // namespace tt::testing
