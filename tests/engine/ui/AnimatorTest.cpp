/*
 * Plays named animation states on a small panel with an icon and checks the values, the active
 * flag and the end event at exact frames. Step builds a single timed step, and SetUp combines such
 * steps into three states and records each end event with its frame number. A test calls Play with
 * a state name, advances the engine at 60 frames a second and reads the icon, the panel or the
 * recorded ends.
 */
#include "engine/ui/Animator.h"

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/log/Log.h"

namespace tt::ui {
namespace {

// Uses Linear ease so that values in between can be worked out by hand. Without from values
// hasFrom is left alone, and the step starts from the target's current value. The loops copy as
// many values as they are given, so neither list may be longer than the step's own storage.
AnimStep Step(AnimStep::Kind k, std::string target, float start, float duration, std::vector<float> to,
              std::vector<float> from = {}) {
  AnimStep s;
  s.kind = k;
  s.target = std::move(target);
  s.start = start;
  s.duration = duration;
  s.ease = Ease::Linear;
  for (std::size_t i = 0; i < to.size(); ++i) s.to[i] = to[i];
  if (!from.empty()) {
    s.hasFrom = true;
    for (std::size_t i = 0; i < from.size(); ++i) s.from[i] = from[i];
  }
  return s;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Must stay the first member: the initialisers below create objects in declaration order and
  // need a running engine, which is also destroyed after them.
  Engine engine;
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
  GameObject* panel = testkit::Box(canvas, "Panel", {0, 0, 200, 200});
  GameObject* icon = testkit::Box(panel, "Icon", {0, 0, 50, 50});
  Image* iconImage = icon->AddComponent<Image>();
  Animator* anim = panel->AddComponent<Animator>();
  std::vector<std::pair<std::string, int64_t>> ends;

  void SetUp() override {
    // "Pop": scale 0 -> 1 in 0.3 s with a fade 0 -> 1 in 0.2 s alongside, a 0.2 s
    // pause, then the icon switches off: 0.5 s in all.
    AnimState pop;
    pop.name = "Pop";
    pop.steps.push_back(Step(AnimStep::Kind::Scale, "Icon", 0, 0.3f, {1, 1}, {0, 0}));
    pop.steps.push_back(Step(AnimStep::Kind::Fade, "Icon", 0, 0.2f, {1}, {0}));
    pop.steps.push_back(Step(AnimStep::Kind::Delay, "", 0.3f, 0.2f, {}));
    // Has no duration, but its start time still stretches the state to 0.5 s.
    AnimStep off = Step(AnimStep::Kind::SetActive, "Icon", 0.5f, 0, {});
    off.active = false;
    pop.steps.push_back(off);
    AnimState spin;
    spin.name = "Spin";
    // An empty target means the animator's own object, here the panel.
    spin.steps.push_back(Step(AnimStep::Kind::Rotate, "", 0, 1, {90}));
    AnimState blink;
    blink.name = "Blink";
    blink.loop = true;
    blink.steps.push_back(Step(AnimStep::Kind::Fade, "Icon", 0, 0.25f, {0.5f}, {1}));
    anim->states = {pop, spin, blink};
    anim->onStateEnd([this](const std::string& s) { ends.push_back({s, Time::frameCount()}); });
  }
};

TEST_F(AnimatorTest, StepsRunOnTheirTimesAndTheEndEventFiresOnTheLastFrame) {
  int64_t start = Time::frameCount();
  ASSERT_TRUE(anim->Play("Pop"));
  EXPECT_EQ(icon->transform().localScale, Vec2(0, 0)) << "values at time zero show at once";
  EXPECT_FLOAT_EQ(iconImage->color.a, 0);
  // Half of the 0.3 s scale gives 0.5, and three quarters of the 0.2 s fade gives 0.75.
  engine.Frames(9);  // 0.15 s
  EXPECT_NEAR(icon->transform().localScale.x, 0.5f, 1e-4);
  EXPECT_NEAR(iconImage->color.a, 0.75f, 1e-4);
  engine.Frames(9);  // 0.3 s
  EXPECT_FLOAT_EQ(icon->transform().localScale.x, 1);
  EXPECT_FLOAT_EQ(iconImage->color.a, 1);
  engine.Frames(11);  // 29 frames
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_TRUE(ends.empty());
  engine.Step();  // 30 frames = 0.5 s
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(anim->currentState(), "Pop");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].first, "Pop");
  EXPECT_EQ(ends[0].second, start + 30);
  engine.Frames(30);
  // The end event fires once per run, not on each frame after the end.
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndAStateStartedLaterReplacesTheRunningOne) {
  anim->speed = 2;
  int64_t start = Time::frameCount();
  anim->Play("Pop");
  // At speed 2 the 0.5 s state takes 0.25 s, or 15 frames.
  engine.Frames(15);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].second, start + 15);

  anim->speed = 1;
  anim->Play("Spin");
  engine.Frames(30);
  EXPECT_NEAR(panel->transform().localRotation, 45, 1e-3);
  // The first run of Pop ended by switching the icon off, so it is switched back on before the
  // replay.
  icon->SetActive(true);
  anim->Play("Pop");
  // Long enough for Spin to reach 90 if it were still running. Being replaced gives Spin no end
  // event, so the count below is 2, not 3.
  engine.Frames(60);
  EXPECT_NEAR(panel->transform().localRotation, 45, 1e-3) << "Spin stopped where it was";
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].first, "Pop");
  EXPECT_EQ(anim->currentState(), "Pop");
}

TEST_F(AnimatorTest, LoopingStatesRepeatWithoutEnding) {
  anim->Play("Blink");
  engine.Frames(15 + 3);  // one 0.25 s loop, then 0.05 s into the next
  // 0.05 s is one fifth of the 0.25 s fade from 1 to 0.5, which gives 0.9.
  EXPECT_NEAR(iconImage->color.a, 1 - 0.5f * 0.2f, 1e-3);
  engine.Frames(60);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_TRUE(ends.empty());
}

TEST_F(AnimatorTest, UnknownStatesAreRefusedAndDefaultStatePlaysOnEnable) {
  log::ScopedCapture cap;
  EXPECT_FALSE(anim->Play("Nope"));
  EXPECT_TRUE(cap->Contains("no state 'Nope'"));
  EXPECT_FALSE(anim->IsPlaying());

  anim->defaultState = "Spin";
  // The default state starts when the object is enabled, so setting the field needs an off and on
  // to take effect.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_EQ(anim->currentState(), "Spin");
  panel->SetActive(false);  // switching off stops it
  EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimatorTest, RelativeStepsStartFromTheCurrentValue) {
  AnimState nudge;
  nudge.name = "Nudge";
  AnimStep s = Step(AnimStep::Kind::AnchorPos, "Icon", 0, 0.5f, {10, -20});
  // Makes the to values an offset: 100 + 10 and 100 - 20 give (110, 80), and a second run adds the
  // offset again from there.
  s.relative = true;
  nudge.steps.push_back(s);
  anim->states.push_back(nudge);
  icon->transform().anchoredPosition = {100, 100};
  anim->Play("Nudge");
  engine.Frames(30);
  EXPECT_EQ(icon->transform().anchoredPosition, Vec2(110, 80));
  anim->Play("Nudge");
  engine.Frames(30);
  EXPECT_EQ(icon->transform().anchoredPosition, Vec2(120, 60));
}

}  // namespace
}  // namespace tt::ui
