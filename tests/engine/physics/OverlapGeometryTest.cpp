// World rectangles, queries and the broad phase of the overlap world.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>

#include "OverlapFixture.h"

namespace tt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A parent chain (outermost first), the child's own transform and its box.
struct Node {
  Vec2 pos{0, 0};
  Vec2 scale{1, 1};
  float rotation = 0;
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, sizeDelta{100, 100};
};
struct WorldRectCase {
  const char* name;
  std::vector<Node> parents;
  Node child;
  Vec2 size, offset;
  Rect expected;
};

void PrintTo(const WorldRectCase& c, std::ostream* os) { *os << c.name; }

class WorldRect : public OverlapFixture, public ::testing::WithParamInterface<WorldRectCase> {};

TEST_P(WorldRect, BoundsAndDetectionUseTheTransformedBox) {
  const WorldRectCase& tc = GetParam();
  GameObject* parent = nullptr;
  auto place = [](RectTransform& t, const Node& n) {
    t.anchoredPosition = n.pos;
    t.localScale = n.scale;
    t.localRotation = n.rotation;
    t.anchorMin = n.anchorMin;
    t.anchorMax = n.anchorMax;
    t.pivot = n.pivot;
    t.sizeDelta = n.sizeDelta;
  };
  for (const Node& n : tc.parents) {
    parent = GameObject::Create("p", parent);
    place(parent->transform(), n);
  }
  Box b = MakeBox("Target", tc.child.pos, tc.size, parent);
  place(b.obj->transform(), tc.child);
  b.col->offset = tc.offset;

  Rect r = b.col->bounds();
  EXPECT_NEAR(r.x, tc.expected.x, 1e-3);
  EXPECT_NEAR(r.y, tc.expected.y, 1e-3);
  EXPECT_NEAR(r.w, tc.expected.w, 1e-3);
  EXPECT_NEAR(r.h, tc.expected.h, 1e-3);

  // Probes of 1 x 1 just inside and just outside each edge of the expected rectangle.
  Vec2 c = tc.expected.center();
  const Vec2 inside[] = {{tc.expected.xMax() - 0.7f, c.y}, {tc.expected.xMin() + 0.7f, c.y},
                         {c.x, tc.expected.yMax() - 0.7f}, {c.x, tc.expected.yMin() + 0.7f}};
  const Vec2 outside[] = {{tc.expected.xMax() + 0.7f, c.y}, {tc.expected.xMin() - 0.7f, c.y},
                          {c.x, tc.expected.yMax() + 0.7f}, {c.x, tc.expected.yMin() - 0.7f}};
  std::vector<BoxCollider2D*> in, out;
  for (Vec2 p : inside) in.push_back(MakeBox("in", p, {1, 1}).col);
  for (Vec2 p : outside) out.push_back(MakeBox("out", p, {1, 1}).col);
  engine.Step();
  for (BoxCollider2D* p : in) EXPECT_EQ(b.rec->others.count(p), 1u) << "inside probe missed";
  for (BoxCollider2D* p : out) EXPECT_EQ(b.rec->others.count(p), 0u) << "outside probe hit";
  EXPECT_EQ(b.rec->enters, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldRect,
    ::testing::Values(
        WorldRectCase{"Translated", {{{100, 50}}}, {{10, 0}}, {100, 100}, {0, 0}, {60, 0, 100, 100}},
        WorldRectCase{"Scaled", {{{0, 0}, {2, 2}}}, {{60, 0}}, {100, 100}, {0, 0}, {20, -100, 200, 200}},
        WorldRectCase{"NonUniform", {{{0, 0}, {2, 0.5f}}}, {}, {100, 100}, {0, 0}, {-100, -25, 200, 50}},
        WorldRectCase{"Rotated90", {{{0, 0}, {1, 1}, 90}}, {{50, 0}}, {100, 40}, {0, 0}, {-20, 0, 40, 100}},
        WorldRectCase{"Rotated45", {{{0, 0}, {1, 1}, 45}}, {}, {100, 100}, {0, 0},
                      {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        WorldRectCase{"OffsetRotatedScaled", {{{0, 0}, {2, 2}, 90}}, {}, {100, 50}, {10, 0}, {-50, -80, 100, 200}},
        WorldRectCase{"Nested", {{{0, 0}, {0.5f, 0.5f}}, {{100, 0}, {1, 1}, 90}}, {{20, 0}}, {100, 40}, {0, 0},
                      {40, -15, 20, 50}},
        WorldRectCase{"OwnScaleAndRotation", {}, {{30, 40}, {2, 1}, 90}, {100, 40}, {0, 0}, {10, -60, 40, 200}},
        WorldRectCase{"MirroredScale", {{{0, 0}, {-1, 1}}}, {{50, 0}}, {100, 100}, {5, 0},
                      {-105, -50, 100, 100}},
        // Anchored to the top-right corner of a 400 x 200 parent whose pivot is its lower left.
        WorldRectCase{"CornerAnchor",
                      {{{0, 0}, {1, 1}, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}}},
                      {{-50, -50}, {1, 1}, 0, {1, 1}, {1, 1}},
                      {100, 100},
                      {0, 0},
                      {300, 100, 100, 100}},
        // A stretched parent (800 x 500, pivot top centre) inside a 1000 x 600 root, scaled by
        // 2; the child sits at the parent's lower-left corner with its own pivot there. The
        // box is centred on the pivot, not on the rectangle.
        WorldRectCase{"StretchedChain",
                      {{{0, 0}, {2, 2}, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 600}},
                       {{100, -50}, {1, 1}, 0, {0, 0}, {1, 1}, {0.5f, 1}, {-200, -100}}},
                      {{10, 20}, {1, 1}, 0, {0, 0}, {0, 0}, {0, 0}},
                      {100, 100},
                      {0, 0},
                      {-680, -560, 200, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlapFixture, QueriesSeeCurrentTransformsAndLiveCollidersOnly) {
  Box a = MakeBox("A", {0, 0});
  Box b = MakeBox("B", {60, 0});
  Box off = MakeBox("Off", {0, 0});
  off.col->SetEnabled(false);
  GameObject* hidden = GameObject::Create("Hidden");
  MakeBox("InHidden", {0, 0}, {100, 100}, hidden);
  hidden->SetActive(false);

  EXPECT_THAT(world().OverlapPoint({30, 0}), ElementsAre(a.col, b.col));
  EXPECT_THAT(world().OverlapPoint({-50, 50}), ElementsAre(a.col)) << "a corner is inside";
  EXPECT_THAT(world().OverlapPoint({200, 0}), IsEmpty());
  EXPECT_THAT(world().QueryRect({45, -10, 5, 5}), ElementsAre(a.col, b.col));
  EXPECT_THAT(world().QueryRect({110, -10, 5, 5}), IsEmpty()) << "touching B's right edge only";

  // No step in between: queries read the transforms as they are now.
  a.obj->transform().anchoredPosition = {500, 500};
  EXPECT_THAT(world().OverlapPoint({30, 0}), ElementsAre(b.col));
  EXPECT_THAT(world().OverlapPoint({520, 480}), ElementsAre(a.col));
}

// Every box records its overlaps from events; after each step they must equal an
// all-pairs check of the boxes' current bounds.
class GridAgainstBruteForce : public OverlapFixture, public ::testing::WithParamInterface<float> {};

TEST_P(GridAgainstBruteForce, SameOverlapsAsAllPairs) {
  world().SetCellSize(GetParam());
  std::mt19937 rng(1234);
  // Halves and doubles keep the arithmetic exact, so touching is exact too.
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo * 2, hi * 2)(rng) * 0.5f; };
  GameObject* half = GameObject::Create("Half");
  half->transform().localScale = {0.5f, 0.5f};
  half->transform().anchoredPosition = {-64, 32};
  GameObject* twice = GameObject::Create("Twice");
  twice->transform().localScale = {2, 2};

  std::vector<Box> boxes;
  for (int i = 0; i < 300; ++i) {
    GameObject* parent = i % 7 == 0 ? half : (i % 11 == 0 ? twice : nullptr);
    Vec2 size{coord(1, 160), coord(1, 160)};
    if (i % 50 == 0) size = {coord(1500, 3000), 40};  // wide strips cross many cells
    boxes.push_back(MakeBox("b" + std::to_string(i), {coord(-900, 900), coord(-900, 900)}, size, parent));
  }
  std::uniform_int_distribution<int> pick(0, 299);
  for (int round = 0; round < 6; ++round) {
    engine.Step();
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      std::multiset<BoxCollider2D*> expected;
      if (boxes[i].col->registered())
        for (std::size_t j = 0; j < boxes.size(); ++j) {
          if (i == j || !boxes[j].col->registered()) continue;
          Rect a = boxes[i].col->bounds(), b = boxes[j].col->bounds();
          if (a.Overlaps(b)) expected.insert(boxes[j].col);
        }
      pairs += expected.size();
      ASSERT_EQ(boxes[i].rec->others, expected) << "box " << i << " round " << round;
    }
    EXPECT_GT(pairs / 2, 150u) << "the random world should be crowded";
    EXPECT_EQ(world().overlapCount(), pairs / 2);
    // Rounds of many and of few changes: the world handles the two differently.
    const int moves[] = {60, 1, 0, 3, 25, 2}, toggles[] = {15, 1, 1, 0, 4, 2};
    for (int k = 0; k < moves[round]; ++k)
      boxes[pick(rng)].obj->transform().anchoredPosition = {coord(-900, 900), coord(-900, 900)};
    for (int k = 0; k < toggles[round]; ++k) {
      BoxCollider2D* c = boxes[pick(rng)].col;
      c->SetEnabled(!c->enabled());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CellSizes, GridAgainstBruteForce, ::testing::Values(7.f, 128.f, 333.3f, 100000.f));

TEST_F(OverlapFixture, ResizingOrShiftingTheBoxAloneBeginsAndEnds) {
  Box a = MakeBox("A", {0, 0});
  MakeBox("B", {150, 0});
  engine.Step();
  // Grows to the right only: the left edge stays where it was.
  a.col->size.x = 200;
  a.col->offset.x = 50;
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));
  a.col->size = {100, 100};
  a.col->offset = {0, 0};
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A-B", "B-A"));
  a.col->offset = {60, 0};  // only the offset moves the box
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("A+B", "B+A"));
}

TEST_F(OverlapFixture, BroadPhaseTestsNeighboursNotAllPairs) {
  // 50 x 40 boxes with gaps between them: nothing overlaps.
  for (int x = 0; x < 50; ++x)
    for (int y = 0; y < 40; ++y) {
      GameObject* o = GameObject::Create("c");
      o->transform().anchoredPosition = {x * 150.f - 3000, y * 150.f - 2000};
      o->AddComponent<BoxCollider2D>();
    }
  engine.Step();
  const std::size_t n = 2000;
  EXPECT_EQ(world().colliderCount(), n);
  EXPECT_EQ(world().overlapCount(), 0u);
  EXPECT_LT(world().lastCandidateTests(), 4 * n) << "all pairs would be " << n * (n - 1) / 2;

  // A full-screen blocker is checked against everyone, once.
  GameObject* blocker = GameObject::Create("Blocker");
  blocker->AddComponent<BoxCollider2D>()->size = {1e5f, 1e5f};
  std::size_t before = world().lastCandidateTests();
  engine.Step();
  EXPECT_EQ(world().overlapCount(), n);
  EXPECT_LE(world().lastCandidateTests(), before + n);
}

TEST_F(OverlapFixture, BadNumbersAreSafe) {
  world().SetCellSize(0);
  world().SetCellSize(-3);
  world().SetCellSize(std::numeric_limits<float>::quiet_NaN());
  world().SetCellSize(std::numeric_limits<float>::infinity());
  EXPECT_EQ(world().cellSize(), PhysicsWorld::kDefaultCellSize);
  EXPECT_EQ(capture->Count("cell size must be a positive number"), 4);
  world().SetCellSize(4096);
  EXPECT_EQ(world().cellSize(), 4096.f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Box a = MakeBox("NaN", {nan, 0});
  Box b = MakeBox("Inf", {0, 0}, {inf, 100});
  Box c = MakeBox("Origin", {0, 0});
  // Far out but finite: the first pair is spread over the grid, the second is too far
  // out for cell numbers and goes to the everyone-list; both must still be found.
  Box far1 = MakeBox("Far1", {1e8f, 1e8f}, {10000, 10000});
  Box far2 = MakeBox("Far2", {1e8f + 5000, 1e8f}, {10000, 10000});
  Box huge1 = MakeBox("Huge1", {5e12f, 0}, {1e9f, 1e9f});
  Box huge2 = MakeBox("Huge2", {5e12f, 1e8f}, {1e9f, 1e9f});
  engine.Frames(2);
  EXPECT_EQ(a.rec->enters + b.rec->enters + c.rec->enters, 0);
  EXPECT_THAT(far1.rec->others, ElementsAre(far2.col));
  EXPECT_THAT(huge1.rec->others, ElementsAre(huge2.col));
  EXPECT_EQ(world().overlapCount(), 2u);
}

}  // namespace
}  // namespace tt::testing
