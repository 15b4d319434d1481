/*
 * Runs HTTP requests on libcurl's multi interface, driven by the Pump phase of the frame loop.
 * Send passes a request to the module, whose Start builds an easy handle and records the request
 * in active_ under it. Each Pump advances the transfers without blocking, and Finish turns a
 * completed one into a result. Failed starts and aborts are queued in pending_, so their callbacks
 * also run from a Pump and not inside Send or Abort. Both containers hold shared pointers, which
 * keep a request alive even if its caller lets go.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/log/Log.h"

namespace tt {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// An address for the log: without its query, which may carry keys and device data.
std::string ForLog(const std::string& url) {
  const size_t q = url.find('?');
  return q == std::string::npos ? url : url.substr(0, q) + "?...";
}

// libcurl's global setup is meant to run once per process, however many modules are constructed.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log::Error("http: libcurl could not be initialised");
  });
}

// Ids start at 1 and count up, so a request can tell the module that started it from a later one.
uint64_t NextModuleId() {
  static uint64_t next = 0;
  return ++next;
}

// `user` is the request's download_ string, which grows chunk by chunk. Returning any other count
// would make libcurl fail the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* req = static_cast<std::string*>(user);
  req->append(data, size * count);
  return size * count;
}

// Gets one header line per call. "Content-Type: text/plain" is stored under "content-type"; a
// repeated name keeps only its last value, and the blank line ending the headers has no colon and
// is skipped.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::unordered_map<std::string, std::string>*>(user);
  std::string_view line(data, size * count);
  // A new status line starts a new answer (after a 100 Continue, say): forget the old one.
  if (line.rfind("HTTP/", 0) == 0) {
    headers->clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    (*headers)[Lower(TrimView(line.substr(0, colon)))] = std::string(TrimView(line.substr(colon + 1)));
  }
  return size * count;
}

}  // namespace

// ---- HttpRequest

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string method, std::string url) {
  // Owned by a shared_ptr from the start, because Send and Abort call shared_from_this.
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(method), std::move(url)));
}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::Frozen(const char* what) const {
  if (!sent_) return false;
  log::Warning(std::string("http: ") + what + " after Send is ignored (" + ForLog(url_) + ")");
  return true;
}

void HttpRequest::SetMethod(std::string method) {
  if (!Frozen("SetMethod")) method_ = std::move(method);
}

void HttpRequest::SetUrl(std::string url) {
  if (!Frozen("SetUrl")) url_ = std::move(url);
}

void HttpRequest::SetRequestHeader(std::string name, std::string value) {
  if (Frozen("SetRequestHeader")) return;
  // Names match in any case and the first spelling stays: setting "Accept" and then "accept"
  // leaves one "Accept" header with the second value.
  for (auto& h : headers_)
    if (SameName(h.first, name)) {
      h.second = std::move(value);
      return;
    }
  headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::SetUploadData(std::string bytes) {
  if (Frozen("SetUploadData")) return;
  upload_ = std::move(bytes);
  // Tells an empty body apart from no body at all.
  hasUpload_ = true;
}

void HttpRequest::SetTimeout(float seconds) {
  if (!Frozen("SetTimeout")) timeout_ = seconds;
}

std::string HttpRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& h : headers_)
    if (SameName(h.first, name)) return h.second;
  return {};
}

std::string HttpRequest::GetResponseHeader(std::string_view name) const {
  // Keys were lowercased on arrival, so the lookup must be too. A missing header and an empty one
  // both give an empty string.
  auto it = responseHeaders_.find(Lower(name));
  return it == responseHeaders_.end() ? std::string() : it->second;
}

bool HttpRequest::Send() {
  if (sent_) {
    log::Error("http: a request is sent only once (" + ForLog(url_) + ")");
    return false;
  }
  Engine* e = Engine::Current();
  if (!e) {
    log::Error("http: no engine is running; not sent (" + ForLog(url_) + ")");
    return false;
  }
  // Set before Start, so a request whose start fails also counts as sent and cannot be sent again.
  sent_ = true;
  return e->Module<HttpModule>().Start(shared_from_this());
}

void HttpRequest::Abort() {
  if (done_) return;
  if (easy_) {
    Engine* e = Engine::Current();
    HttpModule* m = e ? e->FindModule<HttpModule>() : nullptr;
    // The easy handle belongs to the multi handle of the module that started it, so only that
    // module may release it.
    if (m && m->id_ == engineId_) {
      m->Abort(*this);
      return;
    }
  }
  // Never sent (or its engine is gone): it just ends.
  sent_ = true;
  done_ = true;
  result_ = Result::Aborted;
  error_ = "aborted";
  if (Engine* e = Engine::Current()) e->Module<HttpModule>().pending_.push_back(shared_from_this());
}

// ---- HttpModule

HttpModule::HttpModule() : id_(NextModuleId()) {
  GlobalInit();
  multi_ = curl_multi_init();
  if (!multi_) log::Error("http: libcurl multi handle could not be created; requests will fail");
  // libcurl's own limit follows the transfers running now (4 each), so the last of a
  // batch to finish closes the connections the batch opened and the next batch connects
  // afresh. A fixed cache keeps them for reuse (the server drops idle ones).
  else curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAXCONNECTS, 64L);
}

HttpModule::~HttpModule() {
  // Teardown: what still runs ends without callbacks (their owners are going too).
  for (auto& [easy, req] : active_) {
    // Easy handles have to leave the multi handle before it is cleaned up below.
    Release(*req);
    req->done_ = true;
    req->result_ = HttpRequest::Result::Aborted;
    req->error_ = "aborted (engine shut down)";
  }
  active_.clear();
  pending_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Detaches the easy handle before freeing it, and frees the header list last because libcurl uses
// it without copying. Nulling both pointers makes a repeated call do nothing.
void HttpModule::Release(HttpRequest& req) {
  if (req.easy_) {
    if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(req.easy_));
    curl_easy_cleanup(static_cast<CURL*>(req.easy_));
    req.easy_ = nullptr;
  }
  if (req.headerList_) {
    curl_slist_free_all(static_cast<curl_slist*>(req.headerList_));
    req.headerList_ = nullptr;
  }
}

bool HttpModule::Start(const HttpRequestPtr& req) {
  // Usable at any stage of the setup, since Release skips what was not created yet. The request
  // ends as a ConnectionError and its callback waits for a Pump.
  auto fail = [&](const std::string& why) {
    log::Error("http: " + req->method_ + " " + ForLog(req->url_) + ": " + why);
    Release(*req);
    req->done_ = true;
    req->result_ = HttpRequest::Result::ConnectionError;
    req->error_ = why;
    pending_.push_back(req);
    return false;
  };
  if (!multi_) return fail("no transfer engine");
  CURL* easy = curl_easy_init();
  if (!easy) return fail("a transfer could not be created");
  req->easy_ = easy;
  req->engineId_ = id_;

  curl_easy_setopt(easy, CURLOPT_URL, req->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Redirects are not followed: a 302 reaches the caller as a Success with status 302 and its
  // headers.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &req->download_);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &req->responseHeaders_);
  // Our own peers on this machine are never reached through a proxy.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // Rounded up because libcurl reads 0 as no limit: 0.0004 s becomes 1 ms, where plain truncation
  // would give 0. A timeout of zero or less sets no limit.
  if (req->timeout_ > 0)
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(req->timeout_ * 1000.f)));

  const std::string& m = req->method_;
  if (m == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (m == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else if (m == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (!m.empty()) {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m.c_str());
  } else {
    return fail("no method");
  }
  // A POST without upload data still needs an explicit empty body, or libcurl would try to read
  // one through its read callback.
  if (req->hasUpload_ || m == "POST") {
    // COPYPOSTFIELDS copies, so the bytes may change or go while the transfer runs.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->upload_.size()));
    // The size has to be set before this call; otherwise libcurl measures the data as a C string
    // and stops at the first zero byte.
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, req->upload_.data());
    // Setting post fields turns the request into a POST, so the real method name, PUT for example,
    // is put back.
    if (m != "POST" && m != "HEAD") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m.c_str());
  }

  curl_slist* list = nullptr;
  bool hasContentType = false;
  for (const auto& [name, value] : req->headers_) {
    if (SameName(name, "Content-Type")) hasContentType = true;
    // libcurl sends "Name;" as a header with an empty value, whereas "Name:" with nothing after it
    // removes the header.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  // No "Expect: 100-continue" round trip for bodies, and no form content type we did not ask for.
  list = curl_slist_append(list, "Expect:");
  if (!hasContentType && req->hasUpload_) list = curl_slist_append(list, "Content-Type:");
  req->headerList_ = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) return fail("the transfer could not start");
  // Recorded only once the multi handle has accepted it, so active_ lists no transfer that failed
  // to start.
  active_.emplace(easy, req);
  return true;
}

void HttpModule::Abort(HttpRequest& req) {
  auto it = active_.find(req.easy_);
  // Erasing the entry could drop the last reference to req, so `keep` holds it until pending_
  // takes over.
  HttpRequestPtr keep = it != active_.end() ? it->second : req.shared_from_this();
  if (it != active_.end()) active_.erase(it);
  Release(req);
  req.done_ = true;
  req.result_ = HttpRequest::Result::Aborted;
  req.error_ = "aborted";
  pending_.push_back(std::move(keep));
}

void HttpModule::Finish(void* easy, int curlCode, std::vector<HttpRequestPtr>& done) {
  auto it = active_.find(easy);
  if (it == active_.end()) return;
  HttpRequestPtr req = it->second;
  active_.erase(it);
  long status = 0;
  // Has to be read before Release frees the handle.
  curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, &status);
  req->status_ = status;
  if (curlCode != CURLE_OK) {
    req->result_ = HttpRequest::Result::ConnectionError;
    req->timedOut_ = curlCode == CURLE_OPERATION_TIMEDOUT;
    req->error_ = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    // A transfer can fail after its status line came in; a timeout halfway through a 200 answer
    // reports 0, not 200.
    req->status_ = 0;
  } else {
    // The exchange itself worked here: a 404 becomes ProtocolError with its status kept.
    req->result_ = status >= 400 ? HttpRequest::Result::ProtocolError : HttpRequest::Result::Success;
  }
  Release(*req);
  req->done_ = true;
  done.push_back(std::move(req));
}

void HttpModule::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Pump) return;
  // Taken over whole, so requests that callbacks abort or fail to start go into the emptied
  // pending_ and wait for the next Pump, leaving the loop below undisturbed.
  std::vector<HttpRequestPtr> done = std::move(pending_);
  pending_.clear();
  if (multi_ && !active_.empty()) {
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    // Finish removes the handle, which invalidates msg, so its fields are passed as arguments and
    // not touched afterwards.
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left))
      if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result, done);
  }
  // Callbacks last: they may start or abort other requests.
  for (auto& req : done)
    if (req->onComplete_) {
      // Moved out so it runs once and its captures go away afterwards, even when they hold the
      // request itself.
      auto fn = std::move(req->onComplete_);
      req->onComplete_ = nullptr;
      fn(*req);
    }
}

}  // namespace tt
