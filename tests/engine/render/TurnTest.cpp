// Sprites turning from frame to frame: sampled on the CPU, they land where and as the
// rotating blit puts them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Turn.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

const uint8_t* At(const std::vector<uint8_t>& buf, int w, int x, int y) { return &buf[(static_cast<size_t>(y) * w + x) * 4]; }

// A 4 x 4 image with a distinct opaque colour per pixel.
Image Numbered() {
  Image img = Image::Blank(4, 4);
  for (int i = 0; i < 16; ++i) {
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
    std::vector<uint8_t> out(4 * 4 * 4, 99);
    ASSERT_TRUE(DrawTurned(src, c.at, area, Rgba8{}, out.data(), 16));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint8_t* want = &src.rgba[static_cast<size_t>(c.from(x, y)) * 4];
        const uint8_t* got = At(out, 4, x, y);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << "pixel " << x << "," << y << " channel " << k;
      }
  }
}

TEST(TurnTest, EdgesFadeOutWithoutDarkeningAndTheTintMultiplies) {
  // One orange pixel per side, turned 45 degrees and enlarged: the soft edge keeps the
  // colour (only alpha falls), and whatever lies outside the diamond is cleared.
  Image src = Image::Blank(2, 2);
  for (int i = 0; i < 4; ++i) src.rgba[i * 4] = 255, src.rgba[i * 4 + 1] = 128, src.rgba[i * 4 + 2] = 0, src.rgba[i * 4 + 3] = 255;
  const float h = 20 / std::sqrt(2.f);
  TurnedPlacement at{{20 - h, 20}, {20, 20 - h}, {20, 20 + h}};  // a diamond centred on (20, 20)
  PixelRect area{0, 0, 40, 40};
  std::vector<uint8_t> out(40 * 40 * 4, 99);
  ASSERT_TRUE(DrawTurned(src, at, area, Rgba8{255, 255, 255, 128}, out.data(), 40 * 4));
  int soft = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t* p = At(out, 40, x, y);
      if (p[3] == 0) {
        EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
        continue;
      }
      EXPECT_LE(p[3], 128) << "tinted to half alpha";
      EXPECT_NEAR(p[0], 255, 1) << x << "," << y;
      EXPECT_NEAR(p[1], 128, 1) << x << "," << y;
      if (p[3] < 120) ++soft;
    }
  EXPECT_GT(soft, 0) << "the turned edge is smoothed";
  EXPECT_EQ(At(out, 40, 0, 0)[3], 0);
  EXPECT_EQ(At(out, 40, 39, 39)[3], 0);

  TurnedPlacement flat{{5, 5}, {5, 5}, {5, 9}};
  EXPECT_FALSE(DrawTurned(src, flat, area, Rgba8{}, out.data(), 40 * 4)) << "a degenerate placement draws nothing";
}

// The renderer draws a sprite at a new angle on the CPU; the same sprite held at that angle
// goes through the rotating blit. Both show the same picture.
TEST(TurnTest, ATurningSpriteLooksAsTheRotatingBlitDrawsIt) {
  log::SetMinLevel(log::Level::Error);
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
    for (int i = 0; i < 4; ++i) q[i] = {540 + corner[i].x * c - corner[i].y * s, 960 + corner[i].x * s + corner[i].y * c};
    out.BeginFrame(bg);
    out.DrawQuad(tex.get(), {0, 0, 96, 96}, q, Color(1, 1, 1, 0.7f), none);
    out.EndFrame();
  };
  OffscreenRenderer turning{540, 960}, held{540, 960};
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
  const double pixels = static_cast<double>(inkB.width()) * inkB.height();
  EXPECT_LT(sum / (pixels * 3), 3.0);
  EXPECT_LT(far, pixels * 0.01);
}

}  // namespace
}  // namespace tt
