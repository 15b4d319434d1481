#pragma once
// Asynchronous HTTP on libcurl's multi interface. Transfers advance once per frame in the
// Pump phase (HttpModule); no thread of ours is involved, and completions are delivered
// there, on the main thread.
//
//   auto req = HttpRequest::Create("GET", "http://127.0.0.1:18640/time/adv_time/time/getCurrentTime");
//   req->SetRequestHeader("Accept", "application/json");
//   req->SetOnComplete([](HttpRequest& r) { if (r.result() == HttpRequest::Result::Success) ... });
//   req->Send();
//
// A request is sent at most once. Abort() ends it at once (isDone() is true on return);
// its completion callback still runs, in the next Pump phase.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace tt {

class HttpModule;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  enum class Result {
    InProgress,       // not sent yet, or running
    Success,          // an answer arrived with a status below 400
    ConnectionError,  // no answer: refused, name resolution, transfer failure, engine time-out
    ProtocolError,    // an answer with status 400 or above
    Aborted,          // Abort() before an answer arrived
  };
  using Header = std::pair<std::string, std::string>;
  using Completion = std::function<void(HttpRequest&)>;

  static std::shared_ptr<HttpRequest> Create(std::string method = "GET", std::string url = {});
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // ---- before Send (later changes are ignored, with a warning)
  void SetMethod(std::string method);
  void SetUrl(std::string url);
  // Replaces an earlier value of the same name (names compare without case).
  void SetRequestHeader(std::string name, std::string value);
  // Raw bytes sent as the body (any method; POST without upload sends an empty body).
  void SetUploadData(std::string bytes);
  // Limit of the whole transfer in seconds, kept by libcurl; 0 or less: none. Exceeding it
  // ends the request as a ConnectionError with timedOut() set.
  void SetTimeout(float seconds);
  void SetOnComplete(Completion fn) { onComplete_ = std::move(fn); }

  // Starts the transfer on the current engine's HttpModule. False (logged) without an
  // engine, when the request was sent before, or when the transfer cannot start (it then
  // completes as a ConnectionError in the next Pump phase).
  bool Send();
  // Ends a running transfer; a finished or never-sent request only becomes Aborted if it
  // had no result yet.
  void Abort();

  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }
  const std::vector<Header>& requestHeaders() const { return headers_; }
  std::string GetRequestHeader(std::string_view name) const;
  const std::string& uploadData() const { return upload_; }
  bool hasUpload() const { return hasUpload_; }
  float timeout() const { return timeout_; }

  bool sent() const { return sent_; }
  bool isDone() const { return done_; }
  Result result() const { return result_; }
  // The HTTP status of the answer; 0 when none arrived.
  long responseCode() const { return status_; }
  // No usable answer: ConnectionError or Aborted.
  bool isNetworkError() const { return result_ == Result::ConnectionError || result_ == Result::Aborted; }
  // An answer with status 400 or above.
  bool isHttpError() const { return result_ == Result::ProtocolError; }
  bool timedOut() const { return timedOut_; }
  // libcurl's description of a failure ("" on success).
  const std::string& error() const { return error_; }
  // The whole answer body, as raw bytes.
  const std::string& downloadData() const { return download_; }
  // A response header by name (any case); "" when absent.
  std::string GetResponseHeader(std::string_view name) const;

 private:
  friend class HttpModule;
  HttpRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}
  bool Frozen(const char* what) const;

  std::string method_;
  std::string url_;
  std::vector<Header> headers_;
  std::string upload_;
  bool hasUpload_ = false;
  float timeout_ = 0;
  Completion onComplete_;

  bool sent_ = false;
  bool done_ = false;
  bool timedOut_ = false;
  Result result_ = Result::InProgress;
  long status_ = 0;
  std::string error_;
  std::string download_;
  std::unordered_map<std::string, std::string> responseHeaders_;  // lower-case names
  uint64_t engineId_ = 0;  // the engine's module that runs it (0: none)
  void* easy_ = nullptr;   // CURL* while running
  void* headerList_ = nullptr;  // curl_slist* while running
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// The engine's HTTP transfers. Created on first use (Engine::Module<HttpModule>()); the
// engine's teardown aborts what is still running, without callbacks.
class HttpModule : public EngineModule {
 public:
  HttpModule();
  ~HttpModule() override;

  void OnPhase(FramePhase phase) override;
  // Transfers running now.
  int activeCount() const { return static_cast<int>(active_.size()); }

 private:
  friend class HttpRequest;
  bool Start(const HttpRequestPtr& req);
  void Abort(HttpRequest& req);
  void Finish(void* easy, int curlCode, std::vector<HttpRequestPtr>& done);
  void Release(HttpRequest& req);

  void* multi_ = nullptr;  // CURLM*
  uint64_t id_;
  std::unordered_map<void*, HttpRequestPtr> active_;
  // Requests that ended outside the Pump phase (aborts, start failures); their callbacks
  // run in the next one.
  std::vector<HttpRequestPtr> pending_;
};

}  // namespace tt
