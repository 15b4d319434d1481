#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace tt::ui {
namespace {

using testkit::Box;

// A 400 x 400 view at (100, 100) scrolling a 1000-tall content vertically.
class ScrollRectTest : public ::testing::Test {
 protected:
  Engine engine;
  InputModule& input = engine.Module<InputModule>();
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
  GameObject* view = Box(canvas, "View", {100, 100, 400, 400});
  GameObject* content = GameObject::Create("Content", view);
  ScrollRect* scroll = nullptr;

  void SetUp() override {
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    RectTransform& t = content->transform();
    t.anchorMin = {0, 1};
    t.anchorMax = {1, 1};
    t.pivot = {0.5f, 1};
    t.sizeDelta = {0, 1000};
    t.anchoredPosition = {0, 0};
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
  }
  float y() const { return content->transform().anchoredPosition.y; }
  // Drags from (300, 200) upwards by `step` per frame for `frames` frames, then lets go.
  void Fling(float step, int frames) {
    Drag(step, frames);
    Release();
  }
  void Release() {
    input.QueuePointer(0, PointerPhase::Up, pointer_);
    engine.Step();
  }
  void Drag(float step, int frames) {
    Vec2 p{300, 200};
    input.QueuePointer(0, PointerPhase::Down, p);
    engine.Step();
    for (int i = 0; i < frames; ++i) {
      p.y += step;
      input.QueuePointer(0, PointerPhase::Move, p);
      engine.Step();
    }
    pointer_ = p;
  }
  Vec2 pointer_;
};

TEST_F(ScrollRectTest, NormalizedPositionMapsTheHiddenLength) {
  engine.Step();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // top shown
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(y(), 600);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(y(), 450);
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.25f);
  // Content no taller than the view: nothing to scroll, a position does not move it.
  content->transform().sizeDelta.y = 300;
  content->transform().anchoredPosition.y = 0;
  scroll->SetVerticalNormalizedPosition(0.7f);
  EXPECT_FLOAT_EQ(y(), 0);
  std::vector<float> heard;
  scroll->onValueChanged.push_back([&](Vec2 n) { heard.push_back(n.y); });
  content->transform().sizeDelta.y = 1000;
  engine.Step();
  scroll->SetVerticalNormalizedPosition(0.5f);
  engine.Step();
  ASSERT_FALSE(heard.empty());
  EXPECT_FLOAT_EQ(heard.back(), 0.5f);
}

TEST_F(ScrollRectTest, DragMovesContentAndInertiaDiesDown) {
  scroll->movementType = MovementType::Unrestricted;
  Drag(5, 12);
  // The drag began at the first move past the threshold (15 up); the pointer ended 60 up.
  EXPECT_FLOAT_EQ(y(), 45);
  EXPECT_GT(scroll->velocity().y, 100);
  float released = y();
  Release();
  int frames = 0;
  while (scroll->velocity().y != 0 && frames < 600) {
    float before = y();
    engine.Step();
    EXPECT_GE(y(), before);
    ++frames;
  }
  // From a few hundred units a second, keeping 13.5% of the speed each second, the
  // glide stops (under 1 unit/s) after 2 to 4 seconds.
  EXPECT_GT(frames, 120);
  EXPECT_LT(frames, 240);
  EXPECT_GT(y(), released + 50);
  float stopped = y();
  engine.Advance(1);
  EXPECT_FLOAT_EQ(y(), stopped);
}

TEST_F(ScrollRectTest, ClampedNeverLeavesTheEndsAndElasticSpringsBack) {
  scroll->movementType = MovementType::Clamped;
  Fling(30, 10);
  for (int i = 0; i < 400; ++i) {
    engine.Step();
    ASSERT_LE(y(), 600.001f);
    ASSERT_GE(y(), -0.001f);
  }
  EXPECT_NEAR(y(), 600, 0.01f);
  EXPECT_EQ(scroll->velocity().y, 0);

  scroll->SetVerticalNormalizedPosition(1);
  scroll->movementType = MovementType::Elastic;
  Fling(40, 20);  // dragged past the end: rubber-banded, less than the pointer moved
  float peak = y();
  for (int i = 0; i < 60; ++i) {
    engine.Step();
    peak = std::max(peak, y());
  }
  EXPECT_GT(peak, 600);
  engine.Advance(2);
  EXPECT_NEAR(y(), 600, 0.5f);
  EXPECT_EQ(scroll->velocity().y, 0);
}

}  // namespace
}  // namespace tt::ui
