// Dialog animations and their delays, the mask and blank around the panel, and the back
// key while a dialog closes.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace tt::testing {
namespace {

class DialogTest : public UIFixture {};

constexpr float kOpen = Dialog::kOpenGrow + Dialog::kOpenSettle;     // 0.25 s
constexpr float kClose = Dialog::kCloseGrow + Dialog::kCloseShrink;  // 0.25 s
constexpr float kFrame = Engine::kFixedStep;

TEST_F(DialogTest, RootHoldsMaskPanelAndBlank) {
  DialogA* d = mgr_->Open<DialogA>();
  GameObject* root = d->root();
  ASSERT_EQ(root->childCount(), 3u);
  EXPECT_EQ(root->GetChild(0)->name(), "Mask");
  EXPECT_EQ(root->GetChild(1)->name(), "Panel");
  EXPECT_EQ(root->GetChild(2)->name(), "Blank");
  EXPECT_EQ(d->frame(), root->GetChild(1));
  EXPECT_EQ(d->blank(), root->GetChild(2));
  EXPECT_EQ(root->parent(), mgr_->GetCanvas(EViewType::Dialog));
  // OnShow comes at once; the panel starts hidden and the blank lets taps through.
  EXPECT_EQ(d->calls.show, 1);
  EXPECT_FLOAT_EQ(FrameScale(d), Dialog::kHiddenScale);
  EXPECT_FLOAT_EQ(d->blank()->transform().localScale.x, 0);
  EXPECT_FLOAT_EQ(root->GetChild(0)->GetComponent<ui::CanvasGroup>()->alpha, 0);

  Advance(kOpen + 2 * kFrame);
  EXPECT_FLOAT_EQ(FrameScale(d), 1);
  EXPECT_FLOAT_EQ(root->GetChild(0)->GetComponent<ui::CanvasGroup>()->alpha, 1);
  EXPECT_EQ(d->calls.afterOpen, 1);
}

// When the open animation starts, by what came before and the dialog's own delay.
TEST_F(DialogTest, OpenStartsAfterItsDelayAndHalfASecondMoreWhenReplacing) {
  enum class Before { Nothing, OtherDialog, Itself };
  struct Case {
    Before before;
    float openDelay;
    float start;  // seconds from the show to the start of the animation
  } cases[] = {
      {Before::Nothing, 0, 0},
      {Before::Nothing, 0.3f, 0.3f},
      {Before::OtherDialog, 0, 0.5f},
      {Before::OtherDialog, 0.3f, 0.8f},
      {Before::Itself, 0, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "before " << static_cast<int>(c.before) << ", delay " << c.openDelay);
    DialogA* a = mgr_->GetView<DialogA>();
    DialogB* b = mgr_->GetView<DialogB>();
    a->delay = b->delay = 0;
    if (c.before != Before::Nothing) {
      a->Open();
      Advance(1);
    }
    Dialog* shown = c.before == Before::OtherDialog ? static_cast<Dialog*>(b) : static_cast<Dialog*>(a);
    auto& calls = c.before == Before::OtherDialog ? b->calls : a->calls;
    int opened = calls.afterOpen;
    (c.before == Before::OtherDialog ? b->delay : a->delay) = c.openDelay;
    shown->Open();

    if (c.start > 0) {
      Advance(c.start - 2 * kFrame);
      EXPECT_FLOAT_EQ(FrameScale(shown), Dialog::kHiddenScale);
      Advance(2 * kFrame);
    }
    Advance(kOpen - 2 * kFrame);
    EXPECT_GT(FrameScale(shown), 1.f);  // on its way, past the overshoot's foot
    EXPECT_EQ(calls.afterOpen, opened);
    Advance(3 * kFrame);
    EXPECT_FLOAT_EQ(FrameScale(shown), 1);
    EXPECT_EQ(calls.afterOpen, opened + 1);

    a->CloseImmediately();
    b->CloseImmediately();
    Advance(1);
  }
}

TEST_F(DialogTest, ReplacedDialogAnimatesOutThenCloses) {
  DialogA* a = mgr_->Open<DialogA>();
  Advance(1);
  DialogB* b = mgr_->Open<DialogB>();
  // A leaves the list at once but stays visible while it shrinks, blocking taps.
  EXPECT_EQ(mgr_->GetLast(EViewType::Dialog), b);
  EXPECT_EQ(mgr_->GetLayer(EViewType::Dialog)->views().size(), 1u);
  EXPECT_TRUE(Shown(a));
  EXPECT_TRUE(a->IsClosing());
  EXPECT_FLOAT_EQ(a->blank()->transform().localScale.x, 1);
  EXPECT_EQ(a->calls.close, 0);

  Advance(Dialog::kCloseGrow + 2 * kFrame);
  EXPECT_GT(FrameScale(a), 0.5f);
  Advance(kClose);
  EXPECT_FALSE(Shown(a));
  EXPECT_FLOAT_EQ(FrameScale(a), 0);
  EXPECT_EQ(a->calls.close, 1);
  EXPECT_EQ(mgr_->GetLast(EViewType::Dialog), b);  // its late close leaves B alone
  EXPECT_TRUE(Shown(b));
}

TEST_F(DialogTest, BackIsIgnoredWhileTheDialogCloses) {
  DialogB* sub = mgr_->GetView<DialogB>();
  sub->type = EViewType::SubDialog;
  sub->Open();
  DialogA* d = mgr_->Open<DialogA>();
  Advance(1);
  PressBack();
  EXPECT_EQ(d->calls.back, 1);

  d->Close();
  PressBack();
  EXPECT_EQ(d->calls.back, 1);
  EXPECT_EQ(sub->calls.back, 0);  // the closing dialog still holds the back key
  Advance(kClose + 2 * kFrame);
  EXPECT_FALSE(Shown(d));
  PressBack();
  EXPECT_EQ(d->calls.back, 1);
  EXPECT_EQ(sub->calls.back, 1);
}

TEST_F(DialogTest, ShowingAgainWhileClosingCancelsTheClose) {
  DialogA* d = mgr_->Open<DialogA>();
  Advance(1);
  d->Close();
  Advance(0.1f);
  d->Open();
  Advance(2);
  EXPECT_TRUE(Shown(d));
  EXPECT_EQ(d->calls.close, 0);
  EXPECT_FLOAT_EQ(FrameScale(d), 1);
  EXPECT_FLOAT_EQ(d->blank()->transform().localScale.x, 0);
  EXPECT_EQ(mgr_->GetLast(EViewType::Dialog), d);
  // Back works again once it is open.
  PressBack();
  EXPECT_EQ(d->calls.back, 1);
}

TEST_F(DialogTest, CloseImmediatelySkipsTheAnimation) {
  DialogA* d = mgr_->Open<DialogA>();
  Advance(0.1f);  // mid-open
  d->CloseImmediately();
  EXPECT_FALSE(Shown(d));
  EXPECT_EQ(d->calls.close, 1);
  EXPECT_EQ(mgr_->GetLast(EViewType::Dialog), nullptr);
  Advance(1);
  EXPECT_EQ(d->calls.afterOpen, 0);  // the open animation was dropped with it
  EXPECT_EQ(d->calls.close, 1);
  d->Close();  // closing a closed dialog does nothing
  Advance(1);
  EXPECT_EQ(d->calls.close, 1);
}

TEST_F(DialogTest, MaskBlocksTapsBelowAndTheBlankOnlyWhileClosing) {
  // A button behind the dialog, on the full-screen canvas, away from the dialog's panel.
  ScreenA* screen = mgr_->Open<ScreenA>();
  GameObject* btn = GameObject::Create("btn", screen->Find("Panel"));
  btn->transform().anchorMin = btn->transform().anchorMax = {0, 0};
  btn->transform().anchoredPosition = {150, 150};
  btn->transform().sizeDelta = {200, 100};
  btn->AddComponent<ui::Image>();
  int clicks = 0;
  btn->AddComponent<ui::Button>()->AddListener([&clicks] { ++clicks; });
  Tap(btn);
  EXPECT_EQ(clicks, 1);

  // A button on the dialog's panel.
  DialogA* d = mgr_->Open<DialogA>();
  GameObject* ok = GameObject::Create("btn_ok", d->frame());
  ok->transform().Stretch();
  ok->AddComponent<ui::Image>();
  int oks = 0;
  ok->AddComponent<ui::Button>()->AddListener([&oks] { ++oks; });
  Advance(1);
  Tap(btn);  // the mask is over it
  EXPECT_EQ(clicks, 1);
  Tap(ok);
  EXPECT_EQ(oks, 1);

  d->Close();
  engine_->Step();
  Tap(ok);  // the blank is up
  EXPECT_EQ(oks, 1);
  Advance(1);
  Tap(btn);
  EXPECT_EQ(clicks, 2);
}

TEST_F(DialogTest, DialogWithMoreThanOnePanelIsReported) {
  AddLayout("UI/DialogA", nlohmann::json::parse(R"({"name": "DialogA", "rect": {"stretch": true}, "children": [
    {"name": "Panel"}, {"name": "Extra"}]})"));
  DialogA* d = mgr_->Open<DialogA>();
  EXPECT_TRUE(Log().Contains("Dialog DialogA: expected mask, panel and blank"));
  Advance(1);
  d->Close();
  Advance(1);
  EXPECT_FALSE(Shown(d));
}

}  // namespace
}  // namespace tt::testing
