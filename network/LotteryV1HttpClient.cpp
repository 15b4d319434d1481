/*
 * Talks to the cash service for the user record, goods, lottery plays, consumption and currency.
 * Init must run before the first request, as it fills the keys, the prefix and the device text
 * that PrepareWebRequest uses. Each operation builds a request, gives it a callback and passes it
 * to PrepareWebRequest; HandleResp stores the answer text and runs that callback, which reads it
 * with GetDataObject. UserSync and GetUserInfo call each other to settle whether the user is
 * already registered, with bNewUser as their shared state.
 */
#include "network/LotteryV1HttpClient.h"

#include "common/config/ConfigMgr.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/time/TimeUtil.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "network/HttpHelper.h"
#include "network/ServerPrefixCfg.h"

namespace tt {

// The order id is the current time stamp as text, and a price of 5 goes out as "5", without
// decimals. Fields not set here keep their defaults.
ConsumeOrderForm MakeConsumeOrderForm(int price) {
  ConsumeOrderForm f;
  f.order_id = std::to_string(HttpHelper::GetTimeStamp());
  f.price = std::to_string(price);
  f.price_type = 0;
  f.goods_id = "1";
  f.goods_type = 0;
  return f;
}

namespace {
json::OrderedJson DeviceObject(const std::string& devicesInfo) {
  // With exceptions switched off, malformed text yields a discarded value instead of a throw.
  // Valid JSON such as an array is turned away too, since the callers look up members by key.
  auto j = json::OrderedJson::parse(devicesInfo, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log::Error("LotteryHttpClient: the device information is not a JSON object; only the user id is sent");
    return json::OrderedJson::object();
  }
  return j;
}
}  // namespace

std::string DeviceWithUserId(const std::string& devicesInfo, const std::string& userId) {
  json::OrderedJson j = DeviceObject(devicesInfo);
  j["did"] = userId;
  // An existing "did" keeps its place and a missing one is added at the end. The replace handler
  // swaps invalid UTF-8 for a replacement character, where the default handler would throw.
  return j.dump(-1, ' ', false, json::OrderedJson::error_handler_t::replace);
}

std::string DeviceId(const std::string& devicesInfo) { return json::GetString(DeviceObject(devicesInfo), "did"); }

void LotteryV1HttpClient::Init() {
  if (const ServerPrefixCfg* cfg = ConfigMgr::Instance().GetConfig<ServerPrefixCfg>(ServerPrefixCfg::kCash)) {
    ApiKey = cfg->apiKey;
    ApiSecret = cfg->apiSecret;
    prefix = bOfficialServer ? cfg->prefix : cfg->test;
  } else {
    log::Error("LotteryV1HttpClient: no server record 3; cash service requests will fail");
  }
  std::string userId = CommonPrefsMgr::Instance().LotteryServiceUserId();
  if (userId.empty()) {
    bNewUser = true;
    // The id is made once and stored: a "did" of "abc" at time stamp 1700 gives "abc_1700". Later
    // starts find it and do not set bNewUser, even when registration never succeeded; the NO_USER
    // branch of GetUserInfo covers that case.
    userId = DeviceId(devicesInfo) + "_" + std::to_string(TimeUtil::ToTimeStamp(TimeUtil::LocalNow()));
    CommonPrefsMgr::Instance().SetLotteryServiceUserId(userId);
  }
  lotteryUserInfo = DeviceWithUserId(devicesInfo, userId);
}

void LotteryV1HttpClient::PrepareWebRequest(const WebRequestPtr& webRequest) {
  // The arguments go in before Signature is called, because it is computed from the request as it
  // stands at that moment.
  webRequest->SetArgs2("api_key", ApiKey)
      .SetArgs2("device", HttpHelper::UrlBase64Encoding(lotteryUserInfo))
      .SetArgs2("timestamp", std::to_string(TimeStamp()));
  webRequest->SetRequestHeader2("Content-Type", "application/json")
      .SetRequestHeader2("Authorization", HttpHelper::Signature(*webRequest, ApiSecret))
      .SendTo(prefix);
  webRequest->SetUploadWithBody();
  webRequest->timeout = kTimeout;
  SendWebRequest(webRequest);
}

// Failures reach the callback too, with whatever text was downloaded, so the callbacks check the
// code before they parse.
void LotteryV1HttpClient::HandleResp(int code, const WebRequestPtr& webRequest) {
  webRequest->response = webRequest->request ? webRequest->request->downloadData() : std::string();
  if (webRequest->callback) webRequest->callback(code, webRequest);
}

void LotteryV1HttpClient::UserSync(UserInfoHandle handle) {
  WebRequestPtr r = WebRequest::Create("/api/v2/user/sync", "POST");
  r->SetBody(R"({"cash":"0.00","point":0})");
  r->SetCallBack([this, handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (code != HttpCode::Ok) {
      if (handle) handle(std::nullopt);
      return;
    }
    // Cleared before the service code is looked at: on USER_EXISTS, GetUserInfo would otherwise
    // still see a new user and go straight back to UserSync.
    bNewUser = false;
    auto answer = GetDataObject<UserInfoV1Response>(req);
    if (answer.code == LotteryCode::USER_EXISTS) {
      GetUserInfo(handle);
      return;
    }
    if (!handle) return;
    if (answer.code == LotteryCode::SUCCEED && answer.data) handle(answer.data);
    else handle(std::nullopt);
  });
  PrepareWebRequest(r);
}

void LotteryV1HttpClient::GetUserInfo(UserInfoHandle handle) {
  if (bNewUser) {
    UserSync(std::move(handle));
    return;
  }
  WebRequestPtr r = WebRequest::Create("/api/v2/user", "GET");
  r->SetCallBack([this, handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (code != HttpCode::Ok) {
      if (handle) handle(std::nullopt);
      return;
    }
    auto answer = GetDataObject<UserInfoV1Response>(req);
    if (answer.code == LotteryCode::NO_USER) {
      UserSync(handle);
      return;
    }
    if (!handle) return;
    if (answer.code == LotteryCode::SUCCEED && answer.data) handle(answer.data);
    else handle(std::nullopt);
  });
  PrepareWebRequest(r);
}

void LotteryV1HttpClient::GetGoodList(GoodsHandle handle) {
  WebRequestPtr r = WebRequest::Create("/api/v1/goods", "GET");
  r->SetIndicator(true);
  r->SetCallBack([handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (!handle) return;
    if (code != HttpCode::Ok) return handle(std::nullopt);
    // One element that fails to convert leaves the whole list without data, so the handler gets
    // nullopt; an empty array gives an empty vector instead.
    auto answer = GetDataObject<std::vector<GoodsDetail>>(req);
    handle(answer.code == LotteryCode::SUCCEED ? answer.data : std::nullopt);
  });
  PrepareWebRequest(r);
}

void LotteryV1HttpClient::GetLotteryList(LotteryListHandle handle) {
  WebRequestPtr r = WebRequest::Create("/api/v1/lottery", "GET");
  r->SetIndicator(true);
  r->SetCallBack([handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (!handle) return;
    if (code != HttpCode::Ok) return handle(std::nullopt);
    auto answer = GetDataObject<std::vector<ActivityDetail>>(req);
    handle(answer.code == LotteryCode::SUCCEED ? answer.data : std::nullopt);
  });
  PrepareWebRequest(r);
}

void LotteryV1HttpClient::StartLotteryById(const std::vector<int>& ids, LotteryHandle handle) {
  // Ids 3 and 7 become "3,7"; with no ids the argument is empty and the request is still sent.
  std::string list;
  for (int id : ids) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
  }
  WebRequestPtr r = WebRequest::Create("/api/v1/lottery", "POST");
  r->SetArgs("lottery_ids", list).SetIndicator(false).SetRetry(true, false, kLotteryAutoRetries);
  r->SetCallBack([handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (!handle) return;
    if (code != HttpCode::Ok) return handle(code, std::nullopt);
    auto answer = GetDataObject<ActivityResult>(req);
    // Only these three outcomes pass a result on, and it can still be empty if the data did not
    // fit. Other service codes reach the handler alone.
    const bool withData = answer.code == LotteryCode::WIN_REWARD || answer.code == LotteryCode::NO_REWARD ||
                          answer.code == LotteryCode::LOTTERY_TIMES_OVER_THE_LIMIT;
    handle(answer.code, withData ? answer.data : std::nullopt);
  });
  PrepareWebRequest(r);
}

void LotteryV1HttpClient::Consume(int price, ConsumeHandle handle) {
  WebRequestPtr r = WebRequest::Create("/api/v1/consume", "POST");
  r->SetBody(nlohmann::json(MakeConsumeOrderForm(price)).dump());
  r->SetIndicator(true);
  r->SetCallBack([handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (!handle) return;
    if (code != HttpCode::Ok) return handle(-1);
    auto answer = GetDataObject<ConsumeOrderV1Response>(req);
    handle(answer.code == LotteryCode::SUCCEED && answer.data ? answer.data->order_id : -1);
  });
  PrepareWebRequest(r);
}

void LotteryV1HttpClient::GetCurrency(CurrencyHandle handle) {
  WebRequestPtr r = WebRequest::Create("/api/v1/currency", "GET");
  r->SetCallBack([handle = std::move(handle)](int code, const WebRequestPtr& req) {
    if (!handle) return;
    if (code != HttpCode::Ok) return handle("", -1);
    auto answer = GetDataObject<Currency>(req);
    if (answer.code != LotteryCode::SUCCEED || !answer.data) return handle("", -1);
    // A scale of 0.5 and a dollar rate of 7 give 3.5. A key missing from the answer stays at 0 and
    // makes the rate 0, which differs from the -1 of a failure.
    handle(answer.data->currency, answer.data->scale * answer.data->dollar_currency_rate);
  });
  PrepareWebRequest(r);
}

}  // namespace tt
