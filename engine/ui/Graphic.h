#pragma once
// Drawable widgets: the Graphic base (colour, raycast target, grey material) and Image.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace tt::ui {

class Graphic;

// What the UI pass hands a graphic when it draws: the renderer, the product of the
// canvas-group alphas above it and the clip of the masks above it.
struct UIDrawContext {
  IRenderer& renderer;
  float alpha = 1;
  bool hasClip = false;
  Rect clip;
  // The state for one graphic (its grey flag and the clip).
  DrawState StateFor(const Graphic& g) const;
  // The graphic's colour with its state tint and the group alpha applied.
  Color TintFor(const Graphic& g) const;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  bool grey = false;  // greyscale material
  // Multiplied into color when drawn; selectables use it for press/disabled tints so
  // the authored colour stays untouched.
  Color stateTint = Color::White();

  void SetAlpha(float a) { color.a = a; }
  // Draws this graphic; the UI pass calls it in drawing order.
  virtual void Draw(UIDrawContext& /*ctx*/) {}
  // Whether a tap at this world point inside the rectangle counts (custom shapes).
  virtual bool IsRaycastLocationValid(Vec2 /*world*/) const { return true; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// fillOrigin values per method.
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// A sprite (or, without one, a solid rectangle of its colour). One sprite pixel is one
// canvas unit.
class Image : public Graphic {
 public:
  std::shared_ptr<const Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;  // sliced: draw the middle patch
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();
  void Draw(UIDrawContext& ctx) override;

  // Geometry of one textured quad in this image's local space (y up, src in texture
  // pixels, top-left origin), as drawn by Simple, Sliced and linear Filled images.
  struct Patch {
    Rect dst;
    Rect src;
  };
  std::vector<Patch> BuildPatches() const;
  // Radial fill as a triangle fan in local space; empty when nothing is filled.
  std::vector<Vertex> BuildRadialFan() const;

 private:
  Rect DrawRect() const;  // the local rect, shrunk for preserveAspect
};

}  // namespace tt::ui
