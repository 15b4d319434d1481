/*
 * Checks the easing curves through Evaluate, by rules that whole groups of curves must keep and by
 * sample values worked out by hand. The general tests loop over the enum by number up to
 * kEaseCount, so they reach a new ease without new code, while kFamilies and kPoints are written
 * out and need rows added. The rules cover end points, name lookup, symmetry within a family and
 * the range of the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/Tween.h"

namespace tt {
namespace {

// Relies on the ease values running from 0 to kEaseCount - 1 without gaps.
Ease E(int i) { return static_cast<Ease>(i); }

TEST(EaseTest, EveryEaseHitsItsEndPointsExactlyAndClampsOutside) {
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(EaseName(E(i)));
    // The end points are compared exactly, with no tolerance, so that a curve ends on its target
    // and not just beside it.
    EXPECT_EQ(Evaluate(E(i), 0.f), 0.f);
    EXPECT_EQ(Evaluate(E(i), 1.f), 1.f);
    EXPECT_EQ(Evaluate(E(i), -0.5f), 0.f);
    EXPECT_EQ(Evaluate(E(i), 1.5f), 1.f);
    // NaN compares false with both 0 and 1, so a plain range check would let it through; it has to
    // come out as 0.
    EXPECT_EQ(Evaluate(E(i), std::nanf("")), 0.f);
  }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRejected) {
  for (int i = 0; i < kEaseCount; ++i) {
    auto back = EaseFromName(EaseName(E(i)));
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(back.has_value()) << EaseName(E(i));
    EXPECT_EQ(*back, E(i));
  }
  // Lookup ignores case but needs the whole name, so OutQuadX is not taken for OutQuad.
  EXPECT_EQ(EaseFromName("outquad"), Ease::OutQuad);
  EXPECT_EQ(EaseFromName("INOUTBACK"), Ease::InOutBack);
  EXPECT_FALSE(EaseFromName("").has_value());
  EXPECT_FALSE(EaseFromName("Flash").has_value());
  EXPECT_FALSE(EaseFromName("OutQuadX").has_value());
  EXPECT_EQ(std::string(EaseName(Ease::InOutBounce)), "InOutBounce");
}

// Groups the three variants of one curve so that they can be checked against each other;
// inOutIsHalves switches off the comparison by halves where it does not hold.
struct Family {
  const char* name;
  Ease in, out, inOut;
  bool inOutIsHalves;  // InOut is In and Out squeezed into halves (not Elastic, Back)
};

const Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
};

// Out mirrors In; InOut passes the middle; most InOuts are the two halves.
TEST(EaseTest, FamiliesAreConsistentMirrors) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-6f);
    // Repeated addition gathers rounding error, so t may land on either side of 0.5. Both halves
    // meet at 0.5 there, so either branch fits within the tolerance.
    for (float t = 0.05f; t < 1.f; t += 0.05f) {
      // Out is In run backwards and flipped: for Quad at 0.25 that is 1 - 0.75 * 0.75 = 0.4375.
      EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 2e-6f) << "t=" << t;
      if (!f.inOutIsHalves) continue;
      // For Quad, t = 0.25 gives InQuad(0.5) / 2 = 0.125, and t = 0.75 gives 0.5 + OutQuad(0.5) /
      // 2 = 0.875.
      if (t < 0.5f) EXPECT_NEAR(Evaluate(f.inOut, t), Evaluate(f.in, 2 * t) / 2, 2e-6f) << "t=" << t;
      else EXPECT_NEAR(Evaluate(f.inOut, t), 0.5f + Evaluate(f.out, 2 * t - 1) / 2, 2e-6f) << "t=" << t;
    }
  }
}

struct Point {
  Ease e;
  float t, expected;
};

// Closed forms: 1 - cos(pi/4), 2^-5, 1 - sqrt(1 - 0.64), ...
const Point kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::InExpo, 0.8f, 0.25f},
    {Ease::InCirc, 0.8f, 0.4f},
    {Ease::InElastic, 0.8f, -0.125f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 1 / 2.75f, 1.f},  // the first bounce touches the end
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
};

// The table values can be worked by hand: InExpo is 2^(10(t - 1)), so 0.8 gives 2^-2 = 0.25, and
// InOutCubic at 0.75 is 1 - 0.5^3 / 2 = 0.9375.
TEST(EaseTest, KnownValues) {
  for (const Point& p : kPoints) EXPECT_NEAR(Evaluate(p.e, p.t), p.expected, 1e-5f) << EaseName(p.e) << " at " << p.t;
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRange) {
  for (int i = 0; i < kEaseCount; ++i) {
    const std::string name = EaseName(E(i));
    const bool overshoots = name.find("Back") != std::string::npos || name.find("Elastic") != std::string::npos;
    // Starting from 0 and 1 accounts for the end points, which the loop leaves out.
    float lo = 0, hi = 1;
    for (int k = 1; k < 1000; ++k) {
      float v = Evaluate(E(i), k / 1000.f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // Leaving the range on one side is enough, since an In curve dips below 0 and an Out curve
    // rises above 1. The other eases get a little room for rounding above 1 but none below 0.
    if (overshoots) EXPECT_TRUE(lo < -0.01f || hi > 1.01f) << name;
    else EXPECT_TRUE(lo >= 0 && hi <= 1.f + 1e-6f) << name << " " << lo << " " << hi;
  }
  // The usual out-back overshoot is about ten per cent.
  float peak = 0;
  for (int k = 1; k < 1000; ++k) peak = std::max(peak, Evaluate(Ease::OutBack, k / 1000.f));
  EXPECT_NEAR(peak, 1.1f, 0.01f);
}

}  // namespace
}  // namespace tt
