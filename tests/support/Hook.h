#pragma once
// A component that runs whatever a test hands it in Update and LateUpdate, to act at a
// chosen point of the frame.
#include <functional>

#include "engine/core/Component.h"

namespace tt::testing {

class Hook : public Component {
 public:
  std::function<void()> update, late;
  void Update() override {
    if (update) update();
  }
  void LateUpdate() override {
    if (late) late();
  }
};

}  // namespace tt::testing
