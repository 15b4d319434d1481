/*
 * Answers the game's bridge calls on a desktop machine. Call picks the work by method name and
 * either replies at once or opens an overlay, whose buttons or countdown send the answer later
 * through SendToGame. Each kind of overlay is remembered in a Ref and counts as showing only while
 * its root is active. Log lines reach the console through a sink shared with the host, registered
 * in OnAttached and removed in the destructor. A/B data is read once, in the constructor, so later
 * changes to the file are not seen.
 */
#include "host/DesktopHost.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/device/Device.h"
#include "engine/device/WallClock.h"
#include "engine/json/File.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/res/Resources.h"
#include "engine/text/Strings.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace tt::host {

// Keeps the latest log lines for the console.
class ConsoleSink : public log::Sink {
 public:
  static constexpr std::size_t kKeep = 400;
  void Write(log::Level level, std::string_view line) override {
    // Info lines go in bare; other levels are prefixed with their name, so a warning can be told
    // apart in the console.
    std::string entry = level == log::Level::Info ? "" : std::string(log::LevelName(level)) + ": ";
    entry.append(line);
    lines.push_back(std::move(entry));
    while (lines.size() > kKeep) lines.pop_front();
    // Grows with every change, so the view can compare one number instead of the text.
    ++version;
  }
  void Clear() {
    lines.clear();
    // Clearing counts as a change too; without it the view would keep showing the old lines.
    ++version;
  }
  std::deque<std::string> lines;
  uint64_t version = 0;
};

namespace {

constexpr int kConsoleLines = 60;  // more than fit: the oldest scroll off the top

// Drives an advertisement's countdown on the real clock: the game may pause its own.
class AdCountdown : public Component {
 public:
  // ShowVideo overwrites total and remaining together; the bar depends on their ratio.
  float total = 5;
  float remaining = 5;
  bool rewarded = true;
  Ref<ui::Text> label;
  Ref<GameObject> fill;
  std::function<void()> onFinished;

  void Start() override { Refresh(); }
  void Update() override {
    // Keeps onFinished to a single call, even if the component is updated again after the end.
    if (finished_) return;
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 0) {
      remaining = 0;
      finished_ = true;
      // The final state is drawn before the callback, because the callback closes the overlay this
      // component sits on.
      Refresh();
      if (onFinished) onFinished();
      return;
    }
    Refresh();
  }
  void Refresh() {
    // Rounded up: 4.2 seconds left reads 5, and 0 appears only once the time is over.
    const int seconds = static_cast<int>(std::ceil(remaining));
    if (ui::Text* t = label.Get())
      t->SetText((rewarded ? "Reward in " : "Closes in ") + std::to_string(seconds) + " s");
    // The bar grows through its right anchor: with total 5 and 2 left it covers 1 - 2/5 = 0.6 of
    // the width. A total of zero gives a full bar instead of a division by zero.
    if (GameObject* f = fill.Get())
      f->transform().anchorMax = {total > 0 ? std::clamp(1.f - remaining / total, 0.f, 1.f) : 1.f, 1.f};
  }

 private:
  bool finished_ = false;
};

// Shows the tail of the console sink, rebuilt only when a line came in.
class ConsoleView : public Component {
 public:
  std::weak_ptr<ConsoleSink> sink;
  Ref<ui::Text> label;

  void Update() override {
    // The sink is held weakly, so a view that outlasts the host simply stops updating.
    auto s = sink.lock();
    if (!s || s->version == shown_) return;
    shown_ = s->version;
    std::string text;
    std::size_t first = s->lines.size() > kConsoleLines ? s->lines.size() - kConsoleLines : 0;
    for (std::size_t i = first; i < s->lines.size(); ++i) {
      if (!text.empty()) text += '\n';
      text += s->lines[i];
    }
    if (ui::Text* t = label.Get()) t->SetText(std::move(text));
  }

 private:
  // The largest value rather than 0, so the first Update differs from a fresh sink's version 0 and
  // replaces the layout's own text.
  uint64_t shown_ = ~uint64_t{0};
};

// Accepts null. Deactivating first makes Shown report the overlay as gone at once, whenever the
// destruction itself takes place.
void CloseOverlay(GameObject* root) {
  if (!root) return;
  root->SetActive(false);
  GameObject::Destroy(root);
}

GameObject* Shown(const Ref<GameObject>& r) {
  GameObject* o = r.Get();
  return o && o->activeSelf() ? o : nullptr;
}

// A missing node or text component is passed over silently, unlike a missing button, which
// ButtonAt logs.
void SetLabel(GameObject* root, std::string_view path, std::string text) {
  if (GameObject* o = root->Find(path))
    if (auto* t = o->GetComponent<ui::Text>()) t->SetText(std::move(text));
}

// Returns null after logging, so callers test the result before adding a listener.
ui::Button* ButtonAt(GameObject* root, std::string_view path) {
  GameObject* o = root->Find(path);
  ui::Button* b = o ? o->GetComponent<ui::Button>() : nullptr;
  if (!b) log::Error("DesktopHost: overlay '" + root->name() + "' has no button " + std::string(path));
  return b;
}

// Arguments as the bridge passes them; a host method refuses anything else.
bool Signature(const std::vector<Arg>& args, std::string_view kinds) {
  // Equal lengths first: the loop indexes args by the positions of kinds. Call relies on a true
  // result before std::get, which throws on the wrong alternative.
  if (args.size() != kinds.size()) return false;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const bool ok = (kinds[i] == 'i' && std::holds_alternative<int32_t>(args[i])) ||
                    (kinds[i] == 'b' && std::holds_alternative<bool>(args[i])) ||
                    (kinds[i] == 't' && std::holds_alternative<std::string>(args[i]));
    if (!ok) return false;
  }
  return true;
}

// The first variable that is set and not empty decides alone. "de_DE.UTF-8" gives "DE"; "C" has no
// underscore, so the search ends and the answer is "US", even if a later variable names a region.
std::string LocaleCountry() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string_view s(v);
    std::size_t us = s.find('_');
    if (us == std::string_view::npos) break;
    std::string_view region = s.substr(us + 1, 2);
    if (region.size() == 2 && std::isalpha(static_cast<unsigned char>(region[0])) &&
        std::isalpha(static_cast<unsigned char>(region[1])))
      return text::ToUpper(region);
    break;
  }
  return "US";
}

// A JSON value when the text is one, else the text itself.
nlohmann::json JsonOrText(const std::string& text) {
  // The false argument makes a parse failure a discarded value instead of an exception. So 2
  // becomes a number, while the bare word abc stays text.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return text;
  return j;
}

}  // namespace

// Fields not set here keep the defaults of the struct.
DesktopHostOptions DesktopHostOptions::From(const DesktopOptions& options, std::string dataDir) {
  DesktopHostOptions o;
  o.dataDir = std::move(dataDir);
  o.abOverrides = options.abOverrides;
  o.logSwitch = options.console;
  return o;
}

DesktopHost::DesktopHost(DesktopHostOptions options)
    : options_(std::move(options)), consoleSink_(std::make_shared<ConsoleSink>()) {
  LoadABData();
}

DesktopHost::~DesktopHost() {
  // Removed first, so that lines logged while the overlays close no longer go to this sink.
  log::RemoveSink(consoleSink_);
  // Overlays outlive the host only as pictures: their buttons must not reach it.
  for (Ref<GameObject>* r : {&video_, &purchase_, &page_, &console_}) CloseOverlay(r->Get());
}

void DesktopHost::OnAttached() {
  // Removing before adding keeps a repeated attach from registering the sink twice, which would
  // double each console line.
  log::RemoveSink(consoleSink_);
  log::AddSink(consoleSink_);
  if (options_.logSwitch) SetLogSwitch(true);
}

// ---- A/B data

void DesktopHost::LoadABData() {
  // Starts as an empty object, so overrides have something to write into even without a folder or
  // a usable file.
  ab_ = nlohmann::json::object();
  if (!options_.dataDir.empty()) {
    const std::string path = (std::filesystem::path(options_.dataDir) / kABFile).string();
    if (auto text = file::ReadFile(path)) {
      auto parsed = json::Parse(*text, path);
      if (parsed && parsed->is_object()) {
        ab_ = std::move(*parsed);
        log::Info("DesktopHost: A/B data of " + std::to_string(ab_.size()) + " tests from " + path);
      } else if (parsed) {
        log::Error("DesktopHost: " + path + " is not an object of test ids; no A/B data from it");
      }
    }
  }
  // Applied after the file, so an override wins over it, and a later override over an earlier one
  // for the same entry.
  for (const std::string& item : options_.abOverrides) ApplyOverride(item);
}

// Takes "ID=JSON", which replaces the whole entry, or "ID.member=VALUE", which sets one member of
// the entry's first object. "7.size=3" on empty data gives {"7":[{"size":3}]}.
void DesktopHost::ApplyOverride(const std::string& item) {
  const std::size_t eq = item.find('=');
  const std::size_t dot = item.find('.');
  if (eq == std::string::npos) {
    log::Error("DesktopHost: A/B override '" + item + "' has no '='; ignored");
    return;
  }
  const std::string value = item.substr(eq + 1);
  // A dot after the '=' belongs to the value, as in "7=1.5". With no dot at all, npos is greater
  // than any position, so that case lands here too.
  if (dot > eq) {
    ab_[item.substr(0, eq)] = JsonOrText(value);
    return;
  }
  const std::string id = item.substr(0, dot);
  // For "7.size=3" the dot is at 1 and the '=' at 6, so this takes 6 - 1 - 1 = 4 characters from
  // position 2.
  const std::string member = item.substr(dot + 1, eq - dot - 1);
  // Indexing creates a null entry for an unknown id; the null test below keeps that ordinary case
  // from logging a warning.
  nlohmann::json& entry = ab_[id];
  if (!entry.is_array() || entry.empty() || !entry[0].is_object()) {
    if (!entry.is_null()) log::Warning("DesktopHost: A/B data of " + id + " is not an array of objects; replaced");
    entry = nlohmann::json::array({nlohmann::json::object()});
  }
  // Other members of the first object, and any further array elements, stay as the file gave them.
  entry[0][member] = JsonOrText(value);
}

// An entry that is null counts as no data, the same as a missing id.
std::string DesktopHost::ABData(int id) const {
  auto it = ab_.find(std::to_string(id));
  if (it == ab_.end() || it->is_null()) return {};
  // A text entry is answered as it is (a way to hand the game a broken text).
  if (it->is_string()) return it->get<std::string>();
  return json::Dump(*it);
}

// ---- device information

std::string DesktopHost::DevicesInfo() const {
  struct utsname u {};
  // These values stand when uname fails.
  std::string system = "Linux", machine = "unknown";
  if (::uname(&u) == 0) {
    system = std::string(u.sysname) + " " + u.release;
    machine = u.machine;
  }
  // The ordered type keeps the members in the order they are added here.
  nlohmann::ordered_json j;
  j["app_version_number"] = options_.versionCode;
  j["channel"] = options_.channel;
  j["country"] = LocaleCountry();
  j["did"] = device::DeviceId(options_.dataDir);
  j["user_type"] = 0;
  j["lang"] = device::SystemLanguage();
  j["net_type"] = "wifi";
  j["phone_model"] = "Desktop " + machine;
  j["system_version_name"] = system;
  return json::Dump(j);
}

// ---- analytics

std::string DesktopHost::analyticsPath() const {
  return options_.dataDir.empty() ? std::string() : (std::filesystem::path(options_.dataDir) / kAnalyticsFile).string();
}

void DesktopHost::AppendAnalytics(nlohmann::ordered_json line) {
  const std::string path = analyticsPath();
  if (path.empty()) return;
  nlohmann::ordered_json out;
  out["time"] = device::Clock().NowUnixMs();
  // Copied in after the time, so each line begins with its timestamp and keeps the caller's order
  // behind it.
  for (auto& [k, v] : line.items()) out[k] = v;
  // Takes the error instead of an exception; a folder that could not be made shows up as the
  // failed open below.
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  // Opened per event: every line is on disk when the call returns.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    log::Error("DesktopHost: cannot append to " + path);
    return;
  }
  const std::string text = json::Dump(out) + "\n";
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// ---- overlays

GameObject* DesktopHost::OverlayCanvas() {
  if (GameObject* c = canvas_.Get()) return c;
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* c = ui::UIRoot::CreateCanvas("HostOverlay", options_.overlaySortingOrder, &e->scenes().persistentScene());
  canvas_ = c;
  return c;
}

// Can return null, and each caller decides what that means for the game: a rewarded video or a
// purchase still has to be answered.
GameObject* DesktopHost::BuildOverlay(const char* layout) {
  GameObject* canvas = OverlayCanvas();
  if (!canvas) {
    log::Error(std::string("DesktopHost: no engine to show ") + layout);
    return nullptr;
  }
  // Instantiate names the file and the node when the layout is broken.
  return Resources::Get().Instantiate(layout, canvas);
}

GameObject* DesktopHost::videoOverlay() const { return Shown(video_); }
GameObject* DesktopHost::purchaseOverlay() const { return Shown(purchase_); }
GameObject* DesktopHost::pageOverlay() const { return Shown(page_); }
GameObject* DesktopHost::console() const { return Shown(console_); }

void DesktopHost::ShowVideo(bool rewarded, const std::string& what) {
  // Interstitials and rewarded videos share video_ and rewarded_, so only one of them can be up at
  // a time.
  if (videoOverlay()) {
    log::Warning("DesktopHost: an advertisement is already showing; " + what + " not shown");
    return;
  }
  GameObject* root = BuildOverlay(kVideoLayout);
  if (!root) {
    // The game waits for an answer: a video that cannot show is a video not watched.
    if (rewarded) SendToGame("Response", "103:2");
    return;
  }
  video_ = root;
  rewarded_ = rewarded;
  SetLabel(root, "Panel/lb_title", rewarded ? "Rewarded video" : "Advertisement");
  SetLabel(root, "Panel/btn_skip/Text", rewarded ? "Skip" : "Close");
  auto* countdown = root->AddComponent<AdCountdown>();
  countdown->rewarded = rewarded;
  countdown->total = countdown->remaining = rewarded ? options_.videoSeconds : options_.interstitialSeconds;
  if (GameObject* l = root->Find("Panel/lb_countdown")) countdown->label = l->GetComponent<ui::Text>();
  countdown->fill = root->Find("Panel/Bar/Area/Fill");
  // The callbacks capture this Ref and plain values, not the host, so they stay valid if the host
  // goes first.
  Ref<GameObject> self = root;
  countdown->onFinished = [self, rewarded] {
    log::Info(rewarded ? "DesktopHost: rewarded video watched" : "DesktopHost: advertisement over");
    if (rewarded) SendToGame("Response", "103:1");
    CloseOverlay(self.Get());
  };
  if (ui::Button* skip = ButtonAt(root, "Panel/btn_skip")) {
    skip->AddListener([self, rewarded] {
      // Once the overlay is closed, a further click is ignored; otherwise the game could get a
      // second answer for the same video.
      if (!Shown(self)) return;
      log::Info(rewarded ? "DesktopHost: rewarded video skipped" : "DesktopHost: advertisement closed");
      if (rewarded) SendToGame("Response", "103:2");
      CloseOverlay(self.Get());
    });
  }
  // Run by hand after the label, fill and times are set, so the overlay does not show the layout's
  // placeholder text until Start.
  countdown->Refresh();
}

void DesktopHost::ShowPurchase(const std::string& sku) {
  if (purchaseOverlay()) {
    log::Warning("DesktopHost: a purchase is already being confirmed; " + sku + " not offered");
    return;
  }
  GameObject* root = BuildOverlay(kPurchaseLayout);
  if (!root) {
    // A dialog that cannot be built is answered like a cancelled purchase, so the game is not left
    // waiting.
    SendToGame("Response", "102:0");
    return;
  }
  purchase_ = root;
  SetLabel(root, "Panel/lb_message", "Buy \"" + sku + "\"?");
  Ref<GameObject> self = root;
  // An empty configured sku turns this off; otherwise an empty sku from the game would match it.
  const bool removesAds = !options_.removeAdsSku.empty() && sku == options_.removeAdsSku;
  if (ui::Button* buy = ButtonAt(root, "Panel/btn_buy")) {
    buy->AddListener([self, sku, removesAds] {
      if (!Shown(self)) return;
      log::Info("DesktopHost: bought " + sku);
      SendToGame("Response", "102:1");
      // Sent after the purchase's own answer, so the game hears of the success first.
      if (removesAds) SendToGame("ResetPayInfo", sku);
      CloseOverlay(self.Get());
    });
  }
  if (ui::Button* cancel = ButtonAt(root, "Panel/btn_cancel")) {
    cancel->AddListener([self, sku] {
      if (!Shown(self)) return;
      log::Info("DesktopHost: purchase of " + sku + " cancelled");
      SendToGame("Response", "102:0");
      CloseOverlay(self.Get());
    });
  }
}

void DesktopHost::ShowPage(const std::string& title, const std::string& body) {
  CloseOverlay(page_.Get());  // one host page at a time: the newest wins
  GameObject* root = BuildOverlay(kPageLayout);
  if (!root) return;
  page_ = root;
  SetLabel(root, "Title/lb_title", title);
  SetLabel(root, "Card/lb_body", body);
  Ref<GameObject> self = root;
  if (ui::Button* close = ButtonAt(root, "btn_close")) close->AddListener([self] { CloseOverlay(self.Get()); });
}

// A console already open is left as it is. A new one starts with the lines the sink has kept so
// far, since the sink collects whether or not a console is showing.
void DesktopHost::ShowLogViewer() {
  if (console()) return;
  GameObject* root = BuildOverlay(kConsoleLayout);
  if (!root) return;
  console_ = root;
  auto* view = root->AddComponent<ConsoleView>();
  view->sink = consoleSink_;
  if (GameObject* l = root->Find("Panel/Viewport/lb_log")) view->label = l->GetComponent<ui::Text>();
  std::weak_ptr<ConsoleSink> sink = consoleSink_;
  if (ui::Button* clear = ButtonAt(root, "Panel/btn_clear"))
    clear->AddListener([sink] {
      if (auto s = sink.lock()) s->Clear();
    });
  if (ui::Button* close = ButtonAt(root, "Panel/btn_close"))
    close->AddListener([this, sink] {
      if (!sink.expired()) SetLogSwitch(false);  // the sink lives exactly as long as the host
    });
}

void DesktopHost::CloseConsole() {
  CloseOverlay(console_.Get());
  console_.Reset();
}

// Switching on only records the state and tells the game; the console itself is opened by
// ShowLogViewer. Switching off also closes it, which is how the console's close button works.
void DesktopHost::SetLogSwitch(bool on) {
  logSwitch_ = on;
  SendToGame("SetLogging", on ? "1" : "0");
  if (!on) CloseConsole();
}

// ---- the bridge

Reply DesktopHost::Call(const std::string& method, const std::vector<Arg>& args) {
  auto wrong = [&method](const char* signature) {
    return Reply::Fail(method + " takes (" + signature + ")");
  };
  // Valid only after Signature has accepted a 't' at that position.
  auto text = [&args](std::size_t i) -> const std::string& { return std::get<std::string>(args[i]); };

  if (method == "EnterGameBridge" || method == "FinishLoadingBridge" || method == "EnterMainSceneBridge") {
    log::Info("DesktopHost: " + method);
    return {};
  }
  if (method == "PlayAdsBridge") {
    if (!Signature(args, "iit")) return wrong("int chapter, int level, text entrance");
    ShowVideo(false, "the advertisement at " + text(2));
    return {};
  }
  // Returns at once; whether the video was watched arrives later as "103:1" or "103:2" through
  // Response.
  if (method == "WatchVideoBridge") {
    ShowVideo(true, "the rewarded video");
    return {};
  }
  if (method == "PayBridge") {
    if (!Signature(args, "t")) return wrong("text sku");
    ShowPurchase(text(0));
    return {};
  }
  if (method == "SetBannerActiveBridge") {
    if (!Signature(args, "b")) return wrong("bool");
    // Only noted: a drawn strip would hide the game's own bottom bar.
    banner_ = std::get<bool>(args[0]);
    return {};
  }
  if (method == "GetABDataByIdBridge") {
    if (!Signature(args, "i")) return wrong("int id");
    return Reply::Of(ABData(std::get<int32_t>(args[0])));
  }
  if (method == "Upload103Bridge") {
    // The statistics object is the second argument, ahead of entrance, tab and remark; the indices
    // below follow that order.
    if (!Signature(args, "ttttt")) return wrong("five texts");
    nlohmann::ordered_json j;
    j["method"] = method;
    j["operationCode"] = text(0);
    j["statisticsObject"] = text(1);
    j["entrance"] = text(2);
    j["tab"] = text(3);
    j["remark"] = text(4);
    AppendAnalytics(std::move(j));
    return {};
  }
  if (method == "UploadAfEvent") {
    if (!Signature(args, "t")) return wrong("text");
    nlohmann::ordered_json j;
    j["method"] = method;
    j["parameterName"] = text(0);
    AppendAnalytics(std::move(j));
    return {};
  }
  if (method == "GetVersionCodeBridge") return Reply::Of(int32_t{options_.versionCode});
  if (method == "IsTargetBridge") return Reply::Of(false);
  if (method == "QuitGameBridge") {
    Platform::RequestQuit();
    return {};
  }
  // The reply itself is empty: the data goes out through Response, with the prefix "104:" before
  // the JSON. The user id is built from the first 12 characters of the device id, so it follows
  // that id.
  if (method == "GetUserInfo") {
    nlohmann::ordered_json j;
    j["cash"] = 0.0;
    j["point"] = 0;
    j["currency"] = "$";
    j["user_id"] = "desktop-" + device::DeviceId(options_.dataDir).substr(0, 12);
    SendToGame("Response", "104:" + json::Dump(j));
    return {};
  }
  if (method == "OpenCheckView") {
    ShowPage("Cash redemption", "Cash earned in the game is redeemed here.\nOn the desktop nothing is paid out.");
    return {};
  }
  if (method == "OpenPointView") {
    ShowPage("Point redemption", "Points earned in the game are exchanged here.\nOn the desktop nothing is exchanged.");
    return {};
  }
  if (method == "OpenScrollScene") {
    if (!Signature(args, "i")) return wrong("int scene");
    ShowPage("Lucky spin", "The host's spin screen " + std::to_string(std::get<int32_t>(args[0])) +
                               ".\nOn the desktop there is nothing to win.");
    return {};
  }
  if (method == "OpenDetail") {
    ShowPage("Rewards", "The host's page of cash rewards and their rules.");
    return {};
  }
  if (method == "GetDevicesInfoBridge") return Reply::Of(DevicesInfo());
  if (method == "GetCampaignBridge") return Reply::Of(options_.campaign);
  // An unknown name fails with the name in the message, so a bridge method without a branch above
  // is noticed.
  return Reply::Fail("no method " + method);
}

}  // namespace tt::host
