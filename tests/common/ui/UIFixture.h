/*
 * Supplies instrumented dialogs, full screens and plain views, and a fixture that runs them in a
 * real engine with recorded output. A view type is a template over a name array, and that name
 * also selects its layout under UI/, so a test that makes its own view type must add a layout for
 * it before opening. SetUp goes from the engine to fonts, renderer, host interface and layouts,
 * and fetches the view manager last. Tests then act through mgr_ and the input helpers and read
 * the results from the views' calls, face_ and renderer_.
 */
#pragma once
// A small world for view tests: the framework fixture (engine, null audio, temp assets,
// memory store, fixed clock, captured log) plus the null renderer, fixed-advance fonts,
// a host interface that records reports, tiny layouts for the framework's own widgets
// and the test views, and the view manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/CommonFixture.h"
#include "common/host/AppFace.h"
#include "common/ui/Dialog.h"
#include "common/ui/FullView.h"
#include "common/ui/UIMgr.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/res/Resources.h"
#include "engine/text/Utf8.h"
#include "engine/ui/UIRenderPass.h"
#include "support/FixedFonts.h"

namespace tt::testing {

// Reports and banner calls as the host would receive them; texts are the default column.
class RecordingAppFace : public common::IAppFace {
 public:
  struct Upload {
    std::string op, entrance, tab, remark;
  };
  std::vector<Upload> uploads;
  std::vector<bool> banners;

  void ShowBanner(bool show) override { banners.push_back(show); }
  void Upload(const std::string& op, const std::string& entrance, const std::string& tab,
              const std::string& remark) override {
    uploads.push_back({op, entrance, tab, remark});
  }
  int GetVersionCode() override { return 1; }
  // The language plays no part: the default text is returned, and an unknown key gives an empty
  // string.
  std::string GetMessage(const MessageMapping& mapping, const std::string& key) override {
    auto it = mapping.find(key);
    return it == mapping.end() ? std::string() : it->second.Message;
  }
  // Reports success at once, before the call returns, so code under test must cope with the
  // callback running inside its own call.
  void WatchVideo(std::function<void(bool)> callback, const std::string&) override {
    if (callback) callback(true);
  }
  SystemLanguage GetLanguage() override { return SystemLanguage::English; }

  // Filters by operation and keeps the order and any repeats, so a test can compare the whole
  // sequence of reports.
  std::vector<std::string> Entrances(const std::string& op) const {
    std::vector<std::string> out;
    for (auto& u : uploads)
      if (u.op == op) out.push_back(u.entrance);
    return out;
  }
};

// What a test view heard.
struct ViewCalls {
  int init = 0, language = 0, show = 0, close = 0, back = 0, dispose = 0, update = 0, afterOpen = 0;
};

// Counts the callbacks a view receives. The overrides do not call Base's versions, so whatever
// Base does in these hooks is left out for test views.
template <class Base>
class Probe : public Base {
 public:
  ViewCalls calls;
  void Init() override { ++calls.init; }
  void OnLanguage() override { ++calls.language; }
  void OnShow() override { ++calls.show; }
  void OnClose() override { ++calls.close; }
  void OnBack() override { ++calls.back; }
  void OnDispose() override { ++calls.dispose; }
  void UpdateFrame() override { ++calls.update; }
};

// Name must be an array with static storage, as its address is the template argument. Each array
// therefore makes a type of its own, and ViewName gives the manager its text.
template <const char* Name>
class TestDialog : public Probe<Dialog> {
 public:
  static constexpr const char* ViewName = Name;
  float delay = 0;
  // A plain field behind the virtual getter, so one class can be put on any canvas by setting it
  // before Open.
  EViewType type = EViewType::Dialog;
  EViewType ViewType() const override { return type; }
  float OpenDelay() const override { return delay; }
  void AfterOpenTween() override { ++calls.afterOpen; }
};

// Being home is part of the type, whereas banner can be switched on each instance.
template <const char* Name, bool Home = false>
class TestScreen : public Probe<FullView> {
 public:
  static constexpr const char* ViewName = Name;
  bool banner = false;
  bool IsHome() const override { return Home; }
  bool ShowBanner() const override { return banner; }
};

// A plain view on any canvas, with its sort order and per-frame updates switchable.
template <const char* Name>
class TestView : public Probe<BaseView> {
 public:
  static constexpr const char* ViewName = Name;
  EViewType type = EViewType::Other;
  int sortOrder = 0;
  bool needUpdate = false;
  EViewType ViewType() const override { return type; }
  int order() const override { return sortOrder; }
  bool NeedUpdate() const override { return needUpdate; }
};

// Inline gives each array one address across all test sources, so an alias such as DialogA means
// the same type wherever it is used.
inline constexpr char kDialogA[] = "DialogA";
inline constexpr char kDialogB[] = "DialogB";
inline constexpr char kScreenA[] = "ScreenA";
inline constexpr char kScreenB[] = "ScreenB";
inline constexpr char kScreenC[] = "ScreenC";
inline constexpr char kHomeScreen[] = "HomeScreen";
inline constexpr char kView1[] = "View1";
inline constexpr char kView2[] = "View2";
inline constexpr char kView3[] = "View3";

using DialogA = TestDialog<kDialogA>;
using DialogB = TestDialog<kDialogB>;
using ScreenA = TestScreen<kScreenA>;
using ScreenB = TestScreen<kScreenB>;
using ScreenC = TestScreen<kScreenC>;
using HomeScreen = TestScreen<kHomeScreen, true>;
using View1 = TestView<kView1>;
using View2 = TestView<kView2>;
using View3 = TestView<kView3>;

// googletest builds a new fixture for each test, so the recorded reports and banner calls start
// empty every time.
class UIFixture : public CommonFixture {
 protected:
  void SetUp() override {
    // Must come first: it creates the engine whose modules are used just below.
    CommonFixture::SetUp();
    FontService::SetOverride(&fonts_);
    auto renderer = std::make_unique<NullRenderer>();
    // The raw pointer is taken before the move. The render module owns the renderer from then on,
    // and renderer_ merely looks at it.
    renderer_ = renderer.get();
    engine_->Module<RenderModule>().SetBackend(std::move(renderer));
    ui::UIRenderPass::Install(engine_->Module<RenderModule>());
    common::AppFace::AssembleAppFace(&face_);
    AddFrameworkLayouts();
    for (const char* name : {kDialogA, kDialogB}) AddDialogLayout(name);
    for (const char* name : {kScreenA, kScreenB, kScreenC, kHomeScreen, kView1, kView2, kView3}) AddViewLayout(name);
    mgr_ = UIMgr::Instance();
    ASSERT_NE(mgr_, nullptr);
  }

  void TearDown() override {
    // The override points at a member of this fixture, so it is withdrawn while that member still
    // exists.
    FontService::SetOverride(nullptr);
    CommonFixture::TearDown();
  }

  // A failed assertion here leaves only this helper: the test is marked as failed but carries on
  // with the next line.
  void AddLayout(const std::string& path, const nlohmann::json& j) {
    ASSERT_TRUE(Resources::Get().AddLayout(path, j.dump())) << path;
  }

  // The framework's widgets, without atlases.
  void AddFrameworkLayouts() {
    // Black at alpha 0x99, that is 153 / 255 = 0.6. In these brace lists a list of name and value
    // pairs becomes a JSON object, and the extra pair of braces around it makes the array.
    AddLayout("Common/UI/Mask", {{"name", "Mask"},
                                 {"rect", {{"stretch", true}}},
                                 {"components", {{{"type", "Image"}, {"color", "#00000099"}}, {{"type", "CanvasGroup"}}}}});
    // Both fully transparent and scaled to 0, so it shows nothing as loaded.
    AddLayout("Common/UI/Blank", {{"name", "Blank"},
                                  {"rect", {{"stretch", true}, {"scale", 0}}},
                                  {"components", {{{"type", "Image"}, {"color", "#FFFFFF00"}}}}});
    AddLayout("Common/UI/Toast",
              nlohmann::json::parse(R"({"name": "Toast", "rect": {"stretch": true}, "children": [
                {"name": "Content", "rect": {"anchor": [0.5, 0.5], "size": [600, 110], "scale": 0},
                 "components": [{"type": "Image", "color": "#202020CC", "raycastTarget": false}],
                 "children": [{"name": "lb_message", "rect": {"stretch": true, "size": [-40, -40]},
                   "components": [{"type": "Text", "fontSize": 40, "verticalOverflow": "Overflow"}]}]}]})"));
  }
  // One panel, as a dialog's resource must have.
  void AddDialogLayout(const std::string& name) {
    AddLayout("UI/" + name,
              {{"name", name},
               {"rect", {{"stretch", true}}},
               {"children",
                {{{"name", "Panel"},
                  {"rect", {{"anchor", {0.5, 0.5}}, {"size", {600, 400}}}},
                  {"components", {{{"type", "Image"}, {"color", "#F6E7CF"}}}}}}}});
  }
  // Panel stretches over the whole view and has no component. The safe area test measures it, and
  // the lookup test relies on the missing Image.
  void AddViewLayout(const std::string& name) {
    AddLayout("UI/" + name, {{"name", name},
                             {"rect", {{"stretch", true}}},
                             {"children", {{{"name", "Panel"}, {"rect", {{"stretch", true}}}}}}});
  }

  InputModule& Input() { return engine_->Module<InputModule>(); }
  void PressBack() {
    Input().QueueBack();
    engine_->Step();
  }
  // A tap at the middle of the object's rectangle, delivered in the next frame.
  void Tap(GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    Rect r = obj->transform().worldRect();
    Input().Tap({r.x + r.w / 2, r.y + r.h / 2});
    engine_->Step();
  }
  void Advance(float seconds) { engine_->Advance(seconds); }

  // A null or unloaded view counts as not shown. It reads the root's own active flag, so the state
  // of the canvas above plays no part.
  static bool Shown(const IView* v) { return v && v->root() && v->root()->activeSelf(); }
  // -1 stands for a missing frame, because 0 is a scale an animation can really have. d itself
  // must not be null.
  static float FrameScale(const Dialog* d) { return d->frame() ? d->frame()->transform().localScale.x : -1.f; }

  FixedFonts fonts_{20};  // every character 20 units wide
  RecordingAppFace face_;
  NullRenderer* renderer_ = nullptr;
  UIMgr* mgr_ = nullptr;
};

}  // namespace tt::testing
