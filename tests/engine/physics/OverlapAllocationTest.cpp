// The overlap step of a full board does no heap allocation once it has warmed up, even
// while a tile's detection goes off and on (the common case of a tap and an undo).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

// The replacements below pair malloc with free on purpose; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tt {
namespace {

class CoverCount : public Component {
 public:
  int count = 0;
  void OnTriggerEnter2D(BoxCollider2D*) override { ++count; }
  void OnTriggerExit2D(BoxCollider2D*) override { --count; }
};

TEST(OverlapAllocation, SteadyStepsOfABoardAllocateNothing) {
  Engine engine;
  GameObject* board = GameObject::Create("Board");
  std::vector<BoxCollider2D*> tiles;
  for (int layer = 0; layer < 6; ++layer) {
    GameObject* container = GameObject::Create("Layer" + std::to_string(layer), board);
    for (int i = 0; i < 25; ++i) {
      GameObject* t = GameObject::Create("Tile", container);
      const int shift = layer % 2;
      t->transform().anchoredPosition = {67 + (2 * (i % 5) + shift) * 57.5f, -69 - (2 * (i / 5) + shift) * 59.f};
      auto* c = t->AddComponent<BoxCollider2D>();
      c->size = {115, 118};
      t->AddComponent<CoverCount>();
      tiles.push_back(c);
    }
  }
  PhysicsWorld& world = engine.Module<PhysicsWorld>();
  BoxCollider2D* toggled = tiles[40];
  for (int i = 0; i < 4; ++i) {
    world.Step();
    toggled->SetEnabled(!toggled->enabled());
  }
  ASSERT_GT(world.overlapCount(), 100u);

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 20; ++i) {
    world.Step();
    toggled->SetEnabled(!toggled->enabled());
  }
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
  // The toggled tile really produced events while counting.
  EXPECT_EQ(toggled->gameObject()->GetComponent<CoverCount>()->count, 0);
  world.Step();
  EXPECT_GT(toggled->gameObject()->GetComponent<CoverCount>()->count, 0);
}

}  // namespace
}  // namespace tt
