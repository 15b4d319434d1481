#pragma once
// The game's side of the network module's host interface: device information from the
// host, the waiting overlay as the request indicator, and the network-error dialog.
#include <functional>
#include <string>

#include "common/core/Singleton.h"
#include "network/AppFace.h"

namespace tt {

class NetworkAppFace : public network::IAppFace, public Singleton<NetworkAppFace> {
 public:
  static NetworkAppFace& Instance() { return Singleton<NetworkAppFace>::Instance(); }
  ~NetworkAppFace() override;

  std::string GetDevicesInfo() override;
  // Opens or closes the waiting overlay.
  void ShowIndicator(bool display) override;
  // The network-error dialog; its retry calls feedback(true). `cancelable` is not used.
  void OpenRetryDialog(std::function<void(bool)> feedback, bool cancelable) override;

 private:
  friend class Singleton<NetworkAppFace>;
  NetworkAppFace() = default;
};

}  // namespace tt
