#pragma once
// A world scene on the offscreen renderer: a camera at the origin showing 10.8 x 19.2
// world units on the 1080 x 1920 canvas (100 canvas units, 50 output pixels, a unit),
// and solid sprites of 100 x 100 pixels (one world unit at the default 100 per unit).
#include <gtest/gtest.h>

#include <memory>

#include "../render/RenderTestUtil.h"
#include "engine/Engine.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/WorldInput.h"

namespace tt::test {

inline std::shared_ptr<const Sprite> SolidSprite(int w = 100, int h = 100, Vec2 pivot = {0.5f, 0.5f}) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::make_shared<Texture>(Image::Blank(w, h, Color::White()));
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  s->pivot = pivot;
  return s;
}

class WorldFixture : public ::testing::Test {
 protected:
  static constexpr Color kClear = Color::Hex(0x102030);
  Engine engine;
  OffscreenRenderer* out = nullptr;
  Camera* cam = nullptr;

  void SetUp() override {
    auto r = std::make_unique<OffscreenRenderer>(540, 960);
    out = r.get();
    engine.Module<RenderModule>().SetBackend(std::move(r));
    GameObject* c = GameObject::Create("Camera");
    c->transform().z = -10;
    cam = c->AddComponent<Camera>();
    cam->orthographicSize = 9.6f;
    cam->clearColor = kClear;
  }

  SpriteRenderer* AddSprite(const char* name, Vec2 pos, float z, Color color, int order = 0, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().sizeDelta = {0, 0};
    o->transform().anchoredPosition = pos;
    o->transform().z = z;
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = SolidSprite();
    s->color = color;
    s->sortingOrder = order;
    return s;
  }

  // Output pixel of a world point through the fixture's camera (0.5 pixels a canvas unit).
  static int PX(float wx) { return static_cast<int>((540 + wx * 100) * 0.5f); }
  static int PY(float wy) { return static_cast<int>((1920 - (960 + wy * 100)) * 0.5f); }

  Image Frame() {
    engine.Module<RenderModule>().RenderFrame();
    auto img = out->ReadOutput();
    EXPECT_TRUE(img.has_value());
    return img ? *img : Image{};
  }
};

}  // namespace tt::test
