// Scene loads: replacement at the frame end, survivors, staged background loads.
#include <gmock/gmock.h>

#include "CoreFixture.h"

namespace tt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The scenes are registered in the constructor, so a test can load them by name from its first
// line. Until then the active scene is the one called "Init".
class Scenes : public CoreFixture {
 protected:
  Scenes() {
    // Each scene has a root with a probe and a child; "Plain" builds the usual way.
    for (const char* name : {"Title", "Game"})
      engine.scenes().Register(name, [this, name](Scene& s) {
        // The builder runs long after this loop has ended. The captured name stays valid because
        // it points to a string literal.
        GameObject* root = GameObject::CreateIn(s, std::string(name) + "Root");
        AddProbe(root);
        // The child carries no probe, so the event lists below hold entries for the root alone.
        GameObject::Create("Child", root);
      });
    // This builder ignores the scene it is given and names no parent, which leaves it to Create()
    // to pick the right scene.
    engine.scenes().Register("Plain", [this](Scene&) { AddProbe(GameObject::Create("PlainRoot")); });
  }
};

TEST_F(Scenes, LoadSceneReplacesTheActiveSceneAtTheFrameEnd) {
  GameObject* old = GameObject::Create("Old");
  AddProbe(old);
  // A Ref turns false once its object is destroyed, so the test can ask about the old object
  // without touching the raw pointer.
  Ref<GameObject> oldRef(old);
  // Take() hands over the event log and empties it. This drops the Awake and OnEnable entries from
  // the setup, so the next list begins with Start.
  Take();

  Probe* p = old->GetComponent<Probe>();
  bool stillOldInLateUpdate = false;
  p->onUpdate = [&] { EXPECT_TRUE(engine.scenes().LoadScene("Game")); };
  // LateUpdate runs after the Update that asked for the load, so it shows that the request alone
  // does not switch scenes within the frame.
  p->onLateUpdate = [&] { stillOldInLateUpdate = engine.scenes().activeScene()->name() == "Init"; };
  engine.Step();
  EXPECT_TRUE(stillOldInLateUpdate);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Game");
  EXPECT_FALSE(oldRef);
  // The old scene is torn down before the new one wakes.
  EXPECT_THAT(Take(), ElementsAre("Old:Start", "Old:Update", "Old:LateUpdate", "Old:OnDisable", "Old:OnDestroy",
                                  "GameRoot:Awake", "GameRoot:OnEnable"));
  // The new scene woke at the end of the last frame, too late for that frame's updates, so its
  // Start and first Update come now.
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("GameRoot:Start", "GameRoot:Update", "GameRoot:LateUpdate"));
  EXPECT_NE(engine.scenes().activeScene()->Find("GameRoot/Child"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndNothingChanges) {
  EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
  // Even a failed request returns an operation, and it counts as done, so code that polls isDone()
  // does not wait for good.
  auto op = engine.scenes().LoadSceneAsync("Nowhere");
  engine.Step();
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Init");
  EXPECT_TRUE(op->isDone());
  // One message from each of the two calls.
  EXPECT_EQ(capture->Count("no scene named 'Nowhere'"), 2);
}

TEST_F(Scenes, DontDestroyOnLoadSurvivesWithItsSubtree) {
  GameObject* keep = GameObject::Create("Keep");
  GameObject* child = GameObject::Create("KeepChild", keep);
  AddProbe(child);
  engine.scenes().DontDestroyOnLoad(child);  // moves the whole root
  Ref<GameObject> keepRef(keep), childRef(child);
  Take();
  // Two loads in a row: the first replaces "Init", the second replaces a loaded scene, and the
  // kept tree has to outlive both.
  engine.scenes().LoadScene("Title");
  engine.Step();
  engine.scenes().LoadScene("Game");
  engine.Step();
  EXPECT_TRUE(keepRef);
  EXPECT_TRUE(childRef);
  EXPECT_EQ(keep->scene(), &engine.scenes().persistentScene());
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_THAT(Only("OnDisable"), ElementsAre("TitleRoot")) << "the survivor is never disabled";
  // The kept tree belongs to the persistent scene, so a search in the active scene misses it and
  // the path has to be looked up over there.
  EXPECT_EQ(engine.scenes().activeScene()->Find("Keep"), nullptr);
  EXPECT_EQ(engine.scenes().persistentScene().Find("Keep/KeepChild"), child);
}

TEST_F(Scenes, AsyncLoadStaysAsleepUntilActivationIsAllowed) {
  auto op = engine.scenes().LoadSceneAsync("Game");
  // Must be set before the first Step(), as otherwise the load could go on to activate the scene.
  op->allowSceneActivation = false;
  EXPECT_THAT(Take(), IsEmpty()) << "built, but nothing in it wakes";
  EXPECT_FALSE(op->isDone());
  float last = op->progress();
  for (int i = 0; i < 10; ++i) {
    engine.Step();
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  // Progress stops at 0.9 while activation is held back; the last tenth stands for the activation
  // itself.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Init");
  EXPECT_THAT(Take(), IsEmpty());

  op->allowSceneActivation = true;
  // One frame is enough once it is allowed, because the scene has already been built.
  engine.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Game");
  EXPECT_THAT(Take(), ElementsAre("GameRoot:Awake", "GameRoot:OnEnable"));
  engine.Step();
  EXPECT_THAT(Take(), ElementsAre("GameRoot:Start", "GameRoot:Update", "GameRoot:LateUpdate"));
}

TEST_F(Scenes, AsyncLoadWithActivationAllowedFinishesByItself) {
  auto op = engine.scenes().LoadSceneAsync("Title");
  int frames = 0;
  // The limit of 100 frames turns a load that hangs into a failed check instead of an endless
  // loop.
  while (!op->isDone() && frames < 100) {
    engine.Step();
    ++frames;
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_GT(frames, 1) << "a loading screen gets to show some progress";
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Title");
}

TEST_F(Scenes, ObjectsCreatedWithoutParentWhileBuildingGoToTheNewScene) {
  engine.scenes().LoadScene("Plain");
  engine.Step();
  EXPECT_NE(engine.scenes().activeScene()->Find("PlainRoot"), nullptr);
  EXPECT_THAT(Take(), ElementsAre("PlainRoot:Awake", "PlainRoot:OnEnable"));

  // The same through a staged load: built asleep with the staged scene.
  auto op = engine.scenes().LoadSceneAsync("Plain");
  op->allowSceneActivation = false;
  engine.Frames(3);
  EXPECT_THAT(Only("Awake"), IsEmpty());
  // The one root is the PlainRoot of the first load; the staged one has the same name but sits in
  // its own scene.
  EXPECT_EQ(engine.scenes().activeScene()->roots().size(), 1u) << "nothing leaked into the running scene";
  op->allowSceneActivation = true;
  engine.Step();
  EXPECT_NE(engine.scenes().activeScene()->Find("PlainRoot"), nullptr);
  // One PlainRoot goes and another wakes. Only() filters the log without emptying it, so the next
  // line can still read the events of the same frame.
  EXPECT_THAT(Only("OnDestroy"), ElementsAre("PlainRoot"));
  EXPECT_THAT(Only("Awake"), ElementsAre("PlainRoot"));
}

}  // namespace
}  // namespace tt::testing
