#pragma once
// The cash service's version 3 client: the device argument, structured arguments
// ("conditions"), bodies and answers all DES-encrypted with the server record's key.
// Transport failures reach no callback (only the request's retry flags act), and each
// operation calls back for its own service codes only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/core/Singleton.h"
#include "network/BaseHttpClient.h"
#include "network/LotteryTypes.h"
#include "network/ResponseObject.h"
#include "network/ServerPrefixCfg.h"

namespace tt {

// The version 3 request form's parts.
class LotteryWebRequest {
 public:
  // The JSON of obj, DES-encrypted and URL-safe Base64, as the "conditions" argument.
  static void SetConditions(WebRequest& webRequest, const nlohmann::json& obj, const std::string& desKey);
  // The JSON of obj as the body, when obj is not null and its text is not empty.
  static void SetBody(WebRequest& webRequest, const nlohmann::json& obj);
  // The DES-encrypted body as the upload, when there is a body.
  static void SetUploadWithBody(WebRequest& webRequest, const std::string& desKey);
};

class LotteryHttpClient : public BaseHttpClient, public Singleton<LotteryHttpClient> {
 public:
  using UserHandle = std::function<void(const std::optional<UserAssetResponse>& user, int64_t timestamp)>;
  using LotteryListHandle = std::function<void(const std::optional<std::vector<ActivityDetail>>& activities)>;
  using LotteryHandle = std::function<void(int code, const std::optional<ActivityResult>& result)>;
  using CustomAddHandle = std::function<void(int code, const std::optional<CustomAddActivityResult>& result)>;
  using AssetHandle = std::function<void(int code, const std::optional<UserAssetResponse>& assets)>;
  using GoodsHandle = std::function<void(int code, const std::optional<std::vector<GoodsDetail>>& goods)>;
  using RedeemRecordHandle = std::function<void(int code, const std::optional<std::vector<UserRedeemRecord>>& records)>;
  using ConsumeHandle = std::function<void(int64_t orderId)>;                            // -1 on failure
  using CurrencyHandle = std::function<void(const std::string& currency, double rate)>;  // "", -1 on failure
  using SignHandle = std::function<void(int code, const std::optional<ThirdpartySign>& sign)>;

  static constexpr float kDefaultTimeout = 10;
  static constexpr float kRedeemTimeout = 60;

  void Init() override;
  void PrepareWebRequest(const WebRequestPtr& webRequest) override;
  void HandleResp(int code, const WebRequestPtr& webRequest) override;

  void UserSync(UserHandle handle, bool indicator = false, bool retry = false, bool cancelable = false);
  void GetUserInfo(UserHandle handle, bool indicator = false, bool retry = false, bool cancelable = false);
  void GetLotteryList(LotteryListHandle handle);
  void StartLotteryById(const std::vector<int>& ids, LotteryHandle handle);
  void StartLotteryByAddValue(int id, double value, CustomAddHandle handle);
  void LotteryClaim(int64_t playId, AssetHandle handle);
  void GetRedeemGoods(GoodsHandle handle);
  void RedeemGoods(int64_t goodsId, int costType, int accountType, const std::string& account,
                   const std::string& nickName, const std::string& email, const std::string& phone,
                   AssetHandle handle);
  void RedeemRecord(RedeemRecordHandle handle);
  void Consume(int price, ConsumeHandle handle);
  void GetCurrency(CurrencyHandle handle);
  void GetAliPaySign(SignHandle handle, bool bIndicator = false, bool bRetry = false, bool bCancelable = false);

  // The decrypted answer's envelope with data of type T (code 0 when it is none).
  template <class T>
  static ResponseObject<T> GetDataObject(const WebRequestPtr& webRequest) {
    auto r = ParseResponse<T>(webRequest->response);
    return r ? std::move(*r) : ResponseObject<T>{};
  }

  std::string ApiKey;
  std::string ApiSecret;
  std::string DesKey;
  bool bOfficialServer = true;
  ServerPrefixCfg m_cfg;
  std::string lotteryUserInfo;
  bool bNewUser = true;

 private:
  friend class Singleton<LotteryHttpClient>;
  LotteryHttpClient() = default;
  WebRequestPtr Make(const char* url, const char* method);
};

}  // namespace tt
