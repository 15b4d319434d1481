#pragma once
// One HTTP exchange of a service client: the engine request plus what the pipeline needs
// to address, sign, time out, retry and answer it. A retry is a new record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Http.h"

namespace tt {

// Result codes of the pipeline, passed as a plain int.
namespace HttpCode {
inline constexpr int Ok = 0;            // status exactly 200
inline constexpr int Timeout = 1;       // the request's time-out fired; the transfer was aborted
inline constexpr int NetworkError = 2;  // no answer (refused, name resolution, transfer failure)
inline constexpr int HttpError = 3;     // status 400 or above
inline constexpr int OtherStatus = 5;   // any other status below 400 (204, 302, ...)
}  // namespace HttpCode

class WebRequest;
using WebRequestPtr = std::shared_ptr<WebRequest>;

class WebRequest {
 public:
  using Callback = std::function<void(int code, const WebRequestPtr& request)>;
  using Header = std::pair<std::string, std::string>;

  // A new record with url and method set and a fresh engine request.
  static WebRequestPtr Create(std::string url, std::string method);

  WebRequest& SetUrl(std::string url);
  WebRequest& SetMethod(std::string method);
  // Appends key=value to `args` (with "&" when not empty). Nothing is escaped: callers pass
  // URL-safe text only.
  WebRequest& SetArgs(const std::string& key, const std::string& value);
  WebRequest& SetArgs2(const std::string& key, const std::string& value);
  // Keeps the body only when it is not empty.
  WebRequest& SetBody(std::string body);
  // Attaches the body's bytes as the upload (when there is a body).
  WebRequest& SetUploadWithBody();
  // Kept in `header` (a retry sets it again) and set on the engine request.
  WebRequest& SetRequestHeader(const std::string& name, const std::string& value);
  // Set on the engine request only.
  WebRequest& SetRequestHeader2(const std::string& name, const std::string& value);
  WebRequest& SetCallBack(Callback callback);
  WebRequest& SetTimeout(float seconds);
  WebRequest& SetIndicator(bool flag);
  WebRequest& SetRetry(bool retry, bool cancelable, int autoRetryTime);
  // Sets the prefix only; sending is the client's SendWebRequest.
  WebRequest& SendTo(std::string serverPrefix);

  // prefix + url, then "?" args, then ("?" or "&") args2, each only when not empty.
  std::string Address() const;

  HttpRequestPtr request;
  std::string method;
  std::string prefix;
  std::string url;
  std::string args;
  std::string args2;
  std::string body;
  std::vector<Header> header;
  std::string response;  // what the client hands on: decrypted text, plain text or raw bytes
  bool bIndicator = false;
  bool bRetry = false;
  int bAutoRetryTime = 0;
  bool bCancelable = false;
  float timeout = 0;     // seconds; 0 or less: none
  int64_t sendTime = 0;  // ms
  int64_t costTime = 0;  // ms
  Callback callback;

  // Set by the time-out action; the send routine then leaves the answer alone.
  bool timedOut = false;
};

}  // namespace tt
