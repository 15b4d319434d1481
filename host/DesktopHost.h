#pragma once
// The host of the desktop runtime. It does on the machine what the phone's host
// application does:
// - interstitials and rewarded videos are overlays above every view of the game, with a
//   countdown and a skip button; a rewarded video that runs out answers success, a
//   skipped one failure (through the game's "Response");
// - a purchase asks to confirm (buy or cancel) and answers accordingly;
// - analytics events are appended as JSON lines to analytics.jsonl in the data folder;
// - A/B data comes from ab.json in the data folder ({"983": [{...}], ...}), with
//   command-line overrides on top;
// - device information is built from the machine;
// - redemption and other host pages are a simple page over the game;
// - the log viewer is an in-game console, opened when the host's log switch goes on.
// Overlays are built from the layouts Host/* and live in the persistent scene, so a
// scene load does not cut a video short.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "host/DesktopOptions.h"
#include "host/HostHandler.h"

namespace tt {
class GameObject;
}

namespace tt::host {

class ConsoleSink;

struct DesktopHostOptions {
  std::string dataDir;             // analytics.jsonl, ab.json; empty: neither file
  int overlaySortingOrder = 1000;  // the overlays' canvas; at least the game's top order
  float videoSeconds = 5;          // a rewarded video's countdown (real time)
  float interstitialSeconds = 3;   // an interstitial's countdown
  int versionCode = 1;
  std::string channel = "desktop";
  std::string campaign;            // GetCampaignBridge; empty: none
  std::string removeAdsSku;        // buying it also sends "ResetPayInfo"
  std::vector<std::string> abOverrides;  // "ID.member=VALUE" or "ID=JSON", applied in order
  bool logSwitch = false;          // the log switch is on from the start

  // The command line's part: A/B overrides and the console switch.
  static DesktopHostOptions From(const DesktopOptions& options, std::string dataDir);
};

class DesktopHost : public IHostHandler {
 public:
  static constexpr const char* kVideoLayout = "Host/VideoAd";
  static constexpr const char* kPurchaseLayout = "Host/PurchaseConfirm";
  static constexpr const char* kPageLayout = "Host/HostPage";
  static constexpr const char* kConsoleLayout = "Host/LogConsole";
  static constexpr const char* kAnalyticsFile = "analytics.jsonl";
  static constexpr const char* kABFile = "ab.json";

  explicit DesktopHost(DesktopHostOptions options);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  Reply Call(const std::string& method, const std::vector<Arg>& args) override;
  void OnAttached() override;
  void ShowLogViewer() override;

  // The host's log switch: the game hears "SetLogging"; switching off closes the console.
  void SetLogSwitch(bool on);
  bool logSwitch() const { return logSwitch_; }

  // What is on screen now (null when nothing of the kind is).
  GameObject* videoOverlay() const;  // a rewarded video or an interstitial
  bool showingRewardedVideo() const { return videoOverlay() && rewarded_; }
  GameObject* purchaseOverlay() const;
  GameObject* pageOverlay() const;
  GameObject* console() const;
  bool bannerShown() const { return banner_; }

  // The A/B text of a test id, "" when there is none.
  std::string ABData(int id) const;
  // The device information as GetDevicesInfoBridge answers it.
  std::string DevicesInfo() const;
  // analytics.jsonl in the data folder ("" without one).
  std::string analyticsPath() const;
  const DesktopHostOptions& options() const { return options_; }

 private:
  void LoadABData();
  void ApplyOverride(const std::string& item);
  void AppendAnalytics(nlohmann::ordered_json line);
  GameObject* OverlayCanvas();
  GameObject* BuildOverlay(const char* layout);
  void ShowVideo(bool rewarded, const std::string& what);
  void ShowPurchase(const std::string& sku);
  void ShowPage(const std::string& title, const std::string& body);
  void CloseConsole();

  DesktopHostOptions options_;
  nlohmann::json ab_ = nlohmann::json::object();
  std::shared_ptr<ConsoleSink> consoleSink_;
  Ref<GameObject> canvas_;
  Ref<GameObject> video_;
  Ref<GameObject> purchase_;
  Ref<GameObject> page_;
  Ref<GameObject> console_;
  bool rewarded_ = false;
  bool banner_ = false;
  bool logSwitch_ = false;
};

}  // namespace tt::host
