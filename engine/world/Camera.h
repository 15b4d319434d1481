#pragma once
// Orthographic cameras over world-space objects. Screen points are canvas units of the
// output the camera draws on (the 1080 x 1920 canvas for the frame, the image's pixels
// for a capture), y up, origin at the lower-left corner. The camera looks along +z from
// its object's position: a smaller z is closer to the camera.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace tt {

class OffscreenRenderer;

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  // Half the height of the view, in world units.
  float orthographicSize = 5;
  // Cameras draw in increasing depth; ties keep the order they became active in.
  float depth = 0;
  // Fill the camera's rectangle with clearColor before drawing (else draw over what is there).
  bool clear = true;
  Color clearColor = Color::Hex(0x314D79);
  // GameObject::layer bits this camera draws and takes taps for (a layer outside 0..31
  // is in every mask).
  uint32_t cullingMask = 0xFFFFFFFFu;
  // The part of the screen the camera draws on, as fractions of it (the whole screen).
  Rect viewport{0, 0, 1, 1};
  // When set, the camera draws into this image at every frame instead of the screen
  // (its size is the screen size then). Null: draws on the frame.
  std::shared_ptr<Texture> targetTexture;

  // The size of the screen this camera draws on: the target's, else the canvas.
  Vec2 screenSize() const;
  // The viewport in screen units.
  Rect pixelRect() const;
  float aspect() const;
  // World units per screen unit.
  float unitsPerScreenUnit() const;

  // Camera position in the world (its object's world position and z).
  Vec3 position() const;
  // screen (x, y) -> world (x, y); z of the result is the camera's z + screen.z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // world -> screen (x, y); z of the result is the distance along the view, world.z - camera z.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world rectangle the camera shows.
  Rect worldView() const;

  // The map of world (x, y) to screen points on a screen of that size.
  Affine WorldToScreenMatrix(Vec2 screen) const;
  // Clears (when `clear`) and draws this camera's objects on r, whose canvas is
  // `screen` units.
  void Render(IRenderer& r, Vec2 screen) const;
  // Renders this camera alone into a width x height RGBA image (the image is its screen
  // for the call). nullopt, with a log line, for a bad size or when no renderer can be
  // made. The frame and other cameras are untouched. The capture has a software renderer
  // of its own, so its pixels are the same whichever backend draws the frame; rows are
  // top-down as in every Image.
  std::optional<Image> Capture(int width, int height) const;

  // Enabled cameras on active objects, in drawing order.
  static std::vector<Camera*> allCameras();
  // The first of allCameras() whose object is tagged "MainCamera", else the first one.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class WorldModule;
  OffscreenRenderer* Offscreen(int width, int height) const;
  uint64_t serial_ = 0;
  // Kept between captures of one size, so its sprite copies are reused.
  mutable std::unique_ptr<OffscreenRenderer> offscreen_;
};

// World z of an object: the sum of the z of it and its ancestors.
float WorldZ(const GameObject& obj);

}  // namespace tt
