/*
 * Does the integer and rounding work of the letterbox: Fit picks the scale and offsets, and
 * ToOutputRect uses them to turn canvas rectangles into pixel rectangles.
 */
#include "engine/render/Canvas.h"

#include <cmath>

namespace tt {

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that do not overlap give a size of zero, never a negative one.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

CanvasMapping CanvasMapping::Fit(int outputWidth, int outputHeight, Vec2 canvas) {
  CanvasMapping m;
  m.outputWidth = std::max(0, outputWidth);
  m.outputHeight = std::max(0, outputHeight);
  m.canvasSize = canvas;
  if (canvas.x <= 0 || canvas.y <= 0 || m.outputWidth == 0 || m.outputHeight == 0) {
    m.scale = 0;
    return m;
  }
  // The tighter axis decides: a 1200 x 1920 output gives min(1.11, 1) = 1, leaving 120 pixels and
  // an offsetX of 60.
  m.scale = std::min(m.outputWidth / canvas.x, m.outputHeight / canvas.y);
  // Whole-pixel offsets keep 1:1 copies on the pixel grid.
  m.offsetX = std::floor((m.outputWidth - canvas.x * m.scale) / 2 + 0.5f);
  m.offsetY = std::floor((m.outputHeight - canvas.y * m.scale) / 2 + 0.5f);
  if (m.offsetX < 0) m.offsetX = 0;
  if (m.offsetY < 0) m.offsetY = 0;
  return m;
}

PixelRect CanvasMapping::ToOutputRect(const Rect& r) const {
  // The canvas's yMax is the top edge, which has the smaller y in the output.
  Vec2 a = ToOutput({r.xMin(), r.yMax()});
  Vec2 b = ToOutput({r.xMax(), r.yMin()});
  int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
  int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
  int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tt
