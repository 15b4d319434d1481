#pragma once
// World-space sprites. A renderer draws its sprite centred on its object's pivot by the
// sprite's pivot, one world unit per pixelsPerUnit sprite pixels, transformed by the
// object's world position, rotation and scale.
//
// Drawing order within a camera: sortingLayer, then sortingOrder (lower first), then
// farther first (greater world z), then hierarchy order (depth-first, sibling order).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace tt {

class Camera;

// What cameras draw. Registered with the world while enabled on an active object.
class WorldRenderer : public Component {
 public:
  ~WorldRenderer() override;
  std::shared_ptr<const Sprite> sprite;
  int sortingLayer = 0;
  int sortingOrder = 0;
  float pixelsPerUnit = 100;

  // The sprite's rectangle in the object's local space (world units); empty without a sprite.
  Rect localBounds() const;
  // Axis-aligned world bounds of the transformed sprite.
  Rect worldBounds() const;
  // Draws with the camera's mapping of world points to screen points.
  virtual void Draw(IRenderer& r, const Affine& worldToScreen, const DrawState& st) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The four screen corners of the sprite scaled by s around its pivot (lower-left,
  // upper-left, upper-right, lower-right), flips applied.
  void Corners(const Affine& worldToScreen, float s, bool flipX, bool flipY, Vec2 out[4]) const;

 private:
  friend class WorldModule;
  bool registered_ = false;
};

class SpriteRenderer : public WorldRenderer {
 public:
  Color color = Color::White();  // multiplies the sprite's pixels
  bool flipX = false, flipY = false;
  void Draw(IRenderer& r, const Affine& worldToScreen, const DrawState& st) const override;
};

// The highlight of a selected object: while shown, it draws its sprite's shape as a
// glow, the sprite enlarged by glowScale around its pivot and tinted by color, in its
// own sorting slot. Put behind the object (a lower order or a greater z) it reads as a
// halo around the object's outline; in front of it, as a glow over the whole shape.
class SpriteMask : public WorldRenderer {
 public:
  Color color{1, 0.95f, 0.6f, 0.6f};
  float glowScale = 1.08f;
  void Draw(IRenderer& r, const Affine& worldToScreen, const DrawState& st) const override;
};

namespace tweens {
// Colour and alpha fades of a sprite renderer, linked to it (they die with it).
TweenPtr ColorTo(SpriteRenderer& s, Color to, float duration);
TweenPtr Fade(SpriteRenderer& s, float toAlpha, float duration);
}  // namespace tweens

}  // namespace tt
