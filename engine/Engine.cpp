/*
 * Runs the frame loop and owns the scenes, modules, pumps and destruction queues. Step passes
 * through the phases in a fixed order: pumps and input come before component updates, and
 * destruction is held back until the updates are over, so objects queued in a frame stay valid
 * through it. Modules hear of each phase in order of creation. Lists that callbacks can extend are
 * walked by index, because growth would invalidate iterators.
 */
#include "engine/Engine.h"

#include <cmath>
#include <cstdlib>

#include "engine/log/Log.h"

namespace tt {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
  if (g_current) log::Error("Engine: a second engine replaces the current one");
  g_current = this;
  Time::Reset();
}

Engine::~Engine() {
  scenes_.Clear();
  destroyQueue_.clear();
  destroyComponents_.clear();
  // A module's teardown may create another module (a routine frame starting a tween):
  // the new one lands in a fresh list and goes in the next round.
  while (!order_.empty()) {
    std::vector<std::unique_ptr<EngineModule>> round = std::move(order_);
    order_.clear();
    while (!round.empty()) {
      EngineModule* m = round.back().get();
      for (auto it = modules_.begin(); it != modules_.end();) {
        // Leaves the lookup table before it is deleted, so that FindModule cannot return a module
        // under destruction.
        if (it->second == m) it = modules_.erase(it);
        else ++it;
      }
      round.pop_back();
    }
  }
  // Cleared last, since modules may still call Engine::Get while they are torn down.
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
  if (!g_current) {
    log::Error("Engine::Get: no engine exists");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::Current() { return g_current; }

int Engine::AddPump(std::function<void()> fn) {
  int id = nextPump_++;
  pumps_.emplace_back(id, std::move(fn));
  return id;
}

void Engine::RemovePump(int id) {
  for (auto it = pumps_.begin(); it != pumps_.end(); ++it)
    if (it->first == id) {
      it->second = nullptr;  // removed lazily: a pump may remove itself while running
      return;
    }
}

void Engine::NotifyDeactivated(GameObject* obj) {
  // A handler may create a module and grow order_, so the size is read again on each turn.
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i]->OnObjectDeactivated(obj);
}

void Engine::NotifyDestroyed(GameObject* obj) {
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i]->OnObjectDestroyed(obj);
}

void Engine::QueueDestroy(GameObject* obj) { destroyQueue_.emplace_back(obj); }
void Engine::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

void Engine::RunPhase(FramePhase p) {
  phase_ = p;
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i]->OnPhase(p);
}

void Engine::RunUpdate(bool late) {
  updateList_.clear();
  // Snapshot first: Update may create, move or destroy objects.
  struct Walker {
    std::vector<Ref<Component>>& out;
    void Walk(GameObject* o) {
      if (!o->activeInHierarchy()) return;
      for (auto& c : o->components())
        if (c->enabled()) out.emplace_back(c.get());
      for (auto& ch : o->children()) Walk(ch.get());
    }
  } walker{updateList_};
  for (Scene* s : scenes_.liveScenes())
    for (auto& r : s->roots()) walker.Walk(r.get());
  // Entries can die or be switched off by components that ran before them, hence the fresh checks
  // here and again after Start.
  for (auto& ref : updateList_) {
    Component* c = ref.Get();
    if (!c || c->destroying_ || !c->isActiveAndEnabled()) continue;
    if (!c->started_) {
      // Set before the call, so Start runs once at most. An object created during Update can get
      // its Start in the late pass of the same frame.
      c->started_ = true;
      c->Start();
      if (!ref || !c->isActiveAndEnabled()) continue;
    }
    if (late) c->LateUpdate();
    else c->Update();
  }
}

void Engine::RunDestroy() {
  // Destroys queued during destruction run in the same pass.
  for (std::size_t i = 0; i < destroyComponents_.size(); ++i) {
    // A component queued twice is handled once: its Ref is empty or destroying_ is already set.
    Component* c = destroyComponents_[i].Get();
    if (!c || c->destroying_) continue;
    c->destroying_ = true;
    c->gameObject()->RemoveDestroyedComponents();
  }
  destroyComponents_.clear();
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
    if (GameObject* o = destroyQueue_[i].Get()) GameObject::DestroyImmediate(o);
  destroyQueue_.clear();
}

void Engine::Step(float dt) {
  inStep_ = true;
  Time::BeginFrame(dt);

  phase_ = FramePhase::Pump;
  for (std::size_t i = 0; i < pumps_.size(); ++i)
    if (pumps_[i].second) {
      auto fn = pumps_[i].second;  // copy: the pump may remove itself
      fn();
    }
  // Entries emptied by RemovePump are erased only here, after the loop, so indexes stay valid
  // while pumps run.
  std::erase_if(pumps_, [](auto& p) { return !p.second; });
  RunPhase(FramePhase::Pump);
  RunPhase(FramePhase::Input);
  phase_ = FramePhase::Update;
  RunUpdate(false);
  RunPhase(FramePhase::Update);
  RunPhase(FramePhase::Routines);
  RunPhase(FramePhase::Tweens);
  RunPhase(FramePhase::Physics);
  phase_ = FramePhase::LateUpdate;
  RunUpdate(true);
  RunPhase(FramePhase::LateUpdate);
  phase_ = FramePhase::Destroy;
  RunDestroy();
  scenes_.Tick();
  RunDestroy();  // what the scene switch queued
  RunPhase(FramePhase::Destroy);
  RunPhase(FramePhase::Render);
  inStep_ = false;
}

void Engine::Advance(float seconds) {
  int n = static_cast<int>(std::lround(seconds / kFixedStep));
  // 0.1 s gives 6 frames; 0.001 s rounds to 0 and is raised to one, so a positive time always
  // advances.
  if (n == 0 && seconds > 0) n = 1;
  Frames(n);
}

void Engine::Frames(int n) {
  for (int i = 0; i < n; ++i) Step(kFixedStep);
}

}  // namespace tt
