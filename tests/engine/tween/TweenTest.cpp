/*
 * Drives the tween engine frame by frame on a manual clock and checks values, durations and
 * callback counts at exact frames. The fixture owns an engine and one target object, and its
 * members x, y and color are what the generic tweens read and write. A test builds tweens,
 * advances the engine with Frames (1/60 s each) or Step (a chosen length), then compares the
 * result with hand-computed numbers, so 0.1 s is 6 frames and 0.3 s is 18. Linear ease is set
 * wherever a value in mid-flight is compared exactly. The groups go from single tweens through
 * sequences, loops and control calls to the special factories.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "support/Hook.h"

namespace tt {
namespace {

using testing::Hook;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real clock moves with the frames, as in every test that steps the engine.
    Time::SetRealClock(std::make_shared<ManualClockSource>(/*followFrames=*/true));
    // The engine has to exist before the first GameObject::Create or tween factory; without one
    // the factories hand back dead tweens, as the last test shows.
    engine = std::make_unique<Engine>();
    go = GameObject::Create("Target");
    rt = &go->transform();
  }
  // The engine goes first, while the manual clock is still installed, and then the clock override
  // is removed. The table-driven tests call this and SetUp by hand between cases, so the pair must
  // stay repeatable.
  void TearDown() override {
    engine.reset();
    Time::SetRealClock(nullptr);
  }
  void Frames(int n) { engine->Frames(n); }

 public:
  // x driven through the generic To, linked to go.
  TweenPtr FloatTo(float to, float duration, Object* target = nullptr) {
    // A null target falls back to go, so killing or pausing by go catches these tweens too. The
    // method is public because the EndCase factories, which are plain functions outside the class,
    // call it.
    return tweens::To(
        target ? target : go, [this] { return x; }, [this](float v) { x = v; }, to, duration);
  }
  std::function<void()> Counter(int* n) {
    // The callback keeps the bare pointer, so the counted int must outlive every tween that can
    // still call it.
    return [n] { ++*n; };
  }

 protected:
  log::ScopedCapture logs;
  float x = 0, y = 0;
  Color color{0.2f, 0.4f, 0.6f, 1};
  std::unique_ptr<Engine> engine;
  GameObject* go = nullptr;
  RectTransform* rt = nullptr;
};

// ---- end values and timing ----

struct EndCase {
  // One row of the end value table. Both function pointers take captureless lambdas or free
  // functions, which is why the fixture, transform and values all arrive as parameters.
  const char* name;
  TweenPtr (*make)(TweenTest& f, RectTransform& rt, float& x, Color& c, GameObject* go);
  // Returns the components as a vector, so that one comparison serves a single float, a Vec2 and a
  // four-part colour alike.
  std::vector<float> (*read)(const RectTransform& rt, float x, Color c);
  std::vector<float> end;
};

std::vector<float> ReadAnchored(const RectTransform& rt, float, Color) {
  return {rt.anchoredPosition.x, rt.anchoredPosition.y};
}
std::vector<float> ReadLocal(const RectTransform& rt, float, Color) {
  Vec2 p = rt.localPosition();
  return {p.x, p.y};
}
std::vector<float> ReadScale(const RectTransform& rt, float, Color) { return {rt.localScale.x, rt.localScale.y}; }
std::vector<float> ReadRotation(const RectTransform& rt, float, Color) { return {rt.localRotation}; }
std::vector<float> ReadX(const RectTransform&, float x, Color) { return {x}; }
std::vector<float> ReadColor(const RectTransform&, float, Color c) { return {c.r, c.g, c.b, c.a}; }

const EndCase kEndCases[] = {
    {"AnchorPosOutBack",
     [](TweenTest&, RectTransform& rt, float&, Color&, GameObject*) {
       // SetEase returns a reference for chaining, and shared_from_this turns it back into the
       // TweenPtr the table needs.
       return tweens::AnchorPos(rt, {0.1f, 0.7f}, 0.3f)->SetEase(Ease::OutBack).shared_from_this();
     },
     ReadAnchored,
     {0.1f, 0.7f}},
    {"LocalMoveInOutElastic",
     [](TweenTest&, RectTransform& rt, float&, Color&, GameObject*) {
       return tweens::LocalMove(rt, {33.3f, -12.7f}, 0.3f)->SetEase(Ease::InOutElastic).shared_from_this();
     },
     ReadLocal,
     {33.3f, -12.7f}},
    {"ScaleInBounce",
     [](TweenTest&, RectTransform& rt, float&, Color&, GameObject*) {
       return tweens::Scale(rt, Vec2{0.3f, 1.7f}, 0.3f)->SetEase(Ease::InBounce).shared_from_this();
     },
     ReadScale,
     {0.3f, 1.7f}},
    {"UniformScaleOutExpo",
     [](TweenTest&, RectTransform& rt, float&, Color&, GameObject*) {
       return tweens::Scale(rt, 2.2f, 0.3f)->SetEase(Ease::OutExpo).shared_from_this();
     },
     ReadScale,
     {2.2f, 2.2f}},
    {"RotateInOutSine",
     [](TweenTest&, RectTransform& rt, float&, Color&, GameObject*) {
       return tweens::Rotate(rt, 123.4f, 0.3f)->SetEase(Ease::InOutSine).shared_from_this();
     },
     ReadRotation,
     {123.4f}},
    {"FloatInCirc",
     [](TweenTest& f, RectTransform&, float& x, Color&, GameObject*) {
       // Set here because the test puts x back to 0 before each case. The tween reads its start
       // value when it starts, so it runs from 0.1 to 0.7.
       x = 0.1f;
       return f.FloatTo(0.7f, 0.3f)->SetEase(Ease::InCirc).shared_from_this();
     },
     ReadX,
     {0.7f}},
    {"ColorDefaultEase",
     [](TweenTest&, RectTransform&, float&, Color& c, GameObject* go) {
       // No ease is set, so this row covers the default one, and all four channels including alpha
       // have to arrive.
       return tweens::To(
           go, [&c] { return c; }, [&c](Color v) { c = v; }, Color{0.9f, 0.1f, 0.3f, 0.25f}, 0.3f);
     },
     ReadColor,
     {0.9f, 0.1f, 0.3f, 0.25f}},
};

TEST_F(TweenTest, EndValuesAreExactInTheFrameTheDurationIsReached) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once, so each case first drops that engine and then builds a new
    // one. x is not touched by SetUp and needs its own reset.
    TearDown();
    SetUp();
    x = 0;
    int completes = 0;
    TweenPtr t = c.make(*this, *rt, x, color, go);
    t->OnComplete(Counter(&completes));
    Frames(17);  // 0.283 s
    EXPECT_FALSE(t->IsComplete());
    EXPECT_NE(c.read(*rt, x, color), c.end);
    Frames(1);  // 0.3 s
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsActive());  // completed tweens are killed
    // Compared with == on purpose: interpolating to the end could be off by a rounding error, so
    // the last frame has to yield the end value itself, even for eases that overshoot or bounce.
    EXPECT_EQ(c.read(*rt, x, color), c.end);
    EXPECT_EQ(completes, 1);
    Frames(5);
    EXPECT_EQ(c.read(*rt, x, color), c.end);
    EXPECT_EQ(completes, 1);
  }
}

// The target is a world position, so the tween must undo the parent's offset and scale: (300 -
// 100) / 2 and (250 - 50) / 2 put the child 100 units from the parent's origin on both axes. That
// conversion rounds, hence the tolerance.
TEST_F(TweenTest, WorldMoveUnderAScaledParentArrives) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().anchoredPosition = {100, 50};
  parent->transform().localScale = {2, 2};
  GameObject* child = GameObject::Create("Child", parent);
  TweenPtr t = tweens::Move(child->transform(), {300, 250}, 0.3f);
  Frames(9);
  Vec2 mid = child->transform().position();
  // Half the time has passed, but under the default ease that need not be half the way, so only
  // bounds are checked.
  EXPECT_GT(mid.x, 150);
  EXPECT_LT(mid.x, 300);
  Frames(9);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_NEAR(child->transform().position().x, 300, 1e-3);
  EXPECT_NEAR(child->transform().position().y, 250, 1e-3);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheTweenStarts) {
  tweens::AnchorPos(*rt, {100, 0}, 1.f)->SetEase(Ease::Linear);
  rt->anchoredPosition = {50, 0};  // after creation, before the first update
  Frames(30);
  // Half way from 50 to 100 is 75. A start value taken at creation, when x was 0, would give 50
  // here.
  EXPECT_NEAR(rt->anchoredPosition.x, 75, 1e-3);

  GameObject* other = GameObject::Create("Other");
  RectTransform& ort = other->transform();
  tweens::AnchorPos(ort, {100, 0}, 1.f)->SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(10);
  ort.anchoredPosition = {20, 0};  // during the delay
  Frames(19);
  // After 29 of the delay's 30 frames the tween has written nothing, so the value set from outside
  // still stands.
  EXPECT_EQ(ort.anchoredPosition.x, 20);
  Frames(31);  // 0.5 s after the delay
  // The start value is taken at the end of the delay: 20 + (100 - 20) * 0.5 = 60.
  EXPECT_NEAR(ort.anchoredPosition.x, 60, 1e-3);
}

TEST_F(TweenTest, TweenCreatedBeforeTheTweensPhaseAdvancesInThatFrame) {
  Hook* hook = go->AddComponent<Hook>();
  // Component updates run before the tweens phase, so this tween already gets frame 2's time and x
  // reaches 1/60 in that frame.
  hook->update = [&] {
    if (Time::frameCount() == 2) FloatTo(1, 1)->SetEase(Ease::Linear);
  };
  // The late callback runs after the tweens phase, so this tween first moves in frame 3 and stays
  // one frame behind x.
  hook->late = [&] {
    if (Time::frameCount() == 2)
      tweens::To(
          go, [this] { return y; }, [this](float v) { y = v; }, 1, 1)
          ->SetEase(Ease::Linear);
  };
  Frames(2);
  EXPECT_FLOAT_EQ(x, 1.f / 60);
  EXPECT_EQ(y, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(x, 2.f / 60);
  EXPECT_FLOAT_EQ(y, 1.f / 60);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeedMeasuredAtTheStart) {
  // With SetSpeedBased the last argument is read as units per second: 1250 / 2500 gives 0.5 s.
  TweenPtr t = tweens::AnchorPos(*rt, {1250, 0}, 2500);
  t->SetEase(Ease::Linear).SetSpeedBased();
  Frames(15);
  EXPECT_NEAR(rt->anchoredPosition.x, 625, 1e-2);
  // Read after the tween has started, because the distance, and with it the duration, depends on
  // the start value.
  EXPECT_FLOAT_EQ(t->Duration(), 0.5f);
  Frames(14);
  EXPECT_FALSE(t->IsComplete());
  EXPECT_LT(rt->anchoredPosition.x, 1250);
  Frames(1);  // frame 30 = 0.5 s
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(rt->anchoredPosition.x, 1250);

  GameObject* far = GameObject::Create("Far");
  TweenPtr u = tweens::AnchorPos(far->transform(), {1250, 0}, 2500);
  u->SetEase(Ease::Linear).SetSpeedBased();
  // The way is now 2500 units, so at the same speed it takes 1 s, or 60 frames.
  far->transform().anchoredPosition = {-1250, 0};  // moved before it starts: twice the way
  Frames(59);
  EXPECT_FALSE(u->IsComplete());
  Frames(1);
  EXPECT_TRUE(u->IsComplete());
  EXPECT_FLOAT_EQ(u->Duration(), 1.f);
}

// The totals after each step are 0.04, 0.08, 0.12 and 0.16 s. Less the 0.05 s delay, the tween has
// run 0, 0.03, 0.07 and then its full 0.1 s, which gives 0, 0.3, 0.7 and 1.
TEST_F(TweenTest, LeftoverTimeOfTheDelayCarriesIntoTheTween) {
  TweenPtr t = FloatTo(1, 0.1f);
  t->SetEase(Ease::Linear).SetDelay(0.05f);
  engine->Step(0.04f);
  EXPECT_EQ(x, 0);
  engine->Step(0.04f);
  EXPECT_NEAR(x, 0.3f, 1e-5);
  engine->Step(0.04f);
  EXPECT_NEAR(x, 0.7f, 1e-5);
  engine->Step(0.04f);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(x, 1);
}

// ---- sequences ----

TEST_F(TweenTest, SequenceStepsCarryLeftoverTimeAndNeverDrift) {
  std::vector<int64_t> stepDone;
  int64_t seqDone = -1;
  TweenPtr seq = tweens::Sequence();
  // Each step goes to i from wherever the previous one left x, since a step takes its start value
  // when its turn comes.
  for (int i = 1; i <= 3; ++i)
    seq->Append(FloatTo(static_cast<float>(i), 0.1f)->SetEase(Ease::Linear).OnComplete([&] {
      stepDone.push_back(Time::frameCount());
    }));
  seq->OnComplete([&] { seqDone = Time::frameCount(); });
  EXPECT_FLOAT_EQ(seq->Duration(), 0.3f);
  Frames(17);
  EXPECT_GT(x, 2);
  EXPECT_LT(x, 3);
  Frames(1);
  EXPECT_EQ(x, 3);
  // Each step ends on a multiple of 6 frames; if leftover time were dropped between steps, the
  // later entries would slip.
  EXPECT_EQ(stepDone, (std::vector<int64_t>{6, 12, 18}));
  EXPECT_EQ(seqDone, 18);

  // Steps of 0.04 s: the frame that ends the first step also moves the second by 0.02 s.
  x = 0;
  TweenPtr s2 = tweens::Sequence();
  for (int i = 1; i <= 3; ++i) s2->Append(FloatTo(static_cast<float>(i), 0.1f)->SetEase(Ease::Linear));
  for (int i = 0; i < 3; ++i) engine->Step(0.04f);
  // 0.12 s have passed, 0.02 s of them in the second step: 1 + 0.02 / 0.1 = 1.2.
  EXPECT_NEAR(x, 1.2f, 1e-5);
  for (int i = 0; i < 4; ++i) engine->Step(0.04f);
  // Seven steps make 0.28 s, still short of the 0.3 s total.
  EXPECT_FALSE(s2->IsComplete());
  engine->Step(0.04f);  // 0.32 s
  EXPECT_TRUE(s2->IsComplete());
  EXPECT_EQ(x, 3);
}

TEST_F(TweenTest, SequenceJoinIntervalAndCallbackKeepTheirPlaces) {
  float xAtCallback = -1;
  int64_t callbackFrame = -1;
  TweenPtr seq = tweens::Sequence();
  // The timeline is: move 0 to 0.2 s, scale joined to it at 0 to 0.1 s, interval up to 0.3 s,
  // callback at 0.3 s (frame 18), move back until 0.4 s (frame 24). Join shares the start of the
  // step appended before it and adds no length here.
  seq->Append(tweens::AnchorPos(*rt, {1, 0}, 0.2f)->SetEase(Ease::Linear))
      .Join(tweens::Scale(*rt, 2.f, 0.1f)->SetEase(Ease::Linear))
      .AppendInterval(0.1f)
      .AppendCallback([&] {
        xAtCallback = rt->anchoredPosition.x;
        callbackFrame = Time::frameCount();
      })
      .Append(tweens::AnchorPos(*rt, {0, 0}, 0.1f)->SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(seq->Duration(), 0.4f);
  Frames(6);
  EXPECT_EQ(rt->localScale, (Vec2{2, 2}));
  EXPECT_NEAR(rt->anchoredPosition.x, 0.5f, 1e-5);
  Frames(6);
  EXPECT_EQ(rt->anchoredPosition.x, 1);
  Frames(5);
  EXPECT_EQ(rt->anchoredPosition.x, 1);  // the interval
  EXPECT_EQ(callbackFrame, -1);
  Frames(1);
  EXPECT_EQ(callbackFrame, 18);
  EXPECT_EQ(xAtCallback, 1);  // the step before is done, the one after has not moved
  Frames(6);
  EXPECT_TRUE(seq->IsComplete());
  EXPECT_EQ(rt->anchoredPosition.x, 0);
}

TEST_F(TweenTest, SequenceInsertAndPrependShiftTheTimeline) {
  int64_t callbackFrame = -1;
  TweenPtr seq = tweens::Sequence();
  // PrependInterval comes last and pushes everything already placed back by 0.1 s: x runs from 0.1
  // to 0.2 s, the scale from 0.15 to 0.25 s, and the callback moves from 0.05 to 0.15 s, which is
  // frame 9. The duration is the latest end, 0.25 s.
  seq->Append(FloatTo(1, 0.1f)->SetEase(Ease::Linear))
      .Insert(0.05f, tweens::Scale(*rt, 3.f, 0.1f)->SetEase(Ease::Linear))
      .InsertCallback(0.05f, [&] { callbackFrame = Time::frameCount(); })
      .PrependInterval(0.1f);
  EXPECT_FLOAT_EQ(seq->Duration(), 0.25f);
  Frames(5);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(callbackFrame, -1);
  Frames(4);
  EXPECT_EQ(callbackFrame, 9);
  Frames(3);
  EXPECT_EQ(x, 1);
  // At 0.2 s the scale is half way from 1 to 3.
  EXPECT_NEAR(rt->localScale.x, 2, 1e-4);
  Frames(3);
  EXPECT_TRUE(seq->IsComplete());
  EXPECT_EQ(rt->localScale.x, 3);
}

TEST_F(TweenTest, NestedSequencesAndLoopingStepsTakeTheirFullSpan) {
  int innerDone = 0;
  TweenPtr inner = tweens::Sequence();
  inner->Append(FloatTo(1, 0.1f)->SetEase(Ease::Linear)).Append(FloatTo(2, 0.1f)->SetEase(Ease::Linear));
  inner->OnComplete(Counter(&innerDone));
  TweenPtr outer = tweens::Sequence();
  // The inner sequence fills 0 to 0.2 s, the rotation fills the same span with two loops of 0.1 s,
  // and the scale follows until 0.3 s. Counting a single loop or a single inner step would start
  // the scale too early.
  outer->Append(inner)
      .Insert(0, tweens::Rotate(*rt, 90, 0.1f)->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo))
      .Append(tweens::Scale(*rt, 2.f, 0.1f)->SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(outer->Duration(), 0.3f);
  Frames(9);
  // At 0.15 s the inner sequence is half way through its second step, and the rotation half way
  // through its return from 90.
  EXPECT_NEAR(x, 1.5f, 1e-5);
  EXPECT_NEAR(rt->localRotation, 45, 1e-3);  // on its way back
  Frames(3);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(rt->localRotation, 0);
  EXPECT_EQ(innerDone, 1);
  EXPECT_NEAR(rt->localScale.x, 1, 1e-5);
  Frames(6);
  EXPECT_TRUE(outer->IsComplete());
  EXPECT_EQ(rt->localScale.x, 2);
  EXPECT_EQ(innerDone, 1);
}

TEST_F(TweenTest, FinishedSequenceStepsStopWriting) {
  int updates = 0;
  TweenPtr seq = tweens::Sequence();
  seq->Append(FloatTo(1, 0.1f)->OnUpdate(Counter(&updates))).AppendInterval(0.2f);
  Frames(6);
  EXPECT_EQ(x, 1);
  // OnUpdate fires once for each of the 6 frames the step is played in, and not during the
  // interval.
  EXPECT_EQ(updates, 6);
  x = 5;  // someone else takes over the value during the interval
  Frames(6);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(updates, 6);
}

TEST_F(TweenTest, TweenInASequenceIsPlayedOnlyByTheSequence) {
  TweenPtr step = FloatTo(1, 0.1f);
  TweenPtr seq = tweens::Sequence();
  // Append takes the step over from the manager. Left on its own, the step would have finished
  // within the 10 paused frames below.
  seq->AppendInterval(0.1f).Append(step);
  seq->Pause();
  Frames(10);
  EXPECT_EQ(x, 0);  // the manager no longer plays it
  seq->Play();
  Frames(12);
  EXPECT_TRUE(seq->IsComplete());
  EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, SequenceBuildingMistakesAreLoggedAndIgnored) {
  TweenPtr step = FloatTo(1, 0.1f);
  TweenPtr a = tweens::Sequence();
  TweenPtr b = tweens::Sequence();
  a->Append(step);
  b->Append(step);
  EXPECT_TRUE(logs->Contains("already in a sequence"));
  // The refused step adds no length to b and stays in a.
  EXPECT_EQ(b->Duration(), 0);
  TweenPtr plain = FloatTo(2, 0.1f);
  plain->Append(FloatTo(3, 0.1f));
  EXPECT_TRUE(logs->Contains("not a sequence"));
  a->Append(TweenPtr{});
  EXPECT_TRUE(logs->Contains("no tween"));
  TweenPtr inner = tweens::Sequence();
  a->Append(inner);
  // a already holds inner, so accepting this would close a cycle in which each sequence contains
  // the other.
  inner->Append(a);
  EXPECT_TRUE(logs->Contains("cannot contain its own parent"));
  EXPECT_NO_THROW(Frames(20));
  // The refused calls leave a playable: it still runs its one real step and the empty inner
  // sequence to the end.
  EXPECT_TRUE(a->IsComplete());
}

// ---- loops ----

struct LoopCase {
  // One row per loop type and count, for a tween from 0 to 1 with loops of 6 frames. One third
  // into the second loop, Restart is at 1/3, Yoyo at 1 - 1/3 and Incremental at 1 + 1/3. An even
  // number of Yoyo loops ends back at 0, an odd one at 1.
  LoopType type;
  int loops;
  float atFrame8;  // 0.133 s: one third into the second loop
  int endFrame;
  float end;
};

const LoopCase kLoopCases[] = {
    {LoopType::Restart, 3, 1.f / 3, 18, 1},
    {LoopType::Yoyo, 2, 2.f / 3, 12, 0},
    {LoopType::Yoyo, 3, 2.f / 3, 18, 1},
    {LoopType::Incremental, 2, 4.f / 3, 12, 2},
};

TEST_F(TweenTest, FiniteLoopsRestartReverseOrContinue) {
  for (const LoopCase& c : kLoopCases) {
    // Puts type and loop count into one number, so that the two Yoyo rows can be told apart in a
    // failure message.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    TearDown();
    SetUp();
    x = 0;
    int completes = 0;
    TweenPtr t = FloatTo(1, 0.1f);
    t->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete(Counter(&completes));
    // Duration counts all loops, not just one.
    EXPECT_FLOAT_EQ(t->Duration(), 0.1f * c.loops);
    Frames(8);
    EXPECT_NEAR(x, c.atFrame8, 1e-5);
    // Together with the 8 frames above, this stops one frame short of the end, so the next frame
    // must be the one that completes.
    Frames(c.endFrame - 9);
    EXPECT_FALSE(t->IsComplete());
    Frames(1);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(x, c.end);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  int completes = 0, kills = 0;
  TweenPtr spin = tweens::Rotate(*rt, 360, 3.f);
  spin->SetEase(Ease::Linear).SetLoops(-1).OnComplete(Counter(&completes)).OnKill(Counter(&kills));
  EXPECT_TRUE(std::isinf(spin->Duration()));
  Frames(90);
  // 360 degrees in 3 s is 120 per second, so 1.5 s gives 180.
  EXPECT_NEAR(rt->localRotation, 180, 1e-2);
  Frames(180);  // 4.5 s: half way through the second turn
  EXPECT_NEAR(rt->localRotation, 180, 1e-2);
  // Elapsed counts over all loops by default; with false it gives the time within the current
  // loop, 4.5 - 3 = 1.5 s.
  EXPECT_NEAR(spin->Elapsed(), 4.5f, 1e-4);
  EXPECT_NEAR(spin->Elapsed(false), 1.5f, 1e-4);
  Frames(600);
  EXPECT_TRUE(spin->IsPlaying());
  EXPECT_FALSE(spin->IsComplete());
  EXPECT_EQ(completes, 0);
  // A plain Kill leaves the value where it is and fires OnKill, but not OnComplete.
  spin->Kill();
  float frozen = rt->localRotation;
  Frames(10);
  EXPECT_EQ(rt->localRotation, frozen);
  EXPECT_FALSE(spin->IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, LoopingSequencesRewindTheirSteps) {
  int calls = 0;
  TweenPtr yoyo = tweens::Sequence();
  // One pass takes 0.2 s, or 12 frames, with the callback at its very end. On the way back the
  // steps play in reverse order.
  yoyo->Append(FloatTo(1, 0.1f)->SetEase(Ease::Linear))
      .Append(tweens::Scale(*rt, 2.f, 0.1f)->SetEase(Ease::Linear))
      .AppendCallback(Counter(&calls))
      .SetLoops(2, LoopType::Yoyo);
  Frames(12);
  EXPECT_NEAR(x, 1, 1e-5);
  EXPECT_NEAR(rt->localScale.x, 2, 1e-5);
  EXPECT_EQ(calls, 1);
  Frames(6);  // the way back: the scale first
  EXPECT_EQ(rt->localScale.x, 1);
  EXPECT_NEAR(x, 1, 1e-5);
  Frames(6);
  EXPECT_TRUE(yoyo->IsComplete());
  EXPECT_EQ(x, 0);
  EXPECT_EQ(rt->localScale.x, 1);
  EXPECT_EQ(calls, 1);  // callbacks fire moving forward only

  x = 0;
  calls = 0;
  TweenPtr again = tweens::Sequence();
  again->Append(FloatTo(1, 0.1f)->SetEase(Ease::Linear))
      .Append(tweens::Scale(*rt, 2.f, 0.1f)->SetEase(Ease::Linear))
      .AppendCallback(Counter(&calls))
      .SetLoops(3, LoopType::Restart);
  Frames(13);  // one frame into the second loop: everything back at the start
  // 1/60 s into a 0.1 s step is 1/6. The scale step has to be rewound although its turn in this
  // loop has not come yet.
  EXPECT_NEAR(x, 1.f / 6, 1e-5);
  EXPECT_EQ(rt->localScale.x, 1);
  EXPECT_EQ(calls, 1);
  Frames(23);
  EXPECT_TRUE(again->IsComplete());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(rt->localScale.x, 2);
}

// ---- control ----

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  TweenPtr t = FloatTo(1, 0.5f);
  t->SetEase(Ease::Linear);
  Frames(10);
  float held = x;
  EXPECT_NEAR(held, 1.f / 3, 1e-5);
  // Pause and play by target return the number of tweens they changed.
  EXPECT_EQ(tweens::PauseTweensOf(go), 1);
  EXPECT_FALSE(t->IsPlaying());
  Frames(20);
  EXPECT_EQ(x, held);
  EXPECT_EQ(tweens::PlayTweensOf(go), 1);
  // 10 frames ran before the pause and 20 remain, so the 20 paused frames must not count towards
  // the 0.5 s.
  Frames(19);
  EXPECT_FALSE(t->IsComplete());
  Frames(1);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, KillCompleteAndAutoKill) {
  int completes = 0, kills = 0;
  TweenPtr t = FloatTo(1, 0.5f);
  t->OnComplete(Counter(&completes)).OnKill(Counter(&kills));
  Frames(5);
  float frozen = x;
  t->Kill();
  Frames(40);
  EXPECT_EQ(x, frozen);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);

  TweenPtr u = FloatTo(5, 0.5f);
  u->OnComplete(Counter(&completes)).OnKill(Counter(&kills));
  Frames(5);
  // Passing true completes the tween first, so the end value is written and both OnComplete and
  // OnKill fire.
  u->Kill(true);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 2);
  u->Kill(true);  // twice is once
  EXPECT_EQ(completes, 1);

  TweenPtr v = FloatTo(7, 0.5f);
  v->OnComplete(Counter(&completes));
  v->Complete();
  EXPECT_EQ(x, 7);
  EXPECT_EQ(completes, 2);
  // Complete also ends the tween's life, because auto-kill is on unless switched off.
  EXPECT_FALSE(v->IsActive());

  TweenPtr kept = FloatTo(9, 0.1f);
  kept->SetAutoKill(false).SetEase(Ease::Linear).OnComplete(Counter(&completes));
  Frames(6);
  EXPECT_TRUE(kept->IsComplete());
  // With auto-kill off, a finished tween stays registered and can be restarted.
  EXPECT_TRUE(kept->IsActive());
  kept->Restart();
  EXPECT_EQ(x, 7);  // back to its start value at once
  Frames(6);
  EXPECT_EQ(x, 9);
  // One each from u and v, and two from the two runs of kept, which is also the one tween still
  // counted as active.
  EXPECT_EQ(completes, 4);
  EXPECT_EQ(tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, KillByTargetAndById) {
  GameObject* other = GameObject::Create("Other");
  FloatTo(1, 1);
  tweens::Scale(*rt, 2.f, 1.f);
  TweenPtr seq = tweens::Sequence();
  seq->Append(tweens::Rotate(*rt, 90, 1.f)).Join(tweens::To(
                                                    other, [this] { return y; }, [this](float v) { y = v; }, 1, 1));
  TweenPtr survivor = tweens::AnchorPos(other->transform(), {5, 5}, 1.f);
  survivor->SetId(42);
  Frames(3);
  EXPECT_TRUE(tweens::IsTweening(go));
  float rotation = rt->localRotation;
  // The kill reaches into the sequence and removes just the step that targets go; the step on
  // other keeps its place.
  EXPECT_EQ(tweens::KillTweensOf(go), 3);  // two tweens and the rotation step
  EXPECT_FALSE(tweens::IsTweening(go));
  EXPECT_TRUE(tweens::IsTweening(other));
  Frames(3);
  EXPECT_EQ(rt->localRotation, rotation);
  EXPECT_GT(y, 0);  // the rest of the sequence plays on
  EXPECT_TRUE(survivor->IsPlaying());
  EXPECT_EQ(tweens::Kill(42, true), 1);
  EXPECT_EQ(other->transform().anchoredPosition, (Vec2{5, 5}));
  EXPECT_EQ(tweens::Kill(42), 0);
  // Null matches nothing, not even the running sequence, which was created without a target.
  EXPECT_EQ(tweens::KillTweensOf(nullptr), 0);
  EXPECT_EQ(tweens::KillTweensOf(go, true), 0);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensSilently) {
  int sets = 0, completes = 0, kills = 0;
  float v = 0;
  TweenPtr t = tweens::To(
      go, [&] { return v; },
      [&](float f) {
        v = f;
        ++sets;
      },
      1, 1.f);
  t->OnComplete(Counter(&completes)).OnKill(Counter(&kills));
  GameObject* other = GameObject::Create("Other");
  int seqCompletes = 0;
  TweenPtr seq = tweens::Sequence();
  seq->Append(tweens::Scale(*rt, 2.f, 0.2f))
      .Join(tweens::To(
          other, [this] { return y; }, [this](float f) { y = f; }, 1, 0.2f))
      .OnComplete(Counter(&seqCompletes));
  Frames(3);
  GameObject::Destroy(go);
  Frames(1);  // still alive in this frame
  // Three frames before Destroy and one after it: the object lasts to the end of the frame it is
  // destroyed in, and so does its tween.
  EXPECT_EQ(sets, 4);
  Frames(20);
  EXPECT_EQ(sets, 4);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(completes, 0);
  // Death of the target skips OnKill as well, unlike KillTweensOf, which fires it.
  EXPECT_EQ(kills, 0);
  EXPECT_EQ(seqCompletes, 1);  // its step on the destroyed object died, the other finished
  EXPECT_EQ(y, 1);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScaleAndPause) {
  Time::SetTimeScale(0);
  TweenPtr real = FloatTo(1, 0.3f);
  // SetUpdate(true) puts the tween on unscaled time, so it finishes in 18 frames while its twin on
  // y stays at its start, still playing.
  real->SetUpdate(true);
  TweenPtr game = tweens::To(
      go, [this] { return y; }, [this](float v) { y = v; }, 1, 0.3f);
  Frames(18);
  EXPECT_TRUE(real->IsComplete());
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(game->IsPlaying());

  Time::SetTimeScale(1);
  // Pausing is separate from the time scale, so it is tried with the scale back at 1.
  Time::SetPaused(true);
  x = 0;
  TweenPtr real2 = FloatTo(1, 0.3f);
  real2->SetUpdate(true);
  Frames(18);
  EXPECT_TRUE(real2->IsComplete());
  EXPECT_EQ(y, 0);
}

TEST_F(TweenTest, CallbacksMayCreateKillAndRestartTweensOnTheSameTarget) {
  int64_t secondDone = -1;
  tweens::AnchorPos(*rt, {1, 0}, 0.1f)->SetEase(Ease::Linear).OnComplete([&] {
    tweens::AnchorPos(*rt, {2, 0}, 0.1f)->SetEase(Ease::Linear).OnComplete([&] {
      secondDone = Time::frameCount();
    });
  });
  Frames(6);
  EXPECT_EQ(rt->anchoredPosition.x, 1);  // made during the phase: it moves from the next frame
  Frames(1);
  EXPECT_NEAR(rt->anchoredPosition.x, 1 + 1.f / 6, 1e-5);
  Frames(5);
  EXPECT_EQ(secondDone, 12);
  EXPECT_EQ(rt->anchoredPosition.x, 2);

  int kills = 0;
  TweenPtr bystander = FloatTo(1, 1);
  bystander->OnKill(Counter(&kills));
  TweenPtr killer = tweens::Scale(*rt, 3.f, 0.1f);
  // The killer is itself a tween of go, so it is killed from within its own completion, just when
  // auto-kill would end it too.
  killer->OnKill(Counter(&kills)).OnComplete([this] { tweens::KillTweensOf(go); });
  Frames(6);
  EXPECT_EQ(kills, 2);  // itself and the bystander, once each
  EXPECT_FALSE(bystander->IsActive());

  int completes = 0;
  TweenPtr again = FloatTo(4, 0.1f);
  // A raw pointer, because a TweenPtr captured in the tween's own callback would keep the tween
  // alive through itself. The local again holds it for the whole test.
  Tween* raw = again.get();
  again->OnComplete([raw, &completes] {
    // Restarting from OnComplete must cancel the auto-kill of that run. The first two completions
    // restart it, the third lets it end: 3 runs of 6 frames.
    if (++completes < 3) raw->Restart();
  });
  Frames(18);
  EXPECT_EQ(completes, 3);
  EXPECT_FALSE(again->IsActive());
  EXPECT_EQ(x, 4);
  EXPECT_EQ(tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CompletingASequenceRunsItsRemainingCallbacks) {
  int calls = 0, completes = 0;
  TweenPtr seq = tweens::Sequence();
  seq->Append(FloatTo(1, 0.1f)).AppendCallback(Counter(&calls)).Append(FloatTo(2, 0.1f));
  seq->OnComplete(Counter(&completes));
  Frames(2);
  // Completing early still passes through the rest in order, so the callback runs once and x ends
  // at the last step's value.
  seq->Complete();
  EXPECT_EQ(x, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(seq->IsActive());
  Frames(12);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, GotoJumpsBothWays) {
  TweenPtr t = FloatTo(1, 1);
  t->SetEase(Ease::Linear);
  // Goto applies the value at once, without waiting for a frame, and leaves the tween paused
  // unless the second argument is true.
  t->Goto(0.25f);
  EXPECT_NEAR(x, 0.25f, 1e-6);
  EXPECT_FALSE(t->IsPlaying());
  Frames(10);
  EXPECT_NEAR(x, 0.25f, 1e-6);
  t->Goto(0.5f, true);
  Frames(6);
  EXPECT_NEAR(x, 0.6f, 1e-5);
  // A time past the end is cut to the end and completes the tween.
  t->Goto(5);
  EXPECT_EQ(x, 1);
  EXPECT_TRUE(t->IsComplete());

  x = 0;
  int calls = 0;
  TweenPtr seq = tweens::Sequence();
  seq->Append(FloatTo(1, 0.1f)->SetEase(Ease::Linear))
      .AppendCallback(Counter(&calls))
      .Append(FloatTo(2, 0.1f)->SetEase(Ease::Linear))
      .Append(FloatTo(3, 0.1f)->SetEase(Ease::Linear));
  // No frame has run yet, so the jump itself must play the steps it crosses in order. The third
  // then starts from 2 and is half done at 2.5.
  seq->Goto(0.25f);
  EXPECT_NEAR(x, 2.5f, 1e-5);
  EXPECT_EQ(calls, 1);
  seq->Goto(0.05f);  // back across two steps: both rewound
  EXPECT_NEAR(x, 0.5f, 1e-5);
  seq->Goto(0.15f);
  EXPECT_NEAR(x, 1.5f, 1e-5);
  EXPECT_EQ(calls, 2);  // re-armed by the way back
}

// ---- special tweens ----

TEST_F(TweenTest, CounterCountsInWholeSteps) {
  std::vector<int> seen;
  TweenPtr t = tweens::Counter(go, 0, 100, 1, [&](int v) { seen.push_back(v); });
  t->SetEase(Ease::Linear);
  Frames(30);
  // An assertion, as back() on an empty vector is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 50);
  Frames(30);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_EQ(seen.back(), 100);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);

  int last = 0;
  // Counting down through zero must land on the negative end value as well.
  tweens::Counter(go, 10, -5, 0.2f, [&](int v) { last = v; });
  Frames(12);
  EXPECT_EQ(last, -5);
}

TEST_F(TweenTest, PunchesSwingAndReturnExactlyToTheStart) {
  rt->localScale = {0.7f, 0.7f};
  float hi = 0, lo = 10;
  TweenPtr t = tweens::PunchScale(*rt, {1, 1}, 0.2f, 2, 1);
  for (int i = 0; i < 11; ++i) {
    Frames(1);
    // Sampled over the first 11 of 12 frames, since the final frame puts the start value back.
    hi = std::max(hi, rt->localScale.x);
    lo = std::min(lo, rt->localScale.x);
  }
  EXPECT_GT(hi, 0.7f + 0.9f);   // out to about the full punch
  EXPECT_LT(lo, 0.7f - 0.3f);   // and back past the start
  EXPECT_FALSE(t->IsComplete());
  Frames(1);
  EXPECT_TRUE(t->IsComplete());
  // Exact equality again: a swing added to the start and fading out could miss 0.7 by a rounding
  // error.
  EXPECT_EQ(rt->localScale, (Vec2{0.7f, 0.7f}));

  rt->localRotation = 30;
  lo = 1000;
  tweens::PunchRotation(*rt, 20, 0.5f, 10, 0);
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    lo = std::min(lo, rt->localRotation);
  }
  EXPECT_GE(lo, 30.f);  // no elasticity: never past the start
  EXPECT_EQ(rt->localRotation, 30);

  rt->anchoredPosition = {5, -5};
  tweens::PunchPosition(*rt, {0, 40}, 0.3f);
  Frames(18);
  EXPECT_EQ(rt->anchoredPosition, (Vec2{5, -5}));
}

TEST_F(TweenTest, DelayedCallsFireOnTheirClock) {
  int64_t scaled = -1, unscaled = -1, later = -1;
  tweens::DelayedCall(0.5f, [&] { later = Time::frameCount(); });
  Frames(30);
  EXPECT_EQ(later, 30);
  Time::SetTimeScale(0);
  tweens::DelayedCall(0.5f, [&] { scaled = Time::frameCount(); });
  tweens::DelayedCall(0.5f, [&] { unscaled = Time::frameCount(); }, true);
  Frames(60);
  EXPECT_EQ(scaled, -1);
  // Fires 30 frames after frame 30, since frames are still counted while the time scale is 0.
  EXPECT_EQ(unscaled, 60);
}

// Uses TEST instead of the fixture, so no engine exists here.
TEST(TweenNoEngineTest, FactoriesWithoutAnEngineReturnDeadTweens) {
  log::ScopedCapture logs;
  float v = 0;
  TweenPtr t = tweens::To(
      nullptr, [&] { return v; }, [&](float f) { v = f; }, 1, 1);
  // Never null, so callers can chain calls on the result without checking it first.
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->IsActive());
  EXPECT_TRUE(logs->Contains("no engine"));
  TweenPtr seq = tweens::Sequence();
  seq->Append(t).AppendInterval(1);
  EXPECT_EQ(tweens::KillTweensOf(nullptr), 0);
  EXPECT_EQ(tweens::ActiveCount(), 0);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace tt
