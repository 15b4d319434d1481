#pragma once
// Marks its object (a root) as surviving scene loads; nothing else.
#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace tt {

class DontDestroyBehaviour : public Component {
 public:
  void Awake() override {
    GameObject* go = gameObject();
    if (go->parent()) {
      log::Warning("DontDestroyBehaviour on '" + go->path() + "': only a root object can survive scene loads");
      return;
    }
    Engine::Get().scenes().DontDestroyOnLoad(go);
  }
};

}  // namespace tt
