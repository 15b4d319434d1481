// Sprites turning from frame to frame: sampled on the CPU, they land where and as the
// rotating blit puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Turn.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

// Assumes rows packed without padding, so the stride given to DrawTurned must be w * 4 for this
// lookup to find the right pixel.
const uint8_t* At(const std::vector<uint8_t>& buf, int w, int x, int y) { return &buf[(static_cast<size_t>(y) * w + x) * 4]; }

// A 4 x 4 image with a distinct opaque colour per pixel.
Image Numbered() {
  Image img = Image::Blank(4, 4);
  for (int i = 0; i < 16; ++i) {
    // Red alone identifies the pixel: it runs from 0 to 240 in steps of 16, while green falls from
    // 255 to 15, so both stay within a byte.
    img.rgba[i * 4] = static_cast<uint8_t>(i * 16);
    img.rgba[i * 4 + 1] = static_cast<uint8_t>(255 - i * 16);
    img.rgba[i * 4 + 2] = 7;
    img.rgba[i * 4 + 3] = 255;
  }
  return img;
}

TEST(TurnTest, QuarterTurnsAndMirrorsMovePixelsExactly) {
  const Image src = Numbered();
  struct Case {
    const char* name;
    TurnedPlacement at;
    int (*from)(int x, int y);  // source index drawn at output (x, y)
  };
  // Each placement lists where the image's top-left, top-right and bottom-left corners land. In
  // the quarter turn, output (0, 0) reads index (3 - 0) * 4 + 0 = 12, the image's bottom-left
  // pixel, because that corner lands at (10, 20).
  const Case cases[] = {
      {"as is", {{10, 20}, {14, 20}, {10, 24}}, [](int x, int y) { return y * 4 + x; }},
      // Turned a quarter clockwise on screen: the image's top row becomes the right column.
      {"quarter turn", {{14, 20}, {14, 24}, {10, 20}}, [](int x, int y) { return (3 - x) * 4 + y; }},
      {"mirrored", {{14, 20}, {10, 20}, {14, 24}}, [](int x, int y) { return y * 4 + (3 - x); }},
      {"upside down", {{14, 24}, {10, 24}, {14, 20}}, [](int x, int y) { return (3 - y) * 4 + (3 - x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelRect area = c.at.Bounds();
    ASSERT_EQ(area, (PixelRect{10, 20, 4, 4}));
    // Prefilled with 99, a value no source channel holds, so a pixel left unwritten shows up as a
    // mismatch.
    std::vector<uint8_t> out(4 * 4 * 4, 99);
    ASSERT_TRUE(DrawTurned(src, c.at, area, Rgba8{}, out.data(), 16));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint8_t* want = &src.rgba[static_cast<size_t>(c.from(x, y)) * 4];
        const uint8_t* got = At(out, 4, x, y);
        // No tolerance is needed: in these placements every output pixel centre falls exactly on a
        // source pixel centre, so there is nothing to blend.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << "pixel " << x << "," << y << " channel " << k;
      }
  }
}

TEST(TurnTest, EdgesFadeOutWithoutDarkeningAndTheTintMultiplies) {
  // One orange pixel per side, turned 45 degrees and enlarged: the soft edge keeps the
  // colour (only alpha falls), and whatever lies outside the diamond is cleared.
  Image src = Image::Blank(2, 2);
  for (int i = 0; i < 4; ++i) src.rgba[i * 4] = 255, src.rgba[i * 4 + 1] = 128, src.rgba[i * 4 + 2] = 0, src.rgba[i * 4 + 3] = 255;
  // Half the diagonal of a square with side 20, about 14.14. The corners then lie 20 px apart, so
  // each source pixel covers 10 output pixels along a side.
  const float h = 20 / std::sqrt(2.f);
  TurnedPlacement at{{20 - h, 20}, {20, 20 - h}, {20, 20 + h}};  // a diamond centred on (20, 20)
  PixelRect area{0, 0, 40, 40};
  std::vector<uint8_t> out(40 * 40 * 4, 99);
  ASSERT_TRUE(DrawTurned(src, at, area, Rgba8{255, 255, 255, 128}, out.data(), 40 * 4));
  int soft = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t* p = At(out, 40, x, y);
      // The buffer started at 99, so zero colour under zero alpha proves that pixels outside the
      // diamond were written and not skipped.
      if (p[3] == 0) {
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
        continue;
      }
      EXPECT_LE(p[3], 128) << "tinted to half alpha";
      EXPECT_NEAR(p[0], 255, 1) << x << "," << y;
      EXPECT_NEAR(p[1], 128, 1) << x << "," << y;
      // Solid pixels reach alpha 128 through the tint, so anything visible below 120 is partly
      // covered edge.
      if (p[3] < 120) ++soft;
    }
  EXPECT_GT(soft, 0) << "the turned edge is smoothed";
  EXPECT_EQ(At(out, 40, 0, 0)[3], 0);
  EXPECT_EQ(At(out, 40, 39, 39)[3], 0);

  // Top-left and top-right coincide, so the placement has no area and cannot be inverted to find
  // source positions.
  TurnedPlacement flat{{5, 5}, {5, 5}, {5, 9}};
  EXPECT_FALSE(DrawTurned(src, flat, area, Rgba8{}, out.data(), 40 * 4)) << "a degenerate placement draws nothing";
}

// Straight bilinear sampling with colours weighted by alpha, pixel by pixel in doubles:
// what the prepared, premultiplied sampling must agree with.
Rgba8 Reference(const Image& src, const TurnedPlacement& at, double px, double py, Rgba8 tint) {
  const double W = src.width, H = src.height;
  // (ax, ay) is the output step for one source pixel to the right, (bx, by) for one down. The
  // lines below invert that 2 x 2 matrix, so the placement must have a non-zero area.
  const double ax = (at.topRight.x - at.topLeft.x) / W, ay = (at.topRight.y - at.topLeft.y) / W;
  const double bx = (at.bottomLeft.x - at.topLeft.x) / H, by = (at.bottomLeft.y - at.topLeft.y) / H;
  const double det = ax * by - ay * bx, dx = px - at.topLeft.x, dy = py - at.topLeft.y;
  // The - 0.5 makes whole numbers fall on source pixel centres: a point half a pixel in from the
  // edge gives 0 and reads pixel 0 alone.
  const double u = (dx * by - dy * bx) / det - 0.5, v = (dy * ax - dx * ay) / det - 0.5;
  // floor, not a plain cast, because positions just outside are negative: -0.3 must give -1 with a
  // fraction of 0.7, where a cast would give 0.
  const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
  const double fx = u - iu, fy = v - iv;
  double sum[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    // The low bit of k picks the column and the high bit the row of the four neighbours.
    const int x = iu + (k & 1), y = iv + (k >> 1);
    // Neighbours outside the image add nothing to either sum. Midway over the edge of an opaque
    // image the alpha sum is 127.5, while the colour, divided by that same sum, stays unchanged.
    if (x < 0 || y < 0 || x >= src.width || y >= src.height) continue;
    const uint8_t* p = &src.rgba[(static_cast<size_t>(y) * src.width + x) * 4];
    const double w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy) * p[3];
    for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
    sum[3] += w;
  }
  // Fully transparent results have no colour to recover, and the divisions below would be by zero.
  if (sum[3] <= 0) return {0, 0, 0, 0};
  const double t[4] = {tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, tint.a / 255.0};
  auto q = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return {q(sum[0] / sum[3] * t[0]), q(sum[1] / sum[3] * t[1]), q(sum[2] / sum[3] * t[2]), q(sum[3] * t[3])};
}

TEST(TurnTest, TurnedPixelsAgreeWithPlainBilinearSampling) {
  // Width and height differ, so a mix-up of the two axes cannot pass unnoticed.
  Image src = Image::Blank(23, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 23; ++x) {
      uint8_t* p = &src.rgba[(static_cast<size_t>(y) * 23 + x) * 4];
      p[0] = static_cast<uint8_t>(x * 11);
      p[1] = static_cast<uint8_t>(255 - y * 15);
      p[2] = static_cast<uint8_t>((x * y * 7) % 256);
      // About a fifth of the pixels are fully transparent but keep their colours, which must not
      // bleed into neighbours. The others have alpha from 60 to 255.
      p[3] = static_cast<uint8_t>((x + 2 * y) % 5 == 0 ? 0 : 60 + (x * 13 + y * 29) % 196);
    }
  struct Case {
    float degrees, scale;
    bool mirrored;
    Rgba8 tint;
  } cases[] = {{17, 1.0f, false, {255, 255, 255, 255}}, {-63, 2.3f, false, {255, 200, 100, 180}},
               {141, 0.6f, true, {255, 255, 255, 255}}, {200.5f, 3.1f, true, {90, 255, 255, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const float t = c.degrees * 3.14159265f / 180.f, cs = std::cos(t), sn = std::sin(t);
    // u spans the image's width and v its height, at right angles to u. Negating v below flips the
    // image over, which no rotation can do.
    const Vec2 centre{60, 50}, u{23 * c.scale * cs, 23 * c.scale * sn};
    Vec2 v{-17 * c.scale * sn, 17 * c.scale * cs};
    if (c.mirrored) v = {-v.x, -v.y};
    TurnedPlacement at{centre - u * 0.5f - v * 0.5f, centre + u * 0.5f - v * 0.5f, centre - u * 0.5f + v * 0.5f};
    const PixelRect area = at.Bounds();
    std::vector<uint8_t> out(static_cast<size_t>(area.w) * area.h * 4, 0xCD);
    ASSERT_TRUE(DrawTurned(src, at, area, c.tint, out.data(), area.w * 4));
    // A colour error is weighted by the wanted alpha against a limit of 510: at alpha 255 a
    // difference of 2 passes and 3 fails, while at alpha 51 up to 10 passes.
    int off = 0;
    for (int y = 0; y < area.h; ++y)
      for (int x = 0; x < area.w; ++x) {
        // Samples at pixel centres, hence + 0.5, and adds the area's origin because the buffer
        // starts at the area's corner and not at (0, 0).
        const Rgba8 want = Reference(src, at, area.x + x + 0.5, area.y + y + 0.5, c.tint);
        const uint8_t* got = At(out, area.w, x, y);
        const int wantPx[4] = {want.r, want.g, want.b, want.a};
        // What shows once blended: a colour's error counts by the pixel's alpha.
        for (int k = 0; k < 3; ++k)
          if (std::abs(got[k] - wantPx[k]) * want.a > 2 * 255) ++off;
        if (std::abs(got[3] - wantPx[3]) > 2) ++off;
      }
    EXPECT_EQ(off, 0) << "pixels off by more than 2 of " << area.w * area.h;
  }
}

// The renderer draws a sprite at a new angle on the CPU; the same sprite held at that angle
// goes through the rotating blit. Both show the same picture.
TEST(TurnTest, ATurningSpriteLooksAsTheRotatingBlitDrawsIt) {
  log::SetMinLevel(log::Level::Error);
  // A disc of radius 46 with eight strong rays between faint ones, so an error in angle moves many
  // edges. The corners outside the disc are transparent, and green rises with x so that a mirrored
  // picture would differ.
  auto tex = test::MakeTexture(96, 96, [](int x, int y) {
    float dx = x - 47.5f, dy = y - 47.5f;
    bool ray = std::sin(std::atan2(dy, dx) * 8) > 0;
    float a = std::sqrt(dx * dx + dy * dy) < 46 ? (ray ? 0.9f : 0.3f) : 0.f;
    return Color(1, 0.9f * (x / 95.f), 0.3f, a);
  });
  const Color bg = Color::Hex(0x203040);
  DrawState none;
  auto draw = [&](OffscreenRenderer& out, float degrees) {
    const float t = degrees * 3.14159265f / 180.f, c = std::cos(t), s = std::sin(t), h = 200;
    const Vec2 corner[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    Vec2 q[4];
    // Rotates the corners about (540, 960), the middle of the canvas; the quad is 400 units wide,
    // 200 px in this output.
    for (int i = 0; i < 4; ++i) q[i] = {540 + corner[i].x * c - corner[i].y * s, 960 + corner[i].x * s + corner[i].y * c};
    out.BeginFrame(bg);
    out.DrawQuad(tex.get(), {0, 0, 96, 96}, q, Color(1, 1, 1, 0.7f), none);
    out.EndFrame();
  };
  OffscreenRenderer turning{540, 960}, held{540, 960};
  // Eleven frames step from 20 to 23.75 degrees, so the angle is still changing in the last one.
  // The other renderer repeats that final angle three times so that it counts as held, and both
  // outputs show the same pose.
  for (int f = 0; f <= 10; ++f) draw(turning, 20 + f * 0.375f);
  for (int f = 0; f < 3; ++f) draw(held, 20 + 10 * 0.375f);
  EXPECT_EQ(turning.lastFrameStats().rotated, 1);
  auto a = turning.ReadOutput(), b = held.ReadOutput();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->rgba.size(), b->rgba.size());
  test::InkBox inkA = test::FindInk(*a, bg), inkB = test::FindInk(*b, bg);
  ASSERT_FALSE(inkA.empty());
  EXPECT_NEAR(inkA.x0, inkB.x0, 1);
  EXPECT_NEAR(inkA.x1, inkB.x1, 1);
  EXPECT_NEAR(inkA.y0, inkB.y0, 1);
  EXPECT_NEAR(inkA.y1, inkB.y1, 1);
  // Resampled apart, the two differ by little on average and nowhere by a lot in bulk.
  double sum = 0;
  int far = 0;
  for (size_t i = 0; i < a->rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k) {
      int d = std::abs(a->rgba[i + k] - b->rgba[i + k]);
      sum += d;
      if (d > 48) ++far;
    }
  // Averages over the ink box and not the whole image: the disc is about 192 px wide, and the 540
  // x 960 frame around it would dilute the error some fourteen times.
  const double pixels = static_cast<double>(inkB.width()) * inkB.height();
  EXPECT_LT(sum / (pixels * 3), 3.0);
  // far counts channels, up to three for a pixel, but is held to 1% of the number of pixels.
  EXPECT_LT(far, pixels * 0.01);
}

}  // namespace
}  // namespace tt
