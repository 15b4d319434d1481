#pragma once
// Canvases, canvas groups and rectangle masks: the containers that decide in which order
// widgets draw and receive taps, how transparent they are and where they are clipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace tt {
class Scene;
}

namespace tt::ui {

// A canvas root draws its subtree in its sorting order. A nested canvas with
// overrideSorting draws (and takes taps) in its own sorting order instead of its
// parent's: adding one at run time lifts an object above an overlay.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;

  // Brings up the UI module, which gives input its raycaster.
  void Awake() override;

  // The outermost enabled canvas above (or on) this object.
  Canvas* rootCanvas() const;
  bool isRootCanvas() const;
};

// Alpha multiplies down the tree; interactable and blocksRaycasts switch off whole
// subtrees. ignoreParentGroups starts a fresh chain at this group.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Whether every enabled group above obj lets widgets be used.
  static bool GroupsAllowInteraction(const GameObject* obj);
  // The product of the group alphas above obj (including its own group).
  static float EffectiveAlpha(const GameObject* obj);
};

// Clips the drawing of its children to its rectangle (axis-aligned world bounds); taps
// outside it do not reach them. Nested masks intersect.
class RectMask2D : public Component {
 public:
  Rect ClipRect() const;
};

// The root-canvas setup: a reference canvas at the origin whose size whoever builds the
// UI sets (the default is a 1080 x 1920 portrait canvas), the output's scale factor and
// the device's safe area.
class UIRoot {
 public:
  static constexpr Vec2 kDefaultReferenceResolution{1080, 1920};

  // The reference canvas size of this engine's UI; set it before building canvases.
  static Vec2 referenceResolution();
  static void SetReferenceResolution(Vec2 size);  // a side <= 0 returns to the default

  // A root object with a Canvas whose rectangle covers canvas coordinates from (0,0) to
  // the reference resolution. scene: null for the active scene.
  static GameObject* CreateCanvas(std::string name, int sortingOrder = 0, Scene* scene = nullptr);

  // Output pixels per canvas unit: the value set, else the render backend's, else 1.
  static float scaleFactor();
  static void SetScaleFactor(float s);  // <= 0 returns to the backend's value
  // The part of the canvas not covered by notches and bars; the full canvas by default.
  static Rect safeArea();
  static void SetSafeArea(const Rect& r);
  static void ResetSafeArea();
};

// Per-engine UI state (scale factor, safe area, input's raycaster); lives and dies with
// the engine.
class UIModule : public EngineModule {
 public:
  UIModule();
  ~UIModule() override;
  float scaleFactor = 0;
  Vec2 referenceResolution = UIRoot::kDefaultReferenceResolution;
  bool hasSafeArea = false;
  Rect safeArea;
  const void* passOwner = nullptr;  // the render module the UI pass is installed on
  int passId = 0;

 private:
  std::unique_ptr<IRaycaster> raycaster_;
};

}  // namespace tt::ui
