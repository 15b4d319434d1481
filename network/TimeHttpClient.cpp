/*
 * Asks the time server for its current time and offers the same request to the game as an
 * INetworkTime provider. RequestNetWorkTime sends the request, HandleResp stores the answer text,
 * and OnTimeAnswer checks it before a value is passed on. Init has to run before the first
 * request, since PrepareWebRequest sends to the prefix it read.
 */
#include "network/TimeHttpClient.h"

#include <nlohmann/json.hpp>

#include "common/config/ConfigMgr.h"
#include "common/seams/FrameworkHost.h"
#include "common/ui/ViewControl.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "network/ServerPrefixCfg.h"

namespace tt {

void TimeHttpClient::Init() {
  const ServerPrefixCfg* cfg = ConfigMgr::Instance().GetConfig<ServerPrefixCfg>(ServerPrefixCfg::kTime);
  if (!cfg) {
    log::Error("TimeHttpClient: no server record 1; network time requests will fail");
    return;
  }
  SERVERTIME_PREFIX = cfg->prefix;
}

void TimeHttpClient::PrepareWebRequest(const WebRequestPtr& webRequest) {
  webRequest->SendTo(SERVERTIME_PREFIX);
  SendWebRequest(webRequest);
}

void TimeHttpClient::HandleResp(int code, const WebRequestPtr& webRequest) {
  webRequest->response = webRequest->request->downloadData();
  if (webRequest->callback) webRequest->callback(code, webRequest);
}

void TimeHttpClient::RequestNetWorkTime(TimeCallback callback, bool indicator) {
  WebRequestPtr r = WebRequest::Create("/adv_time/time/getCurrentTime", "GET");
  r->SetTimeout(10).SetIndicator(indicator).SetRetry(true, false, 0);
  r->SetCallBack([callback = std::move(callback)](int code, const WebRequestPtr& req) {
    OnTimeAnswer(callback, code, req);
  });
  PrepareWebRequest(r);
}

// Calls a given callback exactly once: {"currentTime":5} gives true and 5, while a transport
// failure, a non-object or an unusable value gives false and 0. That 0 is not a time, so receivers
// must test the flag first.
void TimeHttpClient::OnTimeAnswer(const TimeCallback& callback, int code, const WebRequestPtr& webRequest) {
  if (!callback) return;
  if (code != HttpCode::Ok) {
    callback(false, 0);
    return;
  }
  nlohmann::json j = nlohmann::json::parse(webRequest->response, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::Error("TimeHttpClient: the time answer is not a JSON object: " + webRequest->response.substr(0, 200));
    callback(false, 0);
    return;
  }
  auto t = json::TryGetInt64(j, "currentTime");
  if (!t) {
    log::Error("TimeHttpClient: the time answer has no usable currentTime: " + webRequest->response.substr(0, 200));
    callback(false, 0);
    return;
  }
  callback(true, *t);
}

namespace {

class ClientNetworkTime : public INetworkTime {
 public:
  void RequestNetWorkTime(std::function<void(int64_t)> onTime) override {
    TimeHttpClient::Instance().RequestNetWorkTime(
        [onTime = std::move(onTime)](bool ok, int64_t utcMs) {
          // The provider's callback has no way to signal failure, so a failed request leaves
          // onTime uncalled rather than handing it the 0 as a time.
          if (ok && onTime) onTime(utcMs);
        },
        false);
  }
};

}  // namespace

void TimeHttpClient::InstallNetworkTime() { Provider<INetworkTime>::Install(std::make_shared<ClientNetworkTime>()); }

void TimeHttpClient::SyncTime(std::function<void(bool)> done) {
  // A provider installed earlier is kept; the one backed by this client is only the default.
  if (!Provider<INetworkTime>::Installed()) InstallNetworkTime();
  ViewControl::Instance().SyncNetWorkTime(std::move(done));
}

}  // namespace tt
