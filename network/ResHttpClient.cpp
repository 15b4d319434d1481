/*
 * Requests pass to the base sender unchanged, and HandleResp copies the downloaded bytes into the
 * request before its callback runs, so callbacks read them there.
 */
#include "network/ResHttpClient.h"

namespace tt {

void ResHttpClient::Init() {
  cache.clear();
  busy.clear();
}

void ResHttpClient::PrepareWebRequest(const WebRequestPtr& webRequest) { SendWebRequest(webRequest); }

void ResHttpClient::HandleResp(int code, const WebRequestPtr& webRequest) {
  if (code != HttpCode::Ok) return;
  webRequest->response = webRequest->request->downloadData();
  if (webRequest->callback) webRequest->callback(HttpCode::Ok, webRequest);
}

}  // namespace tt
