#pragma once
// Pointer and key input. Backends queue raw events (canvas units); the Input phase
// delivers them to the topmost raycast target and bubbles to the first handler.
//
// Delivery: a down goes to the first object, from the hit target up, with an enabled
// IPointerDownHandler; the click handler found the same way on down must be the one
// found on up, with no drag in between, for a click. Moving further than dragThreshold
// from the press starts a drag on the first IDragHandler above the hit (the pressed
// widget then hears its up at once and does not click). A hit on a target with no
// handler above it is swallowed. When nothing of the UI is under a down, the world tap
// handler gets it and the rest of that press. What lies under a point is the
// registered raycaster's answer (the UI module registers one): input knows no widget.
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

namespace tt {

class Component;

enum class PointerPhase { Down, Move, Up };

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Component* graphic = nullptr;  // the component that took the ray
  int sortingOrder = 0;
};

// Finds the raycast targets under a point.
class IRaycaster {
 public:
  virtual ~IRaycaster() = default;
  // Appends every target under the point, topmost first.
  virtual void RaycastAll(Vec2 canvasPos, std::vector<RaycastResult>& out) const = 0;
};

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
  // Canvas units a press may move and still click.
  float dragThreshold = 10;

  // Every raycast target under the point, topmost first (none without a raycaster).
  std::vector<RaycastResult> RaycastAll(Vec2 canvasPos) const;
  // Not owned; null removes it.
  void SetRaycaster(const IRaycaster* r) { raycaster_ = r; }
  const IRaycaster* raycaster() const { return raycaster_; }
  // Taps that no UI target takes (world scenes); return whether it was used.
  using WorldTapHandler = std::function<bool(Vec2 canvasPos, PointerPhase phase)>;
  void SetWorldTapHandler(WorldTapHandler h) { worldTap_ = std::move(h); }

  // Tests: a press and release at one point, delivered in the next Input phase.
  void Tap(Vec2 canvasPos, int pointerId = 0);
  // Delivers the queued events now (outside the frame loop, for tests and tools).
  void ProcessQueue();
  // Whether a pointer is currently held down.
  bool IsPointerDown(int pointerId = 0) const;

  void OnPhase(FramePhase p) override;

 private:
  struct Event {
    int pointerId;
    PointerPhase phase;
    Vec2 pos;
  };
  struct Press {
    int pointerId = 0;
    PointerEventData data;
    Ref<GameObject> downTarget;   // got OnPointerDown (and will get OnPointerUp)
    Ref<GameObject> clickTarget;  // the click handler found on down
    Ref<GameObject> dragTarget;   // the drag handler, once dragging
    bool world = false;           // handed to the world tap handler
    bool moved = false;           // went beyond the threshold
    Vec2 last;
  };
  void Down(int id, Vec2 pos);
  void Move(int id, Vec2 pos);
  void Up(int id, Vec2 pos);
  Press* Find(int id);

  std::vector<Event> queue_;
  std::vector<Press> presses_;
  bool backQueued_ = false;
  bool backThisFrame_ = false;
  WorldTapHandler worldTap_;
  const IRaycaster* raycaster_ = nullptr;
};

}  // namespace tt
