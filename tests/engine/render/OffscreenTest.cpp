// The offscreen renderer as the game's screenshots see it: colours at chosen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

using test::PixelIs;
using test::Quad;

constexpr Color kBg = Color::Hex(0x203040);
constexpr Color kRed = Color(1, 0, 0);

class OffscreenTest : public ::testing::Test {
 protected:
  OffscreenRenderer r{540, 960};
  DrawState none;

  // Output pixel of a canvas point at the default 0.5 scale.
  static int OX(float x) { return static_cast<int>(x * 0.5f); }
  static int OY(float y) { return static_cast<int>((1920 - y) * 0.5f); }

  Image Frame() {
    auto img = r.ReadOutput();
    EXPECT_TRUE(img.has_value());
    return img ? *img : Image{};
  }
};

TEST_F(OffscreenTest, SolidQuadAndTintedSpriteLandWhereTheCanvasSays) {
  ASSERT_TRUE(r.ok());
  EXPECT_FLOAT_EQ(r.pixelScale(), 0.5f);
  // Left half blue, right half white: the tint multiplies both.
  auto tex = test::MakeTexture(8, 8, [](int x, int) { return x < 4 ? Color(0, 0, 1) : Color(1, 1, 1); });
  r.BeginFrame(kBg);
  r.DrawQuad(nullptr, {}, Quad({100, 100, 200, 200}).p, kRed, none);
  r.DrawQuad(tex.get(), {0, 0, 8, 8}, Quad({400, 1000, 400, 200}).p, Color(1, 0.5f, 0.5f), none);
  r.EndFrame();
  Image f = Frame();
  ASSERT_EQ(f.width, 540);
  ASSERT_EQ(f.height, 960);
  EXPECT_TRUE(PixelIs(f, OX(200), OY(200), kRed));
  EXPECT_TRUE(PixelIs(f, OX(90), OY(200), kBg));   // left of the quad
  EXPECT_TRUE(PixelIs(f, OX(200), OY(310), kBg));  // above it
  EXPECT_TRUE(PixelIs(f, OX(500), OY(1100), Color(0, 0, 0.5f)));      // blue half, tinted
  EXPECT_TRUE(PixelIs(f, OX(700), OY(1100), Color(1, 0.5f, 0.5f)));   // white half, tinted
  EXPECT_TRUE(PixelIs(f, OX(820), OY(1100), kBg));
}

TEST_F(OffscreenTest, ScreenshotsRoundTripThroughPngAndJpeg) {
  r.BeginFrame(kBg);
  r.DrawQuad(nullptr, {}, Quad({0, 0, 540, 1920}).p, Color(0, 0.8f, 0.2f), none);
  r.EndFrame();
  Image f = Frame();
  std::string png = test::TempPath("shot.png"), jpg = test::TempPath("shot.jpg");
  ASSERT_TRUE(r.SaveScreenshot(png));
  ASSERT_TRUE(r.SaveScreenshot(jpg));
  auto p = Image::Load(png);
  auto j = Image::Load(jpg);
  ASSERT_TRUE(p && j);
  EXPECT_EQ(p->width, 540);
  EXPECT_EQ(p->height, 960);
  EXPECT_EQ(p->rgba, f.rgba);  // PNG is lossless
  EXPECT_EQ(j->width, 540);
  EXPECT_TRUE(PixelIs(*j, 100, 480, Color(0, 0.8f, 0.2f), 8));
  EXPECT_TRUE(PixelIs(*j, 400, 480, kBg, 8));
  std::remove(png.c_str());
  std::remove(jpg.c_str());
}

TEST_F(OffscreenTest, BadScreenshotRequestsAreRefusedWithALogLine) {
  log::ScopedCapture cap;
  EXPECT_FALSE(r.ReadPixels({0, 0, 10, 10}).has_value());  // no frame yet
  r.BeginFrame(kBg);
  r.EndFrame();
  EXPECT_FALSE(r.SaveScreenshot(test::TempPath("shot.bmp")));
  EXPECT_FALSE(r.SaveScreenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_FALSE(r.ReadPixels({5000, 5000, 10, 10}).has_value());
  EXPECT_GE(cap->CountAtLeast(log::Level::Error), 4);
}

TEST_F(OffscreenTest, ReadPixelsCapturesOneCanvasRectangleOfTheLastFinishedFrame) {
  r.BeginFrame(kBg);
  r.DrawQuad(nullptr, {}, Quad({200, 400, 100, 100}).p, kRed, none);
  r.EndFrame();
  // The next frame is being drawn: reading still sees the finished one.
  r.BeginFrame(Color(1, 1, 1));
  auto img = r.ReadPixels({100, 300, 400, 300});
  r.EndFrame();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 200);
  EXPECT_EQ(img->height, 150);
  // Canvas (250, 450) -> 75 px right of the left edge, (600 - 450) * 0.5 = 75 px down.
  EXPECT_TRUE(PixelIs(*img, 75, 75, kRed));
  EXPECT_TRUE(PixelIs(*img, 10, 10, kBg));
}

TEST_F(OffscreenTest, ClippingCutsAQuad) {
  DrawState clip;
  clip.hasClip = true;
  clip.clip = {200, 200, 400, 400};
  r.BeginFrame(kBg);
  r.DrawQuad(nullptr, {}, Quad({0, 0, 1080, 1920}).p, kRed, clip);
  auto tex = test::MakeTexture(4, 4, [](int, int) { return Color(0, 1, 0); });
  r.DrawQuad(tex.get(), {0, 0, 4, 4}, Quad({500, 300, 400, 100}).p, Color::White(), clip);
  // A clip that leaves nothing draws nothing.
  DrawState away = clip;
  away.clip = {5000, 5000, 10, 10};
  r.DrawQuad(nullptr, {}, Quad({0, 0, 1080, 1920}).p, Color(0, 0, 1), away);
  r.EndFrame();
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, OX(300), OY(300), kRed));
  EXPECT_TRUE(PixelIs(f, OX(150), OY(300), kBg));
  EXPECT_TRUE(PixelIs(f, OX(300), OY(650), kBg));
  EXPECT_TRUE(PixelIs(f, OX(550), OY(350), Color(0, 1, 0)));
  EXPECT_TRUE(PixelIs(f, OX(650), OY(350), kBg));  // sprite cut at x = 600
  EXPECT_GE(r.lastFrameStats().culled, 1);
}

TEST_F(OffscreenTest, GreyMaterialTurnsAColouredSpriteGrey) {
  auto tex = test::MakeTexture(4, 4, [](int, int) { return Color(1, 0.5f, 0); });
  DrawState grey;
  grey.grey = true;
  r.BeginFrame(kBg);
  r.DrawQuad(tex.get(), {0, 0, 4, 4}, Quad({100, 100, 200, 200}).p, Color::White(), grey);
  r.DrawQuad(tex.get(), {0, 0, 4, 4}, Quad({400, 100, 200, 200}).p, Color::White(), none);
  r.DrawQuad(nullptr, {}, Quad({700, 100, 200, 200}).p, Color(0, 0, 1), grey);
  r.EndFrame();
  Image f = Frame();
  Color g = f.At(OX(200), OY(200));
  EXPECT_NEAR(g.r, g.g, 0.02f);
  EXPECT_NEAR(g.g, g.b, 0.02f);
  EXPECT_NEAR(g.r, 0.299f + 0.587f * 0.5f, 0.03f);
  EXPECT_TRUE(PixelIs(f, OX(500), OY(200), Color(1, 0.5f, 0)));  // same texture, normal material
  Color s = f.At(OX(800), OY(200));
  EXPECT_NEAR(s.r, 0.114f, 0.02f);
  EXPECT_NEAR(s.b, 0.114f, 0.02f);
}

TEST_F(OffscreenTest, DownscaledSpritesAverageTheirPixels) {
  // A 1-pixel checkerboard drawn at a quarter of its size must come out mid grey, not
  // as a nearest-pixel sample of black or white.
  auto tex = test::MakeTexture(128, 128, [](int x, int y) { return (x + y) % 2 ? Color(1, 1, 1) : Color(0, 0, 0); });
  r.BeginFrame(kBg);
  r.DrawQuad(tex.get(), {0, 0, 128, 128}, Quad({200, 200, 64, 64}).p, Color::White(), none);
  r.EndFrame();
  Image f = Frame();
  for (int dx = 2; dx < 30; dx += 9) EXPECT_TRUE(PixelIs(f, OX(200) + dx, OY(264) + 5, Color(0.5f, 0.5f, 0.5f), 6));
}

TEST_F(OffscreenTest, AtlasNeighboursDoNotBleedIntoAScaledSprite) {
  // Sprite rect (8,8)-(24,24) is red; everything around it in the atlas is green.
  auto atlas = test::MakeTexture(32, 32, [](int x, int y) {
    return x >= 8 && x < 24 && y >= 8 && y < 24 ? Color(1, 0, 0) : Color(0, 1, 0);
  });
  r.BeginFrame(kBg);
  r.DrawQuad(atlas.get(), {8, 8, 16, 16}, Quad({100, 100, 22, 22}).p, Color::White(), none);   // down
  r.DrawQuad(atlas.get(), {8, 8, 16, 16}, Quad({300, 100, 150, 150}).p, Color::White(), none);  // up
  r.EndFrame();
  Image f = Frame();
  for (Rect q : {Rect{100, 100, 22, 22}, Rect{300, 100, 150, 150}}) {
    auto pr = r.mapping().ToOutputRect(q);
    for (int y = pr.y; y < pr.y + pr.h; ++y)
      for (int x = pr.x; x < pr.x + pr.w; ++x) ASSERT_LT(f.At(x, y).g, 0.02f) << "green at " << x << "," << y;
  }
}

TEST_F(OffscreenTest, SpritesAreCachedPerSizeAndRebuiltWhenTheTextureChanges) {
  auto tex = test::MakeTexture(16, 16, [](int, int) { return Color(1, 0, 0); });
  auto frame = [&](float size) {
    r.BeginFrame(kBg);
    r.DrawQuad(tex.get(), {0, 0, 16, 16}, Quad({100, 100, size, size}).p, Color::White(), none);
    r.EndFrame();
  };
  frame(100);
  EXPECT_EQ(r.lastFrameStats().spriteBuilds, 1);
  frame(100);
  EXPECT_EQ(r.lastFrameStats().spriteBuilds, 0);
  EXPECT_EQ(r.lastFrameStats().copies, 1);
  // A new size stands in from the kept copy for its first frame, then gets its own.
  frame(120);
  EXPECT_EQ(r.lastFrameStats().spriteBuilds, 0);
  EXPECT_EQ(r.lastFrameStats().scaled, 1);
  frame(120);
  EXPECT_EQ(r.lastFrameStats().spriteBuilds, 1);
  tex->Replace(Image::Blank(16, 16, Color(0, 0, 1)));
  frame(100);
  EXPECT_EQ(r.lastFrameStats().spriteBuilds, 1);
  EXPECT_TRUE(PixelIs(Frame(), OX(150), OY(150), Color(0, 0, 1)));
}

// What a scale tween ends on is drawn exactly as a renderer that never saw the tween draws
// it; the sizes in between make no copies of their own, and new copies are spread over
// frames.
TEST_F(OffscreenTest, ATweenSettlesOnTheSamePixelsAsAStillDrawing) {
  auto tex = test::MakeTexture(64, 64, [](int x, int y) { return Color(x / 63.f, y / 63.f, 0.5f, 1); });
  auto frame = [&](OffscreenRenderer& out, float size, int count, Color tint) {
    out.BeginFrame(kBg);
    for (int i = 0; i < count; ++i)
      out.DrawQuad(tex.get(), {0, 0, 64.f - i, 64}, Quad({40.f + (i % 4) * 260, 40.f + (i / 4) * 260, size, size}).p,
                   tint, none);
    out.EndFrame();
  };
  const Color fadeTo(1, 1, 1, 0.6f);
  frame(r, 100, 12, Color::White());
  int built = 0;
  for (int f = 1; f <= 20; ++f) {  // growing and fading in
    frame(r, 100 + f * 7.f, 12, Color(1, 1, 1, 0.6f + f * 0.02f));
    built += r.lastFrameStats().spriteBuilds;
  }
  EXPECT_EQ(built, 0) << "sizes in a tween are scaled from the kept copy";
  int frames = 0;
  for (; frames < 30; ++frames) {
    frame(r, 250, 12, fadeTo);
    if (r.lastFrameStats().scaled == 0 && r.lastFrameStats().spriteBuilds == 0) break;
    EXPECT_LE(r.lastFrameStats().spriteBuilds, 3) << "a frame makes few new copies";
  }
  EXPECT_GT(frames, 2) << "12 copies of 125 x 125 pixels are spread over frames";
  EXPECT_LT(frames, 30);
  OffscreenRenderer still{540, 960};
  for (int f = 0; f < 30; ++f) {
    frame(still, 250, 12, fadeTo);
    if (f > 0 && still.lastFrameStats().spriteBuilds == 0) break;
  }
  auto a = r.ReadOutput(), b = still.ReadOutput();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->rgba == b->rgba);
}

// A dialog closes through the sizes it opened with, and its lines of text slow down at the
// turn of a bounce: neither is a size held still, so neither makes copies of its own.
TEST_F(OffscreenTest, SizesPassedAgainOrAtATweensTurnMakeNoCopies) {
  auto tex = test::MakeTexture(64, 64, [](int x, int y) { return Color(x / 63.f, y / 63.f, 0.5f, 1); });
  TextStyle style;
  style.outlineWidth = 3;
  auto frame = [&](float size, float font) {
    style.fontSize = font;
    r.BeginFrame(kBg);
    r.DrawQuad(tex.get(), {0, 0, 64, 64}, Quad({100, 100, size, size}).p, Color::White(), none);
    r.DrawText("Paused", {100, 1500}, style, none);
    r.EndFrame();
  };
  for (int f = 0; f < 4; ++f) frame(250, 60);  // at rest: copies made
  int built = 0;
  for (int f = 1; f <= 15; ++f) {  // opening
    frame(250.f - 10.f * f, 60);
    built += r.lastFrameStats().spriteBuilds;
  }
  for (int f = 0; f < 30; ++f) frame(250, 60);
  for (int f = 15; f >= 1; --f) {  // closing through the same sizes
    frame(250.f - 10.f * f, 60);
    built += r.lastFrameStats().spriteBuilds;
  }
  EXPECT_EQ(built, 0);
  int texts = 0;
  for (float font : {64.f, 70.f, 74.f, 76.f, 76.f, 74.f, 70.f, 64.f, 60.f}) {
    frame(250, font);
    texts += r.lastFrameStats().textBuilds;
  }
  EXPECT_EQ(texts, 0) << "a size met in two frames at a bounce's turn is not rasterised";
  for (float font : {60.1f, 60.4f, 60.2f, 60.45f, 60.3f, 60.f}) {  // one pixel size, a pixel wider or not
    frame(250, font);
    texts += r.lastFrameStats().textBuilds;
  }
  EXPECT_EQ(texts, 0) << "a line a pixel wider in a tween is drawn from its copy";
  int held = 0;
  for (int f = 0; f < 6; ++f) {
    frame(250, 76);
    held += r.lastFrameStats().textBuilds;
  }
  EXPECT_EQ(held, 1) << "a size held still is";
}

// A line fading in is rasterised once, not at every alpha, and looks as the line drawn at
// that alpha; held at one alpha, it gets its exact copy.
TEST_F(OffscreenTest, AFadingLineIsRasterisedOnce) {
  TextStyle style;
  style.fontSize = 80;
  style.outlineWidth = 4;
  auto frame = [&](OffscreenRenderer& out, float alpha) {
    style.color = Color(1, 0.8f, 0.2f, alpha);
    style.outlineColor = Color(0.1f, 0.1f, 0.3f, alpha);
    out.BeginFrame(kBg);
    out.DrawText("Level up", {200, 1000}, style, none);
    out.EndFrame();
  };
  int built = 0;
  for (int f = 1; f <= 12; ++f) {
    frame(r, f / 16.f);
    built += r.lastFrameStats().textBuilds;
  }
  EXPECT_EQ(built, 1);
  OffscreenRenderer exact{540, 960};
  for (int f = 0; f < 4; ++f) frame(exact, 12 / 16.f);
  auto a = r.ReadOutput(), b = exact.ReadOutput();
  ASSERT_TRUE(a && b);
  test::InkBox ink = test::FindInk(*b, kBg);
  ASSERT_FALSE(ink.empty());
  int far = 0;
  for (size_t i = 0; i < a->rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k) far += std::abs(a->rgba[i + k] - b->rgba[i + k]) > 24;
  EXPECT_LT(far, ink.width() * ink.height() / 50) << "the faded copy looks as the line drawn at its alpha";
  for (int f = 0; f < 3; ++f) frame(r, 12 / 16.f);
  auto c = r.ReadOutput();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->rgba == b->rgba) << "held at one alpha, the line is drawn exactly";
}

// Opaque copies skip blending; one faded or turned still blends.
TEST_F(OffscreenTest, OpaqueSpritesStillBlendWhenFadedOrTurned) {
  auto blue = test::MakeTexture(16, 16, [](int, int) { return Color(0, 0, 1); });
  auto frame = [&](Color tint, float degrees) {
    const float t = degrees * 3.14159265f / 180.f, c = std::cos(t), s = std::sin(t), h = 200;
    const Vec2 corner[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    Vec2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = {540 + corner[i].x * c - corner[i].y * s, 960 + corner[i].x * s + corner[i].y * c};
    r.BeginFrame(kBg);
    r.DrawQuad(nullptr, {}, Quad({0, 0, 1080, 1920}).p, kRed, none);
    r.DrawQuad(blue.get(), {0, 0, 16, 16}, q, tint, none);
    r.EndFrame();
  };
  for (int f = 0; f < 3; ++f) frame(Color::White(), 0);
  EXPECT_TRUE(PixelIs(Frame(), OX(540), OY(960), Color(0, 0, 1)));
  EXPECT_TRUE(PixelIs(Frame(), OX(300), OY(960), kRed));
  for (int f = 0; f < 3; ++f) {  // modulated in the first frame, then from a faded copy
    frame(Color(1, 1, 1, 0.5f), 0);
    EXPECT_TRUE(PixelIs(Frame(), OX(540), OY(960), Color(0.5f, 0, 0.5f), 4)) << "faded, it blends";
  }
  for (int f = 0; f < 3; ++f) frame(Color::White(), 45);
  Image img = Frame();
  EXPECT_TRUE(PixelIs(img, OX(540), OY(960), Color(0, 0, 1)));
  EXPECT_TRUE(PixelIs(img, OX(540 - 190), OY(960 - 190), kRed)) << "the turned copy's clear corners keep what is under them";
}

TEST_F(OffscreenTest, WarmingMakesCopiesAndDrawsNothing) {
  auto tex = test::MakeTexture(32, 32, [](int, int) { return Color(0, 1, 0); });
  TextStyle style;
  style.outlineWidth = 3;
  auto draws = [&](IRenderer& out) {
    out.DrawQuad(tex.get(), {0, 0, 32, 32}, Quad({200, 200, 300, 300}).p, Color(1, 1, 1, 0.5f), none);
    out.DrawText("Warm", {100, 900}, style, none);
  };
  r.BeginFrame(kBg);
  r.EndFrame();
  r.Warm(draws);
  Image before = Frame();
  EXPECT_TRUE(PixelIs(before, OX(350), OY(350), kBg));
  r.BeginFrame(kBg);
  draws(r);
  r.EndFrame();
  EXPECT_EQ(r.lastFrameStats().spriteBuilds, 0);
  EXPECT_EQ(r.lastFrameStats().textBuilds, 0);
  EXPECT_EQ(r.lastFrameStats().texts, 1);
  EXPECT_FALSE(PixelIs(Frame(), OX(350), OY(350), kBg)) << "the warmed sprite is drawn";
}

TEST_F(OffscreenTest, MirroredRotatedAndSkewedQuads) {
  auto tex = test::MakeTexture(8, 8, [](int x, int) { return x < 4 ? Color(1, 0, 0) : Color(0, 0, 1); });
  Rect box{-100, -100, 200, 200};
  r.BeginFrame(kBg);
  // Mirrored: negative x scale puts the blue half on the left.
  r.DrawQuad(tex.get(), {0, 0, 8, 8}, Quad(box, Affine::TRS({200, 1600}, 0, {-1, 1})).p, Color::White(), none);
  // Rotated 45 degrees: a diamond; its bounding box corners stay empty.
  r.DrawQuad(tex.get(), {0, 0, 8, 8}, Quad(box, Affine::TRS({600, 1600}, 45, {1, 1})).p, Color::White(), none);
  // Skewed: only geometry can draw it.
  Affine skew{1, 0, 0.5f, 1, 300, 900};
  r.DrawQuad(nullptr, {}, Quad(box, skew).p, Color(0, 1, 0), none);
  r.EndFrame();
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, OX(150), OY(1600), Color(0, 0, 1), 6));
  EXPECT_TRUE(PixelIs(f, OX(250), OY(1600), Color(1, 0, 0), 6));
  EXPECT_TRUE(PixelIs(f, OX(600), OY(1680), Color(0, 0, 1), 40) || PixelIs(f, OX(600), OY(1680), Color(1, 0, 0), 40));
  EXPECT_TRUE(PixelIs(f, OX(600 - 130), OY(1600 + 130), kBg));  // diamond corner region
  EXPECT_TRUE(PixelIs(f, OX(300), OY(900), Color(0, 1, 0)));
  EXPECT_TRUE(PixelIs(f, OX(300 + 90), OY(900 + 90), Color(0, 1, 0)));  // sheared top
  EXPECT_TRUE(PixelIs(f, OX(300 - 90), OY(900 + 90), kBg));
  EXPECT_EQ(r.lastFrameStats().rotated, 1);
  EXPECT_EQ(r.lastFrameStats().geometry, 1);
}

TEST_F(OffscreenTest, TriangleMeshesThatAreRectanglesTakeTheQuadPath) {
  auto tex = test::MakeTexture(8, 8, [](int, int) { return Color(1, 1, 0); });
  Color w = Color::White();
  // Two rectangles (e.g. a tiled image) as one mesh, and a fan that is not one.
  Vertex rects[8] = {{{100, 100}, {0, 1}, w}, {{100, 300}, {0, 0}, w}, {{300, 300}, {1, 0}, w},
                     {{300, 100}, {1, 1}, w}, {{400, 100}, {0, 1}, w}, {{400, 300}, {0, 0}, w},
                     {{600, 300}, {1, 0}, w}, {{600, 100}, {1, 1}, w}};
  int ri[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  Vertex fan[4] = {{{800, 1000}, {0.5f, 0.5f}, w}, {{900, 1000}, {1, 0.5f}, w}, {{800, 1100}, {0.5f, 0}, w},
                   {{700, 1000}, {0, 0.5f}, w}};
  int fi[6] = {0, 1, 2, 0, 2, 3};
  r.BeginFrame(kBg);
  r.DrawTriangles(tex.get(), rects, 8, ri, 12, none);
  r.DrawTriangles(tex.get(), fan, 4, fi, 6, none);
  int bad[3] = {0, 1, 9};  // out of range: refused
  log::ScopedCapture cap;
  r.DrawTriangles(tex.get(), fan, 4, bad, 3, none);
  r.EndFrame();
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, OX(200), OY(200), Color(1, 1, 0)));
  EXPECT_TRUE(PixelIs(f, OX(500), OY(200), Color(1, 1, 0)));
  EXPECT_TRUE(PixelIs(f, OX(350), OY(200), kBg));
  EXPECT_TRUE(PixelIs(f, OX(800), OY(1030), Color(1, 1, 0)));
  EXPECT_TRUE(PixelIs(f, OX(800), OY(970), kBg));  // below the fan
  EXPECT_EQ(r.lastFrameStats().copies, 2);
  EXPECT_EQ(r.lastFrameStats().geometry, 1);
  EXPECT_TRUE(cap->Contains("out of range"));
}

TEST_F(OffscreenTest, OtherAspectOutputsAreLetterboxedAndBarsStayClean) {
  OffscreenRenderer wide(800, 960);
  wide.BeginFrame(kBg);
  wide.DrawQuad(nullptr, {}, Quad({-500, -500, 3000, 3000}).p, kRed, none);
  wide.EndFrame();
  auto f = wide.ReadOutput();
  ASSERT_TRUE(f);
  EXPECT_FLOAT_EQ(wide.pixelScale(), 0.5f);
  EXPECT_TRUE(PixelIs(*f, 400, 480, kRed));
  EXPECT_TRUE(PixelIs(*f, 10, 480, wide.barColor));
  EXPECT_TRUE(PixelIs(*f, 790, 480, wide.barColor));
  EXPECT_TRUE(PixelIs(*f, 131, 480, kRed));
  EXPECT_TRUE(PixelIs(*f, 129, 480, wide.barColor));
}

// Large sprites under a tint that changes every frame (a dialog's dimming) are re-tinted in
// a scratch copy; a frame of it shows the same pixels as the tinted copy kept for a steady tint.
TEST_F(OffscreenTest, AFadingLargeSpriteShowsTheSamePixelsAsAHeldTint) {
  auto plain = test::MakeTexture(8, 8, [](int, int) { return Color(0.1f, 0.05f, 0.02f, 0.65f); });
  auto ramp = test::MakeTexture(64, 64, [](int x, int y) { return Color(x / 63.f, 0.5f, y / 63.f, 0.3f + x / 100.f); });
  for (auto* tex : {plain.get(), ramp.get()}) {
    auto frame = [&](OffscreenRenderer& out, float alpha) {
      out.BeginFrame(kBg);
      out.DrawQuad(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                   Quad({0, 200, 1080, 1500}).p, Color(1, 0.9f, 1, alpha), none);
      out.EndFrame();
    };
    OffscreenRenderer fading{540, 960}, held{540, 960};
    for (int f = 0; f <= 8; ++f) frame(fading, 0.2f + f * 0.05f);
    for (int f = 0; f < 3; ++f) frame(held, 0.6f);
    auto a = fading.ReadOutput(), b = held.ReadOutput();
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(PixelIs(*a, 270, 400, kBg)) << "the sprite is drawn";
    EXPECT_TRUE(a->rgba == b->rgba);
  }
}

}  // namespace
}  // namespace tt
