#pragma once
// Drawing an image turned by any angle, on the CPU, into a pixel buffer that is then
// copied 1:1. Cheaper than a general rotating blit for a sprite that turns every frame
// (a spinning ray burst): only the pixels the turned image covers are sampled, and the
// tint is applied in the same pass.
#include <cstdint>

#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resample.h"

namespace tt {

// Where an image lands: output points of its top-left, top-right and bottom-left corners
// (any parallelogram, so scale, rotation and mirroring are all one map).
struct TurnedPlacement {
  Vec2 topLeft, topRight, bottomLeft;
  // The output rectangle the image covers (its corners' bounds, whole pixels).
  PixelRect Bounds() const;
};

// Samples `src` (bilinear, colours weighted by alpha, transparent outside the image) for
// every pixel of `area` (output pixels) and writes them, tinted, to `out` (RGBA rows of
// `pitch` bytes, area.w x area.h). Pixels the image does not reach are cleared. False when
// the placement is degenerate (nothing is written then).
bool DrawTurned(const Image& src, const TurnedPlacement& at, const PixelRect& area, Rgba8 tint, uint8_t* out,
                int pitch);

}  // namespace tt
