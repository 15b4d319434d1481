// The toast, the waiting overlay and the framework's button.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/WaitingView.h"
#include "engine/ui/Text.h"

namespace tt::testing {
namespace {

// Runs the widgets through the view manager, with small message and audio tables, two short clips
// and a two-button layout written in SetUp. Tests open views or tap nodes, then read the outcome
// from the toast's view, the recorded sound plays and the uploaded reports. Timed behaviour is
// checked a little before and a little after its limit, with kFrame as the margin, so that
// rounding to whole frames cannot decide the result.
constexpr float kFrame = Engine::kFixedStep;
// A string literal cannot be a template argument, so the name needs an array of its own. SetUp
// uses the same array for the layout path, UI/ButtonView.
constexpr char kButtons[] = "ButtonView";
using ButtonView = TestView<kButtons>;

class WidgetsTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    WriteTable("MessageCfg", nlohmann::json::parse(R"([
      {"key": "hello", "message": "Hello there"},
      {"key": "long", "message": "This message is long enough to need two lines"},
      {"key": "coins", "message": "You got {0} coins"},
      {"key": "locked", "message": "It is locked"}
    ])"));
    // Row 1 is what a button with sound id 0 plays and row 7 is the sound set on btn_ok, so the
    // clip name tells which was chosen.
    WriteTable("AudioCfg", nlohmann::json::parse(R"([
      {"key": 1, "name": "click", "type": 1, "volume": 100},
      {"key": 7, "name": "pop", "type": 1, "volume": 100}
    ])"));
    WriteWav("click", 0.1);
    WriteWav("pop", 0.1);
    // The buttons are 120 high and 400 apart, so a tap on one cannot land on the other. btn_ok
    // sets the fields under test, while btn_plain leaves them at their defaults.
    AddLayout("UI/" + std::string(kButtons), nlohmann::json::parse(R"({"name": "ButtonView", "rect": {"stretch": true},
      "children": [{"name": "Panel", "rect": {"stretch": true}, "children": [
        {"name": "btn_ok", "rect": {"anchor": [0.5, 0.5], "pos": [0, 200], "size": [300, 120]},
         "components": [{"type": "Image"}, {"type": "UIButton", "soundId": 7, "key": 3, "cdTime": 1.5}],
         "children": [
           {"name": "Text", "components": [{"type": "Text", "text": "OK"}, {"type": "Outline"}]},
           {"name": "icon", "components": [{"type": "Image", "raycastTarget": false}]}]},
        {"name": "btn_plain", "rect": {"anchor": [0.5, 0.5], "pos": [0, -200], "size": [300, 120]},
         "components": [{"type": "Image"}, {"type": "UIButton"}]}]}]})"));
  }

  Toast* TheToast() { return dynamic_cast<Toast*>(mgr_->FindView("Toast")); }
  // A missing toast gives a marker text, so a comparison fails and nothing is read through null.
  std::string ToastText() {
    Toast* t = TheToast();
    return t ? t->Find<ui::Text>("Content/lb_message")->text() : std::string("<no toast>");
  }
  // Has no null check: call it only once a toast has been opened.
  float ToastScale() { return TheToast()->content()->transform().localScale.x; }
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (auto& p : audio_->plays()) out.push_back(p.clip);
    return out;
  }

};

TEST_F(WidgetsTest, ToastShowsTheTextForTwoSecondsThenShrinksAway) {
  Toast::Open("hello");
  Toast* t = TheToast();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Shown(t));
  EXPECT_EQ(t->root()->parent(), mgr_->GetCanvas(EViewType::Toast));
  EXPECT_EQ(ToastText(), "Hello there");
  EXPECT_FLOAT_EQ(ToastScale(), 1);
  // One line of 40-unit text is 50 high; the panel adds 40.
  EXPECT_FLOAT_EQ(t->content()->transform().size().y, 90);
  EXPECT_EQ(face_.Entrances("all_toast_show"), std::vector<std::string>{"Hello there"});

  // Two frames short of the show time the panel is still full size. The next advance ends two
  // frames past show plus hide: -2 + 4 = +2.
  Advance(Toast::kShowSeconds - 2 * kFrame);
  EXPECT_FLOAT_EQ(ToastScale(), 1);
  Advance(Toast::kHideSeconds + 4 * kFrame);
  EXPECT_FLOAT_EQ(ToastScale(), 0);
  EXPECT_TRUE(Shown(t));  // it stays on its canvas, shrunk

  // A message that wraps makes the panel taller.
  Toast::Open("long");
  // Two lines of 50 plus 40 give 140. t is still the pointer from the first Open, so this also
  // relies on the view being reused.
  EXPECT_FLOAT_EQ(t->content()->transform().size().y, 2 * 50 + 40);
  EXPECT_FLOAT_EQ(ToastScale(), 1);
}

TEST_F(WidgetsTest, SecondToastReplacesTheFirstAndRestartsTheDelay) {
  Toast::Open("hello");
  Advance(1.5f);
  // The first toast would start to shrink 0.5 s from here, well inside the second one's show time;
  // a leftover timer would show as a scale below 1.
  Toast::Open("coins", 5);
  EXPECT_EQ(ToastText(), "You got 5 coins");
  Advance(Toast::kShowSeconds - 2 * kFrame);  // 3.47 s: long past the first one's hide
  EXPECT_FLOAT_EQ(ToastScale(), 1);
  Advance(Toast::kHideSeconds + 4 * kFrame);
  EXPECT_FLOAT_EQ(ToastScale(), 0);
  EXPECT_EQ(face_.Entrances("all_toast_show"), (std::vector<std::string>{"Hello there", "You got 5 coins"}));

  Toast::OpenMsg("plain words");
  EXPECT_EQ(ToastText(), "plain words");
}

TEST_F(WidgetsTest, ToastWithAnEmptyKeyShowsNothing) {
  Toast::Open("");
  Toast::Open("", 3);
  EXPECT_EQ(TheToast(), nullptr);
  EXPECT_TRUE(face_.Entrances("all_toast_show").empty());
}

TEST_F(WidgetsTest, WaitingViewSitsByOrderAmongOtherViews) {
  AddLayout("UI/WaitingView", {{"name", "WaitingView"}, {"rect", {{"stretch", true}}}});
  View1* low = mgr_->GetView<View1>();
  View2* high = mgr_->GetView<View2>();
  // The orders are set before opening, and high is opened before low, so the list below can only
  // come from sorting: 5, then the overlay, then 20.
  low->sortOrder = 5;
  high->sortOrder = 20;
  high->Open();
  low->Open();
  WaitingView* w = mgr_->Open<WaitingView>();
  EXPECT_TRUE(w->IsShowing);
  EXPECT_EQ(Count("WaitingView Show"), 1);
  const auto& list = mgr_->GetLayer(EViewType::Other)->views();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], low);
  EXPECT_EQ(list[1], w);
  EXPECT_EQ(list[2], high);
  EXPECT_LT(w->root()->GetSiblingIndex(), high->root()->GetSiblingIndex());
  EXPECT_GT(w->root()->GetSiblingIndex(), low->root()->GetSiblingIndex());
  w->Close();
  EXPECT_FALSE(w->IsShowing);
  EXPECT_EQ(Count("WaitingView Close"), 1);
}

TEST_F(WidgetsTest, ButtonClickRunsTheCallbackPlaysItsSoundAndReports) {
  ButtonView* v = mgr_->Open<ButtonView>();
  auto* btn = v->Find<UIButton>("Panel/btn_ok");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->SoundId, 7);
  EXPECT_EQ(btn->Key, 3);
  EXPECT_FLOAT_EQ(btn->CDTime, 1.5f);
  EXPECT_EQ(btn->tag, "");
  UIButton* got = nullptr;
  // Registering the callback is what fills the tag with the node's full path; the click report
  // sends it with each slash turned into a dash.
  btn->OnClick([&got](UIButton* b) { got = b; });
  EXPECT_EQ(btn->tag, "UIRoot/UICanvas/OtherCanvas/ButtonView/Panel/btn_ok");

  Tap(btn->gameObject());
  EXPECT_EQ(got, btn);
  EXPECT_EQ(Played(), std::vector<std::string>{"pop"});
  EXPECT_EQ(face_.Entrances("all_button_click"),
            std::vector<std::string>{"UIRoot-UICanvas-OtherCanvas-ButtonView-Panel-btn_ok"});
  EXPECT_EQ(TheToast(), nullptr);

  // Sound id 0 plays the default click; no callback set: nothing runs, the tag is empty.
  Tap(v->Find("Panel/btn_plain"));
  EXPECT_EQ(Played(), (std::vector<std::string>{"pop", "click"}));
  EXPECT_EQ(face_.Entrances("all_button_click").back(), "");
}

// A press that does not count: disabled by the view, or not interactable.
TEST_F(WidgetsTest, RefusedPressShowsTheMessageButStillSoundsAndReports) {
  struct Case {
    bool disabled;
    bool interactable;
    std::string msgKey;
    std::string toast;  // "" for none
  } cases[] = {
      {true, true, "", ""},
      {true, true, "locked", "It is locked"},
      {false, false, "locked", "It is locked"},
      {true, false, "", ""},
  };
  ButtonView* v = mgr_->Open<ButtonView>();
  auto* btn = v->Find<UIButton>("Panel/btn_ok");
  int clicks = 0, listeners = 0;
  btn->OnClick([&clicks](UIButton*) { ++clicks; });
  btn->AddListener([&listeners] { ++listeners; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgKey + (c.disabled ? " disabled" : "") + (c.interactable ? "" : " not interactable"));
    // The last case's toast must go first, since a case without a message expects to find none.
    mgr_->DelView("Toast");
    audio_->ClearPlays();
    face_.uploads.clear();
    btn->SetEnabled();
    // The two flags are auto-enable and grey, in that order. An enabled button gets its key
    // straight in msg_key, as the message also shows when it is merely not interactable.
    if (c.disabled) btn->SetDisabled(c.msgKey, false, false);
    else btn->msg_key = c.msgKey;
    btn->SetInteractable(c.interactable);
    EXPECT_EQ(btn->GetEnabled(), !c.disabled);

    Tap(btn->gameObject());
    EXPECT_EQ(clicks, 0);
    if (c.toast.empty()) EXPECT_EQ(TheToast(), nullptr);
    else EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(Played(), std::vector<std::string>{"pop"});
    EXPECT_EQ(face_.Entrances("all_button_click").size(), 1u);
    engine_->Step();  // the deleted toast goes
  }
  // The plain listeners follow the toolkit's rule: only an interactable button clicks.
  EXPECT_EQ(listeners, 2);
  btn->SetEnabled();
  btn->SetInteractable(true);
  Tap(btn->gameObject());
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, DisabledGreyButtonIsGreyedExceptOutlinedTextsAndRestored) {
  ButtonView* v = mgr_->Open<ButtonView>();
  auto* btn = v->Find<UIButton>("Panel/btn_ok");
  auto* image = btn->gameObject()->GetComponent<ui::Image>();
  auto* icon = v->Find<ui::Image>("Panel/btn_ok/icon");
  auto* label = v->Find<ui::Text>("Panel/btn_ok/Text");
  btn->SetDisabled("locked", false, true);
  EXPECT_TRUE(image->grey);
  EXPECT_TRUE(icon->grey);
  // The label has an Outline beside its Text, which exempts it.
  EXPECT_FALSE(label->grey);
  EXPECT_FALSE(btn->GetEnabled());
  btn->SetEnabled();
  EXPECT_FALSE(image->grey);
  EXPECT_FALSE(icon->grey);
  EXPECT_TRUE(btn->GetEnabled());

  btn->SetDisabled("locked", false, false);  // not grey: colours stay
  EXPECT_FALSE(image->grey);
}

TEST_F(WidgetsTest, AutoEnableAfterTheCoolDownEvenWhileHidden) {
  ButtonView* v = mgr_->Open<ButtonView>();
  auto* btn = v->Find<UIButton>("Panel/btn_ok");
  btn->SetDisabled("locked", true, true);
  v->Close();
  // cdTime is 1.5, so this stops at 1.4 s and the next advance reaches 1.6 s. The view is closed
  // all the while, so the timer cannot depend on it being shown.
  Advance(btn->CDTime - 0.1f);
  EXPECT_FALSE(btn->GetEnabled());
  Advance(0.2f);
  EXPECT_TRUE(btn->GetEnabled());
  EXPECT_FALSE(btn->gameObject()->GetComponent<ui::Image>()->grey);

  // Disabling again without auto-enable cancels a pending one.
  btn->SetDisabled("locked", true, false);
  Advance(0.5f);
  // Comes 0.5 s into the 1.5 s wait. The 2 s that follow pass the old deadline, so a timer left
  // running would enable the button.
  btn->SetDisabled("locked", false, false);
  Advance(2);
  EXPECT_FALSE(btn->GetEnabled());

  // No cool-down: nothing is scheduled.
  btn->SetCDTime(0);
  // With a cool-down of 0 the auto-enable flag has no effect: the button stays disabled rather
  // than coming back at once.
  btn->SetDisabled("locked", true, false);
  Advance(2);
  EXPECT_FALSE(btn->GetEnabled());
}

TEST_F(WidgetsTest, BrokenButtonFieldsFailTheLayout) {
  struct Case {
    const char* field;
    const char* json;
  } cases[] = {
      {"cdTime", R"({"name": "Bad", "components": [{"type": "UIButton", "cdTime": -1}]})"},
      {"soundId", R"({"name": "Bad", "components": [{"type": "UIButton", "soundId": "loud"}]})"},
      {"volume", R"({"name": "Bad", "components": [{"type": "UIButton", "volume": 3}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Log().Clear();
    ASSERT_TRUE(Resources::Get().AddLayout("UI/Bad", c.json));
    // AddLayout accepts the text; the bad value is found when the layout is instantiated, and then
    // no object is returned at all.
    EXPECT_EQ(Resources::Get().Instantiate("UI/Bad"), nullptr);
    EXPECT_TRUE(Log().Contains(c.field));
  }
}

}  // namespace
}  // namespace tt::testing
