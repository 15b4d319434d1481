#pragma once
// What the framework needs of the host bridge (rewarded videos, the main-scene notice,
// restoring purchases) and of the network clock. Two seams, as two providers fill them:
// the shell's bridge and the network's time client. The null objects: a video fails at
// once, the notice goes nowhere, a restore finds nothing, the network time never answers.
#include <cstdint>
#include <functional>

#include "common/core/Provider.h"

namespace tt {

class NullFrameworkHost;

class IFrameworkHost {
 public:
  using Null = NullFrameworkHost;
  virtual ~IFrameworkHost() = default;
  // The host answers success or failure.
  virtual void WatchVideo(std::function<void(bool)> done) = 0;
  virtual void EnterMainScene() = 0;
  // Restores a bought "no ads"; done(true) when the host restored something.
  virtual void RestoreNoAds(std::function<void(bool)> done) = 0;
};

class NullFrameworkHost : public IFrameworkHost {
 public:
  void WatchVideo(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  void EnterMainScene() override {}
  void RestoreNoAds(std::function<void(bool)> done) override {
    if (done) done(false);
  }
};

class NullNetworkTime;

class INetworkTime {
 public:
  using Null = NullNetworkTime;
  virtual ~INetworkTime() = default;
  // The server's time stamp (ms since 1970, UTC), without the waiting view; called back
  // on success only.
  virtual void RequestNetWorkTime(std::function<void(int64_t utcMs)> onTime) = 0;
};

class NullNetworkTime : public INetworkTime {
 public:
  void RequestNetWorkTime(std::function<void(int64_t)>) override {}
};

}  // namespace tt
