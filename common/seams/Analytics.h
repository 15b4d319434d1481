#pragma once
// Analytics: one event upload, in the game's order of the five texts. The null object
// drops the event.
#include <string>

#include "common/core/Provider.h"

namespace tt {

// Events the framework reports from its own state (the shell names every other event).
namespace events {
inline constexpr const char* kVideoStatus = "tile_video_status";
inline constexpr const char* kVideoSuccess = "tile_video_success";
inline constexpr const char* kDailyReward = "tile_daily_reward";
inline constexpr const char* kOnlineTime = "tile_online_time";
inline constexpr const char* kGoldTileGet = "tile_goldtile_get";
}  // namespace events

class NullAnalytics;

class IAnalytics {
 public:
  using Null = NullAnalytics;
  virtual ~IAnalytics() = default;
  virtual void Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                      const std::string& remark, const std::string& objects) = 0;
};

class NullAnalytics : public IAnalytics {
 public:
  void Upload(const std::string&, const std::string&, const std::string&, const std::string&,
              const std::string&) override {}
};

}  // namespace tt
