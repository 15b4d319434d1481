// Taps on world colliders through the cameras, and the UI in front of them.
#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tt {
namespace {

struct TapCounter : Component, IWorldTapHandler {
  int taps = 0;
  WorldTapEvent last;
  void OnWorldTap(const WorldTapEvent& e) override {
    ++taps;
    last = e;
  }
};

class WorldTapTest : public test::WorldFixture {
 protected:
  InputModule& input = engine.Module<InputModule>();

  // A piece with a sprite (for its sorting) and a tap-only box of one unit.
  TapCounter* Piece(const char* name, Vec2 pos, float z, int order, GameObject* parent = nullptr) {
    SpriteRenderer* s = AddSprite(name, pos, z, Color::White(), order, parent);
    auto* box = s->gameObject()->AddComponent<BoxCollider2D>();
    box->SetOverlapDetection(false);
    box->size = {1, 1};
    return s->gameObject()->AddComponent<TapCounter>();
  }
  // Canvas point of a world point through the fixture's camera.
  static Vec2 At(float wx, float wy) { return {540 + wx * 100, 960 + wy * 100}; }
  void TapAt(Vec2 p) {
    input.Tap(p);
    input.ProcessQueue();
  }
};

TEST_F(WorldTapTest, ATapReachesOnlyTheTopmostOfOverlappingColliders) {
  TapCounter* back = Piece("Back", {0, 0}, 0, 1);
  TapCounter* front = Piece("Front", {0.6f, 0}, 0, 2);
  TapCounter* nearer = Piece("Nearer", {-0.6f, 0}, -1, 1);
  TapAt(At(0.3f, 0));  // back and front overlap: front sorts higher
  EXPECT_EQ(front->taps, 1);
  EXPECT_EQ(back->taps, 0);
  TapAt(At(-0.3f, 0));  // back and nearer: same order, nearer z
  EXPECT_EQ(nearer->taps, 1);
  EXPECT_EQ(back->taps, 0);
  EXPECT_NEAR(nearer->last.worldPosition.x, -0.3f, 1e-4);
  EXPECT_EQ(nearer->last.camera, cam);
  TapAt(At(0, 0.3f));  // back alone
  EXPECT_EQ(back->taps, 1);
  TapAt(At(3, 3));  // nothing there
  EXPECT_EQ(back->taps + front->taps + nearer->taps, 3);
  front->gameObject()->SetActive(false);  // gone from under the pointer
  TapAt(At(0.3f, 0));
  EXPECT_EQ(back->taps, 2);
}

TEST_F(WorldTapTest, AWidgetUnderThePointerKeepsTheTapFromTheWorld) {
  TapCounter* piece = Piece("Piece", {0, 0}, 0, 0);
  GameObject* canvas = ui::UIRoot::CreateCanvas("Canvas");
  GameObject* panel = GameObject::Create("Panel", canvas);
  panel->transform().anchoredPosition = {-25, 0};
  panel->transform().sizeDelta = {50, 200};  // covers the piece's left half
  auto* img = panel->AddComponent<ui::Image>();
  engine.Frames(1);
  EXPECT_FALSE(WidgetsUnderPoint(At(-0.25f, 0)).empty());
  EXPECT_TRUE(WidgetsUnderPoint(At(0.25f, 0)).empty());
  TapAt(At(-0.25f, 0));
  EXPECT_EQ(piece->taps, 0);
  TapAt(At(0.25f, 0));
  EXPECT_EQ(piece->taps, 1);
  img->raycastTarget = false;  // a picture that takes no taps lets them through
  TapAt(At(-0.25f, 0));
  EXPECT_EQ(piece->taps, 2);
}

TEST_F(WorldTapTest, PressAndReleaseMustLandOnTheSameCollider) {
  TapCounter* a = Piece("A", {-1, 0}, 0, 0);
  TapCounter* b = Piece("B", {1, 0}, 0, 0);
  input.QueuePointer(0, PointerPhase::Down, At(-1, 0));
  input.QueuePointer(0, PointerPhase::Move, At(0, 0));
  input.QueuePointer(0, PointerPhase::Up, At(1, 0));
  input.ProcessQueue();
  EXPECT_EQ(a->taps + b->taps, 0);
  input.QueuePointer(0, PointerPhase::Down, At(-1, 0.2f));
  input.QueuePointer(0, PointerPhase::Up, At(-1.2f, -0.3f));  // moved, still on A
  input.ProcessQueue();
  EXPECT_EQ(a->taps, 1);
  // A handler that destroys its own object mid-tap is safe.
  struct SelfDestroy : Component, IWorldTapHandler {
    void OnWorldTap(const WorldTapEvent&) override { GameObject::DestroyImmediate(gameObject()); }
  };
  b->gameObject()->AddComponent<SelfDestroy>();
  TapAt(At(1, 0));
  EXPECT_EQ(WorldObjectUnderPoint(At(1, 0)), nullptr);
}

TEST_F(WorldTapTest, ShapesFollowTheirObjectsAndStayOutOfOverlapDetection) {
  // A rotated box: a unit square turned 45 degrees reaches 0.7 along the axes.
  GameObject* diamond = GameObject::Create("Diamond");
  diamond->transform().sizeDelta = {0, 0};
  diamond->transform().localRotation = 45;
  auto* box = diamond->AddComponent<BoxCollider2D>();
  box->SetOverlapDetection(false);
  box->size = {1, 1};
  // A triangle with its right angle at (2, 0).
  GameObject* tri = GameObject::Create("Tri");
  tri->transform().sizeDelta = {0, 0};
  tri->transform().anchoredPosition = {2, 0};
  auto* poly = tri->AddComponent<PolygonCollider2D>();
  poly->points = {{0, 0}, {1, 0}, {0, 1}};
  struct Case {
    Vec2 world;
    GameObject* want;
  };
  const Case cases[] = {{{0.65f, 0}, diamond}, {{0.45f, 0.45f}, nullptr}, {{0, -0.68f}, diamond},
                        {{2.2f, 0.2f}, tri},   {{2.6f, 0.6f}, nullptr},   {{1.95f, 0.5f}, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y);
    EXPECT_EQ(WorldObjectUnderPoint(At(c.world.x, c.world.y)), c.want);
  }
  EXPECT_EQ(engine.Module<PhysicsWorld>().colliderCount(), 0u);
  box->SetOverlapDetection(true);
  EXPECT_EQ(engine.Module<PhysicsWorld>().colliderCount(), 1u);
  diamond->transform().localScale = {0, 0};  // a collapsed object covers nothing
  EXPECT_EQ(WorldObjectUnderPoint(At(0, 0)), nullptr);
  // Colliders inside a canvas are UI, not world.
  GameObject* canvas = ui::UIRoot::CreateCanvas("Canvas");
  GameObject* inUi = GameObject::Create("InUi", canvas);
  inUi->AddComponent<BoxCollider2D>()->size = {100000, 100000};
  EXPECT_EQ(WorldObjectUnderPoint(At(5, 5)), nullptr);
  // Outside the camera's viewport nothing is found.
  cam->viewport = {0, 0, 0.5f, 1};
  EXPECT_EQ(WorldObjectUnderPoint(At(2.2f, 0.2f)), nullptr);
}

}  // namespace
}  // namespace tt
