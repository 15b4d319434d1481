#pragma once
// The network-time server: GET <base>/adv_time/time/getCurrentTime answers
// {"currentTime": <UTC milliseconds since 1970>}. No signature: the time is no secret.
#include <cstdint>
#include <functional>
#include <string>

#include "services/Service.h"

namespace tt::services {

class TimeService : public Service {
 public:
  static constexpr const char* kPath = "/adv_time/time/getCurrentTime";

  explicit TimeService(std::function<int64_t()> nowMs) : nowMs_(std::move(nowMs)) {}
  const char* Name() const override { return "time"; }
  void Mount(Router& router, const std::string& base) override;

 private:
  std::function<int64_t()> nowMs_;
};

}  // namespace tt::services
