// One frame of a game-like screen drawn offscreen at 540 x 960: 150 tiles (115 x 118
// canvas units from one atlas, tinted), 20 texts and 10 sliced buttons.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Resample.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"

namespace tt {
namespace {

// Each atlas cell is 136 x 128, so the 7 columns take 952 pixels and the 6 rows take 768. Both fit
// the 1024-pixel atlas and leave the rows from 896 down free for the button.
constexpr int kTileW = 136, kTileH = 128;

// Writes straight into the pixel buffer: colour and alpha replace what was there, with no
// blending. There is no bounds check, so the rectangle must lie inside the image.
void Fill(Image& img, int x0, int y0, int w, int h, Color c, float radius = 0) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rounded corners with a soft edge.
      float dx = std::max(0.f, std::max(radius - x, x - (w - 1 - radius)));
      float dy = std::max(0.f, std::max(radius - y, y - (h - 1 - radius)));
      // Coverage falls from 1 to 0 over one pixel around the radius. With radius 18, a pixel in
      // the middle of the left edge has dx 18 and dy 0, giving 0.5, while the very corner is about
      // 25.5 away and gives 0.
      float a = radius > 0 ? Clamp01(radius - std::sqrt(dx * dx + dy * dy) + 0.5f) : 1.f;
      // Uncovered pixels keep their earlier content, which lets the disc sit on a tile face
      // already drawn.
      if (a <= 0) continue;
      uint8_t* p = &img.rgba[(static_cast<size_t>(y0 + y) * img.width + x0 + x) * 4];
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = static_cast<uint8_t>(a * c.a * 255);
    }
}

struct Scene {
  std::shared_ptr<Texture> atlas;
  std::vector<Rect> tileSrc;
  // Must match the rectangle filled at the end of the constructor. The border of 40 exceeds that
  // fill's corner radius of 36, so the rounding stays inside the corner slices and is never
  // stretched.
  Rect button{0, 896, 120, 120};
  float border = 40;

  Scene() {
    Image img = Image::Blank(1024, 1024);
    const Color kinds[] = {Color::Hex(0xE74C3C), Color::Hex(0x27AE60), Color::Hex(0x2980B9), Color::Hex(0xF1C40F),
                           Color::Hex(0x8E44AD), Color::Hex(0xE67E22), Color::Hex(0x16A085)};
    for (int k = 0; k < 42; ++k) {
      int x = (k % 7) * kTileW, y = (k / 7) * kTileH;
      Fill(img, x, y, kTileW, kTileH, Color::Hex(0xFFF3DC), 18);
      // An 80-pixel square with radius 40 becomes a disc; offsets 28 and 24 centre it in the 136 x
      // 128 cell.
      Fill(img, x + 28, y + 24, 80, 80, kinds[k % 7], 40);
      tileSrc.push_back({static_cast<float>(x), static_cast<float>(y), kTileW, kTileH});
    }
    Fill(img, 0, 896, 120, 120, Color::Hex(0x4CAF50), 36);
    atlas = std::make_shared<Texture>(std::move(img));
  }

  // Corners run (x, y), (x, yMax), (xMax, yMax), (xMax, y). The rotated burst lists its corners in
  // the same order, so a change here has to be made there too.
  static void Quad(Vec2 q[4], Rect r) {
    q[0] = {r.x, r.y};
    q[1] = {r.x, r.yMax()};
    q[2] = {r.xMax(), r.yMax()};
    q[3] = {r.xMax(), r.y};
  }

  // frame: animates positions; fade/zoom: what changes per frame.
  void Draw(IRenderer& r, int frame, bool fade, bool zoom) const {
    DrawState st;
    r.BeginFrame(Color::Hex(0xF6E7CF));
    Vec2 q[4];
    // Moves the tiles by a fraction of a unit per frame, from 0 up to 21.83, then starts over
    // every 60 frames.
    float drift = static_cast<float>(frame % 60) * 0.37f;
    // The zoom factor swings between 0.8 and 1, so a new tile size comes up from frame to frame.
    float s = zoom ? 0.9f + 0.1f * std::sin(frame * 0.2f) : 1.f;
    for (int i = 0; i < 150; ++i) {
      // Six layers of 5 x 5 tiles, each shifted by 28.75 and 29.5 units so that they overlap. Tile
      // 149 is layer 5, index 24, and lands at x 913.75 plus drift, y 1355.5.
      int layer = i / 25, idx = i % 25;
      float x = 80 + (idx % 5) * 172.5f + layer * 28.75f + drift;
      float y = 500 + (idx / 5) * 177 + layer * 29.5f;
      float w = 115 * s, h = 118 * s;
      Quad(q, {x, y, w, h});
      // The lower five layers are darkened and only the last 25 tiles are drawn in white.
      Color tint = layer < 5 ? Color(0.55f, 0.55f, 0.55f) : Color::White();
      // Adding i shifts the phase, so the tiles have different alphas within one frame.
      if (fade) tint.a = 0.5f + 0.5f * std::sin(frame * 0.1f + i);
      r.DrawQuad(atlas.get(), tileSrc[i % tileSrc.size()], q, tint, st);
    }
    // Buttons: 9 slices each.
    for (int b = 0; b < 10; ++b) {
      // Two columns of five buttons; rows are 80 apart but 110 high, so neighbours overlap by 30
      // units.
      Rect d{40 + (b % 2) * 520.f, 60 + (b / 2) * 80.f, 300, 110};
      float bx[4] = {d.x, d.x + border, d.xMax() - border, d.xMax()};
      float by[4] = {d.y, d.y + border, d.yMax() - border, d.yMax()};
      float sx[4] = {button.x, button.x + border, button.xMax() - border, button.xMax()};
      // Runs downwards in value because canvas y grows upwards while texture rows grow downwards:
      // 1016, 976, 936, 896. The lowest slice of the button therefore takes texture rows 976 to
      // 1016.
      float sy[4] = {button.yMax(), button.yMax() - border, button.y + border, button.y};  // texture rows top-down
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
          Quad(q, {bx[k], by[j], bx[k + 1] - bx[k], by[j + 1] - by[j]});
          r.DrawQuad(atlas.get(), {sx[k], sy[j + 1], sx[k + 1] - sx[k], sy[j] - sy[j + 1]}, q, Color::White(), st);
        }
    }
    static const char* texts[] = {"Level 12", "1000", "Settings", "恭喜过关", "ระดับ 5", "Play", "Coins",
                                  "Уровень", "x3", "00:45"};
    // Each string appears twice, but t and t + 10 differ in font size: "Level 12" is drawn at 36
    // with an outline and at 52 without one.
    for (int t = 0; t < 20; ++t) {
      TextStyle style;
      style.fontSize = 36 + (t % 4) * 8;
      if (t % 3 == 0) {
        style.outlineWidth = 3;
        style.outlineColor = Color::Hex(0x6D3B12);
      }
      r.DrawText(texts[t % 10], {60 + (t % 2) * 520.f, 1850 - (t / 2) * 60.f}, style, st);
    }
    r.EndFrame();
  }
};

const Scene& TheScene() {
  static Scene s;
  return s;
}

void Run(benchmark::State& state, bool fade, bool zoom, bool cold) {
  log::SetMinLevel(log::Level::Error);
  OffscreenRenderer r(540, 960);
  const Scene& scene = TheScene();
  int frame = 0;
  // This also builds the shared scene on first use, keeping that cost out of the timed loop.
  scene.Draw(r, frame++, fade, zoom);  // warm the caches
  for (auto _ : state) {
    // Clearing is inside the timed loop, so its own cost counts in the cold result.
    if (cold) r.ClearCaches();
    scene.Draw(r, frame++, fade, zoom);
  }
  // These figures describe the last frame drawn, not an average over the iterations.
  auto& s = r.lastFrameStats();
  state.counters["copies"] = s.copies;
  state.counters["texts"] = s.texts;
  state.counters["builds"] = s.spriteBuilds + s.textBuilds;
}

void BM_OffscreenFrame(benchmark::State& state) { Run(state, false, false, false); }
void BM_OffscreenFrameFading(benchmark::State& state) { Run(state, true, false, false); }
void BM_OffscreenFrameZooming(benchmark::State& state) { Run(state, false, true, false); }
void BM_OffscreenFrameColdCaches(benchmark::State& state) { Run(state, false, false, true); }

// A ray burst of 560 x 560 canvas units (280 x 280 pixels), see-through, over a cleared
// frame: turning a little every frame (a new angle each time), or held at one angle.
void RunBurst(benchmark::State& state, bool turning) {
  log::SetMinLevel(log::Level::Error);
  // Built once and shared by the turning and held runs.
  static const std::shared_ptr<Texture> burst = [] {
    Image img = Image::Blank(640, 640);
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 640; ++x) {
        float dx = x - 319.5f, dy = y - 319.5f, d = std::sqrt(dx * dx + dy * dy) / 320.f;
        // The sine has 16 periods around the circle, which gives 16 rays; the 0.1 threshold makes
        // them slightly narrower than the gaps.
        float ray = std::sin(std::atan2(dy, dx) * 16) > 0.1f ? 1.f : 0.f;
        // Alpha fades linearly from the centre to nothing at radius 320: halfway out a ray has
        // 0.425, stored as 108.
        float a = ray * Clamp01(1 - d) * 0.85f;
        if (a <= 0) continue;
        uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 640 + x) * 4];
        p[0] = 255, p[1] = 236, p[2] = 170, p[3] = static_cast<uint8_t>(a * 255);
      }
    return std::make_shared<Texture>(std::move(img));
  }();
  OffscreenRenderer r(540, 960);
  DrawState st;
  int frame = 0;
  auto draw = [&] {
    r.BeginFrame(Color::Hex(0xF6E7CF));
    // A step of 0.375 degrees gives 960 different angles before a full turn is complete.
    float angle = turning ? frame * 0.375f * 3.14159265f / 180.f : 0.3f;
    float c = std::cos(angle), s = std::sin(angle), h = 280;
    Vec2 q[4];
    const Vec2 corner[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    // Rotates each corner about (540, 1100). At angle 0 the first corner is (260, 820).
    for (int i = 0; i < 4; ++i)
      q[i] = {540 + corner[i].x * c - corner[i].y * s, 1100 + corner[i].x * s + corner[i].y * c};
    r.DrawQuad(burst.get(), {0, 0, 640, 640}, q, Color(1, 1, 1, 0.69f), st);
    r.EndFrame();
    ++frame;
  };
  draw();
  draw();  // the held angle settles on its cached copy
  for (auto _ : state) draw();
  state.counters["rotated"] = r.lastFrameStats().rotated;
}
void BM_OffscreenBurstTurning(benchmark::State& state) { RunBurst(state, true); }
void BM_OffscreenBurstHeld(benchmark::State& state) { RunBurst(state, false); }

// A dialog's dimming: one colour stretched over the whole output, fading in frame by frame.
void BM_OffscreenDimmingFade(benchmark::State& state) {
  log::SetMinLevel(log::Level::Error);
  static const std::shared_ptr<Texture> dim = std::make_shared<Texture>(Image::Blank(8, 8, Color(0.1f, 0.05f, 0.02f, 0.65f)));
  OffscreenRenderer r(540, 960);
  DrawState st;
  Vec2 q[4];
  Scene::Quad(q, {0, 0, 1080, 1920});
  int frame = 0;
  for (auto _ : state) {
    r.BeginFrame(Color::Hex(0xF6E7CF));
    // The tint's alpha climbs from 0.2 to 0.9 in 15 steps and then starts again, so consecutive
    // frames never share a value.
    r.DrawQuad(dim.get(), {0, 0, 8, 8}, q, Color(1, 1, 1, 0.2f + (frame++ % 15) * 0.05f), st);
    r.EndFrame();
  }
}

void BM_NullFrame(benchmark::State& state) {
  NullRenderer r;
  int frame = 0;
  for (auto _ : state) TheScene().Draw(r, frame++, false, false);
  state.counters["calls"] = r.lastFrame().calls();
}

void BM_ResampleTile(benchmark::State& state) {
  const Image& img = TheScene().atlas->image();
  // Shrinks the second atlas cell to 58 x 59, about the pixel size of a 115 x 118 tile at half
  // scale. DoNotOptimize keeps the unused result from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(ResampleArea(img, 136, 0, kTileW, kTileH, 58, 59));
}

BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrameFading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrameZooming)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenFrameColdCaches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffscreenBurstTurning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffscreenBurstHeld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffscreenDimmingFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResampleTile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tt

BENCHMARK_MAIN();
