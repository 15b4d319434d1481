#include "network/AppFace.h"

#include "engine/log/Log.h"

namespace tt::network {

std::string AppFace::GetDevicesInfo() {
  // Placeholder values of a plausible device; a connected host supplies the real ones.
  return R"({"app_version_number":1,"channel":"1001","country":"US","did":"5f3c2a9e8b7d4c10a6e1f2b3c4d5e6f7",)"
         R"("user_type":0,"lang":"en","net_type":"WIFI","phone_model":"Desktop","system_version_name":"1.0"})";
}

void AppFace::ShowIndicator(bool display) { log::Info(std::string("ShowIndicator ") + (display ? "True" : "False")); }

void AppFace::OpenRetryDialog(std::function<void(bool)> feedback, bool /*cancelable*/) {
  if (feedback) feedback(false);
}

}  // namespace tt::network
