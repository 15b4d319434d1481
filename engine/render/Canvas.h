#pragma once
// The reference canvas and its fit onto an output of pixels (window or offscreen image).
#include "engine/core/Math.h"

namespace tt {

inline constexpr float kCanvasWidth = 1080.f;
inline constexpr float kCanvasHeight = 1920.f;

// Integer pixel rectangle of an output, y down (as SDL and image files count rows).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  PixelRect Intersect(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

// Letterbox: the canvas keeps its aspect, is scaled to fit and centred; what is left
// of the output is bars. Canvas points are y up, output points y down.
struct CanvasMapping {
  int outputWidth = 0, outputHeight = 0;
  float scale = 1;               // output pixels per canvas unit
  float offsetX = 0, offsetY = 0;  // output position of the canvas's top-left corner
  Vec2 canvasSize{kCanvasWidth, kCanvasHeight};

  static CanvasMapping Fit(int outputWidth, int outputHeight, Vec2 canvas = {kCanvasWidth, kCanvasHeight});

  Vec2 ToOutput(Vec2 canvasPoint) const {
    return {offsetX + canvasPoint.x * scale, offsetY + (canvasSize.y - canvasPoint.y) * scale};
  }
  Vec2 ToCanvas(Vec2 outputPoint) const {
    if (scale <= 0) return {};
    return {(outputPoint.x - offsetX) / scale, canvasSize.y - (outputPoint.y - offsetY) / scale};
  }
  // Edges rounded to the nearest pixel, so rectangles that share an edge on the canvas
  // share it in the output too.
  PixelRect ToOutputRect(const Rect& canvasRect) const;
  // The output pixels covered by the canvas (everything else is bars).
  PixelRect CanvasArea() const { return ToOutputRect({0, 0, canvasSize.x, canvasSize.y}); }
};

}  // namespace tt
