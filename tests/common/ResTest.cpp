// Resources, pools of widget instances and the small generic containers.
#include <gtest/gtest.h>

#include "CommonFixture.h"
#include "common/res/Containers.h"
#include "common/res/ObjectPool.h"
#include "common/res/ResMgr.h"
#include "engine/ui/Canvas.h"

namespace tt {
namespace {

// Checks three things: loading through the resource manager, the lending and taking back of layout
// instances by object pools, and the small generic containers. SetUp registers the layout
// "Common/Item" in memory, and the object pools here build their instances from it. Some tests own
// an ObjectPool with a home object that free instances return to, while others go through the
// manager's shared pools. The engine has to be stepped for destruction and timed returns to show.
class ResTest : public testing::CommonFixture {
 protected:
  void SetUp() override {
    CommonFixture::SetUp();
    ASSERT_TRUE(Resources::Get().AddLayout("Common/Item", R"({"name": "Item", "children": [{"name": "Label"}]})"));
  }
  ResMgr& Res() { return ResMgr::Instance(); }
};

TEST_F(ResTest, LoadersGiveNothingForMissingResources) {
  WriteTableText("Note", "plain text");
  // LoadData hands back the table text still ciphered, so the expected value is the plain text run
  // through the same cipher and key.
  EXPECT_EQ(Res().LoadData("Data/Note").value_or(""), TableCipher::Apply("plain text", Settings::TableKey()));
  EXPECT_FALSE(Res().LoadData("Data/Absent"));
  EXPECT_EQ(Res().LoadClip("Audio/absent"), nullptr);
  EXPECT_EQ(Res().LoadAtlas("Absent"), nullptr);
  EXPECT_EQ(Res().LoadSpriteWithAtlas("Absent", "x"), nullptr);
  EXPECT_EQ(Res().LoadUI("UI/Absent"), nullptr);
  EXPECT_NE(Res().LoadTemplate("Common/Item"), nullptr);
  WriteWav("tick", 0.25);
  auto clip = Res().LoadClip("Audio/tick");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.25f, 1e-3);
  EXPECT_EQ(Res().LoadClip("Audio/tick"), clip);  // kept
}

TEST_F(ResTest, PoolHandsOutFreeInstancesInCreationOrder) {
  GameObject* board = GameObject::Create("Board");
  ObjectPool pool(Res().LoadTemplate("Common/Item"), 2, board);
  EXPECT_EQ(pool.CountAll(), 2);
  EXPECT_EQ(pool.CountFree(), 2);
  // isNew starts as true so that the false below proves the pool wrote to it.
  bool isNew = true;
  GameObject* a = pool.GetObject(nullptr, &isNew);
  EXPECT_FALSE(isNew);
  GameObject* b = pool.GetObject();
  // Both prepared instances are in use, so this third request makes the pool grow from 2 to 3 and
  // report a new one.
  GameObject* c = pool.GetObject(nullptr, &isNew);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(pool.CountAll(), 3);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());

  // b goes back before a, so a queue of returned objects would hand out b next.
  pool.ReturnObjectToPool(b);
  pool.ReturnObjectToPool(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.GetObject(), a);  // first in creation order, not last returned
  EXPECT_EQ(pool.GetObject(), b);

  GameObject* stranger = GameObject::Create("Stranger");
  // An object the pool did not create is only logged; it must stay active and untouched.
  pool.ReturnObjectToPool(stranger);
  EXPECT_EQ(Count("[ObjectPool] ReturnToPool: Stranger does not belong to any pool."), 1);
  EXPECT_TRUE(stranger->activeSelf());

  GameObject* row = GameObject::Create("Row", board);
  // a, b and c are all in use again, so d is a fourth instance, placed under the row instead of
  // the board.
  GameObject* d = pool.GetObject(row);
  EXPECT_EQ(d->parent(), row);
  pool.ReturnChildObjectsToPool(row);
  EXPECT_FALSE(d->activeSelf());
  EXPECT_EQ(d->parent(), board);  // back home, so it does not die with the row
  EXPECT_TRUE(a->activeSelf());
  pool.ReturnAllObjectsToPool();
  EXPECT_EQ(pool.CountFree(), pool.CountAll());
  // The frame that follows lets the engine carry out the destruction before the counts are read.
  pool.DestroyAllObjects();
  engine_->Frames(1);
  EXPECT_EQ(pool.CountAll(), 0);
  EXPECT_EQ(board->childCount(), 1u);  // only the row is left
}

TEST_F(ResTest, PoolByAlphaKeepsInstancesInPlace) {
  GameObject* list = GameObject::Create("List");
  ObjectPool pool(Res().LoadTemplate("Common/Item"), 1, list, PoolBehaviour::HideByAlpha);
  GameObject* item = pool.GetObject();
  // The registered layout has no CanvasGroup, so the component has to be added on the way through
  // the pool. Hiding sets alpha to 0 and turns input off, because the object itself stays active.
  auto* group = item->GetComponent<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->alpha, 1.f);
  pool.ReturnObjectToPool(item);
  EXPECT_TRUE(item->activeSelf());
  EXPECT_EQ(group->alpha, 0.f);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_EQ(pool.GetObject(), item);
  EXPECT_TRUE(group->interactable);
}

TEST_F(ResTest, InstancesDestroyedElsewhereLeaveThePool) {
  GameObject* home = GameObject::Create("Home");
  ObjectPool pool(Res().LoadTemplate("Common/Item"), 0, home);
  GameObject* parent = GameObject::Create("Transient");
  pool.GetObject(parent);
  // The instance dies with its borrowed parent. The pool must drop it from its count, or the next
  // request could hand out a destroyed object.
  GameObject::Destroy(parent);
  engine_->Frames(1);
  EXPECT_EQ(pool.CountAll(), 0);
  EXPECT_NE(pool.GetObject(), nullptr);
}

TEST_F(ResTest, PooledInstancesWithALifeGoBackByThemselves) {
  GameObject* fx = GameObject::Create("Effects");
  // The last argument is the life in seconds: with 1 the object is still active after 0.9 s and
  // back in the container after 1.1 s.
  GameObject* a = Res().GetObjectFromPool("Common/Item", fx, 1.f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent(), fx);
  GameObject* container = engine_->scenes().persistentScene().Find("pool/pool_container");
  ASSERT_NE(container, nullptr);

  engine_->Advance(0.9f);
  EXPECT_TRUE(a->activeSelf());
  engine_->Advance(0.2f);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->parent(), container);

  // Recycled early and taken again: the first timer must not take it from its new user.
  GameObject* b = Res().GetObjectFromPool("Common/Item", fx, 1.f);
  ASSERT_EQ(b, a);
  Res().RecycleObject(b);
  // A life of 0 sets no timer, so only the timer left from b could switch the object off during
  // the next 1.5 s.
  GameObject* c = Res().GetObjectFromPool("Common/Item", fx, 0);
  ASSERT_EQ(c, a);
  engine_->Advance(1.5f);
  EXPECT_TRUE(c->activeSelf());

  // Something that belongs to no pool is destroyed.
  GameObject* loose = GameObject::Create("Loose");
  Ref<GameObject> ref(loose);
  Res().RecycleObject(loose);
  engine_->Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Res().GetObjectFromPool("Common/Absent"), nullptr);
}

TEST(ContainersTest, StackPoolReusesAndCounts) {
  int gets = 0, releases = 0;
  StackPool<std::vector<int>> pool([&](std::vector<int>&) { ++gets; }, [&](std::vector<int>& v) {
    ++releases;
    v.clear();
  });
  auto a = pool.Get();
  a->push_back(1);
  // The address is kept because ownership moves into the pool below, and the next Get must return
  // this same vector, emptied by the release callback.
  auto* raw = a.get();
  auto b = pool.Get();
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countActive(), 2);
  pool.Release(std::move(a));
  EXPECT_EQ(pool.countInactive(), 1);
  auto again = pool.Get();
  EXPECT_EQ(again.get(), raw);
  EXPECT_TRUE(again->empty());
  EXPECT_EQ(gets, 3);
  EXPECT_EQ(releases, 1);

  log::ScopedCapture capture;
  pool.Release(std::move(again));
  // The pool already owns this object, so it must neither stack it again nor let two owners delete
  // it.
  std::unique_ptr<std::vector<int>> twice(raw);  // the same object a second time
  pool.Release(std::move(twice));
  EXPECT_EQ(capture->Count("released to the pool twice"), 1);
  EXPECT_EQ(pool.countInactive(), 1);

  auto list = ListPool<std::string>::Get();
  list->push_back("x");
  ListPool<std::string>::Release(std::move(list));
  EXPECT_TRUE(ListPool<std::string>::Get()->empty());
}

TEST(ContainersTest, MultiKeyDictionary) {
  MultiKeyDictionary<int, std::string, float> d;
  EXPECT_FALSE(d.ContainsKey(1));
  d[1]["a"] = 2.5f;
  EXPECT_TRUE(d.ContainsKey(1, "a"));
  EXPECT_FALSE(d.ContainsKey(1, "b"));
  EXPECT_FALSE(d.ContainsKey(2, "a"));
  // Indexing with a new first key inserts an empty inner map, which is enough for ContainsKey(2)
  // to become true.
  auto& inner = d[2];  // created on demand
  EXPECT_TRUE(inner.empty());
  EXPECT_TRUE(d.ContainsKey(2));
  ASSERT_NE(d.TryGetValue(1, "a"), nullptr);
  EXPECT_EQ(*d.TryGetValue(1, "a"), 2.5f);
  EXPECT_EQ(d.TryGetValue(3, "a"), nullptr);
  EXPECT_TRUE(d.Remove(1, "a"));
  EXPECT_FALSE(d.ContainsKey(1, "a"));
}

}  // namespace
}  // namespace tt
