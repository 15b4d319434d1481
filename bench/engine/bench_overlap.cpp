// One overlap step of a six-layer board after a tile's detection toggles, against an
// all-pairs check of the same boxes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace {

using namespace tt;

// The covering rule's kind of work per event, so delivery is not free.
class UpCounter : public Component {
 public:
  int count = 0;
  void OnTriggerEnter2D(BoxCollider2D* o) override { count += o && o->gameObject()->layer == gameObject()->layer + 1; }
  void OnTriggerExit2D(BoxCollider2D* o) override { count -= o && o->gameObject()->layer == gameObject()->layer + 1; }
};

// 6 layers of 8 x 5 tiles of 115 x 118 two grid units apart (57.5 x 59 a unit); every
// other layer is shifted by one unit so neighbouring layers overlap. `copies` boards
// side by side show how the cost grows with the world.
struct Board {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::vector<BoxCollider2D*> boxes;
  std::vector<GameObject*> roots;
  BoxCollider2D* toggled = nullptr;

  explicit Board(int copies = 1) {
    for (int copy = 0; copy < copies; ++copy) {
      GameObject* root = GameObject::Create("Board");
      root->transform().anchoredPosition = {-540 + 1100.f * (copy % 4), 960 - 700.f * (copy / 4)};
      roots.push_back(root);
      for (int layer = 0; layer < 6; ++layer) {
        GameObject* container = GameObject::Create("Layer" + std::to_string(layer), root);
        int shift = layer % 2;
        for (int i = 0; i < 40; ++i) {
          GameObject* t = GameObject::Create("Tile", container);
          t->layer = layer;
          t->transform().anchoredPosition = {67 + (2 * (i % 8) + shift) * 57.5f, -69 - (2 * (i / 8) + shift) * 59.f};
          auto* c = t->AddComponent<BoxCollider2D>();
          c->size = {115, 118};
          c->isTrigger = true;
          t->AddComponent<UpCounter>();
          boxes.push_back(c);
        }
      }
    }
    toggled = boxes[40 * 3 + 17];
  }
  PhysicsWorld& world() { return engine->Module<PhysicsWorld>(); }
  void Toggle() { toggled->SetEnabled(!toggled->enabled()); }
};

// The naive way: world bounds of every live box from its transform, then every pair.
struct BruteForce {
  std::vector<Rect> rects;
  std::vector<std::pair<int, int>> pairs;
  std::size_t Run(const std::vector<BoxCollider2D*>& boxes) {
    rects.clear();
    for (BoxCollider2D* c : boxes) rects.push_back(c->registered() ? c->bounds() : Rect{});
    return PairsOnly();
  }
  std::size_t PairsOnly() {
    pairs.clear();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
      for (int j = i + 1; j < static_cast<int>(rects.size()); ++j)
        if (rects[i].w > 0 && rects[j].w > 0 && rects[i].Overlaps(rects[j])) pairs.emplace_back(i, j);
    return pairs.size();
  }
};

void BM_OverlapStepGrid(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  board.world().Step();
  for (auto _ : state) {
    board.Toggle();
    board.world().Step();
  }
  state.counters["boxes"] = static_cast<double>(board.boxes.size());
  state.counters["pairs"] = static_cast<double>(board.world().overlapCount());
  state.counters["rect_tests"] = static_cast<double>(board.world().lastCandidateTests());
}
BENCHMARK(BM_OverlapStepGrid)->Arg(1)->Arg(4)->Arg(16);

// Every tile moves (a board sliding in): no pair can be kept, the grid finds them all.
void BM_OverlapStepAllMoving(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  board.world().Step();
  float dx = 0.25f;
  for (auto _ : state) {
    for (GameObject* r : board.roots) r->transform().anchoredPosition.x += dx;
    dx = -dx;
    board.world().Step();
  }
  state.counters["pairs"] = static_cast<double>(board.world().overlapCount());
  state.counters["rect_tests"] = static_cast<double>(board.world().lastCandidateTests());
}
BENCHMARK(BM_OverlapStepAllMoving)->Arg(1)->Arg(4)->Arg(16);

void BM_OverlapBruteForce(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  BruteForce brute;
  std::size_t pairs = 0;
  for (auto _ : state) {
    board.Toggle();
    pairs = brute.Run(board.boxes);
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_OverlapBruteForce)->Arg(1)->Arg(4)->Arg(16);

// Both in one loop, so the ratio comes from the same run and the same machine state.
// brute_over_grid compares the whole naive pass (bounds + all pairs) with a full step
// (bounds, grid, pairs, diff and event delivery); pairs_only_over_grid leaves the naive
// side's bounds out.
void BM_OverlapGridVsBruteForce(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  BruteForce brute;
  board.world().Step();
  using Clock = std::chrono::steady_clock;
  double gridNs = 0, bruteNs = 0, pairsNs = 0;
  bool agree = true;
  for (auto _ : state) {
    board.Toggle();
    auto t0 = Clock::now();
    board.world().Step();
    auto t1 = Clock::now();
    std::size_t n = brute.Run(board.boxes);
    auto t2 = Clock::now();
    std::size_t m = brute.PairsOnly();
    auto t3 = Clock::now();
    agree = agree && n == board.world().overlapCount() && m == n;
    gridNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    bruteNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    pairsNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
  }
  if (!agree) state.SkipWithError("grid and all-pairs disagree on the overlapping pairs");
  double it = static_cast<double>(state.iterations());
  state.counters["grid_ns"] = gridNs / it;
  state.counters["brute_ns"] = bruteNs / it;
  state.counters["pairs_only_ns"] = pairsNs / it;
  state.counters["brute_over_grid"] = bruteNs / gridNs;
  state.counters["pairs_only_over_grid"] = pairsNs / gridNs;
}
BENCHMARK(BM_OverlapGridVsBruteForce)->Arg(1)->Arg(4);

}  // namespace
