// The game with the desktop host behind the bridge, as a player meets it: a rewarded
// video watched or skipped, a purchase confirmed, the events in the analytics file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "common/Settings.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "common/ui/WaitingView.h"
#include "engine/json/File.h"
#include "game/meta/UserModel.h"
#include "game/shell/GameToHost.h"
#include "game/shell/HostBridge.h"
#include "host/DesktopHost.h"
#include "runtime/Root.h"
#include "support/GameHarness.h"
#include "support/TestDir.h"

namespace tt::testing {
namespace {

// Plays the game against a real DesktopHost installed behind HostBridge, with a new data directory
// for each test. A test starts an operation through ViewControl or GameToHost, then lets game time
// pass or taps a button in the overlay the host has put up. It checks the answer given to the
// callback and what is left in the player prefs, the user model or the analytics file. Answers are
// gathered in a vector, so a callback that runs twice fails the comparison just as one that never
// runs.
class DesktopBridgeTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // rest would run on a harness that did not come up.
    if (HasFatalFailure()) return;
    dataDir = FreshTestDir("desktop-bridge");
    // Only 842 has an entry; the A/B test below relies on 983 being absent.
    ASSERT_TRUE(file::WriteFileAtomic((dataDir / "ab.json").string(), R"({"842": [{"switch_norm": "1"}]})"));
    // Has to equal the product bought in the purchase test, or the pay info would not remove the
    // ads there.
    Settings::Set("host.removeAdsSku", "tiletrio.remove_ads");
    DesktopOptions cmd;
    desktop = runtime::MakeDesktopHost(cmd, dataDir.string());
    HostBridge::Install(desktop);
  }
  void TearDown() override {
    GameHarness::TearDown();
    // The directory is deleted last, after the harness and this reference to the host are gone;
    // the error_code overload keeps a failed delete from throwing.
    desktop.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  void TapOn(GameObject* obj) {
    // A null object fails the test but returns only from this helper, so the caller carries on
    // with its next line.
    ASSERT_NE(obj, nullptr);
    TapAt(obj->transform().worldRect().center());
  }
  bool WaitingShown() const {
    // The cast gives null when the view is not found, so a waiting view that was never opened
    // counts as not shown.
    auto* w = dynamic_cast<WaitingView*>(UIMgr::Current()->FindView(WaitingView::ViewName));
    return w && w->IsShowing;
  }
  std::vector<std::string> AnalyticsCodes() {
    std::vector<std::string> out;
    // Each line is a JSON object of its own, and the codes keep the file's order. A missing file
    // gives an empty list, while a line that does not parse throws and fails the test.
    std::ifstream in(dataDir / host::DesktopHost::kAnalyticsFile);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line)["operationCode"]);
    return out;
  }

  std::filesystem::path dataDir;
  std::shared_ptr<host::DesktopHost> desktop;
};

TEST_F(DesktopBridgeTest, AWatchedVideoRewardsThePlayerAndIsReported) {
  std::vector<bool> results;
  ViewControl::Instance().WatchVideo([&results](bool ok) { results.push_back(ok); }, "get_life");
  ASSERT_NE(desktop->videoOverlay(), nullptr);
  EXPECT_TRUE(WaitingShown());
  // Stops half a second before the end, where no answer may have come yet; the 0.6 below then
  // passes the end by 0.1.
  Advance(desktop->options().videoSeconds - 0.5f);
  EXPECT_TRUE(results.empty());
  Advance(0.6f);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(WaitingShown());
  EXPECT_EQ(PlayerPrefsMgr::Instance().WatchVideoSucceedTimes(), 1);
  std::vector<std::string> codes = AnalyticsCodes();
  std::vector<std::string> videoCodes;
  for (auto& c : codes)
    if (c.rfind("tile_video", 0) == 0) videoCodes.push_back(c);
  EXPECT_EQ(videoCodes, (std::vector<std::string>{"tile_video_status", "tile_video_success", "tile_video_status"}));
}

TEST_F(DesktopBridgeTest, ASkippedVideoFailsAndTheGameCanAskAgain) {
  std::vector<bool> results;
  ViewControl::Instance().WatchVideo([&results](bool ok) { results.push_back(ok); }, "revive");
  Advance(1.0f);
  TapOn(desktop->videoOverlay()->Find("Panel/btn_skip"));
  // One more frame gives the tap's answer time to reach the callback.
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(PlayerPrefsMgr::Instance().WatchVideoSucceedTimes(), 0);
  ViewControl::Instance().WatchVideo([&results](bool ok) { results.push_back(ok); }, "revive");
  EXPECT_NE(desktop->videoOverlay(), nullptr) << "nothing was left pending";
}

TEST_F(DesktopBridgeTest, BuyingRemoveAdsIsConfirmedAndUpdatesThePayInfo) {
  std::vector<bool> results;
  GameToHost::Pay("tiletrio.remove_ads", [&results](bool ok) { results.push_back(ok); });
  GameObject* sheet = desktop->purchaseOverlay();
  ASSERT_NE(sheet, nullptr);
  Advance(0.5f);
  EXPECT_TRUE(results.empty());
  TapOn(sheet->Find("Panel/btn_buy"));
  Frames(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(UserModel::Instance().IsRemoveAds());
  EXPECT_FALSE(WaitingShown());
}

TEST_F(DesktopBridgeTest, ABDataAndDeviceInformationComeFromTheDesktop) {
  // The file has spaces inside the entry and the answer has none, so the value is written out
  // again from parsed JSON, not cut from the file's text.
  EXPECT_EQ(GameToHost::GetABDataById(842), R"([{"switch_norm":"1"}])");
  EXPECT_EQ(GameToHost::GetABDataById(983), "");
  auto info = nlohmann::json::parse(GameToHost::GetDevicesInfo());
  EXPECT_EQ(info["channel"], "desktop");
  EXPECT_TRUE(info["did"].is_string());
}

}  // namespace
}  // namespace tt::testing
