#pragma once
// Named animation states authored with a layout: each state is a short timeline of
// steps (moves, scales, fades, colours, fills, punches, delays, activations) on the
// animator's object or objects below it. Play("FreezeTimeIn") runs one state; when its
// last step ends the end event fires with the state's name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace tt::ui {

struct AnimStep {
  enum class Kind { Move, AnchorPos, Scale, Rotate, Size, Fade, Color, Fill, Punch, Delay, SetActive };
  enum class PunchOf { Scale, Position, Rotation };
  Kind kind = Kind::Delay;
  std::string target;  // path below the animator's object; empty: the object itself
  float start = 0;     // seconds from the state's start
  float duration = 0;
  Ease ease = Ease::OutQuad;  // as tweens default
  bool hasFrom = false;   // else the value when the step starts
  bool relative = false;  // `to` is added to the start value
  float from[4] = {0, 0, 0, 0};
  float to[4] = {0, 0, 0, 0};
  PunchOf punchOf = PunchOf::Scale;
  int vibrato = 10;
  float elasticity = 1;
  bool active = true;  // SetActive
  float end() const { return start + duration; }
};

struct AnimState {
  std::string name;
  std::vector<AnimStep> steps;
  bool loop = false;  // restarts at its end; a looping state sends no end event
  float length() const;
};

class Animator : public Component {
 public:
  std::vector<AnimState> states;
  std::string defaultState;  // played whenever the object becomes active
  float speed = 1;
  bool unscaledTime = false;

  // Starts a state from its beginning (stopping the running one where it is). An
  // unknown name is logged and returns false.
  bool Play(std::string_view state);
  void Stop();
  bool IsPlaying() const { return playing_; }
  // The state playing, or the last one played.
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  bool HasState(std::string_view name) const { return FindState(name) != nullptr; }
  const AnimState* FindState(std::string_view name) const;

  // Called with the state's name when a state reaches its end.
  void onStateEnd(std::function<void(const std::string&)> fn) { onEnd_.push_back(std::move(fn)); }
  void ClearStateEndListeners() { onEnd_.clear(); }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Live {
    bool started = false;
    bool done = false;
    Ref<GameObject> target;
    float from[4] = {0, 0, 0, 0};
  };
  void Begin(const AnimState& s);
  void Sample(float t);
  void StartStep(const AnimStep& step, Live& live);
  void ApplyStep(const AnimStep& step, Live& live, float p);

  std::vector<std::function<void(const std::string&)>> onEnd_;
  std::vector<Live> live_;
  std::string current_;
  int stateIndex_ = -1;
  bool playing_ = false;
  float time_ = 0;
  int64_t playFrame_ = -1;
};

}  // namespace tt::ui
