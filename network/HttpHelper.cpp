/*
 * Builds the pieces that the HTTP clients put into requests and take out of answers. Both cipher
 * directions cut the key text with the same function and refuse a short key, one with empty bytes
 * and the other with nullopt. Signing chains StringToSign, HMAC-SHA256 and URL-safe Base64.
 * GetTimeStamp turns wall time into UTC, and StartTimeout is a routine that checks the clock once
 * a frame.
 */
#include "network/HttpHelper.h"

#include "common/time/TimeMgr.h"
#include "common/time/TimeUtil.h"
#include "engine/device/WallClock.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "network/AppFace.h"

namespace tt {

crypto::Bytes HttpHelper::getDESKeyToBytes(std::string_view desKey) {
  // substr stops at the end of a short text instead of throwing, so the callers have to check the
  // size of the result.
  return crypto::ToBytes(desKey.substr(0, crypto::kDesKeySize));
}

crypto::Bytes HttpHelper::EncryptString(std::string_view text, std::string_view desKey) {
  crypto::Bytes key = getDESKeyToBytes(desKey);
  if (key.size() != crypto::kDesKeySize) {
    log::Error("HttpHelper: the DES key text is shorter than 8 bytes; nothing is encrypted");
    return {};
  }
  auto out = crypto::DesEcbEncrypt(crypto::View(text), key);
  if (!out) {
    log::Error("HttpHelper: DES encryption failed");
    return {};
  }
  return std::move(*out);
}

std::optional<crypto::Bytes> HttpHelper::DecryptBytes(crypto::ByteView bytes, std::string_view desKey) {
  crypto::Bytes key = getDESKeyToBytes(desKey);
  if (key.size() != crypto::kDesKeySize) {
    log::Error("HttpHelper: the DES key text is shorter than 8 bytes; nothing is decrypted");
    return std::nullopt;
  }
  return crypto::DesEcbDecrypt(bytes, key);
}

std::optional<std::string> HttpHelper::DecryptString(crypto::ByteView bytes, std::string_view desKey) {
  auto plain = DecryptBytes(bytes, desKey);
  if (!plain) return std::nullopt;
  return crypto::ToString(*plain);
}

std::string HttpHelper::UrlBase64Encoding(crypto::ByteView bytes) {
  std::string s = crypto::Base64Encode(bytes);
  while (!s.empty() && s.back() == padding[0]) s.pop_back();
  // The bytes FB FF encode as "+/8=" and leave here as "-_8".
  for (char& c : s) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return s;
}

std::string HttpHelper::UrlBase64EncodingWithDES(std::string_view text, std::string_view desKey) {
  // When encryption fails the bytes are empty, and so is the returned text.
  return UrlBase64Encoding(EncryptString(text, desKey));
}

std::string HttpHelper::StringToSign(const WebRequest& r) {
  // args "a=1" and args2 "b=2" give "a=1&b=2"; without args the query is just "b=2".
  std::string query = r.args;
  if (!r.args.empty()) query += '&';
  query += r.args2;
  const std::string& method = r.request ? r.request->method() : r.method;
  std::string s = method;
  s += '\n';
  s += r.url;
  s += '\n';
  s += query;
  s += '\n';
  // The signed body is the text held in r.body, not the upload data, which LotteryHttpClient
  // replaces with ciphertext. For other methods the text ends with the newline above.
  if (method == "POST") s += r.body;
  return s;
}

std::string HttpHelper::Signature(const WebRequest& request, std::string_view apiSecret) {
  return UrlBase64Encoding(crypto::HmacSha256(crypto::View(apiSecret), crypto::View(StringToSign(request))));
}

std::string HttpHelper::GetDeviceInfo() { return network::AppFace::Instance().GetDevicesInfo(); }

int64_t HttpHelper::GetTimeStamp() {
  TimeMgr& tm = TimeMgr::Instance();
  // With isUseNetTime off, the game clock is used without waiting for a sync.
  const int64_t local = (tm.HasSynced() || !tm.isUseNetTime) ? TimeUtil::ToTimeStamp(tm.NowTime())
                                                              : TimeUtil::ToTimeStamp(TimeUtil::LocalNow());
  // Local wall time back to UTC: the offset at the instant is near enough the offset at
  // local-read-as-UTC (they differ only within an hour of a daylight-saving switch).
  device::WallClock& clock = device::Clock();
  int offset = clock.UtcOffsetSeconds(local);
  // At UTC+2 the first lookup gives 7200, so this one asks at local minus 7,200,000 ms, the
  // estimated UTC instant, and its answer is the one used.
  offset = clock.UtcOffsetSeconds(local - int64_t{offset} * 1000);
  return local - int64_t{offset} * 1000;
}

Routine HttpHelper::StartTimeout(float seconds, std::function<void()> callback) {
  const double start = Time::realtimeSinceStartup();
  for (;;) {
    // The wait comes before the test, so even a zero time-out does not call back before a frame
    // has ended.
    co_await EndOfFrame();
    if (Time::realtimeSinceStartup() - start > seconds) {
      if (callback) callback();
      co_return;
    }
  }
}

}  // namespace tt
