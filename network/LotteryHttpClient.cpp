/*
 * Sends the cash service's requests and hands decoded answers to typed handlers. Init must come
 * first, since it loads the keys and builds the device text that goes with each request. An
 * operation creates a request, attaches a callback and passes it to PrepareWebRequest, which adds
 * arguments, signs, enciphers the body and sends. HandleResp decrypts a successful answer, and the
 * callback parses it with GetDataObject and picks the codes to report. UserSync and GetUserInfo
 * can redirect to each other, steered by bNewUser and the service's code.
 */
#include "network/LotteryHttpClient.h"

#include "common/config/ConfigMgr.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "engine/log/Log.h"
#include "network/HttpHelper.h"
#include "network/LotteryV1HttpClient.h"

namespace tt {

void LotteryWebRequest::SetConditions(WebRequest& webRequest, const nlohmann::json& obj, const std::string& desKey) {
  // Set as an argument, the ciphertext becomes part of the query that is signed. A key text
  // shorter than 8 bytes leaves the value empty.
  webRequest.SetArgs("conditions", HttpHelper::UrlBase64EncodingWithDES(obj.dump(), desKey));
}

void LotteryWebRequest::SetBody(WebRequest& webRequest, const nlohmann::json& obj) {
  // A null obj would otherwise be dumped as the four letters "null" and sent as a body.
  if (obj.is_null()) return;
  webRequest.SetBody(obj.dump());
}

void LotteryWebRequest::SetUploadWithBody(WebRequest& webRequest, const std::string& desKey) {
  // Only the upload data of an existing request object is replaced. body keeps the plain JSON,
  // which StringToSign reads, so signing again gives a signature over the same plain text.
  if (webRequest.body.empty() || !webRequest.request) return;
  crypto::Bytes cipher = HttpHelper::EncryptString(webRequest.body, desKey);
  webRequest.request->SetUploadData(crypto::ToString(cipher));
}

void LotteryHttpClient::Init() {
  if (const ServerPrefixCfg* cfg = ConfigMgr::Instance().GetConfig<ServerPrefixCfg>(ServerPrefixCfg::kCash)) {
    // The whole record is copied because PrepareWebRequest chooses between its two prefixes for
    // each request, so a change of bOfficialServer takes effect with the next one.
    m_cfg = *cfg;
    ApiKey = cfg->apiKey;
    ApiSecret = cfg->apiSecret;
    DesKey = cfg->desKey;
  } else {
    log::Error("LotteryHttpClient: no server record 3; cash service requests will fail");
  }
  std::string userId = CommonPrefsMgr::Instance().LotteryServiceUserId();
  // Without a stored id, one is derived from the device information and stored at once, so that
  // the next Init finds it. devicesInfo must be filled in by now, as the id and lotteryUserInfo
  // both come from it.
  if (userId.empty()) {
    bNewUser = true;
    userId = DeviceId(devicesInfo);
    CommonPrefsMgr::Instance().SetLotteryServiceUserId(userId);
  }
  lotteryUserInfo = DeviceWithUserId(devicesInfo, userId);
}

void LotteryHttpClient::PrepareWebRequest(const WebRequestPtr& webRequest) {
  // These arguments are part of the signed query, so they have to be set before Signature is
  // called below.
  webRequest->SetArgs2("api_key", ApiKey)
      .SetArgs2("device", HttpHelper::UrlBase64EncodingWithDES(lotteryUserInfo, DesKey))
      .SetArgs2("timestamp", std::to_string(TimeStamp()));
  webRequest->SetRequestHeader2("Content-Type", "application/json")
      .SetRequestHeader2("Authorization", HttpHelper::Signature(*webRequest, ApiSecret))
      .SendTo(bOfficialServer ? m_cfg.prefix : m_cfg.test);
  // Also after a retry, which attaches the plain body: the upload is always enciphered.
  LotteryWebRequest::SetUploadWithBody(*webRequest, DesKey);
  // A request that brings its own time-out keeps it, as RedeemGoods does with 60 seconds; others
  // get 10.
  if (webRequest->timeout <= 0) webRequest->timeout = kDefaultTimeout;
  SendWebRequest(webRequest);
}

// A callback runs only once response holds decrypted text, which is why the callbacks in this
// client ignore their code parameter and look at the service's code inside the answer. An answer
// that cannot be decrypted is logged and goes no further.
void LotteryHttpClient::HandleResp(int code, const WebRequestPtr& webRequest) {
  if (code != HttpCode::Ok) return;
  auto plain = HttpHelper::DecryptString(webRequest->request->downloadData(), DesKey);
  if (!plain) {
    log::Error("LotteryHttpClient: the answer to " + webRequest->url + " (" +
               std::to_string(webRequest->request->downloadData().size()) + " bytes) could not be decrypted");
    return;
  }
  webRequest->response = std::move(*plain);
  if (webRequest->callback) webRequest->callback(code, webRequest);
}

WebRequestPtr LotteryHttpClient::Make(const char* url, const char* method) { return WebRequest::Create(url, method); }

void LotteryHttpClient::UserSync(UserHandle handle, bool indicator, bool retry, bool cancelable) {
  WebRequestPtr r = Make("/api/v3/user/sync", "POST");
  r->SetIndicator(indicator).SetRetry(retry, cancelable, 0);
  // The flags are captured so that a redirected request shows the same indicator and retries in
  // the same way.
  r->SetCallBack([this, handle = std::move(handle), indicator, retry, cancelable](int, const WebRequestPtr& req) {
    // Cleared before the answer is examined: on USER_EXISTS the call to GetUserInfo would
    // otherwise turn straight back to UserSync.
    bNewUser = false;
    auto answer = GetDataObject<UserAssetResponse>(req);
    if (answer.code == LotteryCode::USER_EXISTS) return GetUserInfo(handle, indicator, retry, cancelable);
    if (answer.code == LotteryCode::SUCCEED && handle) handle(answer.data, answer.timestamp);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::GetUserInfo(UserHandle handle, bool indicator, bool retry, bool cancelable) {
  // While bNewUser is set, no lookup is sent; the handler gets the user from the sync's answer
  // instead.
  if (bNewUser) return UserSync(std::move(handle), indicator, retry, cancelable);
  WebRequestPtr r = Make("/api/v3/user", "GET");
  r->SetIndicator(indicator).SetRetry(retry, cancelable, 0);
  r->SetCallBack([this, handle = std::move(handle), indicator, retry, cancelable](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<UserAssetResponse>(req);
    // The service does not know this user, so the user is registered and the same handler waits
    // for that answer.
    if (answer.code == LotteryCode::NO_USER) return UserSync(handle, indicator, retry, cancelable);
    if (answer.code == LotteryCode::SUCCEED && handle) handle(answer.data, answer.timestamp);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::GetLotteryList(LotteryListHandle handle) {
  WebRequestPtr r = Make("/api/v3/lottery", "GET");
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<std::vector<ActivityDetail>>(req);
    if (answer.code == LotteryCode::SUCCEED && handle) handle(answer.data);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::StartLotteryById(const std::vector<int>& ids, LotteryHandle handle) {
  WebRequestPtr r = Make("/api/v3/lottery", "POST");
  ActivityForm form;
  // The ids travel as strings: 3 and 7 become {"lottery_ids":["3","7"]} before encryption.
  for (int id : ids) form.lottery_ids.push_back(std::to_string(id));
  // The form goes into the query, so this POST has an empty body and SetUploadWithBody leaves its
  // upload alone.
  LotteryWebRequest::SetConditions(*r, form, DesKey);
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<ActivityResult>(req);
    if (!handle) return;
    // Losing and reaching the limit are outcomes the caller hears of, told apart by the code.
    // Other codes end here without a call.
    if (answer.code == LotteryCode::WIN_REWARD || answer.code == LotteryCode::NO_REWARD ||
        answer.code == LotteryCode::LOTTERY_TIMES_OVER_THE_LIMIT)
      handle(answer.code, answer.data);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::StartLotteryByAddValue(int id, double value, CustomAddHandle handle) {
  WebRequestPtr r = Make("/api/v3/activity/custom/add", "POST");
  // The struct turns into JSON through its to_json function. Unlike the draw by ids, it travels as
  // an enciphered body and not as conditions.
  LotteryWebRequest::SetBody(*r, CustomAddRequest{id, value});
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<CustomAddActivityResult>(req);
    if (!handle) return;
    // NO_REWARD is not passed on here, in contrast to StartLotteryById.
    if (answer.code == LotteryCode::CUSTOM_ADD_OVER_LIMIT || answer.code == LotteryCode::WIN_REWARD)
      handle(answer.code, answer.data);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::LotteryClaim(int64_t playId, AssetHandle handle) {
  WebRequestPtr r = Make("/api/v3/claim", "POST");
  LotteryWebRequest::SetConditions(*r, ClaimForm{playId}, DesKey);
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<UserAssetResponse>(req);
    if (!handle) return;
    // A claim that was already redeemed is reported as well, so the handler must look at the code
    // before it treats the assets as newly paid.
    if (answer.code == LotteryCode::ALREADY_REDEEMED || answer.code == LotteryCode::SUCCEED)
      handle(answer.code, answer.data);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::GetRedeemGoods(GoodsHandle handle) {
  WebRequestPtr r = Make("/api/v3/goods", "GET");
  r->SetIndicator(true).SetRetry(true, true, 0);
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<std::vector<GoodsDetail>>(req);
    if (!handle) return;
    // NO_USER goes to the handler; this call does not register the user by itself as GetUserInfo
    // does.
    if (answer.code == LotteryCode::NO_USER || answer.code == LotteryCode::SUCCEED) handle(answer.code, answer.data);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::RedeemGoods(int64_t goodsId, int costType, int accountType, const std::string& account,
                                    const std::string& nickName, const std::string& email, const std::string& phone,
                                    AssetHandle handle) {
  WebRequestPtr r = Make("/api/v3/redeem", "POST");
  RedeemForm form;
  form.goods_id = goodsId;
  form.cost_type = costType;
  form.pay_account_type = accountType;
  form.pay_account = account;
  form.nick_name = nickName;
  form.email = email;
  // The phone number travels under the name extra.
  form.extra = phone;
  LotteryWebRequest::SetBody(*r, form);
  // Set here so that PrepareWebRequest does not apply its shorter default.
  r->SetIndicator(true).SetTimeout(kRedeemTimeout);
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<UserAssetResponse>(req);
    if (!handle) return;
    // These refusals reach the handler with their code. For other codes it is not called, so a
    // caller must not count on an answer to end a waiting state.
    switch (answer.code) {
      case LotteryCode::SUCCEED:
      case LotteryCode::NO_USER:
      case LotteryCode::UNDERSTOCK:
      case LotteryCode::ASSET_NOT_ENOUGH:
      case LotteryCode::REDEEM_TIMES_OVER_THE_LIMIT: handle(answer.code, answer.data); break;
      default: break;
    }
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::RedeemRecord(RedeemRecordHandle handle) {
  WebRequestPtr r = Make("/api/v3/redeem/user", "GET");
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<std::vector<UserRedeemRecord>>(req);
    if (!handle) return;
    if (answer.code == LotteryCode::NO_USER || answer.code == LotteryCode::SUCCEED) handle(answer.code, answer.data);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::Consume(int price, ConsumeHandle handle) {
  WebRequestPtr r = Make("/api/v3/consume", "POST");
  LotteryWebRequest::SetBody(*r, MakeConsumeOrderForm(price));
  r->SetIndicator(true);
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<ConsumeOrderV1Response>(req);
    // Once an answer has been decrypted the handler is called exactly once. -1 stands for a
    // refusal, an unreadable answer or a success without data; a transport or decryption failure
    // does not get this far.
    if (handle) handle(answer.code == LotteryCode::SUCCEED && answer.data ? answer.data->order_id : -1);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::GetCurrency(CurrencyHandle handle) {
  WebRequestPtr r = Make("/api/v3/currency", "GET");
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<Currency>(req);
    if (!handle) return;
    // The data is checked apart from the code, since an answer may report success and carry none.
    if (answer.code != LotteryCode::SUCCEED || !answer.data) return handle("", -1);
    // The rate is a product: a scale of 100 and a dollar rate of 7.2 give 720.
    handle(answer.data->currency, answer.data->scale * answer.data->dollar_currency_rate);
  });
  PrepareWebRequest(r);
}

void LotteryHttpClient::GetAliPaySign(SignHandle handle, bool bIndicator, bool bRetry, bool bCancelable) {
  WebRequestPtr r = Make("/api/v3/thirdparty/alipay/sign", "GET");
  r->SetIndicator(bIndicator).SetRetry(bRetry, bCancelable, 0);
  r->SetCallBack([handle = std::move(handle)](int, const WebRequestPtr& req) {
    auto answer = GetDataObject<ThirdpartySign>(req);
    // The code is not filtered here, so the handler also sees refusals and the 0 of an unreadable
    // answer, and must check that sign has a value.
    if (handle) handle(answer.code, answer.data);
  });
  PrepareWebRequest(r);
}

}  // namespace tt
