/*
 * Owns the object tree and drives component callbacks from it. Parents and scenes hold their
 * objects by unique_ptr, with parent_ or scene_ pointing back; a child's scene_ is null, so
 * scene() climbs to the root. Reparenting moves ownership through Detach, and RefreshActive then
 * compares the cached active state with the new one and delivers callbacks down the subtree.
 * Destroy queues with the engine when there is one, while DestroyImmediate disables the object,
 * delivers OnDestroy, then detaches and deletes it.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace tt {

GameObject::GameObject(std::string name) : name_(std::move(name)) { transform_.owner_ = this; }

GameObject::~GameObject() {
  // Children go before our components: their teardown may still look at us.
  while (!children_.empty()) children_.pop_back();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  if (parent) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    parent->Adopt(std::move(obj), static_cast<int>(parent->children_.size()));
    return raw;
  }
  Engine* e = Engine::Current();
  // A scene builder's roots belong to the scene being built, not to the one it replaces.
  Scene* target = e ? e->scenes().buildTarget() : nullptr;
  if (!target && e) target = e->scenes().activeScene();
  if (!target) {
    log::Error("GameObject::Create: no engine or active scene for root '" + name + "'");
    // A root without a scene would have no owner, so the program stops here instead of returning
    // null.
    std::abort();
  }
  return CreateIn(*target, std::move(name));
}

GameObject* GameObject::CreateIn(Scene& scene, std::string name) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  // Must come before RefreshActive, which would otherwise find neither parent nor scene and leave
  // the root inactive.
  raw->scene_ = &scene;
  scene.roots_.push_back(std::move(obj));
  raw->RefreshActive();
  return raw;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

void GameObject::RefreshActive() {
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->isActive());
  bool now = activeSelf_ && parentActive && !dying_;
  // Also ends the descent: when this object's effective state stays the same, its children have
  // nothing new to react to.
  if (now == activeInHierarchy_) return;
  // Stored before any callback, so that callbacks and nested calls see the new state.
  activeInHierarchy_ = now;
  if (now) {
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroying_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Checked again because Awake may have deactivated the object or disabled the component.
      if (activeInHierarchy_ && c->enabled_ && !c->live_) {
        c->live_ = true;
        c->OnEnable();
      }
    }
  } else {
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  }
  // Children read this object's cached state, so they come after it is updated. Their OnEnable and
  // OnDisable therefore follow their parent's.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
  if (!now)
    if (Engine* e = Engine::Current()) e->NotifyDeactivated(this);
}

// Hands ownership to the caller, or null when no list holds the object. The cached active state is
// left alone, so moving between two active parents fires neither OnDisable nor OnEnable.
std::unique_ptr<GameObject> GameObject::Detach() {
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (parent_) list = &parent_->children_;
  else if (scene_) list = &scene_->roots_;
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  scene_ = nullptr;
  return self;
}

void GameObject::Adopt(std::unique_ptr<GameObject> child, int index) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->scene_ = nullptr;
  index = std::clamp(index, 0, static_cast<int>(children_.size()));
  children_.insert(children_.begin() + index, std::move(child));
  raw->RefreshActive();
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  // A null parent counts as no change only for an object that is already a scene root.
  if (p == parent_ && (p || scene_)) return;
  // IsChildOf counts the object itself, so this also refuses making it its own parent.
  if (p && p->IsChildOf(this)) {
    log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
    return;
  }
  // World values and the home scene are read before Detach, which cuts the links they are worked
  // out from.
  Vec2 worldPos = transform_.position();
  Vec2 worldScale = transform_.lossyScale();
  float worldRot = 0;
  for (const GameObject* o = this; o; o = o->parent_) worldRot += o->transform_.localRotation;
  Scene* home = scene();
  std::unique_ptr<GameObject> self = Detach();
  if (!self) return;
  if (p) {
    p->Adopt(std::move(self), static_cast<int>(p->children_.size()));
  } else {
    if (!home) return;
    scene_ = home;
    home->roots_.push_back(std::move(self));
    RefreshActive();
  }
  if (worldPositionStays) {
    Vec2 ps = p ? p->transform_.lossyScale() : Vec2{1, 1};
    float pr = 0;
    for (const GameObject* o = p; o; o = o->parent_) pr += o->transform_.localRotation;
    // World scale 2 under a parent scale of 4 becomes local 0.5; a parent axis of zero gives 0
    // instead of a division by zero.
    transform_.localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0};
    // Rotations add up along the chain: a world rotation of 90 under a parent at 30 leaves 60.
    transform_.localRotation = worldRot - pr;
    transform_.SetPosition(worldPos);
  }
}

int GameObject::GetSiblingIndex() const {
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list || list->empty()) return;
  int from = GetSiblingIndex();
  // The index is the final position, counted with this object already taken out: moving A to 2 in
  // A B C D gives B C A D.
  int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + to, std::move(self));
}

// Relies on SetSiblingIndex clamping the huge index to the last place.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Walks down one path part at a time, looking only at direct children and taking the first with
// that name. Empty parts are skipped, so "a//b" finds the same as "a/b", and an empty path returns
// this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name_ == part) {
        next = ch.get();
        break;
      }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component stored before Awake, so that the callback can already use
  // both. On an inactive object Awake waits for RefreshActive.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->Awake();
    if (activeInHierarchy_ && raw->enabled_ && !raw->live_ && !raw->destroying_) {
      raw->live_ = true;
      raw->OnEnable();
    }
  }
}

void GameObject::Destroy(GameObject* obj) {
  if (!obj || obj->pendingDestroy_) return;
  // Makes a repeated Destroy of the same object do nothing.
  obj->pendingDestroy_ = true;
  if (Engine* e = Engine::Current()) e->QueueDestroy(obj);
  else DestroyImmediate(obj);
}

void GameObject::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  if (Engine* e = Engine::Current()) {
    e->QueueDestroy(c);
    return;
  }
  c->destroying_ = true;
  if (GameObject* o = c->gameObject_) o->RemoveDestroyedComponents();
}

// OnDestroy reaches children before their parent, the reverse of the OnDisable order.
void GameObject::DeliverDestroy() {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->DeliverDestroy();
  // Only what woke has anything to tear down.
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (components_[i]->awoken_) components_[i]->OnDestroy();
  if (Engine* e = Engine::Current()) e->NotifyDestroyed(this);
}

void GameObject::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->dying_) return;
  // Callbacks may delete the object, so the Ref is checked after each round before obj is touched
  // again.
  Ref<GameObject> ref(obj);
  // Forces the effective state to inactive in RefreshActive and turns away a nested
  // DestroyImmediate.
  obj->dying_ = true;
  obj->RefreshActive();  // OnDisable through the subtree
  if (!ref) return;
  obj->DeliverDestroy();
  if (!ref) return;
  std::unique_ptr<GameObject> self = obj->Detach();
  // self going out of scope deletes the subtree; Refs to any of it now read null.
}

void GameObject::RemoveDestroyedComponents() {
  for (std::size_t i = 0; i < components_.size();) {
    Component* c = components_[i].get();
    if (!c->destroying_) {
      ++i;
      continue;
    }
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    // Callbacks may have changed the list; find the component again.
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
    // Starts over, since callbacks may have shifted the entries. The component just handled is
    // gone from the list, so the loop ends once none is marked.
    i = 0;
  }
}

}  // namespace tt
