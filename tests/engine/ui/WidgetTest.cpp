/*
 * Drives buttons, toggles, sliders and layout groups the way a running game does: input is queued
 * or a field is set, the engine steps, and the test reads the tints, values, anchors or world
 * rectangles that result. The fixture gives each test its own engine and canvas, and the engine is
 * declared first because the input module and the canvas need it. The last test uses no fixture,
 * since it has to end one engine and start another.
 */
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"

namespace tt::ui {
namespace {

using testkit::Box;
using testkit::ImageBox;

class WidgetTest : public ::testing::Test {
 protected:
  Engine engine;
  InputModule& input = engine.Module<InputModule>();
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
  // Steps once after the tap, so the widgets have handled it by the time the caller checks them.
  void Tap(Vec2 p) {
    input.Tap(p);
    engine.Step();
  }
};

TEST_F(WidgetTest, ButtonTintsWhilePressedAndCallsTheSoundHookOnClicks) {
  Image* img = ImageBox(canvas, "Btn", {0, 0, 100, 100});
  Button* b = img->gameObject()->AddComponent<Button>();
  std::vector<std::string> log;
  Button::SetClickSoundHook([&](Button& bt) { log.push_back("sound:" + bt.gameObject()->name()); });
  b->AddListener([&] { log.push_back("click"); });
  input.QueuePointer(0, PointerPhase::Down, {50, 50});
  // Queued pointer events reach the widgets during a step, so press and release each get their own
  // step to make the pressed tint observable.
  engine.Step();
  EXPECT_EQ(img->stateTint, b->pressedColor);
  EXPECT_EQ(img->color, Color::White()) << "the authored colour stays";
  input.QueuePointer(0, PointerPhase::Up, {50, 50});
  engine.Step();
  EXPECT_EQ(img->stateTint, b->normalColor);
  // The hook runs before the button's own listeners.
  EXPECT_EQ(log, (std::vector<std::string>{"sound:Btn", "click"}));
  b->interactable = false;
  // The tint follows the interactable flag during a step, not at the assignment.
  engine.Step();
  EXPECT_EQ(img->stateTint, b->disabledColor);
  EXPECT_FALSE(b->Click());
  EXPECT_EQ(log.size(), 2u) << "no sound for a refused click";
  // The hook is shared by all buttons and this one captures the local log by reference, so it must
  // be cleared before the test returns.
  Button::SetClickSoundHook(nullptr);
}

TEST_F(WidgetTest, TogglesSwitchTheirGraphicAndKeepOneOnInAGroup) {
  GameObject* tabs = Box(canvas, "Tabs", {0, 0, 300, 100});
  ToggleGroup* group = tabs->AddComponent<ToggleGroup>();
  Toggle* t[3];
  Image* marks[3];
  std::vector<std::pair<int, bool>> changes;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = Box(tabs, "Tab" + std::to_string(i), {100.f * i, 0, 100, 100});
    o->AddComponent<Image>();
    t[i] = o->AddComponent<Toggle>();
    marks[i] = ImageBox(o, "Check", {0, 0, 10, 10});
    t[i]->SetGraphic(marks[i]);
    t[i]->SetGroup(group);
    // The index is captured by value because the loop variable is gone when the callback runs; the
    // list is shared by reference.
    t[i]->onValueChanged.push_back([&changes, i](bool on) { changes.push_back({i, on}); });
  }
  t[0]->SetIsOn(true);
  EXPECT_TRUE(marks[0]->enabled());
  EXPECT_FALSE(marks[1]->enabled());
  // The tabs are 100 wide and side by side, so x = 150 hits the middle of the second one.
  Tap({150, 50});
  EXPECT_TRUE(t[1]->isOn());
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_FALSE(marks[0]->enabled());
  EXPECT_TRUE(marks[1]->enabled());
  Tap({150, 50});  // the only one on cannot be switched off
  EXPECT_TRUE(t[1]->isOn());
  // The toggle that loses its place reports off before the new one reports on, and the refused tap
  // reports nothing.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {1, true}}));
  group->allowSwitchOff = true;
  Tap({150, 50});
  EXPECT_FALSE(group->AnyTogglesOn());
  t[2]->SetIsOnWithoutNotify(true);
  // The fourth entry comes from switching the second tab off; the silent call on the third adds
  // none.
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(WidgetTest, SliderFollowsThePointerAndMovesItsFillAndHandle) {
  GameObject* s = Box(canvas, "Slider", {100, 100, 400, 40});
  s->AddComponent<Image>();
  Slider* slider = s->AddComponent<Slider>();
  GameObject* fill = Box(s, "Fill", {0, 0, 0, 0});
  fill->transform().Stretch();
  GameObject* area = Box(s, "HandleArea", {0, 0, 0, 0});
  area->transform().Stretch();
  GameObject* handle = Box(area, "Handle", {0, 0, 40, 40});
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->minValue = 10;
  slider->maxValue = 20;
  std::vector<float> seen;
  slider->onValueChanged.push_back([&](float v) { seen.push_back(v); });
  // The value maps to (12.5 - 10) / (20 - 10) = 0.25, which the slider writes into the anchors of
  // the fill and the handle rather than into their sizes.
  slider->SetValue(12.5f);
  EXPECT_FLOAT_EQ(fill->transform().anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(handle->transform().anchorMin.x, 0.25f);

  // The slider spans x from 100 to 500, so 400 is 0.75 of the way and gives 10 + 0.75 * 10 = 17.5.
  input.QueuePointer(0, PointerPhase::Down, {400, 120});  // 3/4 along
  engine.Step();
  EXPECT_FLOAT_EQ(slider->value(), 17.5f);
  input.QueuePointer(0, PointerPhase::Move, {700, 120});  // beyond the end: clamped
  // The release at the same spot changes no value, so the listener hears 20 just once.
  input.QueuePointer(0, PointerPhase::Up, {700, 120});
  engine.Step();
  EXPECT_FLOAT_EQ(slider->value(), 20);
  EXPECT_FLOAT_EQ(fill->transform().anchorMax.x, 1);
  slider->wholeNumbers = true;
  // 0.44 of the range is 14.4, which whole numbers round to 14.
  slider->SetNormalizedValue(0.44f);
  EXPECT_FLOAT_EQ(slider->value(), 14);
  EXPECT_EQ(seen, (std::vector<float>{12.5f, 17.5f, 20, 14}));
}

TEST_F(WidgetTest, GridPlacesActiveChildrenInRowsFromTheStartCorner) {
  GameObject* g = Box(canvas, "Grid", {0, 0, 400, 400});
  auto* grid = g->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  // The order is left, right, top, bottom: 20 on the left and 30 at the top.
  grid->padding = {20, 0, 30, 0};
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 3;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 6; ++i) cells.push_back(Box(g, "C" + std::to_string(i), {0, 0, 7, 7}));
  cells[1]->SetActive(false);
  engine.Step();  // layouts run in LateUpdate
  // World y grows upwards, so the top edge of a cell is yMax.
  auto topLeft = [](GameObject* o) {
    Rect r = o->transform().worldRect();
    return Vec2{r.x, r.yMax()};
  };
  // Active cells C0, C2, C3, C4, C5: columns of 110, rows of 55 from (20, 400 - 30).
  EXPECT_EQ(topLeft(cells[0]), Vec2(20, 370));
  EXPECT_EQ(topLeft(cells[2]), Vec2(130, 370));
  EXPECT_EQ(topLeft(cells[3]), Vec2(240, 370));
  EXPECT_EQ(topLeft(cells[4]), Vec2(20, 315));
  EXPECT_EQ(topLeft(cells[5]), Vec2(130, 315));
  // The grid replaces the authored 7 x 7 size with its cell size.
  EXPECT_EQ(cells[5]->transform().size(), Vec2(100, 50));
  // Three columns and two gaps make 320, two rows and one gap make 105; the inactive cell takes no
  // place.
  EXPECT_EQ(grid->PreferredSize(), Vec2(20 + 320, 30 + 105));

  grid->startCorner = GridCorner::UpperRight;
  grid->childAlignment = TextAnchor::UpperCenter;
  ForceRebuildLayout(g);
  // Content 320 wide, centred in the 380 left after padding: starts at 20 + 30.
  EXPECT_EQ(topLeft(cells[0]), Vec2(50 + 220, 370));
  // C4 opens the second row, so it now sits at the right end, straight below C0.
  EXPECT_EQ(topLeft(cells[4]), Vec2(50 + 220, 315));
}

TEST_F(WidgetTest, VerticalGroupWithFitterSizesItsContent) {
  GameObject* list = Box(canvas, "List", {0, 0, 300, 10});
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  v->padding = {5, 5, 20, 20};
  v->childControlWidth = true;
  auto* fit = list->AddComponent<ContentSizeFitter>();
  fit->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) Box(list, "Row" + std::to_string(i), {0, 0, 50, 40.f + 10 * i});
  engine.Step();
  // The fitter replaces the authored height of 10 with the padding, the three row heights and the
  // two gaps between them, 210 in all.
  EXPECT_FLOAT_EQ(list->transform().size().y, 20 + 40 + 10 + 50 + 10 + 60 + 20);
  EXPECT_FLOAT_EQ(list->transform().size().x, 300);
  Rect row1 = list->Find("Row1")->transform().worldRect();
  Rect listRect = list->transform().worldRect();
  EXPECT_FLOAT_EQ(row1.yMax(), listRect.yMax() - 20 - 40 - 10);
  EXPECT_FLOAT_EQ(row1.x, 5);
  // Controlled width: the row's own 50 gives way to the list's 300 less 5 on either side.
  EXPECT_FLOAT_EQ(row1.w, 290);
}

// The reference canvas is whatever the UI's builder sets, per engine.
TEST(UIRootTest, TheReferenceResolutionIsASettingOfTheRootCanvas) {
  {
    Engine engine;
    EXPECT_EQ(UIRoot::referenceResolution(), UIRoot::kDefaultReferenceResolution);
    UIRoot::SetReferenceResolution({720, 1280});
    GameObject* c = UIRoot::CreateCanvas("Canvas");
    const Rect r = c->transform().worldRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 720);
    EXPECT_EQ(r.h, 1280);
    const Rect safe = UIRoot::safeArea();  // the whole canvas without notches
    EXPECT_EQ(safe.w, 720);
    EXPECT_EQ(safe.h, 1280);
    UIRoot::SetReferenceResolution({0, 1280});  // not a size: back to the default
    EXPECT_EQ(UIRoot::referenceResolution(), UIRoot::kDefaultReferenceResolution);
    // Leaves a custom size behind when this engine ends, so the check after the block proves a
    // reset and not the fallback tested just above.
    UIRoot::SetReferenceResolution({720, 1280});
  }
  Engine next;  // a new engine starts from the default
  EXPECT_EQ(UIRoot::referenceResolution(), UIRoot::kDefaultReferenceResolution);
}

}  // namespace
}  // namespace tt::ui
