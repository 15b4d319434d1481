#pragma once
// The shipped content as the game reads it: the build's assets folder (tables enciphered
// by the build with the deployment key, the synthesised clips), the real ConfigMgr and
// ResMgr, a null audio backend that still reads the clips' headers, and a captured log.
#include "support/FrameworkFixture.h"
#include "support/Paths.h"

namespace tt::testing {

class ContentFixture : public FrameworkFixture {
 protected:
  void SetUp() override {
    IsolateFramework();
    ASSERT_NO_FATAL_FAILURE(LoadRepoSettings());
    StartEngine(::tt::testing::AssetsDir(), /*nullAudio=*/true);
    UseMemoryStore();
  }

  void TearDown() override { StopFramework(); }
};

}  // namespace tt::testing
