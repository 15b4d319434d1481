/*
 * Requests configuration text and decides what the caller and the cache get. Init has to run
 * before a request, since it loads the keys and the prefix that PrepareWebRequest uses. An answer
 * passes through HandleResp to the request's callback and on to OnConfigAnswer, which decrypts a
 * fresh body or falls back to the cached text. Fresh text is stored only after the handler has
 * accepted it.
 */
#include "network/ConfigHttpClient.h"

#include <exception>

#include "common/config/ConfigMgr.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/log/Log.h"
#include "network/HttpHelper.h"
#include "network/ServerPrefixCfg.h"

namespace tt {

void ConfigHttpClient::Init() {
  const ServerPrefixCfg* cfg = ConfigMgr::Instance().GetConfig<ServerPrefixCfg>(ServerPrefixCfg::kConfig);
  if (!cfg) {
    log::Error("ConfigHttpClient: no server record 5; remote configuration requests will fail");
    return;
  }
  ApiKey = cfg->apiKey;
  ApiSecret = cfg->apiSecret;
  DesKey = cfg->desKey;
  // The prefix is picked here and not per request, so a later change of bOfficialServer needs
  // another Init.
  prefix = bOfficialServer ? cfg->prefix : cfg->test;
}

void ConfigHttpClient::PrepareWebRequest(const WebRequestPtr& webRequest) {
  webRequest->SetArgs2("app_key", ApiKey)
      .SetArgs2("device", GetSecretBase64Device(DesKey))
      .SetArgs2("timestamp", std::to_string(TimeStamp()));
  // The signature covers the query, so the arguments above must be complete before it is computed.
  webRequest->SetRequestHeader2("Content-Type", "application/json")
      .SetRequestHeader2("X-Auth-Token", HttpHelper::Signature(*webRequest, ApiSecret))
      .SetRequestHeader2("X-Encrypt-Device", "1")
      .SendTo(prefix);
  SendWebRequest(webRequest);
}

// Failure codes are passed on too, because OnConfigAnswer answers a failed request from the cache.
void ConfigHttpClient::HandleResp(int code, const WebRequestPtr& webRequest) {
  if (webRequest->callback) webRequest->callback(code, webRequest);
}

void ConfigHttpClient::GetConfigV4WithCache(const std::string& configNames, ConfigHandle handle) {
  WebRequestPtr r = WebRequest::Create("/api/v4/configurations", "GET");
  r->SetArgs("config_names", configNames).SetRequestHeader("X-Encrypt-Body", "1");
  // The key is copied into the callback, so an answer is decrypted with the key its request was
  // made with, even if DesKey changes meanwhile.
  r->SetCallBack([handle = std::move(handle), desKey = DesKey](int code, const WebRequestPtr& req) {
    OnConfigAnswer(handle, desKey, code, req);
  });
  PrepareWebRequest(r);
}

void ConfigHttpClient::OnConfigAnswer(const ConfigHandle& handle, const std::string& desKey, int code,
                                      const WebRequestPtr& webRequest) {
  std::string text;
  if (code == HttpCode::Ok) {
    auto plain = HttpHelper::DecryptString(webRequest->request->downloadData(), desKey);
    if (!plain) {
      // Neither the caller nor the cache hears of an answer that is not ours.
      log::Error("ConfigHttpClient: the configuration answer (" +
                 std::to_string(webRequest->request->downloadData().size()) + " bytes) could not be decrypted");
      return;
    }
    text = std::move(*plain);
  } else {
    text = CommonPrefsMgr::Instance().WebConfigsCache();
  }
  webRequest->response = text;
  log::Info("ConfigHttpClient: configurations (result " + std::to_string(code) + "): " + text);

  // An exception from the handler skips the store below, so the cache keeps its old text.
  try {
    // Empty text is None whatever the result code, so a failed request with an empty cache is None
    // and not Cached.
    const int configCode = text.empty() ? ConfigCode::None : code != HttpCode::Ok ? ConfigCode::Cached : ConfigCode::Fresh;
    // Without a handler the text counts as taken, and a fresh answer still goes into the cache.
    const bool taken = handle ? handle(configCode, text) : true;
    if (!taken) {
      log::Error("ConfigHttpClient: the configuration text was refused; the cache is left as it was");
      return;
    }
    if (code == HttpCode::Ok) CommonPrefsMgr::Instance().SetWebConfigsCache(text);
  } catch (const std::exception& e) {
    log::Error(std::string("ConfigHttpClient: ") + e.what());
  }
}

}  // namespace tt
