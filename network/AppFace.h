#pragma once
// The network module's host interface: the device information sent with requests, the
// busy indicator, and the retry dialog. The façade answers with stand-alone defaults
// until the game assembles its own implementation (which shows the waiting view and the
// network-error dialog).
#include <functional>
#include <string>

#include "common/core/Singleton.h"

namespace tt::network {

class IAppFace {
 public:
  virtual ~IAppFace() = default;
  // The device-information JSON text.
  virtual std::string GetDevicesInfo() = 0;
  virtual void ShowIndicator(bool display) = 0;
  // Asks whether to retry a failed request: feedback(true) retries, feedback(false) gives up.
  virtual void OpenRetryDialog(std::function<void(bool)> feedback, bool cancelable) = 0;
};

// Defaults: a fixed sample device, an indicator that is only logged, and a retry dialog
// that gives up at once.
class AppFace : public IAppFace, public Singleton<AppFace> {
 public:
  static IAppFace& Instance() { return *Self().iFace; }
  static AppFace& Self() { return Singleton<AppFace>::Instance(); }
  // Routes every call to `face` (not owned; null restores the defaults).
  static void AssembleAppFace(IAppFace* face) { Self().iFace = face ? face : &Self(); }

  std::string GetDevicesInfo() override;
  void ShowIndicator(bool display) override;
  void OpenRetryDialog(std::function<void(bool)> feedback, bool cancelable) override;

  IAppFace* iFace = this;
};

}  // namespace tt::network
