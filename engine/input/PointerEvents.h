#pragma once
// What a pointer event carries, and the handler interfaces components implement to
// receive them. The input module finds the receiver by bubbling up from the hit object
// to the first object with an enabled component implementing the interface.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tt {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // movement since the previous event of this pointer
  bool dragging = false;
  Ref<GameObject> hit;      // the raycast target under the pointer (may be null)
  Ref<GameObject> pressed;  // the object that received the down event
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace tt
