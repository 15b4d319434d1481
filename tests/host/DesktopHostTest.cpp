// The desktop host: its advertisement, purchase, page and console overlays driven by the
// frame loop and real taps, its files in the data folder, and the answers it posts.
#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/device/WallClock.h"
#include "engine/input/Input.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "support/FixedFonts.h"
#include "support/TestDir.h"
#include "support/Paths.h"

namespace tt::host {
namespace {

using tt::testing::FixedFonts;

using Messages = std::vector<std::pair<std::string, std::string>>;

// Tests share one rule: options_, the AB file and the resource root are prepared first, because
// the host is built only when Host() is first called. SetUp installs process-wide overrides for
// logging, fonts, device and clock, and TearDown takes them out again so that they do not leak
// into other tests.
class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::RemoveSink(log::StderrSink());
    // With the stderr sink gone, log lines go to this capture, where tests search them for
    // expected errors.
    capture_ = std::make_unique<log::ScopedCapture>();
    FontService::SetOverride(&fonts_);
    device::SetDeviceIdOverride("0123456789abcdef0123456789abcdef");
    device::SetLanguageOverride("de");
    // The clock moves only when a test moves it, so the time in an analytics line can be compared
    // exactly.
    clock_ = std::make_shared<device::FixedClock>(1766491200000LL, 0);
    device::SetWallClock(clock_);
    dataDir_ = tt::testing::FreshTestDir("host");
    engine_ = std::make_unique<Engine>();
    Resources::Get().SetRoot(::tt::testing::AssetsDir());
    options_.dataDir = dataDir_.string();
    // Short durations keep the frame counts small. The countdown tests below compute their steps
    // from these 5 and 3 seconds.
    options_.videoSeconds = 5;
    options_.interstitialSeconds = 3;
    options_.removeAdsSku = "tiletrio.remove_ads";
  }

  void TearDown() override {
    // The host goes before the engine, because its overlays are objects in the engine's persistent
    // scene.
    host_.reset();
    engine_.reset();
    device::SetWallClock(nullptr);
    device::SetDeviceIdOverride(std::nullopt);
    device::SetLanguageOverride(std::nullopt);
    // The font service was given a pointer to a member of this fixture, so it must let go of it
    // before the fixture is destroyed.
    FontService::SetOverride(nullptr);
    capture_.reset();
    log::AddSink(log::StderrSink());
    std::error_code ec;
    // The error_code form reports a failed removal in ec instead of throwing out of TearDown.
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Builds and attaches the host once, then returns the same one. After host_.reset() the next
  // call builds a new host over the same data folder, which is how tests imitate a second run.
  DesktopHost& Host() {
    if (!host_) {
      host_ = std::make_unique<DesktopHost>(options_);
      host_->OnAttached();
    }
    return *host_;
  }
  Reply Call(const std::string& method, std::vector<Arg> args = {}) { return Host().Call(method, args); }

  // What the host told the game since the last look.
  Messages Sent() {
    Messages out;
    // TakeAll empties the channel, so a second look without new messages gives an empty list.
    // Tests use this to prove that an answer came once.
    for (auto& m : engine_->Module<HostChannel>().TakeAll()) {
      EXPECT_EQ(m.receiver, kGameReceiver);
      out.emplace_back(m.method, m.payload);
    }
    return out;
  }

  // The tap goes to the centre of the object's rectangle on the screen, not to the object itself,
  // so whatever lies on top there receives it. The frame that follows lets the input be handled.
  void Tap(GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    engine_->Module<InputModule>().Tap(obj->transform().worldRect().center());
    engine_->Step();
  }
  // A missing root, node or text component gives "<missing>", so a comparison fails with a
  // readable value instead of a crash.
  static std::string Label(GameObject* root, std::string_view path) {
    GameObject* o = root ? root->Find(path) : nullptr;
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  // A file that does not exist gives an empty list, which the test of refused calls relies on. A
  // line that is not JSON makes parse throw and fails the test.
  std::vector<nlohmann::json> AnalyticsLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(dataDir_ / DesktopHost::kAnalyticsFile);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  void WriteAB(const std::string& text) {
    ASSERT_TRUE(file::WriteFileAtomic((dataDir_ / DesktopHost::kABFile).string(), text));
  }

  FixedFonts fonts_{20};  // every character 20 units wide
  std::unique_ptr<log::ScopedCapture> capture_;
  std::shared_ptr<device::FixedClock> clock_;
  std::filesystem::path dataDir_;
  std::unique_ptr<Engine> engine_;
  DesktopHostOptions options_;
  // Declared after engine_, so it is also destroyed first when the members go in reverse order.
  std::unique_ptr<DesktopHost> host_;
};

// The node paths live in code and the layouts in asset files, so a renamed node would otherwise
// show up only when an overlay opens.
TEST_F(DesktopHostTest, EveryHostLayoutBuildsWithTheNodesTheHostUses) {
  struct Case {
    const char* layout;
    std::vector<const char*> nodes;
  } cases[] = {
      {DesktopHost::kVideoLayout, {"Panel/lb_title", "Panel/lb_countdown", "Panel/Bar/Area/Fill", "Panel/btn_skip/Text"}},
      {DesktopHost::kPurchaseLayout, {"Panel/lb_message", "Panel/btn_buy", "Panel/btn_cancel"}},
      {DesktopHost::kPageLayout, {"Title/lb_title", "Card/lb_body", "btn_close"}},
      {DesktopHost::kConsoleLayout, {"Panel/Viewport/lb_log", "Panel/btn_clear", "Panel/btn_close"}},
  };
  GameObject* parent = ui::UIRoot::CreateCanvas("Probe", 0, &engine_->scenes().persistentScene());
  for (const auto& c : cases) {
    GameObject* root = Resources::Get().Instantiate(c.layout, parent);
    ASSERT_NE(root, nullptr) << c.layout;
    for (const char* n : c.nodes) EXPECT_NE(root->Find(n), nullptr) << c.layout << ": " << n;
  }
  // An error logged while a layout is built fails the test even if the nodes are found.
  EXPECT_EQ(capture_->sink().CountAtLeast(log::Level::Error), 0);
}

TEST_F(DesktopHostTest, RewardedVideoRunsItsCountdownAboveTheGameAndAnswersSuccess) {
  EXPECT_FALSE(Call("WatchVideoBridge").failed);
  GameObject* video = Host().videoOverlay();
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(Host().showingRewardedVideo());
  auto* canvas = video->parent()->GetComponent<ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  // The next tests put the game's own canvas at 999, so 1000 is the lowest order that is surely
  // above it.
  EXPECT_GE(canvas->sortingOrder, 1000);
  EXPECT_EQ(video->parent()->scene(), &engine_->scenes().persistentScene()) << "a scene load must not cut it short";

  engine_->Advance(1.1f);
  // Of 5 seconds 1.1 have passed; the remaining 3.9 are shown rounded up as 4.
  EXPECT_EQ(Label(video, "Panel/lb_countdown"), "Reward in 4 s");
  GameObject* fill = video->Find("Panel/Bar/Area/Fill");
  // The bar grows by its right anchor, the elapsed share of the whole: 1.1 / 5 = 0.22. The
  // tolerance of 0.02 stands for a tenth of a second.
  EXPECT_NEAR(fill->transform().anchorMax.x, 0.22f, 0.02f);

  // 1.1 + 3.7 = 4.8 seconds, just short of the end; the 0.3 further down brings it to 5.1.
  engine_->Advance(3.7f);
  EXPECT_TRUE(Sent().empty()) << "no answer before the countdown ends";
  EXPECT_NE(Host().videoOverlay(), nullptr);
  engine_->Advance(0.3f);
  // The payload is the request's number, a colon and the result. For 103, the video, 1 means
  // watched and 2 means not watched.
  EXPECT_EQ(Sent(), (Messages{{"Response", "103:1"}}));
  EXPECT_EQ(Host().videoOverlay(), nullptr);
}

TEST_F(DesktopHostTest, SkippedVideoAnswersFailureOnceAndTheCountdownStops) {
  Call("WatchVideoBridge");
  engine_->Advance(2.0f);
  Tap(Host().videoOverlay()->Find("Panel/btn_skip"));
  EXPECT_EQ(Sent(), (Messages{{"Response", "103:2"}}));
  EXPECT_EQ(Host().videoOverlay(), nullptr);
  // 2 + 6 seconds is well past the 5 of the countdown, so a timer left running would have answered
  // by now.
  engine_->Advance(6.0f);
  EXPECT_TRUE(Sent().empty()) << "a skipped video never finishes";
}

TEST_F(DesktopHostTest, TheOverlaySwallowsTapsMeantForTheGameBelow) {
  // A full-screen game button at the top sorting order of the views.
  GameObject* game = ui::UIRoot::CreateCanvas("Game", 999, &engine_->scenes().persistentScene());
  GameObject* btn = GameObject::Create("btn", game);
  // Stretched over the whole canvas, the button lies under whatever point the overlay is tapped
  // at.
  btn->transform().Stretch();
  btn->AddComponent<ui::Image>();
  int gameClicks = 0;
  btn->AddComponent<ui::Button>()->AddListener([&gameClicks] { ++gameClicks; });

  Call("WatchVideoBridge");
  GameObject* video = Host().videoOverlay();
  Tap(video->Find("Panel/lb_title"));  // on the overlay, not on its button
  EXPECT_EQ(gameClicks, 0);
  EXPECT_NE(Host().videoOverlay(), nullptr);
  Tap(video->Find("Panel/btn_skip"));
  EXPECT_EQ(gameClicks, 0);
  // This last tap proves that the button can be clicked at all; without it the zeros above would
  // mean nothing.
  Tap(btn);
  EXPECT_EQ(gameClicks, 1) << "the game takes taps again once the overlay is gone";
}

TEST_F(DesktopHostTest, InterstitialClosesByItselfOrByItsButtonAndAnswersNothing) {
  EXPECT_FALSE(Call("PlayAdsBridge", {int32_t{2}, int32_t{7}, std::string("level")}).failed);
  GameObject* ad = Host().videoOverlay();
  ASSERT_NE(ad, nullptr);
  // An interstitial uses the same overlay as a rewarded video, and this flag tells them apart.
  EXPECT_FALSE(Host().showingRewardedVideo());
  EXPECT_EQ(Label(ad, "Panel/lb_title"), "Advertisement");
  EXPECT_EQ(Label(ad, "Panel/btn_skip/Text"), "Close");
  // The interstitial lasts 3 seconds, so 3.2 closes it without a tap.
  engine_->Advance(3.2f);
  EXPECT_EQ(Host().videoOverlay(), nullptr);

  Call("PlayAdsBridge", {int32_t{2}, int32_t{8}, std::string("level")});
  Tap(Host().videoOverlay()->Find("Panel/btn_skip"));
  EXPECT_EQ(Host().videoOverlay(), nullptr);
  // Covers both ways of closing, since the channel was not read in between.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DesktopHostTest, PurchaseAsksAndAnswersWhatThePlayerChose) {
  Call("PayBridge", {std::string("coins_500")});
  GameObject* sheet = Host().purchaseOverlay();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Label(sheet, "Panel/lb_message"), "Buy \"coins_500\"?");
  engine_->Advance(10.f);
  EXPECT_TRUE(Sent().empty()) << "the sheet waits for the player";
  Tap(sheet->Find("Panel/btn_cancel"));
  // For 102, the purchase, a refusal is 0, unlike the 2 of a skipped video.
  EXPECT_EQ(Sent(), (Messages{{"Response", "102:0"}}));
  EXPECT_EQ(Host().purchaseOverlay(), nullptr);

  Call("PayBridge", {std::string("coins_500")});
  Tap(Host().purchaseOverlay()->Find("Panel/btn_buy"));
  EXPECT_EQ(Sent(), (Messages{{"Response", "102:1"}}));

  // Buying the remove-ads product also updates the game's pay information.
  Call("PayBridge", {std::string("tiletrio.remove_ads")});
  Tap(Host().purchaseOverlay()->Find("Panel/btn_buy"));
  // This product equals options_.removeAdsSku, which adds the second message. The order counts:
  // the answer comes first, then the pay information.
  EXPECT_EQ(Sent(), (Messages{{"Response", "102:1"}, {"ResetPayInfo", "tiletrio.remove_ads"}}));
}

TEST_F(DesktopHostTest, MissingLayoutsStillAnswerTheWaitingGame) {
  Resources::Get().SetRoot((dataDir_ / "no-assets").string());
  // Layouts loaded earlier could still be served from the cache, so moving the root alone would
  // not make them missing.
  Resources::Get().ClearCache();
  Call("WatchVideoBridge");
  Call("PayBridge", {std::string("coins_500")});
  EXPECT_EQ(Host().videoOverlay(), nullptr);
  // No frame has run, so the failures are answered within the calls themselves. Without them the
  // game would wait for an overlay that never appears.
  EXPECT_EQ(Sent(), (Messages{{"Response", "103:2"}, {"Response", "102:0"}}));
  EXPECT_TRUE(capture_->sink().Contains("Host/VideoAd"));
}

TEST_F(DesktopHostTest, AnalyticsEventsAreAppendedAsJsonLines) {
  Call("Upload103Bridge", {std::string("tile_results"), std::string("2-7"), std::string("35.50"), std::string("-1"),
                           std::string("")});
  clock_->AdvanceSeconds(2);
  Call("UploadAfEvent", {std::string("level_10")});
  // A second host over the same folder appends (the file outlives runs).
  host_.reset();
  Call("Upload103Bridge", {std::string("all_button_click"), std::string(""), std::string("Panel-btn_pause"),
                           std::string(""), std::string("")});

  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 3u);
  // Parsed values are compared, so spacing and member order in the file do not matter. The five
  // texts land in the members in the order in which they were passed.
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"time": 1766491200000, "method": "Upload103Bridge",
      "operationCode": "tile_results", "statisticsObject": "2-7", "entrance": "35.50", "tab": "-1", "remark": ""})"));
  EXPECT_EQ(lines[1], nlohmann::json::parse(
                          R"({"time": 1766491202000, "method": "UploadAfEvent", "parameterName": "level_10"})"));
  EXPECT_EQ(lines[2]["entrance"], "Panel-btn_pause");
}

TEST_F(DesktopHostTest, ABDataComesFromTheFileWithCommandLineOverridesOnTop) {
  WriteAB(R"({"983": [{"live_cd": 120, "theme_tile": "food"}], "842": [{"switch_norm": "1"}]})");
  // ID.MEMBER=VALUE sets one member, ID=JSON replaces the whole entry. A value is read as JSON
  // where that works and is otherwise kept as text.
  options_.abOverrides = {"842.switch_norm=0", "983.live_full=8", "1053=[{\"start_popup\": \"0\"}]", "7=not json",
                          "12.member=text"};
  // The override joins the object from the file, and its members come out in alphabetical order.
  EXPECT_EQ(Host().ABData(983), R"([{"live_cd":120,"live_full":8,"theme_tile":"food"}])");
  // The text "1" from the file becomes the number 0, because the override's value parses as a
  // number.
  EXPECT_EQ(Host().ABData(842), R"([{"switch_norm":0}])");
  EXPECT_EQ(Host().ABData(1053), R"([{"start_popup":"0"}])");
  EXPECT_EQ(Host().ABData(7), "not json");
  // An id that the file lacks gets a new list with one object.
  EXPECT_EQ(Host().ABData(12), R"([{"member":"text"}])");
  EXPECT_EQ(Host().ABData(99), "");
  // Through the bridge the same text.
  Reply r = Call("GetABDataByIdBridge", {int32_t{983}});
  EXPECT_EQ(std::get<std::string>(r.value), Host().ABData(983));
}

TEST_F(DesktopHostTest, ABFileThatIsNotAnObjectIsLoggedAndGivesNoData) {
  // One text is valid JSON of the wrong kind, the other does not parse at all; both must end the
  // same way.
  for (const char* text : {"[1, 2]", "{broken"}) {
    WriteAB(text);
    host_.reset();
    // Without clearing, the second round could pass on the line logged in the first.
    capture_->sink().Clear();
    EXPECT_EQ(Host().ABData(983), "") << text;
    EXPECT_TRUE(capture_->sink().Contains("ab.json")) << text;
  }
}

TEST_F(DesktopHostTest, DeviceInformationIsBuiltFromTheMachine) {
  options_.versionCode = 12;
  Reply r = Call("GetDevicesInfoBridge");
  auto j = nlohmann::json::parse(std::get<std::string>(r.value));
  EXPECT_EQ(j["app_version_number"], 12);
  EXPECT_EQ(j["channel"], "desktop");
  EXPECT_EQ(j["did"], "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(j["lang"], "de");
  EXPECT_EQ(j["user_type"], 0);
  // These values differ from machine to machine, so only non-empty text is asked for. A missing
  // key reads as null and fails is_string.
  for (const char* key : {"country", "net_type", "phone_model", "system_version_name"}) {
    ASSERT_TRUE(j[key].is_string()) << key;
    EXPECT_FALSE(j[key].get<std::string>().empty()) << key;
  }
  // Five members with fixed values and four from the machine; an added or lost one breaks the
  // count.
  EXPECT_EQ(j.size(), 9u);
}

TEST_F(DesktopHostTest, TypedResultsAndUserInformation) {
  options_.versionCode = 31;
  options_.campaign = "christmas";
  // std::get throws if the reply holds another type, so these lines check the type as well as the
  // value.
  EXPECT_EQ(std::get<int32_t>(Call("GetVersionCodeBridge").value), 31);
  EXPECT_EQ(std::get<bool>(Call("IsTargetBridge").value), false);
  EXPECT_EQ(std::get<std::string>(Call("GetCampaignBridge").value), "christmas");

  Call("GetUserInfo");
  Messages m = Sent();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].first, "Response");
  // rfind with position 0 tests for a prefix; the four characters "104:" are then cut off to leave
  // the JSON.
  ASSERT_EQ(m[0].second.rfind("104:", 0), 0u);
  auto info = nlohmann::json::parse(m[0].second.substr(4));
  EXPECT_TRUE(info["cash"].is_number());
  EXPECT_TRUE(info["point"].is_number_integer());
  EXPECT_EQ(info["currency"], "$");
  // The id is "desktop-" followed by the first twelve characters of the device id.
  EXPECT_EQ(info["user_id"], "desktop-0123456789ab");
}

TEST_F(DesktopHostTest, WrongArgumentsAndUnknownMethodsFailWithAReason) {
  struct Case {
    const char* method;
    std::vector<Arg> args;
    const char* error;
  } cases[] = {
      {"PayBridge", {int32_t{5}}, "PayBridge takes (text sku)"},
      {"PayBridge", {}, "PayBridge takes (text sku)"},
      {"PlayAdsBridge", {int32_t{1}, std::string("2"), std::string("x")}, "PlayAdsBridge takes (int chapter, int level, text entrance)"},
      {"SetBannerActiveBridge", {int32_t{1}}, "SetBannerActiveBridge takes (bool)"},
      {"Upload103Bridge", {std::string("a")}, "Upload103Bridge takes (five texts)"},
      {"FlyToTheMoon", {}, "no method FlyToTheMoon"},
  };
  for (const auto& c : cases) {
    Reply r = Call(c.method, c.args);
    EXPECT_TRUE(r.failed) << c.method;
    EXPECT_EQ(r.error, c.error);
  }
  // A refused call must leave nothing behind: no sheet is open and no analytics line was written.
  EXPECT_EQ(Host().purchaseOverlay(), nullptr);
  EXPECT_TRUE(AnalyticsLines().empty());
}

TEST_F(DesktopHostTest, HostPagesShowOneAtATimeAndCloseByTheirButton) {
  Call("OpenCheckView");
  EXPECT_EQ(Label(Host().pageOverlay(), "Title/lb_title"), "Cash redemption");
  Call("OpenScrollScene", {int32_t{3}});
  GameObject* page = Host().pageOverlay();
  EXPECT_EQ(Label(page, "Title/lb_title"), "Lucky spin");
  EXPECT_NE(Label(page, "Card/lb_body").find("3"), std::string::npos);
  // The count waits for a frame, so that a replaced page whose removal is left to the frame loop
  // is not counted.
  engine_->Step();
  int pages = 0;
  for (auto& ch : page->parent()->children()) pages += ch->name() == "HostPage";
  EXPECT_EQ(pages, 1);
  Tap(page->Find("btn_close"));
  EXPECT_EQ(Host().pageOverlay(), nullptr);
}

TEST_F(DesktopHostTest, LogSwitchTellsTheGameAndTheConsoleShowsTheLatestLines) {
  options_.logSwitch = true;
  // Attaching the host is enough to send the switch; no call from the game is needed.
  Host();
  EXPECT_EQ(Sent(), (Messages{{"SetLogging", "1"}}));
  // The game answers a switched-on log by opening the viewer.
  Host().ShowLogViewer();
  GameObject* console = Host().console();
  ASSERT_NE(console, nullptr);
  log::Info("first line");
  // The tags must reach the console as plain characters, so a logged line cannot change how the
  // log looks.
  log::Warning("<b>second</b> line");
  engine_->Step();
  std::string shown = Label(console, "Panel/Viewport/lb_log");
  EXPECT_NE(shown.find("first line"), std::string::npos);
  EXPECT_NE(shown.find("warning: <b>second</b> line"), std::string::npos);
  // Older lines stand above newer ones.
  EXPECT_LT(shown.find("first line"), shown.find("second"));

  Tap(console->Find("Panel/btn_clear"));
  EXPECT_EQ(Label(console, "Panel/Viewport/lb_log").find("first line"), std::string::npos);

  Tap(console->Find("Panel/btn_close"));
  EXPECT_EQ(Host().console(), nullptr);
  // Closing the console also turns the log switch off and tells the game so with "0".
  EXPECT_FALSE(Host().logSwitch());
  EXPECT_EQ(Sent(), (Messages{{"SetLogging", "0"}}));
}

}  // namespace
}  // namespace tt::host
