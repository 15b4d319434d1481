// Value tweens (numbers, vectors, colours, punches, counters, delayed calls) and the
// factories that start them.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// FloatOps, Vec2Ops and ColorOps give the same five operations for their types, so ValueTween and
// PunchTween can be written once. A new value type needs a matching struct.
struct FloatOps {
  // Does not clamp e, so an ease that overshoots carries through: from 0 to 10 at e = 1.1 gives
  // 11.
  static float Lerp(float a, float b, float e) { return a + (b - a) * e; }
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Mul(float a, double k) { return static_cast<float>(a * k); }
  static float Dist(float a, float b) { return std::fabs(b - a); }
};
struct Vec2Ops {
  static Vec2 Lerp(Vec2 a, Vec2 b, float e) { return Vec2::Lerp(a, b, e); }
  static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
  static Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
  static Vec2 Mul(Vec2 a, double k) { return a * static_cast<float>(k); }
  static float Dist(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }
};
struct ColorOps {
  static Color Lerp(Color a, Color b, float e) { return Color::Lerp(a, b, e); }
  // Works on all four channels, alpha included, and does not clamp, so Incremental loops can push
  // a channel past 1.
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Mul(Color a, double k) {
    float f = static_cast<float>(k);
    return {a.r * f, a.g * f, a.b * f, a.a * f};
  }
  // Alpha counts as a fourth axis. Opaque black to opaque white is sqrt(3), about 1.73, which a
  // speed of 1 covers in about 1.73 s.
  static float Dist(Color a, Color b) {
    Color d = Sub(b, a);
    return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
  }
};

// Moves a value from what the getter returns at the start to a fixed end value, handing each step
// to the setter.
template <class T, class Ops>
class ValueTween final : public Tween {
 public:
  // from_ begins equal to to_, so without a getter the tween holds the end value and its distance
  // is 0.
  ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), from_(to), to_(to) {}

 protected:
  void Startup() override {
    if (get_) from_ = get_();
  }
  float Distance() const override { return Ops::Dist(from_, to_); }
  void ApplyValue(float e, int64_t loop) override {
    if (!set_) return;
    T a = from_, b = to_;
    // Shifts both ends by whole distances for Incremental loops. From 10 to 15 in loop 2, d is 5,
    // a is 20 and b is 25, so e = 0.5 gives 22.5.
    if (loop != 0) {
      T d = Ops::Sub(to_, from_);
      a = Ops::Add(from_, Ops::Mul(d, static_cast<double>(loop)));
      b = Ops::Add(a, d);
    }
    set_(e == 1.f ? b : (e == 0.f ? a : Ops::Lerp(a, b, e)));  // exact at the ends
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T from_, to_;
};

// Swings decay linearly; odd half swings go past the start, scaled by elasticity.
double PunchCurve(double x, int halfSwings, double elasticity) {
  // With 4 half swings, x = 0.125 gives seg 0.5 and the full height 1. At x = 0.375, seg is 1.5
  // and i is 1, so amp is 3/4 and the result is -0.75 at elasticity 1.
  double seg = x * halfSwings;
  int i = static_cast<int>(std::floor(seg));
  // At x = 1 the index equals halfSwings, one past the last swing, so the curve rests at 0.
  if (i < 0 || i >= halfSwings) return 0;
  double amp = static_cast<double>(halfSwings - i) / halfSwings;
  if (i & 1) amp *= -elasticity;
  // The sine is 0 at both edges of a half swing, so the change of amp and sign between swings
  // causes no jump.
  return amp * std::sin(kPi * (seg - i));
}

// Adds a decaying swing to the value read at the start, so the setter always gets start_ plus an
// offset.
template <class T, class Ops>
class PunchTween final : public Tween {
 public:
  PunchTween(std::function<T()> get, std::function<void(T)> set, T punch, float duration, int vibrato,
             float elasticity)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), punch_(punch),
        elasticity_(std::clamp(elasticity, 0.f, 1.f)) {
    // A vibrato of 10 over 0.3 s gives 3 half swings. The lower limit of 2 leaves room for one
    // swing out and one past the start.
    long swings = std::lround(static_cast<double>(std::max(0, vibrato)) * std::max(0.f, duration));
    halfSwings_ = static_cast<int>(std::clamp(swings, 2L, 1000L));
    // PunchCurve shapes the motion by itself, and another ease would stretch the swings unevenly.
    // SetEase can still replace this.
    ease_ = Ease::Linear;
  }

 protected:
  void Startup() override {
    if (get_) start_ = get_();
  }
  void ApplyValue(float e, int64_t) override {
    if (!set_) return;
    // Writes start_ itself at the ends, so no rounding error from the sine is left behind. The
    // loop number is ignored because each loop returns to the same place.
    if (e <= 0.f || e >= 1.f) {
      set_(start_);
      return;
    }
    set_(Ops::Add(start_, Ops::Mul(punch_, PunchCurve(e, halfSwings_, elasticity_))));
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T punch_;
  T start_{};
  float elasticity_;
  int halfSwings_ = 2;
};

// Both ends are fixed when it is built, so unlike ValueTween it reads nothing at the start and
// needs no Startup.
class CounterTween final : public Tween {
 public:
  CounterTween(int from, int to, float duration, std::function<void(int)> set)
      : Tween(duration), from_(from), to_(to), set_(std::move(set)) {}

 protected:
  // Subtracts as double because the difference of two ints can overflow int.
  float Distance() const override { return static_cast<float>(std::abs(static_cast<double>(to_) - from_)); }
  // From 0 to 10 in loop 1, a is 10 and b is 20; e = 0.25 gives 12.5, which lround turns into 13.
  // The setter runs on every update, even when the rounded number has not changed.
  void ApplyValue(float e, int64_t loop) override {
    if (!set_) return;
    double a = from_ + static_cast<double>(loop) * (static_cast<double>(to_) - from_);
    double b = a + (static_cast<double>(to_) - from_);
    if (e == 1.f) set_(static_cast<int>(b));
    else if (e == 0.f) set_(static_cast<int>(a));
    else set_(static_cast<int>(std::lround(a + (b - a) * e)));
  }

 private:
  int from_, to_;
  std::function<void(int)> set_;
};

// A delay with a callback: zero length, so it completes as soon as its delay is over.
class CallTween final : public Tween {
 public:
  CallTween() : Tween(0) {}
};

// Links the target, if there is one, and hands the tween to the manager, which shares ownership,
// so callers may drop the result. Without an engine the tween comes back killed but not null, so
// chained calls on it still work.
TweenPtr Launch(TweenPtr t, Object* target) {
  if (target) t->SetTarget(target);
  Engine* e = Engine::Current();
  if (!e) {
    log::Error("tweens: no engine; the tween does not run");
    // Kills without completing, so the function given to DelayedCall does not run here.
    t->Kill();
    return t;
  }
  e->Module<TweenManager>().Add(t);
  return t;
}

template <class T, class Ops>
TweenPtr MakeValue(Object* target, std::function<T()> get, std::function<void(T)> set, T to, float duration) {
  return Launch(std::make_shared<ValueTween<T, Ops>>(std::move(get), std::move(set), to, duration), target);
}

template <class T, class Ops>
TweenPtr MakePunch(RectTransform& rt, std::function<T()> get, std::function<void(T)> set, T punch,
                   float duration, int vibrato, float elasticity) {
  return Launch(std::make_shared<PunchTween<T, Ops>>(std::move(get), std::move(set), punch, duration, vibrato,
                                                      elasticity),
                rt.gameObject());
}

}  // namespace

namespace tweens {

TweenPtr To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  return MakeValue<float, FloatOps>(target, std::move(get), std::move(set), to, duration);
}

TweenPtr To(Object* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration) {
  return MakeValue<Vec2, Vec2Ops>(target, std::move(get), std::move(set), to, duration);
}

TweenPtr To(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
  return MakeValue<Color, ColorOps>(target, std::move(get), std::move(set), to, duration);
}

TweenPtr AnchorPos(RectTransform& rt, Vec2 to, float duration) {
  // The lambdas keep a raw pointer, so the link to rt.gameObject() matters: OnPhase drops the
  // tween before advancing it once that object is gone. Pointing SetTarget at another object would
  // lose this. The other RectTransform factories work the same way.
  RectTransform* p = &rt;
  return To(
      rt.gameObject(), [p] { return p->anchoredPosition; }, [p](Vec2 v) { p->anchoredPosition = v; }, to,
      duration);
}

TweenPtr LocalMove(RectTransform& rt, Vec2 to, float duration) {
  RectTransform* p = &rt;
  return To(
      rt.gameObject(), [p] { return p->localPosition(); }, [p](Vec2 v) { p->SetLocalPosition(v); }, to, duration);
}

TweenPtr Move(RectTransform& rt, Vec2 toWorld, float duration) {
  RectTransform* p = &rt;
  return To(
      rt.gameObject(), [p] { return p->position(); }, [p](Vec2 v) { p->SetPosition(v); }, toWorld, duration);
}

TweenPtr Scale(RectTransform& rt, Vec2 to, float duration) {
  RectTransform* p = &rt;
  return To(
      rt.gameObject(), [p] { return p->localScale; }, [p](Vec2 v) { p->localScale = v; }, to, duration);
}

TweenPtr Scale(RectTransform& rt, float to, float duration) { return Scale(rt, Vec2{to, to}, duration); }

// Interpolates the plain number with no wrapping, so going from 350 to 10 turns back through 340
// degrees instead of forward through 20.
TweenPtr Rotate(RectTransform& rt, float toDegrees, float duration) {
  RectTransform* p = &rt;
  return To(
      rt.gameObject(), [p] { return p->localRotation; }, [p](float v) { p->localRotation = v; }, toDegrees,
      duration);
}

// The punch is added to the current scale. From 1 with a punch of 0.2, the first swing peaks at
// 1.2; with 4 half swings and elasticity 1 the next one reaches 1 - 0.2 * 0.75 = 0.85.
TweenPtr PunchScale(RectTransform& rt, Vec2 punch, float duration, int vibrato, float elasticity) {
  RectTransform* p = &rt;
  return MakePunch<Vec2, Vec2Ops>(
      rt, [p] { return p->localScale; }, [p](Vec2 v) { p->localScale = v; }, punch, duration, vibrato, elasticity);
}

// Each update writes an absolute position, so if AnchorPos runs on the same transform at the same
// time, whichever is advanced later in the frame wins.
TweenPtr PunchPosition(RectTransform& rt, Vec2 punch, float duration, int vibrato, float elasticity) {
  RectTransform* p = &rt;
  return MakePunch<Vec2, Vec2Ops>(
      rt, [p] { return p->anchoredPosition; }, [p](Vec2 v) { p->anchoredPosition = v; }, punch, duration, vibrato,
      elasticity);
}

TweenPtr PunchRotation(RectTransform& rt, float punch, float duration, int vibrato, float elasticity) {
  RectTransform* p = &rt;
  return MakePunch<float, FloatOps>(
      rt, [p] { return p->localRotation; }, [p](float v) { p->localRotation = v; }, punch, duration, vibrato,
      elasticity);
}

TweenPtr Counter(Object* target, int from, int to, float duration, std::function<void(int)> set) {
  return Launch(std::make_shared<CounterTween>(from, to, duration, std::move(set)), target);
}

// Has no target, so KillTweensOf does not find it; stop it through the returned pointer or an id.
// Even with a delay of 0, fn waits for the manager's next pass and does not run inside this call.
TweenPtr DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  auto t = std::make_shared<CallTween>();
  t->SetDelay(delay).SetUpdate(unscaled).OnComplete(std::move(fn));
  return Launch(t, nullptr);
}

SequencePtr Sequence() {
  auto s = std::make_shared<TweenSequence>();
  // Registered while still empty. The duration is recomputed in BeforeStartup, so steps added
  // before the first update are counted. Returning s keeps the SequencePtr type, which Launch
  // would widen to TweenPtr.
  Launch(s, nullptr);
  return s;
}

}  // namespace tweens
}  // namespace tt
