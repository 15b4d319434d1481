#pragma once
// Receives the host's messages. It sits on the persistent object "HostToGame", which the
// host addresses by name, and takes the channel's messages on the main thread in the
// Pump phase of every frame. It keeps at most one pending callback per notice number:
// the host's "Response" with "number:payload" removes the callback and calls it.
#include <functional>
#include <map>
#include <string>

#include "common/notice/ENotice.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace tt {

class HostToGame : public Component {
 public:
  using Callback = std::function<void(const std::string& payload)>;

  // The live receiver, or null before the bridge is installed.
  static HostToGame* Instance();
  // The receiver of the running engine; created on the persistent object when missing.
  static HostToGame* Ensure();

  // False (nothing registered) while a callback for that number is pending.
  bool AddCallback(ENotice notice, Callback cb);
  bool HasCallback(ENotice notice) const;
  void RemoveCallback(ENotice notice);
  // Removes the pending callback of the number and calls it with the payload; false when
  // none was pending.
  bool Complete(int number, const std::string& payload);

  // One message by its method name (unknown names are logged and dropped).
  void Receive(const std::string& method, const std::string& payload);

  // The messages.
  void Response(const std::string& msg);
  void ResponseAsync(const std::string& msg);
  void NotifyBaseDataUpdate(const std::string& msg);
  void NotifyOpenAdsShow(const std::string& value);
  void ResetPayInfo(const std::string& msg);
  void SetUseNetWorkTime(const std::string& value);
  void SetLogging(const std::string& value);
  void QuitTheGame();
  void ShowPrivateDialog(const std::string& value);

  void Awake() override;
  void OnDestroy() override;

  // Pending one-shot callbacks by notice number.
  std::map<int, Callback> callback;

 private:
  void Pump();
  Routine ResponseLater(std::string msg);
  int pumpId_ = 0;
};

}  // namespace tt
