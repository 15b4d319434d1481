// What cameras draw, read back as pixels of the offscreen renderer: sorting, masks,
// flips, fades, canvases over the world, and captures into images.
#include <gtest/gtest.h>

#include "WorldTestKit.h"
#include "engine/log/Log.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRenderPass.h"

namespace tt {
namespace {

using test::PixelIs;

constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kYellow{1, 1, 0};

class WorldDrawTest : public test::WorldFixture {};

// Three sprites overlap at the origin; each row says which one shows there.
TEST_F(WorldDrawTest, OverlappingSpritesShowTheOneSortedOnTop) {
  struct Case {
    const char* what;
    int orders[3];
    float zs[3];
    int layers[3];
    int top;  // index of the sprite that shows
  };
  const Case cases[] = {
      {"same sorting: the last sibling", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 2},
      {"higher order wins over sibling order", {5, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0},
      {"nearer z wins at equal order", {0, 0, 0}, {0, -1, 0.5f}, {0, 0, 0}, 1},
      {"order wins over z", {1, 0, 0}, {3, -3, -3}, {0, 0, 0}, 0},
      {"sorting layer wins over order", {0, 9, 9}, {0, 0, 0}, {1, 0, 0}, 0},
  };
  const Color colors[3] = {kRed, kGreen, kBlue};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteRenderer* s[3];
    for (int i = 0; i < 3; ++i) {
      s[i] = AddSprite("S", {0, 0}, c.zs[i], colors[i], c.orders[i]);
      s[i]->sortingLayer = c.layers[i];
    }
    Image f = Frame();
    EXPECT_TRUE(PixelIs(f, PX(0), PY(0), colors[c.top]));
    EXPECT_TRUE(PixelIs(f, PX(2), PY(0), kClear));  // outside every sprite: the camera's clear
    for (auto* x : s) GameObject::DestroyImmediate(x->gameObject());
  }
}

TEST_F(WorldDrawTest, SpritesLandWhereTheCameraPutsThemAndFlipMirrorsTheTexture) {
  // A 100 x 100 sprite, left half red, right half blue, pivot at its lower-left corner.
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = test::MakeTexture(100, 100, [](int x, int) { return x < 50 ? kRed : kBlue; });
  sprite->rect = {0, 0, 100, 100};
  sprite->pivot = {0, 0};
  SpriteRenderer* s = AddSprite("Half", {1, 2}, 0, Color::White());
  s->sprite = sprite;
  s->pixelsPerUnit = 50;  // two world units a side
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(1.5f), PY(3), kRed));
  EXPECT_TRUE(PixelIs(f, PX(2.5f), PY(3), kBlue));
  EXPECT_TRUE(PixelIs(f, PX(0.8f), PY(3), kClear));   // left of the pivot
  EXPECT_TRUE(PixelIs(f, PX(1.5f), PY(4.2f), kClear));  // above the sprite
  s->flipX = true;
  f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(1.5f), PY(3), kBlue));
  EXPECT_TRUE(PixelIs(f, PX(2.5f), PY(3), kRed));
  // The camera moves: the sprite moves the other way on screen.
  cam->gameObject()->transform().anchoredPosition = {1, 0};
  f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(0.5f), PY(3), kBlue));
}

TEST_F(WorldDrawTest, CanvasesDrawOverTheWorldAndHiddenOrCulledSpritesDoNot) {
  AddSprite("Under", {0, 0}, 0, kRed);
  SpriteRenderer* off = AddSprite("Disabled", {2, 0}, 0, kGreen);
  off->SetEnabled(false);
  SpriteRenderer* other = AddSprite("OtherLayer", {-2, 0}, 0, kGreen);
  other->gameObject()->layer = 5;
  cam->cullingMask = ~(1u << 5);
  GameObject* canvas = ui::UIRoot::CreateCanvas("Canvas");
  GameObject* panel = GameObject::Create("Panel", canvas);
  panel->transform().anchoredPosition = {0, 0};
  panel->transform().sizeDelta = {40, 40};  // canvas units, over the world's centre
  panel->AddComponent<ui::Image>()->color = kYellow;
  ui::UIRenderPass::Install(engine.Module<RenderModule>());
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(0), PY(0), kYellow));
  EXPECT_TRUE(PixelIs(f, PX(0.4f), PY(0), kRed));
  EXPECT_TRUE(PixelIs(f, PX(2), PY(0), kClear));
  EXPECT_TRUE(PixelIs(f, PX(-2), PY(0), kClear));
}

TEST_F(WorldDrawTest, CamerasDrawInDepthOrderEachInItsViewport) {
  AddSprite("Red", {0, 0}, 0, kRed);
  // A second camera over the right half of the screen, zoomed in twice as far.
  GameObject* o = GameObject::Create("Inset");
  o->transform().sizeDelta = {0, 0};
  auto* inset = o->AddComponent<Camera>();
  inset->orthographicSize = 4.8f;
  inset->viewport = {0.5f, 0, 0.5f, 1};
  inset->clearColor = kGreen;
  inset->depth = 1;
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, 100, 480, kClear));  // the main camera on the left half
  EXPECT_TRUE(PixelIs(f, 270 + 135, 480, kRed));  // the inset's centre shows the sprite
  EXPECT_TRUE(PixelIs(f, 270 + 135 + 40, 480, kRed));   // one unit is 100 output pixels there
  EXPECT_TRUE(PixelIs(f, 270 + 135 + 60, 480, kGreen));
  EXPECT_TRUE(PixelIs(f, 270 + 5, 100, kGreen));
  inset->depth = -1;  // now the main camera draws after it, over the whole screen
  f = Frame();
  EXPECT_TRUE(PixelIs(f, 270 + 135 + 40, 480, kClear));
  cam->clear = false;  // and without clearing, the inset's drawing shows through
  f = Frame();
  EXPECT_TRUE(PixelIs(f, 270 + 135 + 40, 480, kRed));
  EXPECT_TRUE(PixelIs(f, 270 + 5, 100, kGreen));
}

TEST_F(WorldDrawTest, ASpriteMaskGlowsAroundTheSpriteItHighlights) {
  AddSprite("Piece", {0, 0}, 0, kBlue, 1);
  GameObject* m = GameObject::Create("Mask");
  m->transform().sizeDelta = {0, 0};
  auto* mask = m->AddComponent<SpriteMask>();
  mask->sprite = test::SolidSprite();
  mask->color = Color(1, 1, 0, 1);
  mask->glowScale = 1.4f;
  mask->sortingOrder = 0;  // behind the piece: a halo around its outline
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(0), PY(0), kBlue));
  EXPECT_TRUE(PixelIs(f, PX(0.6f), PY(0), kYellow));  // beyond the piece, inside the glow
  EXPECT_TRUE(PixelIs(f, PX(0.8f), PY(0), kClear));
  m->SetActive(false);  // hidden when idle
  f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(0.6f), PY(0), kClear));
}

TEST_F(WorldDrawTest, AColourFadeReachesItsTargetAndDiesWithTheSprite) {
  SpriteRenderer* s = AddSprite("Fading", {0, 0}, 0, Color::White());
  tweens::ColorTo(*s, kRed, 0.5f);
  engine.Advance(0.25f);
  EXPECT_LT(s->color.g, 1.f);
  EXPECT_GT(s->color.g, 0.f);
  EXPECT_FLOAT_EQ(s->color.r, 1.f);
  engine.Advance(0.3f);
  EXPECT_EQ(s->color, kRed);
  EXPECT_TRUE(PixelIs(Frame(), PX(0), PY(0), kRed));
  tweens::Fade(*s, 0, 0.3f);
  engine.Advance(0.35f);
  EXPECT_FLOAT_EQ(s->color.a, 0.f);
  EXPECT_TRUE(PixelIs(Frame(), PX(0), PY(0), kClear));
  tweens::Fade(*s, 1, 1.f);
  engine.Frames(2);
  GameObject::Destroy(s->gameObject());
  engine.Advance(1.2f);  // the tween stops with its target instead of writing to it
}

TEST_F(WorldDrawTest, ACameraCapturesAloneIntoAnImageOfTheSizeAsked) {
  cam->orthographicSize = 5;
  AddSprite("Red", {0, 0}, 0, kRed);
  AddSprite("Green", {3, 0}, 0, kGreen);
  GameObject* canvas = ui::UIRoot::CreateCanvas("Canvas");
  GameObject* cover = GameObject::Create("Cover", canvas);
  cover->transform().Stretch();
  cover->AddComponent<ui::Image>()->color = kYellow;
  ui::UIRenderPass::Install(engine.Module<RenderModule>());
  EXPECT_TRUE(PixelIs(Frame(), PX(0), PY(0), kYellow));  // the frame has the UI over the world

  // A 200 x 100 image of the same camera: 10 world units tall, 20 wide, 10 pixels a unit.
  auto img = cam->Capture(200, 100);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->width, 200);
  ASSERT_EQ(img->height, 100);
  EXPECT_TRUE(PixelIs(*img, 100, 50, kRed));   // no canvas in a capture
  EXPECT_TRUE(PixelIs(*img, 130, 50, kGreen));
  EXPECT_TRUE(PixelIs(*img, 115, 50, kClear));
  EXPECT_TRUE(PixelIs(*img, 100, 40, kClear));  // one unit is 10 pixels: 0.5 above the centre is past the edge
  EXPECT_TRUE(PixelIs(*img, 100, 46, kRed));
  // The frame is untouched by the capture.
  EXPECT_TRUE(PixelIs(*out->ReadOutput(), PX(0), PY(0), kYellow));

  // The capture shown again as a sprite (the photo of a scene) keeps its pixels.
  GameObject::DestroyImmediate(canvas);
  auto photo = Sprite::Whole(std::make_shared<Texture>(*img), {0, 0});
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->rect, Rect(0, 0, 200, 100));
  cam->orthographicSize = 9.6f;  // back to the fixture's view
  SpriteRenderer* shown = AddSprite("Photo", {-5, -9}, -1, Color::White(), 10);
  shown->sprite = photo;  // lower-left pivot at world (-5, -9); 8 x 4 units
  shown->pixelsPerUnit = 25;
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(-1), PY(-7), kRed));
  EXPECT_TRUE(PixelIs(f, PX(0.2f), PY(-7), kGreen));
  EXPECT_TRUE(PixelIs(f, PX(-0.4f), PY(-7), kClear));  // the capture's clear, between them
  EXPECT_FALSE(Sprite::Whole(nullptr));

  log::ScopedCapture cap;
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {100000, 10}}) EXPECT_FALSE(cam->Capture(w, h).has_value());
  EXPECT_EQ(cap->Count("Camera: cannot capture"), 3);
}

TEST_F(WorldDrawTest, ACameraWithATargetDrawsIntoItInsteadOfTheFrame) {
  AddSprite("Red", {0, 0}, 0, kRed);
  auto target = std::make_shared<Texture>(Image::Blank(60, 60));
  cam->targetTexture = target;
  cam->orthographicSize = 1;
  uint64_t v = target->version();
  Image f = Frame();
  EXPECT_TRUE(PixelIs(f, PX(0), PY(0), Color::Hex(0xF6E7CF)));  // the frame's own clear colour
  EXPECT_GT(target->version(), v);
  EXPECT_TRUE(PixelIs(target->image(), 30, 30, kRed));
  EXPECT_TRUE(PixelIs(target->image(), 2, 2, kClear));
}

TEST(WorldNullRendererTest, TheNullRendererSeesOneQuadASpriteInDrawingOrder) {
  Engine engine;
  auto nr = std::make_unique<NullRenderer>();
  NullRenderer* r = nr.get();
  r->recording = true;
  engine.Module<RenderModule>().SetBackend(std::move(nr));
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();  // 10 units tall
  cam->clear = false;
  uint64_t textureOfOrder[4] = {};
  for (int order : {3, 1, 2}) {
    auto* s = GameObject::Create("S")->AddComponent<SpriteRenderer>();
    s->sprite = test::SolidSprite();
    s->sortingOrder = order;
    textureOfOrder[order] = s->sprite->texture->id();
  }
  GameObject::Create("NoSprite")->AddComponent<SpriteRenderer>();
  engine.Module<RenderModule>().RenderFrame();
  ASSERT_EQ(r->lastFrame().quads, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r->records()[i].texture, textureOfOrder[i + 1]);
    // One world unit of a 10-unit view on the 1920-unit canvas.
    EXPECT_NEAR(r->records()[i].quad[2].x - r->records()[i].quad[0].x, 192, 1e-3);
  }
}

}  // namespace
}  // namespace tt
