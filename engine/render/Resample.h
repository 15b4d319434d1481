#pragma once
// CPU pixel work behind the cached drawing path: resizing sprites to the exact pixel size
// they are drawn at, greying and tinting. Straight-alpha RGBA8 in and out.
#include <cstdint>

#include "engine/render/Renderer.h"

namespace tt {

// 8-bit RGBA, the precision the output has anyway (also a cache key).
struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  static Rgba8 From(Color c);
  uint32_t Packed() const { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a; }
  bool white() const { return Packed() == 0xFFFFFFFFu; }
  bool operator==(const Rgba8&) const = default;
};

// Resizes the source rectangle (pixels, top-left origin, may be fractional) of src to
// w x h. Downscaling averages the covered area, upscaling interpolates linearly; colours
// are weighted by alpha so transparent pixels do not darken edges, and nothing outside
// the rectangle is sampled (atlas neighbours do not bleed in).
Image ResampleArea(const Image& src, float sx, float sy, float sw, float sh, int w, int h);

// Greyscale by luminance; alpha kept.
void MakeGrey(Image& img);

// Multiplies every pixel by the tint (colour and alpha).
void TintInPlace(Image& img, Rgba8 tint);

// dst = src over dst, both straight alpha and of the same size.
void CompositeOver(Image& dst, const Image& src);

}  // namespace tt
