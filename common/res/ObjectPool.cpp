/*
 * Lends out instances of one layout and takes them back, tracking each through a weak reference to
 * its PoolObject marker. GetObject prunes dead entries, reuses the first free instance or has
 * Create build one, then Show marks it taken; the Return methods all end in Hide, which marks it
 * free. The pool does not own its instances: one can be destroyed along with the parent it was
 * lent to, so the list is pruned before it is searched or counted.
 */
#include "common/res/ObjectPool.h"

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"

namespace tt {

ObjectPool::ObjectPool(std::shared_ptr<const LayoutTemplate> tmpl, int initialSize, GameObject* parentObj,
                       PoolBehaviour behaviour)
    : objectTemplate(std::move(tmpl)), parent(parentObj), poolBehaviour(behaviour) {
  // Create leaves isInPool false, so Hide is what makes these instances available. The first
  // failed build ends the loop, since the same layout would be tried again.
  for (int i = 0; i < initialSize; ++i) {
    PoolObject* p = Create();
    if (!p) break;
    Hide(p);
  }
}

// Instances stay alive here; clearing their back pointer keeps a later recycle from reaching a
// deleted pool.
ObjectPool::~ObjectPool() {
  for (auto& r : poolObjects)
    if (PoolObject* p = r.Get()) p->pool = nullptr;
}

PoolObject* ObjectPool::Create() {
  if (!objectTemplate) {
    log::Error("[ObjectPool] no resource to build instances from");
    return nullptr;
  }
  GameObject* go = Resources::Get().Instantiate(*objectTemplate, parent.Get());
  if (!go) return nullptr;  // logged by the builder
  auto* marker = go->AddComponent<PoolObject>();
  marker->pool = this;
  if (poolBehaviour == PoolBehaviour::HideByAlpha) marker->canvasGroup = go->GetOrAddComponent<ui::CanvasGroup>();
  poolObjects.emplace_back(marker);
  return marker;
}

void ObjectPool::Show(PoolObject* p) {
  p->isInPool = false;
  // Goes up on each loan and never on return, so a count noted during one loan no longer matches
  // once the next begins.
  ++p->useCount;
  if (poolBehaviour == PoolBehaviour::HideByAlpha && p->canvasGroup) {
    p->canvasGroup->alpha = 1;
    p->canvasGroup->interactable = true;
    p->canvasGroup->blocksRaycasts = true;
    p->gameObject()->SetActive(true);
  } else {
    p->gameObject()->SetActive(true);
  }
}

void ObjectPool::Hide(PoolObject* p) {
  p->isInPool = true;
  if (poolBehaviour == PoolBehaviour::HideByAlpha && p->canvasGroup) {
    // Stays where it is: hiding by alpha exists to spare layouts a rebuild.
    p->canvasGroup->alpha = 0;
    p->canvasGroup->interactable = false;
    p->canvasGroup->blocksRaycasts = false;
  } else {
    p->gameObject()->SetActive(false);
    // Back under the pool, so it does not die with the parent it was lent to.
    if (GameObject* home = parent.Get(); home && p->gameObject()->parent() != home) p->gameObject()->SetParent(home);
  }
}

void ObjectPool::Prune() {
  std::erase_if(poolObjects, [](const Ref<PoolObject>& r) {
    PoolObject* p = r.Get();
    // An instance already marked for destruction still resolves through its reference, so it has
    // to be dropped explicitly or it could be lent out again.
    return !p || p->gameObject()->pendingDestroy();
  });
}

GameObject* ObjectPool::GetObject(GameObject* newParent, bool* isNew) {
  Prune();
  PoolObject* found = nullptr;
  for (auto& r : poolObjects)
    if (r->isInPool) {
      found = r.Get();
      break;
    }
  if (isNew) *isNew = found == nullptr;
  if (!found) found = Create();
  if (!found) return nullptr;
  if (newParent && found->gameObject()->parent() != newParent) found->gameObject()->SetParent(newParent);
  Show(found);
  return found->gameObject();
}

void ObjectPool::ReturnObjectToPool(GameObject* instance) {
  if (!instance) return;
  PoolObject* p = instance->GetComponent<PoolObject>();
  if (!p || p->pool != this) {
    log::Warning("[ObjectPool] ReturnToPool: " + instance->name() + " does not belong to any pool.");
    return;
  }
  // Returning an instance that is already free changes nothing.
  if (!p->isInPool) Hide(p);
}

void ObjectPool::ReturnAllObjectsToPool() {
  Prune();
  for (auto& r : poolObjects)
    if (PoolObject* p = r.Get(); p && !p->isInPool) Hide(p);
}

void ObjectPool::ReturnChildObjectsToPool(GameObject* under) {
  if (!under) return;
  Prune();
  for (auto& r : poolObjects)
    if (PoolObject* p = r.Get(); p && !p->isInPool && p->gameObject() != under && p->gameObject()->IsChildOf(under))
      Hide(p);
}

void ObjectPool::DestroyAllObjects() {
  for (auto& r : poolObjects)
    if (PoolObject* p = r.Get()) {
      // Detached first, so a recycle arriving before the destruction completes no longer finds
      // this pool.
      p->pool = nullptr;
      GameObject::Destroy(p->gameObject());
    }
  poolObjects.clear();
}

int ObjectPool::CountAll() {
  Prune();
  return static_cast<int>(poolObjects.size());
}

int ObjectPool::CountFree() {
  Prune();
  int n = 0;
  for (auto& r : poolObjects)
    if (r->isInPool) ++n;
  return n;
}

}  // namespace tt
