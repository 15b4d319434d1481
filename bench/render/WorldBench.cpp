// A world scene through a camera: 40 overlapping sprites (pieces of 1 to 3 world units
// from one texture, tinted, several with child parts, mixed sorting orders and depths)
// on the 1080 x 1920 canvas, drawn offscreen at 540 x 960 and on the null renderer, and
// the camera captured into images.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

namespace tt {
namespace {

struct WorldScene {
  Engine engine;
  Camera* cam = nullptr;
  std::vector<SpriteRenderer*> sprites;

  explicit WorldScene(std::unique_ptr<IRenderer> backend) {
    log::SetMinLevel(log::Level::Error);
    engine.Module<RenderModule>().SetBackend(std::move(backend));
    Image img = Image::Blank(512, 512, Color::White());
    for (int y = 0; y < 512; ++y)  // a soft-edged disc in each 128-pixel cell
      for (int x = 0; x < 512; ++x) {
        float dx = (x % 128) - 63.5f, dy = (y % 128) - 63.5f;
        img.rgba[(static_cast<size_t>(y) * 512 + x) * 4 + 3] =
            static_cast<uint8_t>(255 * Clamp01(60 - std::sqrt(dx * dx + dy * dy)));
      }
    auto tex = std::make_shared<Texture>(std::move(img));
    GameObject* c = GameObject::Create("Camera");
    c->transform().z = -10;
    cam = c->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    GameObject* stage = GameObject::Create("Stage");
    for (int i = 0; i < 40; ++i) {
      // 16 pieces with a sprite each; 8 of them carry 3 child parts.
      GameObject* parent = i < 16 ? stage : stage->GetChild(static_cast<std::size_t>((i - 16) / 3));
      GameObject* o = GameObject::Create("S", parent);
      o->transform().sizeDelta = {0, 0};
      o->transform().anchoredPosition = i < 16 ? Vec2(-4 + (i % 4) * 2.7f, -6 + (i / 4) * 3.1f) : Vec2(0.6f * (i % 3) - 0.6f, 0.4f);
      o->transform().z = static_cast<float>(i % 5) * 0.1f;
      auto* s = o->AddComponent<SpriteRenderer>();
      auto sp = std::make_shared<Sprite>();
      sp->texture = tex;
      sp->rect = {static_cast<float>((i % 4) * 128), static_cast<float>((i / 4 % 4) * 128), 128, 128};
      s->sprite = sp;
      s->pixelsPerUnit = i < 16 ? 45.f : 100.f;
      s->sortingOrder = i < 16 ? i % 3 : 5;
      s->color = Color(0.5f + 0.5f * ((i * 37) % 10) / 10.f, 0.7f, 1.f - 0.05f * (i % 10));
      sprites.push_back(s);
    }
  }
};

void BM_WorldFrameOffscreen(benchmark::State& state) {
  auto r = std::make_unique<OffscreenRenderer>(540, 960);
  OffscreenRenderer* out = r.get();
  WorldScene scene(std::move(r));
  RenderModule& rm = scene.engine.Module<RenderModule>();
  rm.RenderFrame();  // warm the caches
  for (auto _ : state) rm.RenderFrame();
  state.counters["copies"] = out->lastFrameStats().copies;
  state.counters["builds"] = out->lastFrameStats().spriteBuilds;
}

// A piece's colours fading: 4 sprites take a new tint every frame, the rest stay.
void BM_WorldFrameOffscreenFading(benchmark::State& state) {
  auto r = std::make_unique<OffscreenRenderer>(540, 960);
  OffscreenRenderer* out = r.get();
  WorldScene scene(std::move(r));
  RenderModule& rm = scene.engine.Module<RenderModule>();
  rm.RenderFrame();
  int frame = 0;
  for (auto _ : state) {
    float t = static_cast<float>(frame++ % 30) / 30.f;
    for (int i = 16; i < 20; ++i) scene.sprites[i]->color = Color(1, 1 - 0.5f * t, 1 - t);
    rm.RenderFrame();
  }
  state.counters["builds"] = out->lastFrameStats().spriteBuilds;
}

// The world's own share of a frame: collecting, sorting and placing the sprites.
void BM_WorldFrameNull(benchmark::State& state) {
  auto r = std::make_unique<NullRenderer>();
  NullRenderer* out = r.get();
  WorldScene scene(std::move(r));
  RenderModule& rm = scene.engine.Module<RenderModule>();
  for (auto _ : state) rm.RenderFrame();
  state.counters["quads"] = out->lastFrame().quads;
}

void BM_WorldCapture(benchmark::State& state) {
  WorldScene scene(std::make_unique<NullRenderer>());
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  benchmark::DoNotOptimize(scene.cam->Capture(w, h));  // the first one makes the renderer
  for (auto _ : state) benchmark::DoNotOptimize(scene.cam->Capture(w, h));
}

void BM_WorldCaptureToBase64Jpeg(benchmark::State& state) {
  WorldScene scene(std::make_unique<NullRenderer>());
  auto img = scene.cam->Capture(190, 190);
  for (auto _ : state) benchmark::DoNotOptimize(img->ToBase64Jpeg());
}

BENCHMARK(BM_WorldFrameOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldFrameOffscreenFading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldFrameNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldCapture)->Args({1080, 1920})->Args({190, 190})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldCaptureToBase64Jpeg)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tt
