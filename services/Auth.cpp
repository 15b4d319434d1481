/*
 * Decides whether a signed request is accepted. Authenticate recomputes the signature from the
 * request and the server's secret, then checks the application key, time stamp and device, and
 * returns either the decoded device or a refusal with an HTTP status, an envelope code and a log
 * reason. ReplayGuard is its optional last step and is shared between requests, hence its lock.
 */
#include "services/Auth.h"

#include "engine/text/Strings.h"

namespace tt::services {
namespace {

AuthResult Refused(int status, int code, std::string reason) {
  AuthResult r;
  r.status = status;
  r.code = code;
  r.reason = std::move(reason);
  return r;
}

}  // namespace

// seen_ answers the lookup and byTime_ orders the same signatures by request time stamp for
// expiry, so the two must change together. With now at 1,000,000 and a window of 300,000, entries
// stamped below 700,000 go; one stamped exactly 700,000 stays, because Authenticate still accepts
// that stamp.
bool ReplayGuard::FirstSight(const std::string& signature, int64_t timestampMs, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // A request this old is refused by its time stamp before it gets here.
  const int64_t oldest = nowMs - kTimestampWindowMs;
  while (!byTime_.empty() && byTime_.begin()->first < oldest) {
    seen_.erase(byTime_.begin()->second);
    byTime_.erase(byTime_.begin());
  }
  // A repeated signature leaves before byTime_ is touched, so each signature keeps exactly one
  // expiry entry.
  if (!seen_.insert(signature).second) return false;
  byTime_.emplace(timestampMs, signature);
  return true;
}

size_t ReplayGuard::size() const {
  std::lock_guard lock(mutex_);
  return seen_.size();
}

AuthResult Authenticate(const Call& call, const ServerKeys& keys, const AuthRules& rules,
                        std::optional<int64_t> nowMs, ReplayGuard* replay) {
  return Authenticate(call, call.body(), keys, rules, nowMs, replay);
}

// The signature comes first, so no argument is interpreted until the sender has shown it holds the
// secret. Without nowMs the window check is skipped and the replay guard expires its entries by
// the request's own stamp.
AuthResult Authenticate(const Call& call, std::string_view signedBody, const ServerKeys& keys,
                        const AuthRules& rules, std::optional<int64_t> nowMs, ReplayGuard* replay) {
  const std::string given = call.Header(rules.signatureHeader);
  if (given.empty()) return Refused(401, ResultCode::SDK_SIGNATURE_FAILED, "no " + rules.signatureHeader + " header");
  const std::string expected = Sign(keys.apiSecret, StringToSign(call.method(), call.path, call.rawQuery, signedBody));
  if (!SameSignature(expected, given)) return Refused(401, ResultCode::SDK_SIGNATURE_FAILED, "signature mismatch");

  auto key = call.Arg(rules.keyArg);
  if (!key || key->empty()) return Refused(400, ResultCode::SDK_LOGIN_FAILED, "no " + rules.keyArg + " argument");
  if (*key != keys.apiKey) return Refused(401, ResultCode::SDK_LOGIN_FAILED, "unknown application key");

  auto stamp = call.Arg("timestamp");
  auto ts = stamp ? text::ParseInt64(*stamp) : std::nullopt;
  if (!ts) return Refused(400, ResultCode::SDK_LOGIN_FAILED, "no usable timestamp argument");

  auto deviceArg = call.Arg("device");
  if (!deviceArg || deviceArg->empty()) return Refused(400, ResultCode::SDK_LOGIN_FAILED, "no device argument");
  const bool encrypted =
      rules.deviceEncryptedHeader.empty() ? rules.deviceEncrypted : call.Header(rules.deviceEncryptedHeader) == "1";
  auto device = DecodeDevice(*deviceArg, encrypted, keys.desKey);
  if (!device)
    return Refused(400, ResultCode::ENCRYPT_SECRET_KEY_INVALID,
                   encrypted ? "the device does not decrypt to a JSON object" : "the device is not a JSON object");

  // Both ends of the window are inclusive.
  if (nowMs && (*ts < *nowMs - kTimestampWindowMs || *ts > *nowMs + kTimestampWindowMs))
    return Refused(401, ResultCode::SDK_LOGIN_FAILED,
                   "timestamp " + std::to_string(*ts) + " is outside the accepted window of the server's clock");
  // Last, so that only a request that passes every other check is remembered.
  if (replay && !replay->FirstSight(given, *ts, nowMs.value_or(*ts)))
    return Refused(401, ResultCode::SDK_LOGIN_FAILED, "a replay of a request already accepted");

  AuthResult ok;
  ok.ok = true;
  ok.device = std::move(*device);
  ok.timestamp = *ts;
  return ok;
}

}  // namespace tt::services
