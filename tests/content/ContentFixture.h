#pragma once
// The shipped content as the game reads it: the build's assets folder (tables enciphered
// by the build with the deployment key, the synthesised clips), the real ConfigMgr and
// ResMgr, a null audio backend that still reads the clips' headers, and a captured log.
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

namespace tt::testing {

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SingletonRegistry::ResetAll();
    log::RemoveSink(log::StderrSink());
    capture_ = std::make_unique<log::ScopedCapture>();
    // The file the build enciphered the tables with.
    ASSERT_TRUE(Settings::Load(std::string(TT_SOURCE_DIR) + "/config/settings.json"));
    engine_ = std::make_unique<Engine>();
    auto backend = std::make_unique<NullAudioBackend>();
    audio_ = backend.get();
    engine_->Module<AudioModule>().SetBackend(std::move(backend));
    Resources::Get().SetRoot(TT_ASSETS_DIR);
    store_ = std::make_shared<store::MemoryStore>();
    CommonPrefsMgr::SetDeviceStore(store_);
  }

  void TearDown() override {
    SingletonRegistry::ResetAll();
    engine_.reset();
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
  NullAudioBackend* audio_ = nullptr;
  std::shared_ptr<store::MemoryStore> store_;
};

}  // namespace tt::testing
