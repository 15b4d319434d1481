#pragma once
// The network-time client: the time server's now, so that the game clock does not follow
// the device clock. A failed request reports (false, 0) and offers the retry dialog; a
// later successful retry reports again with the time.
#include <cstdint>
#include <functional>
#include <string>

#include "common/core/Singleton.h"
#include "network/BaseHttpClient.h"

namespace tt {

class TimeHttpClient : public BaseHttpClient, public Singleton<TimeHttpClient> {
 public:
  using TimeCallback = std::function<void(bool ok, int64_t utcMs)>;

  void Init() override;
  void PrepareWebRequest(const WebRequestPtr& webRequest) override;
  void HandleResp(int code, const WebRequestPtr& webRequest) override;

  // GET /adv_time/time/getCurrentTime, 10 s time-out, retry through the dialog only.
  void RequestNetWorkTime(TimeCallback callback, bool indicator);

  // Installs this client as the framework's network-time provider: only successes are
  // passed on, without the indicator.
  static void InstallNetworkTime();
  // Sets the game clock (TimeMgr) from the network time, through the view controller:
  // done(true) once it is set, done(false) when an answer cannot be used. A failed
  // request calls nothing back; its retry dialog's retry may succeed later.
  static void SyncTime(std::function<void(bool)> done = {});

  std::string SERVERTIME_PREFIX;

 private:
  friend class Singleton<TimeHttpClient>;
  TimeHttpClient() = default;
  static void OnTimeAnswer(const TimeCallback& callback, int code, const WebRequestPtr& webRequest);
};

}  // namespace tt
