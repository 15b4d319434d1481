#pragma once
// Pointer and key input. Backends queue raw events (canvas units); the Input phase
// delivers them to the topmost raycast target and bubbles to the first handler.
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"

namespace tt {

enum class PointerPhase { Down, Move, Up };

class InputModule : public EngineModule {
 public:
  // From a backend (mouse = pointer 0, touches = their finger ids).
  void QueuePointer(int pointerId, PointerPhase phase, Vec2 canvasPos);
  // The device back key (Escape on the desktop).
  void QueueBack();
  // True during the frame in which the back key was pressed.
  bool backPressed() const { return backThisFrame_; }
  // With multi-touch off only the first pointer that went down counts.
  bool multiTouchEnabled = true;

  void OnPhase(FramePhase p) override;

 private:
  struct Event {
    int pointerId;
    PointerPhase phase;
    Vec2 pos;
  };
  std::vector<Event> queue_;
  bool backQueued_ = false;
  bool backThisFrame_ = false;
};

}  // namespace tt
