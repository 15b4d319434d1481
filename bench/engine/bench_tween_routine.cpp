// One Engine::Step with many running tweens and waiting routines. The empty step over the
// same objects is the baseline: what is left is the cost of the tween and routine phases.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace {

using namespace tt;

Routine Idle() { co_await Wait(1e6f); }

Routine EveryFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

struct World {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<GameObject*> objects;
  int counter = 0;

  explicit World(int n) {
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < n; ++i) objects.push_back(GameObject::Create("Item" + std::to_string(i), root));
  }
  // Endless yoyo moves, so every one is still running in every measured step.
  void AddTweens() {
    for (GameObject* o : objects)
      tweens::AnchorPos(o->transform(), {100, 50}, 0.7f)->SetLoops(-1, LoopType::Yoyo);
  }
  // Three-step sequences on scale, position and rotation, looping.
  void AddSequences() {
    for (GameObject* o : objects) {
      TweenPtr s = tweens::Sequence();
      s->Append(tweens::Scale(o->transform(), 1.2f, 0.2f))
          .Append(tweens::AnchorPos(o->transform(), {10, 10}, 0.3f))
          .Join(tweens::Rotate(o->transform(), 30, 0.1f))
          .SetLoops(-1, LoopType::Yoyo);
    }
  }
  void AddWaitingRoutines() {
    for (GameObject* o : objects) StartRoutine(o, Idle());
  }
  void AddResumingRoutines() {
    for (GameObject* o : objects) StartRoutine(o, EveryFrame(&counter));
  }
  void Warm() { engine->Frames(3); }
};

void Run(benchmark::State& state, World& w) {
  w.Warm();
  for (auto _ : state) w.engine->Step();
  state.counters["objects"] = static_cast<double>(w.objects.size());
}

void BM_StepBaseline(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  Run(state, w);
}

void BM_StepTweensAndWaitingRoutines(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.AddTweens();
  w.AddWaitingRoutines();
  Run(state, w);
  state.counters["tweens"] = tweens::ActiveCount();
  state.counters["routines"] = Engine::Get().Module<RoutineRunner>().liveCount();
}

void BM_StepTweens(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.AddTweens();
  Run(state, w);
}

void BM_StepWaitingRoutines(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.AddWaitingRoutines();
  Run(state, w);
}

void BM_StepResumingRoutines(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.AddResumingRoutines();
  Run(state, w);
}

void BM_StepSequences(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.AddSequences();
  Run(state, w);
}

// Deactivating an object that owns no routine, as a hidden view's subtree does for every
// child: the owner index makes it a lookup, not a scan of all routines.
void BM_DeactivateSubtreeAmongRoutines(benchmark::State& state) {
  World w(1000);
  w.AddWaitingRoutines();
  GameObject* panel = GameObject::Create("Panel");
  for (int i = 0; i < 100; ++i) GameObject::Create("Row" + std::to_string(i), panel);
  for (auto _ : state) {
    panel->SetActive(false);
    panel->SetActive(true);
  }
}

BENCHMARK(BM_StepBaseline)->Arg(1000);
BENCHMARK(BM_StepTweensAndWaitingRoutines)->Arg(1000);
BENCHMARK(BM_StepTweens)->Arg(1000);
BENCHMARK(BM_StepWaitingRoutines)->Arg(1000);
BENCHMARK(BM_StepResumingRoutines)->Arg(1000);
BENCHMARK(BM_StepSequences)->Arg(1000);
BENCHMARK(BM_DeactivateSubtreeAmongRoutines);

}  // namespace
