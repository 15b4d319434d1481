#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"

namespace tt {

class Scene;

// A node of the object tree. A parent owns its children; a scene owns its roots.
class GameObject : public Object {
 public:
  // A new object under parent, or a root of the active scene when parent is null.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // A new root of the given scene.
  static GameObject* CreateIn(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  std::string path() const;  // names from the root, joined by "/"

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // Drawing / user layer and tag, free for the game to use.
  int layer = 0;
  std::string tag;

  GameObject* parent() const { return parent_; }
  Scene* scene() const;
  // Moves this object under p (null: root of its scene). With worldPositionStays the
  // world position, rotation and scale are kept; otherwise the local values are.
  void SetParent(GameObject* p, bool worldPositionStays = false);
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Relative path lookup ("Panel/Top/btn_pause"); finds inactive objects too.
  GameObject* Find(std::string_view path) const;
  bool IsChildOf(const GameObject* ancestor) const;

  RectTransform& transform() { return transform_; }
  const RectTransform& transform() const { return transform_; }
  RectTransform& rect() { return transform_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  // Deferred to the end of the frame; the object and its subtree are then gone.
  static void Destroy(GameObject* obj);
  static void Destroy(Component* c);
  // Now, for teardown paths that cannot wait for the frame end.
  static void DestroyImmediate(GameObject* obj);
  bool pendingDestroy() const { return pendingDestroy_; }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroying_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  std::unique_ptr<GameObject> Detach();
  void Adopt(std::unique_ptr<GameObject> child, int index);
  // Recomputes activeInHierarchy for this subtree and delivers enable/disable.
  void RefreshActive();
  void DeliverDestroy();
  void RemoveDestroyedComponents();

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool dying_ = false;  // being destroyed right now
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  RectTransform transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tt
