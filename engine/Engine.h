#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/time/Time.h"

namespace tt {

// The steps of one frame, in the order Engine::Step runs them.
enum class FramePhase {
  Pump,        // host messages, finished HTTP transfers
  Input,       // pointer and key events
  Update,      // component Update (run by the engine itself)
  Routines,    // coroutine routines
  Tweens,      // tweens and sequences
  Physics,     // overlap detection, begin/end events
  LateUpdate,  // component LateUpdate (engine) and end-of-frame waits
  Destroy,     // deferred destruction (engine)
  Render,      // drawing
};

// A service of the engine driven by the frame loop. Modules are created on first use
// (Engine::Module<T>()) and destroyed after every scene, in reverse order of creation.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnPhase(FramePhase /*phase*/) {}
  // The object left the active hierarchy (deactivated, or its scene unloaded).
  virtual void OnObjectDeactivated(GameObject* /*obj*/) {}
  // The object is about to be deleted.
  virtual void OnObjectDestroyed(GameObject* /*obj*/) {}
};

class Engine {
 public:
  static constexpr float kFixedStep = 1.f / 60.f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process; exactly one exists at a time.
  static Engine& Get();
  static Engine* Current();

  // One frame of dt seconds of the frame clock (Time's real clock reads its own source).
  void Step(float dt = kFixedStep);
  // Steps at 1/60 s until `seconds` of the frame clock have passed.
  void Advance(float seconds);
  // Steps n frames of 1/60 s.
  void Frames(int n);

  SceneManager& scenes() { return scenes_; }

  template <class T>
  T& Module() {
    auto it = modules_.find(std::type_index(typeid(T)));
    if (it != modules_.end()) return static_cast<T&>(*it->second);
    auto m = std::make_unique<T>();
    T& ref = *m;
    modules_.emplace(std::type_index(typeid(T)), m.get());
    order_.push_back(std::move(m));
    return ref;
  }
  template <class T>
  T* FindModule() {
    auto it = modules_.find(std::type_index(typeid(T)));
    return it == modules_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Installs a module built elsewhere (a backend chosen at start-up), keyed by type K.
  template <class K>
  void SetModule(std::unique_ptr<K> m) {
    K* raw = m.get();
    modules_[std::type_index(typeid(K))] = raw;
    order_.push_back(std::move(m));
  }

  // Extra work in the Pump phase (the host bridge, HTTP). Returns an id for removal.
  int AddPump(std::function<void()> fn);
  void RemovePump(int id);

  // Called by GameObject; modules hear about it.
  void NotifyDeactivated(GameObject* obj);
  void NotifyDestroyed(GameObject* obj);
  void QueueDestroy(GameObject* obj);
  void QueueDestroy(Component* c);

  bool inStep() const { return inStep_; }
  FramePhase phase() const { return phase_; }

 private:
  void RunPhase(FramePhase p);
  void RunUpdate(bool late);
  void RunDestroy();

  SceneManager scenes_;
  std::unordered_map<std::type_index, EngineModule*> modules_;
  std::vector<std::unique_ptr<EngineModule>> order_;
  std::vector<std::pair<int, std::function<void()>>> pumps_;
  int nextPump_ = 1;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Ref<Component>> updateList_;
  bool inStep_ = false;
  FramePhase phase_ = FramePhase::Pump;
};

}  // namespace tt
