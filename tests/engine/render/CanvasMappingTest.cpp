// Letterbox maths: the canvas onto windows of any shape, and window points back.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/render/Canvas.h"

namespace tt {
namespace {

struct FitCase {
  int w, h;
  float scale, offX, offY;
  PixelRect area;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, CanvasIsScaledToFitAndCentred) {
  const FitCase& c = GetParam();
  CanvasMapping m = CanvasMapping::Fit(c.w, c.h);
  EXPECT_FLOAT_EQ(m.scale, c.scale);
  EXPECT_FLOAT_EQ(m.offsetX, c.offX);
  EXPECT_FLOAT_EQ(m.offsetY, c.offY);
  EXPECT_EQ(m.CanvasArea(), c.area);
  // Canvas corners: top-left of the canvas (0, 1920) is the area's top-left pixel.
  Vec2 tl = m.ToOutput({0, 1920}), br = m.ToOutput({1080, 0});
  EXPECT_NEAR(tl.x, c.area.x, 0.5f);
  EXPECT_NEAR(tl.y, c.area.y, 0.5f);
  EXPECT_NEAR(br.x, c.area.x + c.area.w, 0.5f);
  EXPECT_NEAR(br.y, c.area.y + c.area.h, 0.5f);
  // And back again, for a few points.
  for (Vec2 p : {Vec2{0, 0}, Vec2{540, 960}, Vec2{1080, 1920}, Vec2{123.5f, 1777}}) {
    Vec2 q = m.ToCanvas(m.ToOutput(p));
    EXPECT_NEAR(q.x, p.x, 1e-3f);
    EXPECT_NEAR(q.y, p.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FitTest,
    ::testing::Values(FitCase{540, 960, 0.5f, 0, 0, {0, 0, 540, 960}},         // exact portrait
                      FitCase{1080, 1920, 1.f, 0, 0, {0, 0, 1080, 1920}},      // reference size
                      FitCase{800, 960, 0.5f, 130, 0, {130, 0, 540, 960}},     // wider: side bars
                      FitCase{540, 1200, 0.5f, 0, 120, {0, 120, 540, 960}},    // taller: top/bottom bars
                      FitCase{1920, 1080, 0.5625f, 656, 0, {656, 0, 608, 1080}},  // landscape desktop
                      FitCase{541, 960, 0.5f, 1, 0, {1, 0, 540, 960}}));       // odd spare pixel

TEST(FitTest, DegenerateOutputsMapNothing) {
  CanvasMapping m = CanvasMapping::Fit(0, 960);
  EXPECT_EQ(m.scale, 0.f);
  EXPECT_TRUE(m.CanvasArea().empty());
  EXPECT_EQ(m.ToCanvas({10, 10}), Vec2{});
}

TEST(FitTest, AdjacentCanvasRectanglesShareTheirPixelEdge) {
  CanvasMapping m = CanvasMapping::Fit(540, 960);
  // 57.5 units = 28.75 px: rounding each edge keeps neighbours gap-free.
  PixelRect a = m.ToOutputRect({100, 100, 57.5f, 59}), b = m.ToOutputRect({157.5f, 100, 57.5f, 59});
  EXPECT_EQ(a.x + a.w, b.x);
  EXPECT_EQ(a.y, b.y);
}

struct WindowCase {
  int ww, wh, ow, oh;
  Vec2 point, canvas;
};

class WindowToCanvasTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowToCanvasTest, PointsMapThroughTheLetterbox) {
  const WindowCase& c = GetParam();
  Vec2 got = Platform::WindowToCanvas(c.point, c.ww, c.wh, c.ow, c.oh);
  EXPECT_NEAR(got.x, c.canvas.x, 0.01f);
  EXPECT_NEAR(got.y, c.canvas.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowToCanvasTest,
    ::testing::Values(WindowCase{540, 960, 540, 960, {0, 0}, {0, 1920}},         // top-left is canvas top
                      WindowCase{540, 960, 540, 960, {270, 480}, {540, 960}},    // centre
                      WindowCase{540, 960, 540, 960, {540, 960}, {1080, 0}},     // bottom-right
                      WindowCase{540, 960, 1080, 1920, {270, 480}, {540, 960}},  // high-density screen
                      WindowCase{540, 960, 1080, 1920, {27, 96}, {54, 1728}},
                      WindowCase{800, 960, 800, 960, {130, 960}, {0, 0}},        // left bar edge
                      WindowCase{800, 960, 800, 960, {10, 480}, {-240, 960}},    // in the bar: off canvas
                      WindowCase{1920, 1080, 1920, 1080, {960, 540}, {304 / 0.5625f, 960}}));

}  // namespace
}  // namespace tt
