/*
 * Plays timelines of UI property changes frame by frame. Play resolves a name to an entry of
 * states and Begin resets the per-step runtime records in live_; after that Update advances time_
 * and hands it to Sample. Sample walks the steps in order: StartStep captures the values a step
 * departs from, then ApplyStep writes the blend for the current progress. live_ runs parallel to
 * the steps of the state at stateIndex_, so the two have to change together.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tt::ui {
namespace {

constexpr float kPi = 3.14159265358979f;

// How many floats of from and to a kind blends. Delay and SetActive give 0, so the blend loop in
// ApplyStep does nothing for them.
int Dims(AnimStep::Kind k) {
  switch (k) {
    case AnimStep::Kind::Move:
    case AnimStep::Kind::AnchorPos:
    case AnimStep::Kind::Scale:
    case AnimStep::Kind::Size:
    case AnimStep::Kind::Punch: return 2;
    case AnimStep::Kind::Rotate:
    case AnimStep::Kind::Fade:
    case AnimStep::Kind::Fill: return 1;
    case AnimStep::Kind::Color: return 4;
    default: return 0;
  }
}

}  // namespace

// The latest end among the steps, not the sum of durations: steps at 0 to 0.5 and 0.2 to 1.0 give
// 1.0. No steps gives 0.
float AnimState::length() const {
  float l = 0;
  for (auto& s : steps) l = std::max(l, s.end());
  return l;
}

const AnimState* Animator::FindState(std::string_view name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::Play(std::string_view name) {
  const AnimState* s = FindState(name);
  if (!s) {
    log::Error("Animator on '" + gameObject()->path() + "': no state '" + std::string(name) + "'");
    return false;
  }
  Begin(*s);
  return true;
}

// The argument has to be an element of states itself, not a copy, because the index comes from its
// address.
void Animator::Begin(const AnimState& s) {
  stateIndex_ = static_cast<int>(&s - states.data());
  current_ = s.name;
  // Fresh records make each step capture its start value again. A looping relative step without
  // hasFrom therefore continues from where the last round left it.
  live_.assign(s.steps.size(), Live{});
  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const AnimStep& step = s.steps[i];
    GameObject* t = step.target.empty() ? gameObject() : gameObject()->Find(step.target);
    // A missing target is reported once here. Its step stays in the timeline with a null target,
    // so it still counts towards the length while StartStep and ApplyStep skip it.
    if (!t) log::Warning("Animator state '" + s.name + "' on '" + gameObject()->path() + "': no object '" + step.target + "'");
    live_[i].target = t;
  }
  playing_ = true;
  time_ = 0;
  playFrame_ = Time::frameCount();
  Sample(0);  // what starts at zero shows at once
}

// Objects stay at the values last written, and no end listener is called. current_ and time_ keep
// their last values.
void Animator::Stop() {
  playing_ = false;
  stateIndex_ = -1;
}

void Animator::OnEnable() {
  if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnDisable() { Stop(); }

void Animator::Update() {
  // states is public and may have shrunk since Begin, hence the upper bound check.
  if (!playing_ || stateIndex_ < 0 || stateIndex_ >= static_cast<int>(states.size())) return;
  if (Time::frameCount() == playFrame_) return;  // started this frame: runs from the next
  float dt = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
  // Zero or negative speed holds the state still; it does not play backwards.
  if (dt <= 0) return;
  // An activation step or a listener can destroy this animator, so self is tested after such calls
  // before members are touched.
  Ref<Animator> self(this);
  const float length = states[stateIndex_].length();
  time_ += dt;
  if (time_ + 1e-5f < length) {
    Sample(time_);
    return;
  }
  // Sampling at exactly the length lets the last steps land on their end values even when the
  // frame overshoots.
  Sample(length);
  if (!self || !playing_) return;
  const AnimState& s = states[stateIndex_];
  // A zero length would divide by zero in fmod, so such a state ends like a non-looping one.
  if (s.loop && length > 0) {
    // Keeps the overshoot so loops do not drift: length 2 and time 2.3 resume at 0.3. Whole rounds
    // missed in a long frame are dropped.
    float over = std::fmod(time_ - length, length);
    Begin(s);
    time_ = over;
    Sample(time_);
    return;
  }
  // Cleared before the listeners run, so that a Play from one of them stays in force. The name and
  // list are copied because a listener may change either.
  playing_ = false;
  std::string name = s.name;
  auto listeners = onEnd_;
  for (auto& fn : listeners) {
    if (!self) break;
    if (fn) fn(name);
  }
}

void Animator::Sample(float t) {
  Ref<Animator> self(this);
  const int index = stateIndex_;
  const AnimState& s = states[index];
  for (std::size_t i = 0; i < s.steps.size() && i < live_.size(); ++i) {
    const AnimStep& step = s.steps[i];
    Live& live = live_[i];
    // A step jumped over by a long frame still starts and finishes in one sample, so its end value
    // or activation is not lost.
    if (live.done || t + 1e-5f < step.start) continue;
    if (!live.started) {
      live.started = true;
      StartStep(step, live);
      if (!self || stateIndex_ != index) return;  // a setActive switched us off
    }
    float p = step.duration > 0 ? Clamp01((t - step.start) / step.duration) : 1;
    // The tolerance absorbs rounding in the summed time, and a step with no duration completes at
    // once.
    if (t + 1e-5f >= step.end()) p = 1;
    ApplyStep(step, live, p);
    if (p >= 1) live.done = true;
  }
}

void Animator::StartStep(const AnimStep& step, Live& live) {
  GameObject* o = live.target.Get();
  if (!o) return;
  RectTransform& t = o->transform();
  float* f = live.from;
  switch (step.kind) {
    case AnimStep::Kind::Move: f[0] = t.localPosition().x; f[1] = t.localPosition().y; break;
    case AnimStep::Kind::AnchorPos: f[0] = t.anchoredPosition.x; f[1] = t.anchoredPosition.y; break;
    case AnimStep::Kind::Scale: f[0] = t.localScale.x; f[1] = t.localScale.y; break;
    case AnimStep::Kind::Size: f[0] = t.sizeDelta.x; f[1] = t.sizeDelta.y; break;
    case AnimStep::Kind::Rotate: f[0] = t.localRotation; break;
    case AnimStep::Kind::Fade:
      // A CanvasGroup takes precedence over the graphic's own colour. ApplyStep has to choose in
      // the same order, or it would blend from another component's alpha.
      if (auto* g = o->GetComponent<CanvasGroup>()) f[0] = g->alpha;
      else if (auto* gr = o->GetComponent<Graphic>()) f[0] = gr->color.a;
      break;
    case AnimStep::Kind::Color:
      if (auto* gr = o->GetComponent<Graphic>()) {
        f[0] = gr->color.r; f[1] = gr->color.g; f[2] = gr->color.b; f[3] = gr->color.a;
      }
      break;
    case AnimStep::Kind::Fill:
      if (auto* im = o->GetComponent<Image>()) f[0] = im->fillAmount;
      break;
    case AnimStep::Kind::Punch:
      // The value the punch swings around.
      if (step.punchOf == AnimStep::PunchOf::Scale) { f[0] = t.localScale.x; f[1] = t.localScale.y; }
      else if (step.punchOf == AnimStep::PunchOf::Position) { f[0] = t.anchoredPosition.x; f[1] = t.anchoredPosition.y; }
      else f[0] = t.localRotation;
      return;
    case AnimStep::Kind::SetActive: o->SetActive(step.active); return;
    case AnimStep::Kind::Delay: return;
  }
  // An authored start replaces the captured one. Punches have returned already, so they swing
  // around the captured value regardless of hasFrom.
  if (step.hasFrom)
    for (int i = 0; i < 4; ++i) f[i] = step.from[i];
}

void Animator::ApplyStep(const AnimStep& step, Live& live, float p) {
  GameObject* o = live.target.Get();
  if (!o) return;
  RectTransform& t = o->transform();
  float e = Evaluate(step.ease, p);
  float v[4];
  int dims = Dims(step.kind);
  for (int i = 0; i < dims; ++i) {
    // With from 100 and to 20, a relative step heads for 120 and stands at 110 when e is 0.5; an
    // absolute one heads for 20 and stands at 60.
    float to = step.relative ? live.from[i] + step.to[i] : step.to[i];
    v[i] = live.from[i] + (to - live.from[i]) * e;
  }
  switch (step.kind) {
    case AnimStep::Kind::Move: t.SetLocalPosition({v[0], v[1]}); break;
    case AnimStep::Kind::AnchorPos: t.anchoredPosition = {v[0], v[1]}; break;
    case AnimStep::Kind::Scale: t.localScale = {v[0], v[1]}; break;
    case AnimStep::Kind::Size: t.sizeDelta = {v[0], v[1]}; break;
    case AnimStep::Kind::Rotate: t.localRotation = v[0]; break;
    case AnimStep::Kind::Fade:
      if (auto* g = o->GetComponent<CanvasGroup>()) g->alpha = v[0];
      else if (auto* gr = o->GetComponent<Graphic>()) gr->color.a = v[0];
      break;
    case AnimStep::Kind::Color:
      if (auto* gr = o->GetComponent<Graphic>()) gr->color = {v[0], v[1], v[2], v[3]};
      break;
    case AnimStep::Kind::Fill:
      if (auto* im = o->GetComponent<Image>()) im->fillAmount = v[0];
      break;
    case AnimStep::Kind::Punch: {
      // A decaying swing: towards the punch first, back by `elasticity` of it.
      float s = p >= 1 ? 0.f : std::sin(p * kPi * static_cast<float>(std::max(1, step.vibrato))) * (1 - p);
      // With vibrato 2, progress 0.25 gives 0.75 and progress 0.75 gives -0.25, which an
      // elasticity of 0.5 turns into -0.125. At progress 1 the swing is exactly 0, restoring the
      // captured value.
      if (s < 0) s *= step.elasticity;
      if (step.punchOf == AnimStep::PunchOf::Scale)
        t.localScale = {live.from[0] + step.to[0] * s, live.from[1] + step.to[1] * s};
      else if (step.punchOf == AnimStep::PunchOf::Position)
        t.anchoredPosition = {live.from[0] + step.to[0] * s, live.from[1] + step.to[1] * s};
      else
        t.localRotation = live.from[0] + step.to[0] * s;
      break;
    }
    case AnimStep::Kind::SetActive:
    case AnimStep::Kind::Delay: break;
  }
}

}  // namespace tt::ui
