#include "engine/tween/Tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace tt {

// ---- eases ----

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr const char* kEaseNames[kEaseCount] = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",    "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic", "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce", "InOutBounce",
};

double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// t^p for the polynomial families; In, Out and InOut share it.
double PowIn(double t, int p) {
  double r = t;
  for (int i = 1; i < p; ++i) r *= t;
  return r;
}

double Poly(int p, int kind, double t) {
  if (kind == 0) return PowIn(t, p);
  if (kind == 1) return 1 - PowIn(1 - t, p);
  return t < 0.5 ? PowIn(2 * t, p) / 2 : 1 - PowIn(2 - 2 * t, p) / 2;
}

double EvalD(Ease e, double t) {
  constexpr double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
  constexpr double c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return Poly(2, 0, t);
    case Ease::OutQuad: return Poly(2, 1, t);
    case Ease::InOutQuad: return Poly(2, 2, t);
    case Ease::InCubic: return Poly(3, 0, t);
    case Ease::OutCubic: return Poly(3, 1, t);
    case Ease::InOutCubic: return Poly(3, 2, t);
    case Ease::InQuart: return Poly(4, 0, t);
    case Ease::OutQuart: return Poly(4, 1, t);
    case Ease::InOutQuart: return Poly(4, 2, t);
    case Ease::InQuint: return Poly(5, 0, t);
    case Ease::OutQuint: return Poly(5, 1, t);
    case Ease::InOutQuint: return Poly(5, 2, t);
    case Ease::InExpo: return std::pow(2.0, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InElastic: return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * c4);
    case Ease::OutElastic: return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * c4) + 1;
    case Ease::InOutElastic:
      return t < 0.5 ? -(std::pow(2.0, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                     : std::pow(2.0, -20 * t + 10) * std::sin((20 * t - 11.125) * c5) / 2 + 1;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (2 * t - 2) + c2) + 2) / 2;
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (EqualsIgnoreCase(name, kEaseNames[i])) return static_cast<Ease>(i);
  return std::nullopt;
}

const char* EaseName(Ease e) {
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kEaseNames[i] : "Linear";
}

float Evaluate(Ease e, float t) {
  if (!(t > 0)) return 0;  // NaN too
  if (t >= 1) return 1;
  return static_cast<float>(EvalD(e, t));
}

// ---- tween core ----

namespace {

// Bumped whenever a tween is killed or nested, so the manager compacts only when needed.
uint64_t g_changes = 0;

// Calls a callback held in slot. Swapped out while it runs, so the callback may replace
// itself; a replacement it installs wins.
void Fire(std::function<void()>& slot) {
  if (!slot) return;
  std::function<void()> fn;
  fn.swap(slot);
  fn();
  if (!slot) slot.swap(fn);
}

}  // namespace

struct Tween::SeqItem {
  double start = 0;
  TweenPtr tween;  // a tween, or a callback (shared: it may run while the items move)
  std::shared_ptr<std::function<void()>> callback;
  bool fired = false;
};

struct Tween::SeqData {
  std::vector<SeqItem> items;  // sorted by start; equal starts in insertion order
  double cursor = 0;           // end set by intervals
  double lastStart = 0;        // where Join puts the next item
};

Tween::Tween() = default;
Tween::Tween(double duration) : duration_(duration > 0 ? duration : 0) {}
Tween::~Tween() = default;

Tween& Tween::SetEase(Ease e) {
  ease_ = e;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetSpeedBased(bool on) {
  if (!started_) speedBased_ = on;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  unscaled_ = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  target_ = target ? target->Id() : ObjectId{};
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::SetId(int id) {
  id_ = id;
  return *this;
}

Tween& Tween::SetAutoKill(bool on) {
  autoKill_ = on;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  onKill_ = std::move(fn);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}

double Tween::FullDuration() const {
  if (duration_ <= 0) return 0;
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return duration_ * loops_;
}

float Tween::Duration(bool includeLoops) const {
  return static_cast<float>(includeLoops ? FullDuration() : duration_);
}

float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops || duration_ <= 0) return static_cast<float>(pos_);
  if (completed_) return static_cast<float>(duration_);
  return static_cast<float>(pos_ - std::floor(pos_ / duration_) * duration_);
}

void Tween::MarkKilled() {
  if (killed_) return;
  killed_ = true;
  ++g_changes;
}

void Tween::Advance(float dt) {
  RenderAt(t_ + dt, false);
  KillAfterCompleteIfAuto();
}

void Tween::KillAfterCompleteIfAuto() {
  if (completed_ && autoKill_ && !killed_ && !nested_) Kill(false);
}

void Tween::RenderAt(double T, bool forceEnd) {
  if (killed_) return;
  if (!(T >= 0)) T = 0;
  if (!started_) {
    if (!forceEnd && T < delay_ - kEps) {
      t_ = T;
      return;
    }
    started_ = true;
    if (seq_) RecomputeSequenceDuration();
    Startup();
    if (speedBased_) {
      speedBased_ = false;
      if (!nested_) {
        double speed = duration_;
        duration_ = speed > 0 ? Distance() / speed : 0;
      }
    }
    Fire(onStart_);
    if (killed_) return;
  }
  const double full = FullDuration();
  double pos = T - delay_;
  if (pos < 0) pos = 0;
  bool ending = false;
  if (forceEnd) {
    ending = true;
    if (loops_ >= 0 || duration_ <= 0) pos = full;
    else pos = (std::floor(pos_ / duration_) + 1) * duration_;  // end of the current loop
  } else if (pos >= full - kEps) {
    pos = full;
    ending = true;
  }
  t_ = ending ? delay_ + pos : T;
  const double old = pos_;
  pos_ = pos;
  ApplyPosition(old, pos, ending);
  if (killed_) return;
  Fire(onUpdate_);
  if (killed_) return;
  if (ending) {
    if (!completed_) {
      completed_ = true;
      Fire(onComplete_);
    }
  } else {
    completed_ = false;
  }
}

void Tween::LoopPoint(double pos, bool ending, int64_t& loop, double& local) const {
  if (duration_ <= 0) {
    loop = loops_ > 0 ? loops_ - 1 : 0;
    local = 0;
    return;
  }
  if (ending) {
    loop = loops_ >= 0 ? loops_ - 1 : std::max<int64_t>(0, std::llround(pos / duration_) - 1);
    local = duration_;
    return;
  }
  loop = static_cast<int64_t>(std::floor(pos / duration_));
  local = std::clamp(pos - static_cast<double>(loop) * duration_, 0.0, duration_);
}

void Tween::ApplyPosition(double oldPos, double newPos, bool ending) {
  if (!seq_) {
    // One division per update: loop and progress both come from the quotient.
    int64_t loop = 0;
    double t = 1;
    if (duration_ <= 0 || ending) {
      double local;
      LoopPoint(newPos, ending, loop, local);
    } else {
      double q = newPos / duration_;
      if (loops_ == 1) {
        t = std::min(q, 1.0);
      } else {
        loop = static_cast<int64_t>(std::floor(q));
        t = std::clamp(q - static_cast<double>(loop), 0.0, 1.0);
      }
    }
    if (loopType_ == LoopType::Yoyo && (loop & 1)) t = 1 - t;
    ApplyValue(Evaluate(ease_, static_cast<float>(t)), loopType_ == LoopType::Incremental ? loop : 0);
    return;
  }
  if (duration_ <= 0) {
    Sweep(0, newPos >= oldPos);
    return;
  }
  const double full = FullDuration();
  int64_t oldLoop, newLoop;
  double oldLocal, newLocal;
  LoopPoint(oldPos, loops_ >= 0 && oldPos >= full, oldLoop, oldLocal);
  LoopPoint(newPos, ending, newLoop, newLocal);
  if (newPos < oldPos) {
    if (newLoop == oldLoop) {
      SweepPass(oldLoop, oldLocal, newLocal);
      return;
    }
    Sweep(0, false);  // back to the very start, then forward
    oldLoop = 0;
    oldLocal = 0;
  }
  bool skipped = false;
  while (oldLoop < newLoop) {
    SweepPass(oldLoop, oldLocal, duration_);
    if (killed_) return;
    ++oldLoop;
    oldLocal = 0;
    if (loopType_ != LoopType::Yoyo) Sweep(0, false);  // every pass starts from the start
    if (killed_) return;
    // A huge step over many short loops: whole passes in between change nothing visible.
    if (!skipped && newLoop - oldLoop > 2) {
      skipped = true;
      oldLoop = loopType_ == LoopType::Yoyo ? oldLoop + 2 * ((newLoop - oldLoop) / 2) : newLoop;
    }
  }
  SweepPass(newLoop, oldLocal, newLocal);
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();  // a callback may drop the last owner
  if (complete && !completed_) RenderAt(t_, true);
  if (killed_) return;
  MarkKilled();
  Fire(onKill_);
}

void Tween::Complete() {
  if (killed_ || completed_) return;
  TweenPtr keep = weak_from_this().lock();
  RenderAt(t_, true);
  KillAfterCompleteIfAuto();
}

void Tween::Restart() {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();
  if (started_) {
    if (seq_) Sweep(0, false);  // rewinds every step and re-arms the callbacks
    else if (pos_ > 0) ApplyPosition(pos_, 0, false);
  }
  if (killed_) return;
  t_ = 0;
  pos_ = 0;
  completed_ = false;
  playing_ = true;
}

void Tween::Goto(float t, bool play) {
  if (killed_) return;
  TweenPtr keep = weak_from_this().lock();
  RenderAt(delay_ + std::max(0.0, static_cast<double>(t)), false);
  if (killed_) return;
  playing_ = play;
  KillAfterCompleteIfAuto();
}

void Tween::Pause() { playing_ = false; }

void Tween::Play() {
  if (!killed_) playing_ = true;
}

// ---- sequences ----

TweenPtr MakeSequenceTween() {
  TweenPtr s(new Tween());
  s->seq_ = std::make_unique<Tween::SeqData>();
  s->ease_ = Ease::Linear;
  return s;
}

bool Tween::CanAdopt(const TweenPtr& t, const char* op) {
  if (!seq_) {
    log::Error(std::string("Tween::") + op + ": not a sequence");
    return false;
  }
  if (!t) {
    log::Error(std::string("Tween::") + op + ": no tween");
    return false;
  }
  if (t.get() == this) {
    log::Error(std::string("Tween::") + op + ": a sequence cannot contain itself");
    return false;
  }
  if (t->nested_) {
    log::Error(std::string("Tween::") + op + ": the tween is already in a sequence");
    return false;
  }
  if (t->killed_) {
    log::Warning(std::string("Tween::") + op + ": the tween was killed; not added");
    return false;
  }
  for (TweenPtr p = parent_.lock(); p; p = p->parent_.lock())
    if (p == t) {
      log::Error(std::string("Tween::") + op + ": a sequence cannot contain its own parent");
      return false;
    }
  if (t->speedBased_) {
    log::Warning(std::string("Tween::") + op + ": speed-based tween in a sequence uses its value as a duration");
    t->speedBased_ = false;
  }
  if (t->loops_ < 0) {
    log::Warning(std::string("Tween::") + op + ": endless loops in a sequence play once");
    t->loops_ = 1;
  }
  t->nested_ = true;
  t->parent_ = weak_from_this();
  ++g_changes;  // leaves the manager's list
  return true;
}

void Tween::RecomputeSequenceDuration() {
  double end = seq_->cursor;
  for (SeqItem& it : seq_->items) {
    double e = it.start;
    if (it.tween) {
      if (it.tween->loops_ < 0) {
        log::Warning("Sequence: endless loops in a sequence play once");
        it.tween->loops_ = 1;
      }
      e += it.tween->Span();
    }
    end = std::max(end, e);
  }
  duration_ = end;
}

void Tween::AddItem(double start, const TweenPtr& t, std::function<void()> fn) {
  SeqItem item;
  item.start = start > 0 ? start : 0;
  item.tween = t;
  if (!t) item.callback = std::make_shared<std::function<void()>>(std::move(fn));
  auto& items = seq_->items;
  auto at = std::upper_bound(items.begin(), items.end(), item.start,
                             [](double s, const SeqItem& i) { return s < i.start; });
  seq_->lastStart = item.start;
  items.insert(at, std::move(item));
  RecomputeSequenceDuration();
}

void Tween::ShiftItems(double by) {
  for (SeqItem& it : seq_->items) it.start += by;
  seq_->cursor += by;
  seq_->lastStart += by;
  RecomputeSequenceDuration();
}

Tween& Tween::Append(const TweenPtr& t) {
  if (CanAdopt(t, "Append")) {
    RecomputeSequenceDuration();
    AddItem(duration_, t, nullptr);
  }
  return *this;
}

Tween& Tween::Prepend(const TweenPtr& t) {
  if (CanAdopt(t, "Prepend")) {
    ShiftItems(t->Span());
    AddItem(0, t, nullptr);
  }
  return *this;
}

Tween& Tween::Join(const TweenPtr& t) {
  if (CanAdopt(t, "Join")) AddItem(seq_->lastStart, t, nullptr);
  return *this;
}

Tween& Tween::Insert(float atTime, const TweenPtr& t) {
  if (CanAdopt(t, "Insert")) AddItem(atTime, t, nullptr);
  return *this;
}

Tween& Tween::Append(Tween& t) { return Append(t.weak_from_this().lock()); }
Tween& Tween::Prepend(Tween& t) { return Prepend(t.weak_from_this().lock()); }
Tween& Tween::Join(Tween& t) { return Join(t.weak_from_this().lock()); }
Tween& Tween::Insert(float atTime, Tween& t) { return Insert(atTime, t.weak_from_this().lock()); }

Tween& Tween::AppendInterval(float seconds) {
  if (!seq_) {
    log::Error("Tween::AppendInterval: not a sequence");
    return *this;
  }
  RecomputeSequenceDuration();
  seq_->lastStart = duration_;
  seq_->cursor = duration_ + std::max(0.f, seconds);
  RecomputeSequenceDuration();
  return *this;
}

Tween& Tween::PrependInterval(float seconds) {
  if (!seq_) {
    log::Error("Tween::PrependInterval: not a sequence");
    return *this;
  }
  ShiftItems(std::max(0.f, seconds));
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) {
  if (!seq_) {
    log::Error("Tween::AppendCallback: not a sequence");
    return *this;
  }
  RecomputeSequenceDuration();
  AddItem(duration_, nullptr, std::move(fn));
  return *this;
}

Tween& Tween::InsertCallback(float atTime, std::function<void()> fn) {
  if (!seq_) {
    log::Error("Tween::InsertCallback: not a sequence");
    return *this;
  }
  AddItem(atTime, nullptr, std::move(fn));
  return *this;
}

double Tween::SequenceTime(int64_t loop, double local) const {
  const bool forward = !(loopType_ == LoopType::Yoyo && (loop & 1));
  double u = forward ? local / duration_ : 1 - local / duration_;
  if (ease_ == Ease::Linear) return duration_ * std::clamp(u, 0.0, 1.0);  // no float round trip
  return duration_ * Evaluate(ease_, static_cast<float>(u));
}

void Tween::SweepPass(int64_t loop, double from, double to) {
  double a = SequenceTime(loop, from), b = SequenceTime(loop, to);
  Sweep(b, b >= a);
}

// Brings every item to sequence time sTo. Forward: in start order, starting items that are
// reached and firing callbacks passed; backward: in reverse order, rewinding started items
// and re-arming callbacks. Items at rest are skipped, so finished steps do not fight
// later steps on the same property.
void Tween::Sweep(double sTo, bool forward) {
  auto& items = seq_->items;
  if (forward) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const double start = items[i].start;
      if (start > sTo) break;
      if (Tween* ch = items[i].tween.get()) {
        if (ch->killed_) continue;
        if (ch->targetGone()) {
          ch->MarkKilled();  // silently, like a top-level tween
          continue;
        }
        double local = std::clamp(sTo - start, 0.0, ch->Span());
        if (ch->started_ && local == ch->t_) continue;
        ch->RenderAt(local, false);
      } else {
        if (items[i].fired) continue;
        items[i].fired = true;
        auto fn = items[i].callback;  // the callback may add items and move the vector
        if (fn && *fn) (*fn)();
      }
      if (killed_) return;
    }
    return;
  }
  for (std::size_t i = items.size(); i-- > 0;) {
    if (i >= items.size()) continue;
    SeqItem& it = items[i];
    Tween* ch = it.tween.get();
    if (!ch) {
      if (it.fired && (it.start > sTo || sTo <= 0)) it.fired = false;
      continue;
    }
    if (!ch->started_ || ch->killed_) continue;
    if (ch->targetGone()) {
      ch->MarkKilled();
      continue;
    }
    double local = std::clamp(sTo - it.start, 0.0, ch->Span());
    if (local == ch->t_) continue;
    ch->RenderAt(local, false);
    if (killed_) return;
  }
}

// ---- value tweens ----

namespace {

struct FloatOps {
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
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
  static Color Mul(Color a, double k) {
    float f = static_cast<float>(k);
    return {a.r * f, a.g * f, a.b * f, a.a * f};
  }
  static float Dist(Color a, Color b) {
    Color d = Sub(b, a);
    return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
  }
};

template <class T, class Ops>
class ValueTween final : public Tween {
 public:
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
  double seg = x * halfSwings;
  int i = static_cast<int>(std::floor(seg));
  if (i < 0 || i >= halfSwings) return 0;
  double amp = static_cast<double>(halfSwings - i) / halfSwings;
  if (i & 1) amp *= -elasticity;
  return amp * std::sin(kPi * (seg - i));
}

template <class T, class Ops>
class PunchTween final : public Tween {
 public:
  PunchTween(std::function<T()> get, std::function<void(T)> set, T punch, float duration, int vibrato,
             float elasticity)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), punch_(punch),
        elasticity_(std::clamp(elasticity, 0.f, 1.f)) {
    long swings = std::lround(static_cast<double>(std::max(0, vibrato)) * std::max(0.f, duration));
    halfSwings_ = static_cast<int>(std::clamp(swings, 2L, 1000L));
    ease_ = Ease::Linear;
  }

 protected:
  void Startup() override {
    if (get_) start_ = get_();
  }
  void ApplyValue(float e, int64_t) override {
    if (!set_) return;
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

class CounterTween final : public Tween {
 public:
  CounterTween(int from, int to, float duration, std::function<void(int)> set)
      : Tween(duration), from_(from), to_(to), set_(std::move(set)) {}

 protected:
  float Distance() const override { return static_cast<float>(std::abs(static_cast<double>(to_) - from_)); }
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

TweenPtr Launch(TweenPtr t, Object* target) {
  if (target) t->SetTarget(target);
  Engine* e = Engine::Current();
  if (!e) {
    log::Error("tweens: no engine; the tween does not run");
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

TweenManager* CurrentManager() {
  Engine* e = Engine::Current();
  return e ? e->FindModule<TweenManager>() : nullptr;
}

}  // namespace

// ---- manager ----

TweenManager::~TweenManager() = default;

void TweenManager::Add(TweenPtr t) {
  if (t) tweens_.push_back(std::move(t));
}

void TweenManager::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const float dt = Time::deltaTime();
  const float udt = Time::realDeltaTime();
  // Tweens created by callbacks during this pass are appended beyond n: they start next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();  // stays alive: removal waits for Compact
    if (t->killed_ || t->nested_ || !t->playing_ || t->completed_) continue;
    if (t->targetGone()) {
      t->MarkKilled();
      continue;
    }
    t->Advance(t->unscaled_ ? udt : dt);
  }
  if (g_changes != seenChanges_) Compact();
}

void TweenManager::Compact() {
  seenChanges_ = g_changes;
  std::size_t w = 0;
  for (std::size_t r = 0; r < tweens_.size(); ++r) {
    Tween* t = tweens_[r].get();
    if (t->killed_ || t->nested_) graveyard_.push_back(std::move(tweens_[r]));
    else {
      if (w != r) tweens_[w] = std::move(tweens_[r]);
      ++w;
    }
  }
  tweens_.resize(w);
  // Destroyed last: their captures' destructors may create tweens.
  graveyard_.clear();
}

template <class F>
int TweenManager::ForTarget(ObjectId id, F&& fn) {
  int count = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed_ || t->nested_) continue;
    if (t->hasTarget_ && t->target_ == id) {
      TweenPtr keep = tweens_[i];
      fn(*t);
      ++count;
    }
  }
  return count;
}

int TweenManager::KillTweensOf(Object* target, bool complete) {
  if (!target) return 0;
  const ObjectId id = target->Id();
  int count = ForTarget(id, [&](Tween& t) { t.Kill(complete); });
  // Steps of sequences that move this target stop too; the rest of the sequence plays on.
  std::vector<TweenPtr> nested;
  struct Walker {
    ObjectId id;
    std::vector<TweenPtr>& out;
    void Walk(const Tween& s) {
      for (const auto& it : s.seq_->items) {
        if (!it.tween || it.tween->killed_) continue;
        if (it.tween->hasTarget_ && it.tween->target_ == id) out.push_back(it.tween);
        else if (it.tween->seq_) Walk(*it.tween);
      }
    }
  };
  Walker w{id, nested};
  for (const TweenPtr& t : tweens_)
    if (!t->killed_ && !t->nested_ && t->seq_) w.Walk(*t);
  for (const TweenPtr& t : nested)
    if (!t->killed_) {
      t->Kill(complete);
      ++count;
    }
  return count;
}

int TweenManager::Kill(int id, bool complete) {
  int count = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed_ || t->nested_ || t->id_ != id) continue;
    TweenPtr keep = tweens_[i];
    t->Kill(complete);
    ++count;
  }
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->killed_ || t->nested_) continue;
    TweenPtr keep = tweens_[i];
    t->Kill(complete);
    ++count;
  }
  return count;
}

int TweenManager::PauseTweensOf(Object* target) {
  if (!target) return 0;
  return ForTarget(target->Id(), [](Tween& t) { t.Pause(); });
}

int TweenManager::PlayTweensOf(Object* target) {
  if (!target) return 0;
  return ForTarget(target->Id(), [](Tween& t) { t.Play(); });
}

bool TweenManager::IsTweening(Object* target) const {
  if (!target) return false;
  const ObjectId id = target->Id();
  struct Walker {
    ObjectId id;
    bool Walk(const Tween& s) const {
      for (const auto& it : s.seq_->items) {
        const Tween* c = it.tween.get();
        if (!c || c->killed_) continue;
        if (c->hasTarget_ && c->target_ == id && !c->completed_) return true;
        if (c->seq_ && Walk(*c)) return true;
      }
      return false;
    }
  } w{id};
  for (const TweenPtr& t : tweens_) {
    if (t->killed_ || t->nested_ || t->completed_) continue;
    if (t->hasTarget_ && t->target_ == id) return true;
    if (t->seq_ && w.Walk(*t)) return true;
  }
  return false;
}

int TweenManager::activeCount() const {
  int n = 0;
  for (const TweenPtr& t : tweens_)
    if (!t->killed_ && !t->nested_) ++n;
  return n;
}

// ---- factories ----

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

TweenPtr Rotate(RectTransform& rt, float toDegrees, float duration) {
  RectTransform* p = &rt;
  return To(
      rt.gameObject(), [p] { return p->localRotation; }, [p](float v) { p->localRotation = v; }, toDegrees,
      duration);
}

TweenPtr PunchScale(RectTransform& rt, Vec2 punch, float duration, int vibrato, float elasticity) {
  RectTransform* p = &rt;
  return MakePunch<Vec2, Vec2Ops>(
      rt, [p] { return p->localScale; }, [p](Vec2 v) { p->localScale = v; }, punch, duration, vibrato, elasticity);
}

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

TweenPtr DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  auto t = std::make_shared<CallTween>();
  t->SetDelay(delay).SetUpdate(unscaled).OnComplete(std::move(fn));
  return Launch(t, nullptr);
}

TweenPtr Sequence() { return Launch(MakeSequenceTween(), nullptr); }

int KillTweensOf(Object* target, bool complete) {
  TweenManager* m = CurrentManager();
  return m ? m->KillTweensOf(target, complete) : 0;
}

int Kill(int id, bool complete) {
  TweenManager* m = CurrentManager();
  return m ? m->Kill(id, complete) : 0;
}

int KillAll(bool complete) {
  TweenManager* m = CurrentManager();
  return m ? m->KillAll(complete) : 0;
}

int PauseTweensOf(Object* target) {
  TweenManager* m = CurrentManager();
  return m ? m->PauseTweensOf(target) : 0;
}

int PlayTweensOf(Object* target) {
  TweenManager* m = CurrentManager();
  return m ? m->PlayTweensOf(target) : 0;
}

bool IsTweening(Object* target) {
  TweenManager* m = CurrentManager();
  return m && m->IsTweening(target);
}

int ActiveCount() {
  TweenManager* m = CurrentManager();
  return m ? m->activeCount() : 0;
}

}  // namespace tweens
}  // namespace tt
