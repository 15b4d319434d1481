#pragma once
// Taps on world objects. A press and a release that both land on the same collider,
// through the same camera, with no UI raycast target under the pointer at the press, is
// a tap: every enabled IWorldTapHandler component of the collider's object hears it.
//
// The collider under a point is found through the cameras, last-drawn camera first;
// within a camera the collider whose object draws on top (by the drawing order of its
// SpriteRenderer, see SpriteRenderer.h) wins; objects without a renderer count as drawn
// at sorting 0 and their own z.
//
// BoxCollider2D (engine/physics) is the box shape; on world objects it is usually a tap
// area only (overlapDetection false). PolygonCollider2D is a polygon in local units.
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace tt {

class Camera;

struct WorldTapEvent {
  Vec2 screenPosition;  // canvas units
  Vec3 worldPosition;
  Camera* camera = nullptr;
  GameObject* collider = nullptr;  // the object of the collider tapped
};

class IWorldTapHandler {
 public:
  virtual ~IWorldTapHandler() = default;
  virtual void OnWorldTap(const WorldTapEvent& e) = 0;
};

// A polygon in the object's local space; a point inside it (even-odd) takes the tap.
class PolygonCollider2D : public Component {
 public:
  std::vector<Vec2> points;
  Vec2 offset{0, 0};
  bool ContainsWorld(Vec2 world) const;
};

// The UI widgets (raycast targets) under a canvas point, topmost first: what a world tap
// checks before it reaches the world. Empty when no engine runs.
std::vector<RaycastResult> WidgetsUnderPoint(Vec2 canvasPos);

// The topmost world collider object under a screen point, through the cameras; null
// when none. `camera` gets the camera it was found through.
GameObject* WorldObjectUnderPoint(Vec2 canvasPos, Camera** camera = nullptr);

}  // namespace tt
