#pragma once
// The base of every service client: one pipeline for all requests. A client builds a
// WebRequest, adds its arguments, headers and signature in PrepareWebRequest and hands it
// to SendWebRequest; a routine on the shared runner object ("HttpClient", kept across
// scene loads) sends it, watches its time-out and turns the outcome into a result code;
// Response applies the retry policy and passes the code to the client's HandleResp.
//
// Concrete clients are lazily created singletons:
//
//   class TimeHttpClient : public BaseHttpClient, public Singleton<TimeHttpClient> {
//     void Init() override;
//     void PrepareWebRequest(const WebRequestPtr& r) override;
//     void HandleResp(int code, const WebRequestPtr& r) override;
//   };
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "network/WebRequest.h"

namespace tt {

// Marks the runner object ("HttpClient", kept across scene loads) that carries every
// request's send and time-out routines.
class HttpClientRunner : public Component {};

class BaseHttpClient {
 public:
  virtual ~BaseHttpClient() = default;
  BaseHttpClient(const BaseHttpClient&) = delete;
  BaseHttpClient& operator=(const BaseHttpClient&) = delete;

  virtual void Init() = 0;
  // Adds the client's own arguments, headers and signature, sets the prefix and sends.
  virtual void PrepareWebRequest(const WebRequestPtr& webRequest) = 0;
  // Sends a failed request again as a new record (same url, method, body, args, kept
  // headers, flags; fresh time stamp and signature through PrepareWebRequest).
  virtual void RetrySend(const WebRequestPtr& oldRequest);
  // Decodes the answer and calls the request's callback.
  virtual void HandleResp(int code, const WebRequestPtr& webRequest) = 0;

  const std::string& DevicesInfo() const { return devicesInfo; }
  std::string GetSecretBase64Device(const std::string& desKey) const;
  // The pipeline's time stamp (HttpHelper::GetTimeStamp), made strictly increasing over
  // calls; main thread only.
  static int64_t TimeStamp();

  // Parses JSON text into a record (nlohmann from_json of T); nullopt, logged, when the
  // text is not JSON or does not fit the record.
  template <class T>
  static std::optional<T> ToObject(std::string_view text) {
    auto j = json::Parse(text, "answer");
    if (!j) return std::nullopt;
    try {
      return j->template get<T>();
    } catch (const std::exception& e) {
      log::Error(std::string("BaseHttpClient: the answer does not fit its record: ") + e.what());
      return std::nullopt;
    }
  }

  // Builds the address, shows the indicator if asked, and starts the send routine.
  void SendWebRequest(const WebRequestPtr& webRequest);
  // Retry policy, then HandleResp.
  void Response(int code, const WebRequestPtr& webRequest);

  // The runner object that carries every request's routines (created when missing).
  static GameObject* Runner();

 protected:
  // Reads the device information from the host; the subclass's Init runs after.
  BaseHttpClient();

  std::string devicesInfo;

 private:
  static Routine SendRoutine(std::weak_ptr<char> life, BaseHttpClient* client, WebRequestPtr webRequest);
  // Expires with the client, so late routines and dialogs leave a dropped client alone.
  std::shared_ptr<char> life_ = std::make_shared<char>('\0');
};

}  // namespace tt
