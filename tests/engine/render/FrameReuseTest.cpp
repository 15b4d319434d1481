// Drawing a frame again only where it changed must never show: a renderer that reuses the
// last frame draws every frame exactly as one that draws everything.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/sdl/SdlRenderer.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

using test::Quad;

// One frame of a scene like a dialog over the board: a background, tiles (some tinted), a
// line of text, a skewed mesh, a dimming, a clipped panel; then what moves.
struct Scene {
  std::shared_ptr<Texture> back = test::MakeTexture(64, 64, [](int x, int y) {
    return Color(x / 63.f, y / 63.f, 0.5f);
  });
  std::shared_ptr<Texture> atlas = test::MakeTexture(32, 32, [](int x, int y) {
    return Color((x * 7 % 32) / 31.f, (y * 5 % 32) / 31.f, 0.3f, (x + y) % 9 == 0 ? 0.5f : 1.f);
  });
  std::shared_ptr<Texture> white = test::MakeTexture(4, 4, [](int, int) { return Color::White(); });

  Color clear = Color::Hex(0x203040);
  Vec2 tileShift{0, 0};  // moves the fifth tile (a change early in the frame)
  float dimAlpha = 0.6f;
  bool onlyBackground = false;
  static constexpr int kLeadingDraws = 1 + 24 + 1 + 1 + 1 + 1;

  void Draw(IRenderer& r, int frame) const {
    DrawState none;
    r.BeginFrame(clear);
    r.DrawQuad(back.get(), {0, 0, 64, 64}, Quad({0, 0, 1080, 1920}).p, Color::White(), none);
    if (onlyBackground) {
      r.EndFrame();
      return;
    }
    for (int i = 0; i < 24; ++i) {
      Rect at{60.f + 160.f * (i % 6), 300.f + 200.f * (i / 6), 150, 180};
      if (i == 4) at = {at.x + tileShift.x, at.y + tileShift.y, at.w, at.h};
      Color tint = i % 3 == 0 ? Color(0.8f, 0.8f, 0.8f) : Color::White();
      r.DrawQuad(atlas.get(), {float(i % 4) * 8, 0, 8, 8}, Quad(at).p, tint, none);
    }
    TextStyle style;
    style.fontSize = 60;
    style.outlineWidth = 3;
    r.DrawText("Level 12", {300, 1800}, style, none);
    const Vertex mesh[4] = {{{100, 100}, {0, 1}, Color::White()},
                            {{160, 260}, {0, 0}, Color::White()},
                            {{400, 280}, {1, 0}, Color::White()},
                            {{340, 120}, {1, 1}, Color::White()}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(atlas.get(), mesh, 4, idx, 6, none);
    r.DrawQuad(white.get(), {0, 0, 4, 4}, Quad({0, 0, 1080, 1920}).p, Color(0, 0, 0, dimAlpha), none);
    DrawState clipped;
    clipped.hasClip = true;
    clipped.clip = {140, 500, 800, 700};
    r.DrawQuad(atlas.get(), {0, 0, 32, 32}, Quad({100, 400, 880, 1000}).p, Color::White(), clipped);
    // What moves: a sprite sliding, one turning, a counter.
    r.DrawQuad(atlas.get(), {8, 8, 16, 16}, Quad({200.f + 9.f * frame, 900, 200, 200}).p, Color::White(), none);
    const float a = 0.05f * frame;
    Vec2 c{700, 1300};
    Vec2 q[4];
    const Vec2 corners[4] = {{-90, -60}, {-90, 60}, {90, 60}, {90, -60}};
    for (int i = 0; i < 4; ++i)
      q[i] = {c.x + corners[i].x * std::cos(a) - corners[i].y * std::sin(a),
              c.y + corners[i].x * std::sin(a) + corners[i].y * std::cos(a)};
    r.DrawQuad(atlas.get(), {0, 0, 32, 32}, q, Color::White(), none);
    r.DrawText(std::to_string(frame * 37), {500, 700}, style, none);
    r.EndFrame();
  }
};

TEST(FrameReuseTest, EveryFrameEqualsTheOneDrawnWithoutReuse) {
  OffscreenRenderer reusing(540, 960), plain(540, 960);
  ASSERT_TRUE(reusing.ok() && plain.ok());
  plain.SetFrameReuse(false);
  Scene scene;
  int reusedFrames = 0;
  for (int frame = 0; frame < 48; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Changes at every depth of the frame, each followed by still frames.
    scene.tileShift = frame >= 12 && frame < 14 ? Vec2{30.f * (frame - 11), 0} : Vec2{0, 0};
    if (frame == 20) scene.atlas->Replace(Image::Blank(32, 32, Color(0.2f, 0.9f, 0.4f)));
    scene.onlyBackground = frame == 26;
    if (frame == 30) scene.clear = Color::Hex(0x402010);
    if (frame >= 36 && frame < 42) scene.dimAlpha = 0.6f - 0.05f * (frame - 35);
    scene.Draw(reusing, frame);
    scene.Draw(plain, frame);
    auto a = reusing.ReadOutput(), b = plain.ReadOutput();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->rgba == b->rgba) << "the reused frame differs from the drawn one";
    EXPECT_EQ(plain.lastFrameStats().reused, 0);
    const int reused = reusing.lastFrameStats().reused;
    if (reused > 0) ++reusedFrames;
    // Still frames draw again only around what moves; a change of the clear colour
    // or of the whole picture draws everything.
    if (frame == 10 || frame == 19 || frame == 47) {
      EXPECT_GE(reused, 12);
    }
    if (frame == 12) {
      EXPECT_GT(reused, 0) << "one tile moved";
    }
    if (frame == 26 || frame == 30) {
      EXPECT_EQ(reused, 0);
    }
  }
  EXPECT_GE(reusedFrames, 25);
}

// Sprites that change size together settle over several frames (new copies are spread over
// frames); what is kept must be their settled pixels, not the stand-ins before.
TEST(FrameReuseTest, CopiesStillSettlingAreNotKept) {
  OffscreenRenderer reusing(540, 960), plain(540, 960);
  plain.SetFrameReuse(false);
  auto tex = test::MakeTexture(96, 64, [](int x, int y) { return Color((x % 7) / 6.f, (y % 5) / 4.f, (x ^ y) % 2); });
  DrawState none;
  bool reusedAfterResize = false;
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const float size = frame < 6 ? 500 : 620;
    for (OffscreenRenderer* r : {&reusing, &plain}) {
      r->BeginFrame(Color::Black());
      for (int i = 0; i < 12; ++i)
        r->DrawQuad(tex.get(), {float(i % 6) * 16, float(i / 6) * 32, 16, 32},
                    Quad({float(i % 3) * 300, float(i / 3) * 420, size, size}).p, Color::White(), none);
      r->EndFrame();
    }
    auto a = reusing.ReadOutput(), b = plain.ReadOutput();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->rgba == b->rgba) << "the reused frame differs from the drawn one";
    if (frame > 8 && reusing.lastFrameStats().reused == 12) reusedAfterResize = true;
  }
  EXPECT_TRUE(reusedAfterResize);
}

// Draws that land off the output change no pixel: adding or dropping them leaves the
// frame a copy, and the frame after still matches.
TEST(FrameReuseTest, DrawsOffTheOutputComeAndGoWithoutAChange) {
  OffscreenRenderer reusing(540, 960), plain(540, 960);
  plain.SetFrameReuse(false);
  auto tex = test::MakeTexture(8, 8, [](int x, int) { return Color(x / 7.f, 0.4f, 0.2f); });
  DrawState none;
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (OffscreenRenderer* r : {&reusing, &plain}) {
      r->BeginFrame(Color::Black());
      r->DrawQuad(tex.get(), {0, 0, 8, 8}, Quad({0, 0, 1080, 1920}).p, Color::White(), none);
      r->DrawQuad(tex.get(), {0, 0, 8, 8}, Quad({300, 300, 200, 200}).p, Color(1, 1, 1, 0.5f), none);
      for (int k = 0; k < (frame % 4 == 3 ? 3 : 0); ++k)
        r->DrawQuad(tex.get(), {0, 0, 8, 8}, Quad({-5000.f - 100 * k, 100, 50, 50}).p, Color::White(), none);
      r->EndFrame();
    }
    auto a = reusing.ReadOutput(), b = plain.ReadOutput();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->rgba == b->rgba);
    if (frame == 7) {
      EXPECT_EQ(reusing.lastFrameStats().copies, 0) << "nothing on the output changed";
    }
  }
}

TEST(FrameReuseTest, AStillFrameIsACopyAndAMoveRedrawsItsSurroundings) {
  OffscreenRenderer r(540, 960);
  auto tex = test::MakeTexture(8, 8, [](int, int) { return Color(1, 0, 0); });
  DrawState none;
  auto frame = [&](float lastX) {
    r.BeginFrame(Color::Black());
    for (int i = 0; i < 4; ++i) r.DrawQuad(tex.get(), {0, 0, 8, 8}, Quad({200.f * i, 100, 80, 80}).p, Color::White(), none);
    r.DrawQuad(tex.get(), {0, 0, 8, 8}, Quad({lastX, 1500, 80, 80}).p, Color::White(), none);
    r.EndFrame();
  };
  frame(800);
  EXPECT_EQ(r.lastFrameStats().copies, 5);
  frame(800);
  frame(800);
  EXPECT_EQ(r.lastFrameStats().reused, 5);
  EXPECT_EQ(r.lastFrameStats().copies, 0);
  frame(820);  // far from the others: only it is drawn again
  EXPECT_EQ(r.lastFrameStats().reused, 4);
  EXPECT_EQ(r.lastFrameStats().copies, 1);
  EXPECT_TRUE(test::PixelIs(*r.ReadOutput(), 425, 1 + static_cast<int>((1920 - 1540) * 0.5f), Color(1, 0, 0)));
  EXPECT_TRUE(test::PixelIs(*r.ReadOutput(), 402, 1 + static_cast<int>((1920 - 1540) * 0.5f), Color::Black()))
      << "where it was is cleared";
}

}  // namespace
}  // namespace tt
