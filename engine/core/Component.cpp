/*
 * Turns changes of the enabled flag into OnEnable and OnDisable calls.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace tt {

RectTransform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On an inactive object only the flag is stored; GameObject::RefreshActive reads it on
  // activation.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
  if (on && !live_) {
    // Set before the callback, so a nested SetEnabled sees the new state.
    live_ = true;
    OnEnable();
  } else if (!on && live_) {
    live_ = false;
    OnDisable();
  }
}

}  // namespace tt
