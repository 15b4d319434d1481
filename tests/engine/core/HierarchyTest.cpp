// The object tree: drawing order, paths, reparenting.
#include <gmock/gmock.h>

#include "CoreFixture.h"

namespace tt::testing {
namespace {

using ::testing::ElementsAre;
using Hierarchy = CoreFixture;

std::vector<std::string> Names(const GameObject* parent) {
  std::vector<std::string> out;
  for (const auto& c : parent->children()) out.push_back(c->name());
  return out;
}

// Each move takes the object out and closes the gap, so the others keep their relative order. The
// calls build on each other: every expected list starts from the one before.
TEST_F(Hierarchy, SiblingIndexMovesWithinTheParent) {
  GameObject* p = GameObject::Create("P");
  GameObject* a = GameObject::Create("a", p);
  GameObject* b = GameObject::Create("b", p);
  GameObject* c = GameObject::Create("c", p);
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  c->SetSiblingIndex(0);
  EXPECT_THAT(Names(p), ElementsAre("c", "a", "b"));
  a->SetAsLastSibling();
  EXPECT_THAT(Names(p), ElementsAre("c", "b", "a"));
  b->SetSiblingIndex(99);  // clamped to the end
  EXPECT_THAT(Names(p), ElementsAre("c", "a", "b"));
  // Held to 0, the low end, just as 99 was held to the high end.
  b->SetSiblingIndex(-5);
  EXPECT_THAT(Names(p), ElementsAre("b", "c", "a"));
  a->SetAsFirstSibling();
  EXPECT_THAT(Names(p), ElementsAre("a", "b", "c"));
  EXPECT_EQ(p->GetChild(1), b);
  // Three children use indexes 0 to 2; one past the end gives null instead of failing.
  EXPECT_EQ(p->GetChild(3), nullptr);

  // Roots of a scene have an order too.
  GameObject* r2 = GameObject::Create("R2");
  // P already holds index 0, because an object created without a parent joins the end of the
  // active scene's roots.
  EXPECT_EQ(r2->GetSiblingIndex(), 1);
  r2->SetAsFirstSibling();
  EXPECT_EQ(engine.scenes().activeScene()->roots().front().get(), r2);
}

// Find on an object starts at its children, and each name must match one level down. The second
// btn_pause directly under Panel shows that the last name alone does not decide the result.
TEST_F(Hierarchy, FindWalksNamesJoinedBySlashes) {
  GameObject* panel = GameObject::Create("Panel");
  GameObject* top = GameObject::Create("Top", panel);
  GameObject* pause = GameObject::Create("btn_pause", top);
  GameObject::Create("btn_pause", panel);  // same name elsewhere
  top->SetActive(false);

  EXPECT_EQ(panel->Find("Top/btn_pause"), pause) << "inactive objects are found too";
  EXPECT_EQ(panel->Find("Top"), top);
  EXPECT_EQ(panel->Find("Top/missing"), nullptr);
  EXPECT_EQ(panel->Find("Nope/btn_pause"), nullptr);
  EXPECT_EQ(top->Find("btn_pause"), pause);
  // A scene path includes the root's own name, while the same search from panel leaves it out.
  // path() gives the scene form.
  EXPECT_EQ(engine.scenes().activeScene()->Find("Panel/Top/btn_pause"), pause);
  EXPECT_EQ(engine.scenes().activeScene()->Find("Panel"), panel);
  EXPECT_EQ(engine.scenes().activeScene()->Find("Top"), nullptr) << "scene paths start at a root";
  EXPECT_EQ(pause->path(), "Panel/Top/btn_pause");
}

TEST_F(Hierarchy, SetParentKeepsLocalValuesByDefault) {
  GameObject* a = GameObject::Create("A");
  a->transform().anchoredPosition = {100, 0};
  GameObject* b = GameObject::Create("B");
  b->transform().anchoredPosition = {-300, 50};
  b->transform().localScale = {2, 2};
  GameObject* o = GameObject::Create("O", a);
  o->transform().anchoredPosition = {10, 20};
  o->SetParent(b);
  EXPECT_EQ(o->parent(), b);
  EXPECT_THAT(Names(a), ::testing::IsEmpty());
  EXPECT_EQ(o->transform().anchoredPosition, (Vec2{10, 20}));
  // The kept local values are now read through B's transform: -300 + 2 * 10 = -280 and 50 + 2 * 20
  // = 90. Under A the object stood at (110, 20), so it moves on screen.
  EXPECT_EQ(o->transform().position(), (Vec2{-280, 90}));
}

TEST_F(Hierarchy, SetParentWithWorldPositionStaysKeepsTheWorldPlacement) {
  GameObject* a = GameObject::Create("A");
  a->transform().anchoredPosition = {100, 40};
  a->transform().localRotation = 30;
  GameObject* o = GameObject::Create("O", a);
  o->transform().anchoredPosition = {10, 20};
  GameObject* b = GameObject::Create("B");
  b->transform().anchoredPosition = {-300, 50};
  b->transform().localScale = {2, 2};
  b->transform().localRotation = -60;

  // Four corners pin down position, rotation and scale together, which the pivot position alone
  // would not.
  Vec2 before[4], after[4];
  o->transform().GetWorldCorners(before);
  o->SetParent(b, true);
  o->transform().GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << "corner " << i;
    EXPECT_NEAR(after[i].y, before[i].y, 1e-3) << "corner " << i;
  }
  // The local values absorb the difference between the parents: a world rotation of 30 under a
  // parent at -60 needs 90, and a world scale of 1 under a parent scaled by 2 needs 0.5.
  EXPECT_NEAR(o->transform().localRotation, 90, 1e-4);
  EXPECT_NEAR(o->transform().localScale.x, 0.5f, 1e-6);

  // Back to a root, still in place.
  o->SetParent(nullptr, true);
  EXPECT_EQ(o->parent(), nullptr);
  EXPECT_EQ(o->scene(), engine.scenes().activeScene());
  o->transform().GetWorldCorners(after);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[i].x, before[i].x, 1e-3) << "corner " << i;
}

TEST_F(Hierarchy, SetParentUnderAnInactiveParentDisablesAndRefusesCycles) {
  GameObject* shelf = GameObject::Create("Shelf");
  shelf->SetActive(false);
  GameObject* o = GameObject::Create("O");
  GameObject* child = GameObject::Create("Child", o);
  AddProbe(o);
  // Drops the Awake and OnEnable from adding the probe, so the next Take shows just what the move
  // caused.
  Take();
  o->SetParent(shelf);
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_THAT(Take(), ElementsAre("O:OnDisable"));

  // Child sits under o, so this move would close a loop cut off from every root. The refusal logs
  // a message and leaves the old parent in place.
  o->SetParent(child);
  EXPECT_EQ(o->parent(), shelf) << "an object cannot move under its own child";
  EXPECT_TRUE(capture->Contains("cannot become a child of its own descendant"));
}

}  // namespace
}  // namespace tt::testing
