// Begin and end events of the overlap world, stepped through the real frame loop.
#include <gmock/gmock.h>

#include "OverlapFixture.h"
#include "engine/core/Scene.h"

namespace tt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Events = OverlapFixture;

TEST_F(Events, MovingInAndOutBeginsAndEndsOnceEach) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {300, 0});
  engine.Step();
  EXPECT_THAT(Take(), IsEmpty());

  b.obj->transform().anchoredPosition = {60, 20};
  EXPECT_THAT(Take(), IsEmpty()) << "nothing happens before the next step";
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));
  EXPECT_EQ(a.rec->others.count(b.col), 1u);
  EXPECT_EQ(b.rec->others.count(a.col), 1u);

  // Staying inside, even while moving, sends nothing more.
  b.obj->transform().anchoredPosition = {-40, -30};
  engine.Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(world().overlapCount(), 1u);

  b.obj->transform().anchoredPosition = {-101, 0};
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-B", "B-A"));
  EXPECT_EQ(a.rec->enters + a.rec->exits + b.rec->enters + b.rec->exits, 4);
  EXPECT_EQ(world().overlapCount(), 0u);
}

// Edges or corners that only touch do not overlap; the thinnest real overlap does.
struct TouchCase {
  Vec2 otherPos;
  Vec2 otherSize;
  bool overlaps;
};

class TouchingEdges : public OverlapFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchingEdges, OnlyPositiveAreaCounts) {
  const TouchCase& tc = GetParam();
  MakeBox("A", {0, 0});
  MakeBox("B", tc.otherPos, tc.otherSize);
  engine.Step();
  if (tc.overlaps) EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));
  else EXPECT_THAT(Take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchingEdges,
                         ::testing::Values(TouchCase{{100, 0}, {100, 100}, false},     // right edge
                                           TouchCase{{-100, 0}, {100, 100}, false},    // left edge
                                           TouchCase{{0, 100}, {100, 100}, false},     // top edge
                                           TouchCase{{100, 100}, {100, 100}, false},   // corner
                                           TouchCase{{0, 75}, {100, 50}, false},       // thin box on top
                                           TouchCase{{99.5f, 0}, {100, 100}, true},    // half a unit
                                           TouchCase{{0, 74.5f}, {100, 50}, true},     // half a unit
                                           TouchCase{{0, 0}, {10, 10}, true},          // inside
                                           TouchCase{{0, 0}, {0, 0}, false},           // no area
                                           TouchCase{{0, 0}, {0, 300}, false}));       // a line

// Tile-like neighbours of one layer touch exactly even under a scaled, offset container.
TEST_F(Events, TileGridNeighboursOnlyTouchUnderScaledContainer) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->transform().localScale = {0.37f, 0.37f};
  canvas->transform().anchoredPosition = {13.3f, -7.1f};
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 4; ++y)
      MakeBox("t", {67 + 2 * x * 57.5f, -69 - 2 * y * 59.f}, {115, 118}, canvas);
  engine.Step();
  EXPECT_THAT(Take(), IsEmpty());
  // One tile of the layer above, one grid unit off, covers four.
  Box up = MakeBox("up", {67 + 57.5f, -69 - 59.f}, {115, 118}, canvas);
  engine.Step();
  EXPECT_EQ(up.rec->enters, 4);
}

TEST_F(Events, DisablingEndsForBothSidesAndReenablingBeginsAgain) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {50, 0});
  engine.Step();
  ASSERT_THAT(Take(), ElementsAre("A+B", "B+A"));

  b.col->SetEnabled(false);
  EXPECT_FALSE(b.col->registered());
  engine.Step();
  // The disabled side is still there, so its counts stay balanced too.
  EXPECT_THAT(Take(), ElementsAre("A-B", "B-A"));
  engine.Frames(2);
  EXPECT_THAT(Take(), IsEmpty());

  b.col->SetEnabled(true);
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));

  // Off and on again between two steps changes nothing.
  a.col->SetEnabled(false);
  a.col->SetEnabled(true);
  engine.Step();
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(a.rec->enters, 2);
  EXPECT_EQ(a.rec->exits, 1);
}

TEST_F(Events, DeactivatingTheParentEndsAndReactivatingBegins) {
  GameObject* layer = GameObject::Create("Layer");
  Box a = MakeBox("A", {0, 0}, {100, 100}, layer);
  Box b = MakeBox("B", {20, 20});
  engine.Step();
  ASSERT_THAT(Take(), ElementsAre("A+B", "B+A"));

  layer->SetActive(false);
  EXPECT_FALSE(a.obj->activeInHierarchy());
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-B", "B-A"));
  EXPECT_TRUE(a.rec->others.empty());
  EXPECT_TRUE(b.rec->others.empty());

  // Moving while inactive and coming back still overlapping begins again.
  a.obj->transform().anchoredPosition = {-30, 0};
  layer->SetActive(true);
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));
}

TEST_F(Events, DestroyingOneSideEndsOnceForTheOtherOnly) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {50, 0});
  Box c = MakeBox("C", {500, 0});
  engine.Step();
  ASSERT_THAT(Take(), ElementsAre("A+B", "B+A"));

  Ref<GameObject> gone(a.obj);
  GameObject::Destroy(a.obj);
  engine.Step();  // still there during this frame's detection, gone at its end
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(gone);
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("B-null"));
  engine.Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(b.rec->exits, 1);
  EXPECT_EQ(b.rec->nullExits, 1);
  EXPECT_EQ(c.rec->enters + c.rec->exits, 0);
  EXPECT_EQ(world().colliderCount(), 2u);
}

TEST_F(Events, DestroyingTheColliderAloneEndsForTheOtherSide) {
  Box a = MakeBox("A", {0, 0});
  MakeBox("B", {50, 0});
  engine.Step();
  Take();
  GameObject::Destroy(a.col);
  engine.Frames(2);
  // A's object lives on without a collider: its side is gone, so only B hears of it.
  EXPECT_THAT(Take(), ElementsAre("B-null"));
  EXPECT_EQ(a.rec->exits, 0);
}

TEST_F(Events, ThreeOnTheSameSpotGiveThreePairsInSerialOrder) {
  Box a = MakeBox("A", {10, 10});
  Box b = MakeBox("B", {10, 10});
  Box c = MakeBox("C", {10, 10});
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A", "A+C", "C+A", "B+C", "C+B"));
  EXPECT_EQ(world().overlapCount(), 3u);
  for (Box* x : {&a, &b, &c}) EXPECT_EQ(x->rec->enters, 2) << x->obj->name();

  // Moving the middle one out ends its two pairs; exits come before any enter.
  b.obj->transform().anchoredPosition = {400, 0};
  MakeBox("D", {400, 0});
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-B", "B-A", "B-C", "C-B", "B+D", "D+B"));
}

TEST_F(Events, CallbackDisablingAnotherColliderTakesEffectNextStep) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {0, 0});
  Box c = MakeBox("C", {0, 0});
  a.rec->onEnter = [&](BoxCollider2D* other) {
    if (other == b.col) c.col->SetEnabled(false);
  };
  engine.Step();
  // The pass that was running finishes with what it found.
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A", "A+C", "C+A", "B+C", "C+B"));
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-C", "C-A", "B-C", "C-B"));
  EXPECT_EQ(c.rec->enters, c.rec->exits);
  EXPECT_EQ(world().overlapCount(), 1u);
}

TEST_F(Events, CallbacksThatDestroyMoveOrStepDoNotBreakThePass) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {0, 0});
  Box c = MakeBox("C", {0, 0});
  Box d = MakeBox("D", {0, 0});
  Ref<GameObject> bRef(b.obj);
  a.rec->onEnter = [&](BoxCollider2D* other) {
    if (other == b.col) {
      GameObject::DestroyImmediate(b.obj);  // at once, in the middle of the pass
      d.obj->transform().anchoredPosition = {1000, 0};
      world().Step();  // ignored: a pass is running
    }
  };
  engine.Step();
  EXPECT_FALSE(bRef);
  EXPECT_TRUE(capture->Contains("PhysicsWorld::Step called from an overlap callback"));
  // B vanished before it heard of A; the pairs with B that were still to come are dropped.
  EXPECT_THAT(Take(), ElementsAre("A+B", "A+C", "C+A", "A+D", "D+A", "C+D", "D+C"));
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-null", "A-D", "D-A", "C-D", "D-C"));
  // A and C still overlap; everything else has ended.
  EXPECT_EQ(a.rec->enters - a.rec->exits, 1);
  EXPECT_EQ(c.rec->enters - c.rec->exits, 1);
  EXPECT_EQ(d.rec->enters, d.rec->exits);
  EXPECT_EQ(world().overlapCount(), 1u);
}

TEST_F(Events, ColliderCreatedInACallbackJoinsAtTheNextStep) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {0, 0});
  Box late;
  a.rec->onEnter = [&](BoxCollider2D*) {
    if (!late.obj) late = MakeBox("Late", {10, 0});
  };
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));
  b.col->SetEnabled(false);  // and something leaves in the same step
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-B", "B-A", "A+Late", "Late+A"));
  EXPECT_EQ(world().colliderCount(), 2u);
}

// The engine reports every overlap; a covering rule that only counts the layer directly
// above must be able to tell which collider each event is about.
class UpperLayerCounter : public Component {
 public:
  int upCount = 0;
  void OnTriggerEnter2D(BoxCollider2D* other) override {
    if (other && other->gameObject()->layer == gameObject()->layer + 1) ++upCount;
  }
  void OnTriggerExit2D(BoxCollider2D* other) override {
    if (other && other->gameObject()->layer == gameObject()->layer + 1) --upCount;
  }
};

TEST_F(Events, EventsNameTheOtherColliderSoLayersCanBeFiltered) {
  // Three layers, each shifted by one unit; layer 2 sits right over layer 0's tile.
  Box low = MakeBox("L0", {0, 0}, {115, 118});
  Box mid = MakeBox("L1", {57.5f, 59}, {115, 118});
  Box top = MakeBox("L2", {0, 0}, {115, 118});
  low.obj->layer = 0;
  mid.obj->layer = 1;
  top.obj->layer = 2;
  auto* counter = low.obj->AddComponent<UpperLayerCounter>();
  engine.Step();
  EXPECT_EQ(low.rec->others, (std::multiset<BoxCollider2D*>{mid.col, top.col}));
  EXPECT_EQ(mid.rec->others, (std::multiset<BoxCollider2D*>{low.col, top.col}));
  EXPECT_EQ(counter->upCount, 1);

  top.col->SetEnabled(false);  // two layers up: no change to the count
  engine.Step();
  EXPECT_EQ(counter->upCount, 1);
  mid.col->SetEnabled(false);  // the layer above taken away: uncovered
  engine.Step();
  EXPECT_EQ(counter->upCount, 0);
  EXPECT_TRUE(low.rec->others.empty());
}

TEST_F(Events, SceneLoadEndsOverlapsWithPersistentObjectsOnce) {
  engine.scenes().Register("Empty", [](Scene&) {});
  Box keep = MakeBox("Keep", {0, 0});
  engine.scenes().DontDestroyOnLoad(keep.obj);
  for (int i = 0; i < 5; ++i) MakeBox("S" + std::to_string(i), {10.f * i, 0});
  engine.Step();
  EXPECT_EQ(keep.rec->enters, 5);
  Take();
  engine.scenes().LoadScene("Empty");
  engine.Frames(3);
  EXPECT_THAT(Take(), ElementsAre("Keep-null", "Keep-null", "Keep-null", "Keep-null", "Keep-null"));
  EXPECT_EQ(world().colliderCount(), 1u);
}

TEST_F(Events, ObjectsOfAStagedSceneStayOutUntilActivated) {
  engine.scenes().Register("Next", [](Scene& s) {
    GameObject* o = GameObject::CreateIn(s, "Staged");
    o->AddComponent<BoxCollider2D>();
  });
  Box here = MakeBox("Here", {0, 0});
  auto op = engine.scenes().LoadSceneAsync("Next");
  op->allowSceneActivation = false;
  engine.Frames(5);
  EXPECT_EQ(world().colliderCount(), 1u);
  EXPECT_EQ(here.rec->enters, 0);
  op->allowSceneActivation = true;
  engine.Frames(2);
  // "Here" went with the old scene; only the staged collider is left.
  EXPECT_EQ(world().colliderCount(), 1u);
  EXPECT_NE(engine.scenes().activeScene()->Find("Staged"), nullptr);
}

}  // namespace
}  // namespace tt::testing
