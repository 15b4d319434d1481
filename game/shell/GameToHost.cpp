/*
 * Turns the game's requests into named calls on one host handler object and the replies into plain
 * values. Invoke finds the handler, catches what it throws and logs a failure; Result then
 * converts the reply to the wanted type. Payment and video first raise the waiting overlay and
 * leave a callback with HostToGame, and only then call the host, so that an answer finds its
 * callback. BridgeState keeps the handler, the known classes and the device text between calls. A
 * class must be registered under the name in the settings before a call can reach the host.
 */
#include "game/shell/GameToHost.h"

#include <climits>
#include <cmath>
#include <exception>
#include <map>

#include "common/Settings.h"
#include "common/core/Singleton.h"
#include "common/ui/Toast.h"
#include "common/seams/Tuning.h"
#include "common/ui/UIMgr.h"
#include "common/ui/WaitingView.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "game/shell/HostToGame.h"

namespace tt {
namespace {

// The bridge's process state; dropped with the other singletons.
struct BridgeState : Singleton<BridgeState> {
  // Keyed by class name; a new registration under the same name replaces the old factory.
  std::map<std::string, GameToHost::GetInstance, std::less<>> classes;
  // Shared ownership of the handler in use; null until appObject obtains it and again after each
  // registration.
  std::shared_ptr<host::IHostHandler> handler;
  std::string devicesInfo;
};

BridgeState& State() { return BridgeState::Instance(); }

void LogFailure(const std::string& method, const std::string& message) {
  log::Error("SendMessageToAndroid----------" + method + ": error " + message);
}

// Does not throw what the handler throws: a missing handler and any exception both become a failed
// reply. Each failure is logged here once, so callers need only look at the failed flag.
host::Reply Invoke(const std::string& method, std::vector<host::Arg> args = {}) {
  host::IHostHandler* h = GameToHost::appObject();
  if (!h) {
    host::Reply r = host::Reply::Fail("no host handler of class '" + GameToHost::HandlerClassName() + "'");
    LogFailure(method, r.error);
    return r;
  }
  host::Reply r;
  try {
    r = h->Call(method, args);
  } catch (const std::exception& e) {
    r = host::Reply::Fail(e.what());
  } catch (...) {
    r = host::Reply::Fail("unknown error");
  }
  if (r.failed) LogFailure(method, r.error);
  return r;
}

// The case numbers follow the order of the alternatives in host::Value and must change with it;
// index 0, the empty answer, falls to the default.
const char* KindName(const host::Value& v) {
  switch (v.index()) {
    case 1: return "an int";
    case 2: return "a bool";
    case 3: return "a text";
    default: return "nothing";
  }
}

// The typed result; anything else is a broken host and reads as the neutral value.
template <class T>
T Result(const std::string& method, const host::Reply& r, const char* expected) {
  // Silent on purpose of the log: a failed reply was already logged by Invoke, and an empty answer
  // simply reads as the neutral value. Only an answer of the wrong type is logged below.
  if (r.failed || std::holds_alternative<std::monostate>(r.value)) return T{};
  if (const T* v = std::get_if<T>(&r.value)) return *v;
  LogFailure(method, std::string("answered ") + KindName(r.value) + ", not " + expected);
  return T{};
}

std::string CallText(const std::string& method, std::vector<host::Arg> args = {}) {
  return Result<std::string>(method, Invoke(method, std::move(args)), "a text");
}

void OpenWaiting() {
  if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<WaitingView>();
}

// Uses Current where OpenWaiting uses Instance, and does nothing when there is no manager or no
// open waiting view, so it may be called at any time.
void CloseWaiting() {
  if (UIMgr* mgr = UIMgr::Current())
    if (IView* v = mgr->FindView(WaitingView::ViewName)) v->Close();
}

// The host's number answer; a broken one counts as a refusal.
int ReadNumber(const std::string& payload, const char* what) {
  // The 0 returned for unreadable text fails each test used here: v > 0 for payment and restore, v
  // == 1 for video. A payload of "abc" therefore ends as action(false).
  if (auto v = text::ParseInt(payload)) return *v;
  log::Error(std::string("HostToGame: the answer to ") + what + " is not a number: '" + payload + "'");
  return 0;
}

HostToGame* Receiver(const char* method) {
  HostToGame* h = HostToGame::Instance();
  if (!h) log::Error(std::string("GameToHost: no HostToGame to receive the answer of ") + method);
  return h;
}

// Steps 1 to 3 of a one-shot request that shows the waiting overlay. False when refused
// (a request of the kind is pending) or when no answer can ever arrive.
bool BeginWaitingRequest(ENotice notice, const char* method, std::function<void(bool)> action,
                         std::function<bool(int)> success) {
  OpenWaiting();
  HostToGame* h = Receiver(method);
  if (!h) {
    CloseWaiting();
    if (action) action(false);
    return false;
  }
  // The callback owns action and success, since it runs long after this function has returned. It
  // closes the overlay before action runs, so action may open views or start another request. The
  // captured method pointer must outlive the request; the callers pass string literals.
  const bool registered = h->AddCallback(
      notice, [action = std::move(action), success = std::move(success), method](const std::string& payload) {
        CloseWaiting();
        const bool ok = success(ReadNumber(payload, method));
        if (action) action(ok);
      });
  // The overlay is not closed here because the request already pending closes it when its answer
  // comes. The refused action is dropped without being called.
  if (!registered) {
    Toast::OpenMsg("wait_moment");
    return false;
  }
  return true;
}

}  // namespace

void GameToHost::RegisterHandlerClass(const std::string& className, GetInstance getInstance) {
  BridgeState& s = State();
  s.classes[className] = std::move(getInstance);
  // Forces the next appObject call to ask the factory again. The cached device text is not
  // touched.
  s.handler.reset();
}

std::string GameToHost::HandlerClassName() { return Settings::GetString("host.handlerClass"); }

// The settings name is looked up only while no handler is held, so a later change of the setting
// has no effect until a class is registered again. A factory that returns null is asked again on
// the next call.
host::IHostHandler* GameToHost::appObject() {
  BridgeState& s = State();
  if (s.handler) return s.handler.get();
  auto it = s.classes.find(HandlerClassName());
  if (it == s.classes.end() || !it->second) return nullptr;
  s.handler = it->second();
  return s.handler.get();
}

const std::string& GameToHost::m_devicesInfo() { return State().devicesInfo; }

// Like the other notifications below, this drops the reply: a failure shows only in the log and
// the game carries on.
void GameToHost::EnterGame() {
  log::Info("通知设备进入了游戏");
  Invoke("EnterGameBridge");
}

void GameToHost::FinishLoading() {
  log::Info("通知设备结束loading");
  Invoke("FinishLoadingBridge");
}

void GameToHost::EnterMainScene() {
  log::Info("loading结束 通知设备进入主游戏界面");
  Invoke("EnterMainSceneBridge");
}

void GameToHost::PlayFullAd(int chapter, int level, const std::string& entrance) {
  log::Info("播放插屏广告！" + entrance);
  Invoke("PlayAdsBridge", {int32_t{chapter}, int32_t{level}, entrance});
}

void GameToHost::Pay(const std::string& sku, std::function<void(bool)> action) {
  log::Info("购买" + sku);
  // Any positive number counts as bought, so "1" and "2" both succeed while "0" and "-1" do not.
  if (!BeginWaitingRequest(ENotice::Pay, "Pay", std::move(action), [](int v) { return v > 0; })) return;
  // A host that cannot take the call never answers: the purchase fails now instead of
  // leaving the overlay up for good.
  if (Invoke("PayBridge", {sku}).failed) HostToGame::Instance()->Complete(static_cast<int>(ENotice::Pay), "0");
}

bool GameToHost::WatchVideo(std::function<void(bool)> action) {
  log::Info("观看激励视频");
  HostToGame* pending = HostToGame::Instance();
  // Read before BeginWaitingRequest, whose false has two meanings. If a video was pending, busy is
  // true and the result is false. If there is no receiver, busy is false, action(false) has
  // already run and the result is true.
  const bool busy = pending && pending->HasCallback(ENotice::WatchVideo);
  if (!BeginWaitingRequest(ENotice::WatchVideo, "WatchVideo", std::move(action), [](int v) { return v == 1; }))
    return !busy;
  // Completing with "0" sends the failure down the normal answer path: the callback is removed,
  // the overlay closes and action(false) runs. The call itself still returns true, because the
  // request was accepted.
  if (Invoke("WatchVideoBridge").failed)
    HostToGame::Instance()->Complete(static_cast<int>(ENotice::WatchVideo), "0");
  return true;
}

void GameToHost::ShowBanner(bool show) {
  log::Info(std::string("Banner : ") + (show ? "True" : "False"));
  Invoke("SetBannerActiveBridge", {show});
}

std::string GameToHost::GetABDataById(int id) {
  log::Info("请求AB数据 : " + std::to_string(id));
  return CallText("GetABDataByIdBridge", {int32_t{id}});
}

void GameToHost::Upload103(const std::string& operationCode, const std::string& statisticsObject,
                           const std::string& entrance, const std::string& tab, const std::string& remark) {
  log::Info("Upload103 code=" + operationCode + ", obj=" + statisticsObject + ", ent=" + entrance + ", tab=" + tab +
            ", remark=" + remark);
  Invoke("Upload103Bridge", {operationCode, statisticsObject, entrance, tab, remark});
}

void GameToHost::UploadAf(const std::string& parameterName) {
  log::Info("UploadAfEvent = " + parameterName);
  Invoke("UploadAfEvent", {parameterName});
}

int GameToHost::GetVersionCode() {
  log::Info("获取版本号： ");
  // A failed call reads as version 0.
  return Result<int32_t>("GetVersionCodeBridge", Invoke("GetVersionCodeBridge"), "an int");
}

bool GameToHost::IsTarget() { return Result<bool>("IsTargetBridge", Invoke("IsTargetBridge"), "a bool"); }

void GameToHost::QuitGame() {
  log::Info("退出游戏");
  Invoke("QuitGameBridge");
}

void GameToHost::GetUserInfo(UserInfoAction action) {
  log::Info("请求用户信息 104");
  HostToGame* h = Receiver("GetUserInfo");
  // A pending request keeps its callback; the host is asked all the same.
  const bool registered = h && h->AddCallback(ENotice::UserInfo, [action](const std::string& payload) {
    // Each rejected payload ends here, so action gets exactly one call with ok false and neutral
    // values.
    auto fail = [&](const std::string& error) {
      log::Error(text::Format("json解释错误{0}：{1}", payload, error));
      if (action) action(false, 0, 0.f, "", "");
    };
    // With exceptions turned off, the parser returns a discarded value for malformed text, which
    // the next line tests.
    nlohmann::json j = nlohmann::json::parse(payload, nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_object()) return fail("not an object");
    auto cash = json::detail::Member(j, "cash");
    auto point = json::detail::Member(j, "point");
    auto currency = json::detail::Member(j, "currency");
    auto userId = json::detail::Member(j, "user_id");
    if (!cash || !cash->is_number()) return fail("\"cash\" is not a number");
    // A whole number is required: 5 passes, 5.0 and "5" do not.
    if (!point || !point->is_number_integer()) return fail("\"point\" is not an integer");
    if (!currency || !currency->is_string()) return fail("\"currency\" is not a text");
    if (!userId || !userId->is_string()) return fail("\"user_id\" is not a text");
    auto p = json::detail::AsInt64(*point);
    // action takes an int, so a point of 3000000000 is refused here rather than cut down by the
    // cast.
    if (!p || *p > INT32_MAX || *p < INT32_MIN) return fail("\"point\" is out of range");
    const double c = cash->get<double>();
    // The limit lies well below the largest float, about 3.4e38, so the cast below stays finite. A
    // cash of 1e39 is a valid double but would not fit.
    if (!std::isfinite(c) || std::fabs(c) > 1e30) return fail("\"cash\" is out of range");
    if (action)
      action(true, static_cast<int>(*p), static_cast<float>(c), currency->get<std::string>(), userId->get<std::string>());
  });
  if (Invoke("GetUserInfo").failed && registered) {
    HostToGame::Instance()->RemoveCallback(ENotice::UserInfo);
    if (action) action(false, 0, 0.f, "", "");
  }
}

namespace {
// Asked anew on every call, so a switch that changes takes effect at once. The callers write their
// log line even when it is off and nothing is sent.
bool GiftCardOn() { return Provider<ITuning>::Get().GiftCardSwitch(); }
}  // namespace

void GameToHost::OpenCheckView() {
  log::Info("打开现金兑换页 : ");
  if (GiftCardOn()) Invoke("OpenCheckView");
}

void GameToHost::OpenPointView() {
  log::Info("打开积分兑换页 : ");
  if (GiftCardOn()) Invoke("OpenPointView");
}

void GameToHost::OpenScrollScene(int scene) {
  log::Info("打开老虎机界面 : " + std::to_string(scene));
  if (GiftCardOn()) Invoke("OpenScrollScene", {int32_t{scene}});
}

void GameToHost::OpenDetail() {
  log::Info("打开Bonanza : ");
  if (GiftCardOn()) Invoke("OpenDetail");
}

std::string GameToHost::GetDevicesInfo() {
  BridgeState& s = State();
  // An empty text means not fetched yet, so a failed or empty answer is not kept as a result and
  // the next call asks the host again.
  if (s.devicesInfo.empty()) {
    std::string info = CallText("GetDevicesInfoBridge");
    State().devicesInfo = info;
    log::Diagnostic(log::Level::Error, "m_devicesInfo:" + info);
  }
  return State().devicesInfo;
}

std::string GameToHost::GetCampaign() { return CallText("GetCampaignBridge"); }

// The result of BeginWaitingRequest needs no check: a refusal has shown its toast, and a missing
// receiver has already led to action(false).
void GameToHost::RestoreNoAds(std::function<void(bool)> action) {
  // Nothing is sent: the host restores on its own and answers under this number.
  BeginWaitingRequest(ENotice::RestoreNoAds, "RestoreNoAds", std::move(action), [](int v) { return v > 0; });
}

void GameToHost::OpenComment() {}

// Calls the handler's own ShowLogViewer method rather than a named message, so Invoke does not
// apply and the missing handler and exceptions are dealt with here.
void GameToHost::OpenLogViewer() {
  host::IHostHandler* h = appObject();
  if (!h) {
    LogFailure("ShowLogViewer", "no host handler of class '" + HandlerClassName() + "'");
    return;
  }
  try {
    h->ShowLogViewer();
  } catch (const std::exception& e) {
    LogFailure("ShowLogViewer", e.what());
  }
}

}  // namespace tt
