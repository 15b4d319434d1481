/*
 * Collects the parts of one HTTP exchange through chainable setters and mirrors the method,
 * headers and upload onto the engine request as they are set. The URL parts stay in the record
 * until Address joins them, so SendTo and the argument setters must come before it.
 */
#include "network/WebRequest.h"

namespace tt {
namespace {

void Append(std::string& part, const std::string& key, const std::string& value) {
  if (!part.empty()) part += '&';
  part += key;
  part += '=';
  part += value;
}

}  // namespace

WebRequestPtr WebRequest::Create(std::string url, std::string method) {
  auto r = std::make_shared<WebRequest>();
  // Must come before SetMethod, which forwards the method only when an engine request exists.
  r->request = HttpRequest::Create();
  r->SetUrl(std::move(url));
  r->SetMethod(std::move(method));
  return r;
}

WebRequest& WebRequest::SetUrl(std::string u) {
  url = std::move(u);
  return *this;
}

WebRequest& WebRequest::SetMethod(std::string m) {
  method = std::move(m);
  if (request) request->SetMethod(method);
  return *this;
}

WebRequest& WebRequest::SetArgs(const std::string& key, const std::string& value) {
  Append(args, key, value);
  return *this;
}

WebRequest& WebRequest::SetArgs2(const std::string& key, const std::string& value) {
  Append(args2, key, value);
  return *this;
}

WebRequest& WebRequest::SetBody(std::string b) {
  // An empty text does not clear a body set earlier.
  if (!b.empty()) body = std::move(b);
  return *this;
}

WebRequest& WebRequest::SetUploadWithBody() {
  // Uploads the body as it is at this moment, so SetBody has to be called first.
  if (!body.empty() && request) request->SetUploadData(body);
  return *this;
}

WebRequest& WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  header.emplace_back(name, value);
  if (request) request->SetRequestHeader(name, value);
  return *this;
}

WebRequest& WebRequest::SetRequestHeader2(const std::string& name, const std::string& value) {
  if (request) request->SetRequestHeader(name, value);
  return *this;
}

WebRequest& WebRequest::SetCallBack(Callback cb) {
  callback = std::move(cb);
  return *this;
}

WebRequest& WebRequest::SetTimeout(float seconds) {
  timeout = seconds;
  return *this;
}

WebRequest& WebRequest::SetIndicator(bool flag) {
  bIndicator = flag;
  return *this;
}

WebRequest& WebRequest::SetRetry(bool retry, bool cancelable, int autoRetryTime) {
  bRetry = retry;
  bCancelable = cancelable;
  bAutoRetryTime = autoRetryTime;
  return *this;
}

WebRequest& WebRequest::SendTo(std::string serverPrefix) {
  prefix = std::move(serverPrefix);
  return *this;
}

std::string WebRequest::Address() const {
  std::string a = prefix + url;
  if (!args.empty()) a += "?" + args;
  // With args "a=1" and args2 "b=2" the address ends in "?a=1&b=2"; with args2 alone it ends in
  // "?b=2".
  if (!args2.empty()) a += (args.empty() ? "?" : "&") + args2;
  return a;
}

}  // namespace tt
