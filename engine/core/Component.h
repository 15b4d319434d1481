#pragma once
#include "engine/core/Object.h"

namespace tt {

class GameObject;
class RectTransform;
class BoxCollider2D;

// Behaviour attached to a GameObject. Lifecycle: Awake (first time the object is active),
// OnEnable/OnDisable (with the object's active state and the enabled flag), Start (before
// the first Update), Update, LateUpdate, OnDestroy.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  RectTransform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Overlap events of the 2D overlap world, sent to every component of both objects.
  virtual void OnTriggerEnter2D(BoxCollider2D* /*other*/) {}
  virtual void OnTriggerExit2D(BoxCollider2D* /*other*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
};

}  // namespace tt
