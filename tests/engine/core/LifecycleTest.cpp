// Component lifecycle, deferred destruction and weak references.
#include <gmock/gmock.h>

#include <algorithm>

#include "CoreFixture.h"

namespace tt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Lifecycle = CoreFixture;

TEST_F(Lifecycle, RefsReadNullOnlyAfterTheFrameEnds) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  Probe* probe = AddProbe(child);
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Probe> probeRef(probe);
  // Taken before the killer and its probe exist, and that is why the final count adds 2 as well as
  // taking off 3.
  const std::size_t before = Object::LiveCount();

  // Destroyed during Update of another object: still there for the rest of the frame.
  GameObject* killer = GameObject::Create("Killer");
  Probe* k = AddProbe(killer);
  bool seenInLateUpdate = false;
  // Suits a single Step only: the hook holds a plain pointer, and parent is gone once that frame
  // ends.
  k->onUpdate = [&] { GameObject::Destroy(parent); };
  // LateUpdate comes after the Destroy in the same frame, so the references must still read as set
  // while the parent is already marked.
  k->onLateUpdate = [&] { seenInLateUpdate = childRef && probeRef && parentRef->pendingDestroy(); };
  engine.Step();
  EXPECT_TRUE(seenInLateUpdate);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(probeRef) << "components go with their object";
  EXPECT_EQ(Object::LiveCount(), before - 3 + 2) << "parent, child, probe gone; killer and its probe added";
}

// Destroy only marks the object, even with no frame running; the removal happens at the end of the
// next Step.
TEST_F(Lifecycle, DestroyOutsideAFrameWaitsForTheNextFrameEnd) {
  GameObject* o = GameObject::Create("O");
  Ref<GameObject> ref(o);
  GameObject::Destroy(o);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(o->pendingDestroy());
  engine.Step();
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, OnDisableAndOnDestroyRunOnceThroughTheSubtree) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  GameObject* hidden = GameObject::Create("Hidden", root);
  for (GameObject* o : {root, mid, leaf, hidden}) AddProbe(o);
  // Hidden has been awake and enabled by now, so it is still owed an OnDestroy later. The
  // OnDisable logged here is dropped by the Take below.
  hidden->SetActive(false);
  engine.Step();
  Take();

  // Every way of asking twice in one frame.
  GameObject::Destroy(leaf);
  GameObject::Destroy(root);
  GameObject::Destroy(root);
  GameObject::Destroy(mid->GetComponent<Probe>());
  GameObject::Destroy(mid->GetComponent<Probe>());
  engine.Step();
  std::vector<std::string> disables = Only("OnDisable"), destroys = Only("OnDestroy");
  // Sorted because this test checks how often each call comes, not the order between objects.
  std::sort(disables.begin(), disables.end());
  std::sort(destroys.begin(), destroys.end());
  // Hidden was already disabled: no second OnDisable.
  EXPECT_THAT(disables, ElementsAre("Leaf", "Mid", "Root"));
  EXPECT_THAT(destroys, ElementsAre("Hidden", "Leaf", "Mid", "Root"));
  engine.Frames(2);
  // Only does not clear the log, so 4 is the total over all three frames since the Take.
  EXPECT_EQ(Only("OnDestroy").size(), 4u) << "nothing more in later frames";
}

TEST_F(Lifecycle, CallOrderFromCreationToDestruction) {
  GameObject* o = GameObject::Create("O");
  Probe* p = AddProbe(o);
  EXPECT_THAT(Take(), ElementsAre("O:Awake", "O:OnEnable")) << "at once, on an active object";
  // Start waits for the first frame and comes just before the first Update, while Awake and
  // OnEnable ran inside AddComponent.
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("O:Start", "O:Update", "O:LateUpdate"));
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("O:Update", "O:LateUpdate"));

  p->SetEnabled(false);
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("O:OnDisable")) << "no Update while disabled";
  p->SetEnabled(true);
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("O:OnEnable", "O:Update", "O:LateUpdate")) << "no second Awake or Start";

  GameObject::Destroy(o);
  engine.Step();
  // The object was marked before this Step, yet gets a full last frame, since teardown comes after
  // LateUpdate.
  EXPECT_THAT(Take(), ElementsAre("O:Update", "O:LateUpdate", "O:OnDisable", "O:OnDestroy"));
}

TEST_F(Lifecycle, UpdatesFollowTheHierarchyParentsFirst) {
  GameObject* a = GameObject::Create("A");
  GameObject* a1 = GameObject::Create("A1", a);
  GameObject* a2 = GameObject::Create("A2", a);
  GameObject* b = GameObject::Create("B");
  // Probes are added in an order unlike the tree's. Updating in order of creation would give B,
  // A2, A1, A; the expected walk goes depth first and follows the sibling order changed on the
  // next line.
  for (GameObject* o : {b, a2, a1, a}) AddProbe(o);
  a2->SetSiblingIndex(0);
  engine.Step();
  Take();
  engine.Step();
  EXPECT_THAT(Only("Update"), ElementsAre("A", "A2", "A1", "B"));
}

TEST_F(Lifecycle, ComponentsOfInactiveObjectsWakeOnActivation) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  AddProbe(child);
  // Both probes sit on Child, so the tag is what tells their entries apart.
  Probe* off = AddProbe(child, "Off");
  off->SetEnabled(false);
  engine.Frames(2);
  EXPECT_THAT(Take(), IsEmpty()) << "nothing runs under an inactive parent";

  parent->SetActive(true);
  // A disabled component still gets Awake, but not OnEnable.
  EXPECT_THAT(Take(), ElementsAre("Child:Awake", "Child:OnEnable", "Off:Awake"));
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("Child:Start", "Child:Update", "Child:LateUpdate"));

  // Both calls take effect at once. With no Step between them, the pair is still reported as a
  // disable and an enable.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("Child:OnDisable", "Child:OnEnable")) << "Awake happens once";
}

TEST_F(Lifecycle, SetActivePropagatesThroughActiveInHierarchy) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  GameObject* c = GameObject::Create("C", b);
  GameObject* d = GameObject::Create("D", a);
  for (GameObject* o : {a, b, c, d}) AddProbe(o);
  Take();
  b->SetActive(false);
  // B and C are already disabled, so switching off A reaches only A and D and nobody gets a second
  // OnDisable.
  a->SetActive(false);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_THAT(Take(), ElementsAre("B:OnDisable", "C:OnDisable", "A:OnDisable", "D:OnDisable"));

  a->SetActive(true);
  EXPECT_TRUE(d->activeInHierarchy());
  EXPECT_FALSE(b->activeInHierarchy()) << "an inactive child stays inactive";
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_THAT(Take(), ElementsAre("A:OnEnable", "D:OnEnable"));
  // C's own flag stayed true throughout, so it comes back with B, parent first.
  b->SetActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_THAT(Take(), ElementsAre("B:OnEnable", "C:OnEnable"));
}

TEST_F(Lifecycle, ComponentDestroyedAloneLeavesItsObject) {
  GameObject* o = GameObject::Create("O");
  Probe* p = AddProbe(o, "P");
  Probe* q = AddProbe(o, "Q");
  Ref<Probe> pRef(p);
  GameObject::Destroy(p);
  // GetComponent returns the first match in the order added, and a marked component still counts.
  // Once the frame has removed it, the same call finds Q.
  EXPECT_EQ(o->GetComponent<Probe>(), p) << "still there until the frame ends";
  engine.Step();
  EXPECT_FALSE(pRef);
  EXPECT_EQ(o->GetComponent<Probe>(), q);
  EXPECT_THAT(Only("OnDestroy"), ElementsAre("P"));
}

TEST_F(Lifecycle, NeverActivatedObjectsAreDestroyedWithoutCallbacks) {
  GameObject* o = GameObject::Create("O");
  // Must come before AddProbe: on an active object the probe would wake at once and then be owed
  // its teardown calls.
  o->SetActive(false);
  AddProbe(o);
  GameObject::Destroy(o);
  engine.Step();
  // It never woke, so it has nothing to tear down.
  EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace tt::testing
