#pragma once
// The application: what the host bridge asks of the process. The null object asks the
// desktop platform to quit.
#include "common/core/Provider.h"
#include "engine/platform/Platform.h"

namespace tt {

class NullApplication;

class IApplication {
 public:
  using Null = NullApplication;
  virtual ~IApplication() = default;
  virtual void Quit() = 0;
};

class NullApplication : public IApplication {
 public:
  void Quit() override { Platform::RequestQuit(); }
};

}  // namespace tt
