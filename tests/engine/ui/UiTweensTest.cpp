/*
 * Runs fades, fills and colour changes on widgets by stepping the engine a set number of frames,
 * then checks the widgets' own fields and that no tween outlives its widget.
 */
#include "engine/ui/UiTweens.h"

#include <gtest/gtest.h>

#include "UiTestKit.h"

namespace tt::ui {
namespace {

class UiTweensTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
  Image* img = testkit::ImageBox(canvas, "Img", {0, 0, 10, 10});
};

TEST_F(UiTweensTest, WidgetTweensReachTheirTargets) {
  auto* group = img->gameObject()->AddComponent<CanvasGroup>();
  img->type = ImageType::Filled;
  img->fillAmount = 0;
  tweens::Fade(*img, 0.2f, 0.5f)->SetEase(Ease::Linear);
  tweens::Fade(*group, 0, 0.25f)->SetEase(Ease::Linear);
  tweens::Fill(*img, 1, 0.5f)->SetEase(Ease::Linear);
  // Fifteen frames are a quarter second, half of the longer tweens: alpha is at 1 - 0.8 / 2 = 0.6,
  // while the group's shorter fade has just ended.
  engine.Frames(15);
  EXPECT_NEAR(img->color.a, 0.6f, 1e-3);
  EXPECT_NEAR(img->fillAmount, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  engine.Frames(15);
  EXPECT_FLOAT_EQ(img->color.a, 0.2f);
  EXPECT_FLOAT_EQ(img->fillAmount, 1);

  tweens::ColorTo(*img, Color(1, 0, 0, 1), 0.5f)->SetEase(Ease::Linear);
  engine.Frames(30);
  EXPECT_EQ(img->color, Color(1, 0, 0, 1));
}

TEST_F(UiTweensTest, ATweenDiesWithItsWidget) {
  bool completed = false;
  tweens::Fade(*img, 0, 0.5f)->OnComplete([&] { completed = true; });
  engine.Frames(5);
  GameObject::Destroy(img->gameObject());
  engine.Frames(60);  // the tween must not touch the freed widget
  EXPECT_FALSE(completed);
  // Dropping the tween is not completing it: the callback stays silent.
  EXPECT_EQ(tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace tt::ui
