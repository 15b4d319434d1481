/*
 * Receives the host's messages and hands them to the game. A pump registered with the engine takes
 * the waiting messages from the host channel, Receive picks the method by name, and an answer to
 * an earlier request runs the callback stored under its number. The callbacks are one-shot and
 * there is at most one per number. One component is active at a time; it makes itself known in
 * Awake and withdraws in OnDestroy.
 */
#include "game/shell/HostToGame.h"

#include <optional>

#include "common/Settings.h"
#include "common/notice/NoticeCenter.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/text/Format.h"
#include "engine/text/Strings.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameToHost.h"
#include "game/shell/Application.h"
#include "host/HostHandler.h"

namespace tt {
namespace {

// Does not own the component; set in Awake and cleared in OnDestroy of that same object.
HostToGame* g_instance = nullptr;

// The integer of a switch message; nullopt (logged) for anything else.
std::optional<int> SwitchValue(const char* message, const std::string& value) {
  auto v = text::ParseInt(value);
  if (!v) log::Error(std::string("HostToGame: ") + message + " takes a whole number, not '" + value + "'; ignored");
  return v;
}

}  // namespace

HostToGame* HostToGame::Instance() { return g_instance; }

HostToGame* HostToGame::Ensure() {
  if (g_instance) return g_instance;
  Engine* e = Engine::Current();
  if (!e) {
    log::Error("HostToGame: no engine runs");
    return nullptr;
  }
  // The object's name is the address Pump compares with each message's receiver, so it must be the
  // name the host sends to.
  GameObject* go = GameObject::CreateIn(e->scenes().persistentScene(), host::kGameReceiver);
  go->AddComponent<HostToGame>();
  // Awake sets g_instance, so it must have run inside AddComponent for this to be non-null.
  return g_instance;
}

void HostToGame::Awake() {
  if (g_instance && g_instance != this) {
    log::Error("HostToGame: a second receiver on '" + gameObject()->name() + "' is not used");
    // Leaving before AddPump keeps the channel with a single reader.
    return;
  }
  g_instance = this;
  pumpId_ = Engine::Get().AddPump([this] { Pump(); });
}

void HostToGame::OnDestroy() {
  // An unused second receiver has no pump and must not clear the active one's registration.
  if (g_instance != this) return;
  g_instance = nullptr;
  if (Engine* e = Engine::Current()) e->RemovePump(pumpId_);
  pumpId_ = 0;
}

void HostToGame::Pump() {
  Engine* e = Engine::Current();
  if (!e) return;
  for (host::HostMessage& m : e->Module<host::HostChannel>().TakeAll()) {
    // The message has already been taken from the channel, so one for another name is lost, not
    // left for a later reader.
    if (m.receiver != gameObject()->name()) {
      log::Warning("HostToGame: message " + m.method + " for an unknown receiver '" + m.receiver + "' dropped");
      continue;
    }
    Receive(m.method, m.payload);
  }
}

bool HostToGame::AddCallback(ENotice notice, Callback cb) {
  const int n = static_cast<int>(notice);
  // The first request keeps its place; the caller learns from false that its own callback was not
  // stored.
  if (callback.count(n)) return false;
  callback.emplace(n, std::move(cb));
  return true;
}

bool HostToGame::HasCallback(ENotice notice) const { return callback.count(static_cast<int>(notice)) != 0; }

// Drops the callback without running it; a number with no callback is no error.
void HostToGame::RemoveCallback(ENotice notice) { callback.erase(static_cast<int>(notice)); }

// A repeated answer finds nothing the second time and is dropped with a warning. An empty callback
// still uses up its entry and counts as completed.
bool HostToGame::Complete(int number, const std::string& payload) {
  auto it = callback.find(number);
  if (it == callback.end()) {
    log::Warning("HostToGame: no request " + std::to_string(number) + " is waiting; answer dropped");
    return false;
  }
  // Removed first: the callback may start a new request of the same kind.
  Callback cb = std::move(it->second);
  callback.erase(it);
  if (cb) cb(payload);
  return true;
}

void HostToGame::Receive(const std::string& method, const std::string& payload) {
  if (method == "Response") Response(payload);
  else if (method == "ResponseAsync") ResponseAsync(payload);
  else if (method == "NotifyBaseDataUpdate") NotifyBaseDataUpdate(payload);
  else if (method == "NotifyOpenAdsShow") NotifyOpenAdsShow(payload);
  else if (method == "ResetPayInfo") ResetPayInfo(payload);
  else if (method == "SetUseNetWorkTime") SetUseNetWorkTime(payload);
  else if (method == "SetLogging") SetLogging(payload);
  else if (method == "QuitTheGame") QuitTheGame();
  else if (method == "ShowPrivateDialog") ShowPrivateDialog(payload);
  else log::Warning("HostToGame: unknown message '" + method + "' dropped");
}

void HostToGame::Response(const std::string& msg) {
  log::Info("设备回调：" + msg);
  const std::size_t colon = msg.find(':');
  std::optional<int> number;
  if (colon != std::string::npos) number = text::ParseInt(std::string_view(msg).substr(0, colon));
  if (!number) {
    log::Error("HostToGame: answer '" + msg + "' is not \"number:payload\"; dropped");
    return;
  }
  // Only the first colon splits, so a JSON payload keeps its own: "7:{"a":1}" gives number 7 and
  // payload {"a":1}. "7:" gives an empty payload, and "7" alone was dropped above.
  Complete(*number, msg.substr(colon + 1));
}

// Takes the text by value so that the coroutine holds its own copy; a reference to the caller's
// string could dangle after the half-second wait.
Routine HostToGame::ResponseLater(std::string msg) {
  co_await WaitRealtime(0.5f);
  Response(msg);
}

void HostToGame::ResponseAsync(const std::string& msg) {
  Engine::Get().Module<RoutineRunner>().Start(gameObject(), ResponseLater(msg));
}

void HostToGame::NotifyBaseDataUpdate(const std::string& /*msg*/) {
  Scene* active = Engine::Get().scenes().activeScene();
  // In the "Main" scene the update is ignored altogether: no reset and no notice.
  if (active && active->name() == "Main") return;
  std::string json = Provider<ITuning>::Get().ResetGiftCardABTest();
  log::Info(text::Format("收到AB变化通知，重新获取728AB：{0}", json));
  // Sent after the reset, so listeners that read the data do not see the state from before it.
  NoticeCenter::Instance().SentNotification(ENotice::ABData);
}

void HostToGame::NotifyOpenAdsShow(const std::string& /*value*/) {
  NoticeCenter::Instance().SentNotification(ENotice::OpenAdShow);
}

void HostToGame::ResetPayInfo(const std::string& msg) {
  const std::string sku = Settings::GetString("host.removeAdsSku");
  // Without this check an empty product name would match any message and switch the ads off.
  if (sku.empty()) {
    log::Error("HostToGame: no remove-ads product is set (host.removeAdsSku); pay info ignored");
    return;
  }
  // Searches for the product anywhere in the text, so a list of purchases works too. A message
  // without it changes nothing; the flag is not cleared here.
  if (text::Contains(msg, sku)) UserModel::Instance().SetIsRemoveAds(true);
}

void HostToGame::SetUseNetWorkTime(const std::string& value) {
  // "1" turns it on, "0" or "-1" turns it off, and "yes" is logged and leaves the setting as it
  // was.
  if (auto v = SwitchValue("SetUseNetWorkTime", value)) TimeMgr::Instance().isUseNetTime = *v > 0;
}

void HostToGame::SetLogging(const std::string& value) {
  auto v = SwitchValue("SetLogging", value);
  if (!v) return;
  // Set before the viewer opens, so that a failure to open it can reach the log.
  log::SetEnabled(*v > 0);
  if (*v > 0) GameToHost::OpenLogViewer();
}

void HostToGame::QuitTheGame() {
  log::Info("HostToGame: the host quits the game");
  Provider<IApplication>::Get().Quit();
}

void HostToGame::ShowPrivateDialog(const std::string& /*value*/) {}

}  // namespace tt
