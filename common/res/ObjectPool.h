#pragma once
// Pools of instances of one widget resource. Taking an instance shows it, returning one
// hides it (deactivated, or transparent and non-interactive), so frequent objects
// (tiles, effects, list items) are built once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"

namespace tt {

namespace ui {
class CanvasGroup;
}
class ObjectPool;

enum class PoolBehaviour { HideByActive = 0, HideByAlpha = 1 };

// The marker every pooled instance carries.
class PoolObject : public Component {
 public:
  bool isInPool = false;
  ObjectPool* pool = nullptr;  // cleared when the pool goes away
  ui::CanvasGroup* canvasGroup = nullptr;
  // Counts the times the instance was taken, so a timer set for one use cannot
  // recycle it during the next.
  uint32_t useCount = 0;
};

class ObjectPool {
 public:
  // Builds `initialSize` hidden instances under `parent` at once.
  ObjectPool(std::shared_ptr<const LayoutTemplate> objectTemplate, int initialSize, GameObject* parent,
             PoolBehaviour behaviour = PoolBehaviour::HideByActive);
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // The first free instance in creation order, or a new one; shown and marked taken,
  // placed under `parent` when one is given. Null (logged) when the resource cannot be
  // built.
  GameObject* GetObject(GameObject* parent = nullptr, bool* isNew = nullptr);
  // Hides the instance and marks it free. An instance of no pool is left alone (warned).
  void ReturnObjectToPool(GameObject* instance);
  void ReturnAllObjectsToPool();
  // Every taken instance below `parent`.
  void ReturnChildObjectsToPool(GameObject* parent);
  void DestroyAllObjects();

  int CountAll();
  int CountFree();
  PoolBehaviour behaviour() const { return poolBehaviour; }

 private:
  PoolObject* Create();
  void Show(PoolObject* p);
  void Hide(PoolObject* p);
  // Drops markers whose instances were destroyed with a parent outside the pool.
  void Prune();

  std::shared_ptr<const LayoutTemplate> objectTemplate;
  std::vector<Ref<PoolObject>> poolObjects;
  Ref<GameObject> parent;
  PoolBehaviour poolBehaviour;
};

}  // namespace tt
