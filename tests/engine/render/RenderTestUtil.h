/*
 * Turns rectangles into corner quads, builds textures from a per-pixel function, and checks
 * rendered images by single pixel or by ink box. Colours are compared through Channel, so
 * tolerances count in steps of 0..255 rather than in floats. A test draws, reads the output back
 * as an Image and passes it to PixelIs or FindInk.
 */
#pragma once
// Helpers shared by the render tests: quads from rectangles and pixel checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/render/Renderer.h"

namespace tt::test {

struct Quad {
  Vec2 p[4];
  // Corners go round the rectangle from (xMin, yMin) along the xMin side first.
  explicit Quad(const Rect& r) : p{{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}} {}
  Quad(const Rect& r, const Affine& m) : Quad(r) {
    for (auto& v : p) v = m.Apply(v);
  }
};

// Rounds to nearest, so 0.5 gives 128, and does not clamp: channels given to MakeTexture must lie
// in 0..1 to fit a byte.
inline int Channel(float v) { return static_cast<int>(std::lround(v * 255)); }

// Pixel (x, y) of the image is the colour within tol (0..255 per channel, alpha ignored).
inline ::testing::AssertionResult PixelIs(const Image& img, int x, int y, Color want, int tol = 3) {
  Color got = img.At(x, y);
  int d[3] = {Channel(got.r) - Channel(want.r), Channel(got.g) - Channel(want.g), Channel(got.b) - Channel(want.b)};
  for (int v : d)
    if (std::abs(v) > tol)
      return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << Channel(got.r) << ","
                                           << Channel(got.g) << "," << Channel(got.b) << "), want ("
                                           << Channel(want.r) << "," << Channel(want.g) << "," << Channel(want.b)
                                           << ") +-" << tol;
  return ::testing::AssertionSuccess();
}

// A texture of w x h filled by fn(x, y).
template <class F>
std::shared_ptr<Texture> MakeTexture(int w, int h, F fn) {
  Image img = Image::Blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = fn(x, y);
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(Channel(c.r));
      p[1] = static_cast<uint8_t>(Channel(c.g));
      p[2] = static_cast<uint8_t>(Channel(c.b));
      p[3] = static_cast<uint8_t>(Channel(c.a));
    }
  return std::make_shared<Texture>(std::move(img));
}

// Bounding box of the pixels that differ from `background` by more than tol.
struct InkBox {
  // The bounds start inverted so that the first ink pixel sets all four; check empty() before
  // reading them. x1 and y1 are inclusive, hence the + 1 in the sizes.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
  bool empty() const { return count == 0; }
  int width() const { return empty() ? 0 : x1 - x0 + 1; }
  int height() const { return empty() ? 0 : y1 - y0 + 1; }
};
inline InkBox FindInk(const Image& img, Color background, int tol = 40) {
  InkBox b;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color c = img.At(x, y);
      // The three channel differences are summed, so 15 + 15 + 10 = 40 still counts as background
      // at the default tol.
      int d = std::abs(Channel(c.r) - Channel(background.r)) + std::abs(Channel(c.g) - Channel(background.g)) +
              std::abs(Channel(c.b) - Channel(background.b));
      if (d <= tol) continue;
      ++b.count;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
  return b;
}

// The process id keeps test processes running at the same time from sharing a file.
inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "tt_render_" + std::to_string(::getpid()) + "_" + name;
}

}  // namespace tt::test
