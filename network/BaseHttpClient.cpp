#include "network/BaseHttpClient.h"

#include "engine/Engine.h"
#include "engine/core/Scene.h"
#include "network/AppFace.h"
#include "network/HttpHelper.h"

namespace tt {
namespace {

Ref<GameObject>& RunnerRef() {
  static Ref<GameObject> runner;
  return runner;
}

// The engine request is done; the routine checks once a frame.
struct TransferDone {
  HttpRequestPtr request;
  bool operator()() const { return !request || request->isDone(); }
};

// Marks the request as timed out, aborts its transfer and answers code 1.
struct TimeoutAction {
  std::weak_ptr<char> life;
  BaseHttpClient* client;
  WebRequestPtr request;
  void operator()() const {
    request->timedOut = true;
    if (request->request) request->request->Abort();
    if (!life.expired()) client->Response(HttpCode::Timeout, request);
  }
};

}  // namespace

BaseHttpClient::BaseHttpClient() : devicesInfo(HttpHelper::GetDeviceInfo()) {}

std::string BaseHttpClient::GetSecretBase64Device(const std::string& desKey) const {
  return HttpHelper::UrlBase64EncodingWithDES(devicesInfo, desKey);
}

int64_t BaseHttpClient::TimeStamp() {
  // Requests started within one millisecond would otherwise carry the same time stamp,
  // and two of the same call then the same signature, which a service refuses as a
  // replay. Each stamp is later than the one before; a clock set back by more than a
  // second is followed as it is.
  static int64_t last = 0;
  const int64_t now = HttpHelper::GetTimeStamp();
  last = (now <= last && last - now < 1000) ? last + 1 : now;
  return last;
}

GameObject* BaseHttpClient::Runner() {
  if (GameObject* r = RunnerRef().Get()) return r;
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* r = GameObject::CreateIn(e->scenes().persistentScene(), "HttpClient");
  r->AddComponent<HttpClientRunner>();
  RunnerRef() = r;
  return r;
}

void BaseHttpClient::SendWebRequest(const WebRequestPtr& webRequest) {
  if (!webRequest || !webRequest->request) {
    log::Error("BaseHttpClient: a request without its engine request is not sent");
    return;
  }
  webRequest->request->SetUrl(webRequest->Address());
  if (webRequest->bIndicator) network::AppFace::Instance().ShowIndicator(true);
  GameObject* runner = Runner();
  if (!runner) {
    log::Error("BaseHttpClient: no engine is running; " + webRequest->url + " is not sent");
    return;
  }
  StartRoutine(runner, SendRoutine(life_, this, webRequest));
}

Routine BaseHttpClient::SendRoutine(std::weak_ptr<char> life, BaseHttpClient* client, WebRequestPtr webRequest) {
  const int64_t sendTime = HttpHelper::GetTimeStamp();
  webRequest->sendTime = sendTime;
  webRequest->timedOut = false;
  RoutineHandle timeoutRoutine;
  if (webRequest->timeout > 0)
    timeoutRoutine = StartRoutine(Runner(), HttpHelper::StartTimeout(webRequest->timeout,
                                                                       TimeoutAction{life, client, webRequest}));
  HttpRequestPtr request = webRequest->request;
  request->Send();
  // A named awaitable: GCC 12 may destroy a temporary one twice across the suspension.
  WaitUntil transferDone{TransferDone{request}};
  co_await transferDone;

  webRequest->costTime = HttpHelper::GetTimeStamp() - sendTime;
  if (webRequest->timedOut) co_return;  // the time-out has answered already
  StopRoutine(timeoutRoutine);
  if (life.expired()) co_return;

  int code;
  if (request->isNetworkError()) code = HttpCode::NetworkError;
  else if (request->responseCode() == 200) code = HttpCode::Ok;
  else if (request->isHttpError()) code = HttpCode::HttpError;
  else code = HttpCode::OtherStatus;
  client->Response(code, webRequest);
}

void BaseHttpClient::Response(int code, const WebRequestPtr& webRequest) {
  if (code != HttpCode::Ok && webRequest->bRetry) {
    if (webRequest->bAutoRetryTime > 0) {
      --webRequest->bAutoRetryTime;
      RetrySend(webRequest);
    } else {
      std::weak_ptr<char> life = life_;
      network::AppFace::Instance().OpenRetryDialog(
          [life, this, webRequest](bool retry) {
            if (life.expired()) return;
            if (retry) RetrySend(webRequest);
            else if (webRequest->bIndicator) network::AppFace::Instance().ShowIndicator(false);
          },
          webRequest->bCancelable);
    }
  } else if (webRequest->bIndicator) {
    network::AppFace::Instance().ShowIndicator(false);
  }
  HandleResp(code, webRequest);
}

void BaseHttpClient::RetrySend(const WebRequestPtr& oldRequest) {
  WebRequestPtr r = WebRequest::Create(oldRequest->url, oldRequest->method);
  r->callback = oldRequest->callback;
  if (!oldRequest->body.empty()) {
    r->SetBody(oldRequest->body);
    r->SetUploadWithBody();
  }
  r->bIndicator = oldRequest->bIndicator;
  r->bRetry = oldRequest->bRetry;
  r->bCancelable = oldRequest->bCancelable;
  r->bAutoRetryTime = oldRequest->bAutoRetryTime;
  r->timeout = oldRequest->timeout;
  r->args = oldRequest->args;
  for (const auto& [name, value] : oldRequest->header) r->SetRequestHeader(name, value);
  PrepareWebRequest(r);
}

}  // namespace tt
