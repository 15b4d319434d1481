#pragma once
// The cash service's version 1/2 client: plain bodies and answers, the device argument
// as URL-safe Base64 of the host's device JSON (its "did" replaced by the stored user
// id), every request signed and timed out after 10 s. The game's cash features use it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/core/Singleton.h"
#include "network/BaseHttpClient.h"
#include "network/LotteryTypes.h"
#include "network/ResponseObject.h"

namespace tt {

class LotteryV1HttpClient : public BaseHttpClient, public Singleton<LotteryV1HttpClient> {
 public:
  // nullopt: no user record (a failure of the service or of the transport).
  using UserInfoHandle = std::function<void(const std::optional<UserInfoV1Response>& user)>;
  using GoodsHandle = std::function<void(const std::optional<std::vector<GoodsDetail>>& goods)>;
  using LotteryListHandle = std::function<void(const std::optional<std::vector<ActivityDetail>>& activities)>;
  // A service code (or a transport result code) and the play's result when it has one.
  using LotteryHandle = std::function<void(int code, const std::optional<ActivityResult>& result)>;
  using ConsumeHandle = std::function<void(int64_t orderId)>;  // -1 on failure
  using CurrencyHandle = std::function<void(const std::string& currency, double rate)>;  // "", -1 on failure

  static constexpr float kTimeout = 10;
  static constexpr int kLotteryAutoRetries = 3;

  void Init() override;
  void PrepareWebRequest(const WebRequestPtr& webRequest) override;
  void HandleResp(int code, const WebRequestPtr& webRequest) override;

  void UserSync(UserInfoHandle handle);
  void GetUserInfo(UserInfoHandle handle);
  void GetGoodList(GoodsHandle handle);
  void GetLotteryList(LotteryListHandle handle);
  void StartLotteryById(const std::vector<int>& ids, LotteryHandle handle);
  void Consume(int price, ConsumeHandle handle);
  void GetCurrency(CurrencyHandle handle);

  // The envelope of the request's answer text with data of type T; code 0 and no data
  // (logged) when the text is no envelope.
  template <class T>
  static ResponseObject<T> GetDataObject(const WebRequestPtr& webRequest) {
    auto r = ParseResponse<T>(webRequest->response);
    return r ? std::move(*r) : ResponseObject<T>{};
  }

  std::string ApiKey;
  std::string ApiSecret;
  bool bOfficialServer = true;
  std::string prefix;
  std::string lotteryUserInfo;
  bool bNewUser = false;

 private:
  friend class Singleton<LotteryV1HttpClient>;
  LotteryV1HttpClient() = default;
};

// The order form both client versions send for a consumption of `price`.
ConsumeOrderForm MakeConsumeOrderForm(int price);
// The device JSON with its "did" set to `userId`, members kept in their order (an
// unreadable device text becomes an object holding only "did").
std::string DeviceWithUserId(const std::string& devicesInfo, const std::string& userId);
// The device JSON's "did" value ("" when there is none).
std::string DeviceId(const std::string& devicesInfo);

}  // namespace tt
