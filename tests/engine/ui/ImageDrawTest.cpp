#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestKit.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRenderPass.h"

namespace tt::ui {
namespace {

using testkit::DrawCall;
using testkit::ImageBox;

class ImageDrawTest : public ::testing::Test {
 protected:
  Engine engine;
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
  std::shared_ptr<Texture> tex = std::make_shared<Texture>(tt::Image::Blank(64, 64));
  testkit::RecordingRenderer r;

  std::shared_ptr<Sprite> MakeSprite(Rect rect, float l = 0, float b = 0, float rt = 0, float t = 0) {
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->rect = rect;
    s->border[0] = l;
    s->border[1] = b;
    s->border[2] = rt;
    s->border[3] = t;
    return s;
  }
  std::vector<DrawCall> Draw() {
    r.calls.clear();
    UIRenderPass::Draw(r);
    return r.calls;
  }
};

Rect QuadBounds(const DrawCall& c) { return Rect::FromMinMax(c.quad[0], c.quad[2]); }

TEST_F(ImageDrawTest, SlicedImageDrawsNinePatchesWithFixedCorners) {
  // A 30 x 30 sprite at (5, 7) in its texture with 10-unit borders, drawn 100 x 50.
  Image* img = ImageBox(canvas, "Panel", {200, 300, 100, 50});
  img->sprite = MakeSprite({5, 7, 30, 30}, 10, 10, 10, 10);
  img->type = ImageType::Sliced;
  auto calls = Draw();
  ASSERT_EQ(calls.size(), 9u);
  // Bottom-left patch: the sprite's bottom-left 10 x 10 texels (rows 27..37, top-down).
  EXPECT_EQ(QuadBounds(calls[0]), Rect(200, 300, 10, 10));
  EXPECT_EQ(calls[0].src, Rect(5, 27, 10, 10));
  // Centre patch stretches; top-right patch keeps its size.
  EXPECT_EQ(QuadBounds(calls[4]), Rect(210, 310, 80, 30));
  EXPECT_EQ(calls[4].src, Rect(15, 17, 10, 10));
  EXPECT_EQ(QuadBounds(calls[8]), Rect(290, 340, 10, 10));
  EXPECT_EQ(calls[8].src, Rect(25, 7, 10, 10));
  for (auto& c : calls) EXPECT_EQ(c.tex, tex.get());

  // Smaller than its borders: the borders shrink together and nothing is inverted.
  img->transform().sizeDelta = {10, 40};
  calls = Draw();
  ASSERT_EQ(calls.size(), 6u);  // the middle column has no width
  EXPECT_EQ(QuadBounds(calls[0]), Rect(200, 300, 5, 10));

  img->transform().sizeDelta = {100, 50};
  img->fillCenter = false;
  EXPECT_EQ(Draw().size(), 8u);
}

TEST_F(ImageDrawTest, TurnedSlicedImageIsOneSeamlessMesh) {
  Image* img = ImageBox(canvas, "Panel", {0, 0, 100, 50});
  img->sprite = MakeSprite({0, 0, 30, 30}, 10, 10, 10, 10);
  img->type = ImageType::Sliced;
  RectTransform& t = img->transform();
  t.pivot = {0.5f, 0.5f};
  t.anchoredPosition = {500, 500};
  t.localRotation = 90;
  auto calls = Draw();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].kind, DrawCall::Triangles);
  EXPECT_EQ(calls[0].verts.size(), 36u);
  EXPECT_EQ(calls[0].indices.size(), 54u);
  // Turned a quarter: the 100 x 50 panel now spans 50 across and 100 up.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto& v : calls[0].verts) {
    minX = std::min(minX, v.pos.x);
    maxX = std::max(maxX, v.pos.x);
    minY = std::min(minY, v.pos.y);
    maxY = std::max(maxY, v.pos.y);
  }
  EXPECT_NEAR(maxX - minX, 50, 1e-3);
  EXPECT_NEAR(maxY - minY, 100, 1e-3);
  EXPECT_NEAR(minX, 475, 1e-3);
  // The first patch samples the sprite's bottom-left corner: v runs down the texture.
  EXPECT_NEAR(calls[0].verts[0].uv.y, 30.f / 64, 1e-6);
  EXPECT_NEAR(calls[0].verts[1].uv.y, 20.f / 64, 1e-6);
}

TEST_F(ImageDrawTest, LinearFillsCropPictureAndRectangleTogether) {
  Image* img = ImageBox(canvas, "Bar", {0, 0, 200, 100});
  img->sprite = MakeSprite({0, 0, 40, 20});
  img->type = ImageType::Filled;
  struct Case {
    FillMethod m;
    int origin;
    float amount;
    Rect dst, src;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}, {0, 0, 10, 20}},
      {FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}, {30, 0, 10, 20}},
      {FillMethod::Vertical, 0, 0.5f, {0, 0, 200, 50}, {0, 10, 40, 10}},  // bottom rows of the picture
      {FillMethod::Vertical, 1, 0.5f, {0, 50, 200, 50}, {0, 0, 40, 10}},
      {FillMethod::Horizontal, 0, 1.5f, {0, 0, 200, 100}, {0, 0, 40, 20}},  // clamped
  };
  for (const Case& c : cases) {
    img->fillMethod = c.m;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(QuadBounds(calls[0]), c.dst) << static_cast<int>(c.m) << " origin " << c.origin;
    EXPECT_EQ(calls[0].src, c.src) << static_cast<int>(c.m) << " origin " << c.origin;
  }
  img->fillAmount = 0;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(ImageDrawTest, RadialFillCoversTheSweptSector) {
  Image* img = ImageBox(canvas, "Clock", {100, 100, 200, 100});
  img->sprite = MakeSprite({0, 0, 64, 64});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  struct Case {
    int origin;
    bool clockwise;
    float amount;
    Rect region;  // where every vertex must lie
    float area;
  } cases[] = {
      {static_cast<int>(Origin360::Top), true, 0.25f, {200, 150, 100, 50}, 5000},      // upper right
      {static_cast<int>(Origin360::Top), false, 0.25f, {100, 150, 100, 50}, 5000},     // upper left
      {static_cast<int>(Origin360::Bottom), false, 0.5f, {200, 100, 100, 100}, 10000},  // right half
      {static_cast<int>(Origin360::Right), true, 0.75f, {100, 100, 200, 100}, 15000},
  };
  for (const Case& c : cases) {
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    auto calls = Draw();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].kind, DrawCall::Triangles);
    const auto& v = calls[0].verts;
    float area = 0;
    for (std::size_t i = 0; i + 2 < calls[0].indices.size(); i += 3)
      area += testkit::TriangleArea(v[calls[0].indices[i]].pos, v[calls[0].indices[i + 1]].pos,
                                    v[calls[0].indices[i + 2]].pos);
    EXPECT_NEAR(area, c.area, 1) << "origin " << c.origin << " amount " << c.amount;
    for (auto& vert : v) {
      EXPECT_GE(vert.pos.x, c.region.xMin() - 0.01f);
      EXPECT_LE(vert.pos.x, c.region.xMax() + 0.01f);
      EXPECT_GE(vert.pos.y, c.region.yMin() - 0.01f);
      EXPECT_LE(vert.pos.y, c.region.yMax() + 0.01f);
      // Texture coordinates follow the position over the whole sprite.
      EXPECT_NEAR(vert.uv.x, (vert.pos.x - 100) / 200, 1e-4);
      EXPECT_NEAR(vert.uv.y, (200 - vert.pos.y) / 100, 1e-4);
    }
  }
  img->fillAmount = 1;
  auto calls = Draw();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, DrawCall::Quad);  // a full circle is the plain picture
}

TEST_F(ImageDrawTest, PreserveAspectNativeSizeAndGrey) {
  Image* img = ImageBox(canvas, "Icon", {0, 0, 200, 100});
  img->sprite = MakeSprite({0, 0, 20, 20});
  img->preserveAspect = true;
  img->grey = true;
  auto calls = Draw();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(QuadBounds(calls[0]), Rect(0, 0, 100, 100));  // square, kept at the pivot (lower-left)
  EXPECT_TRUE(calls[0].state.grey);
  img->SetNativeSize();
  EXPECT_EQ(img->transform().size(), Vec2(20, 20));
}

TEST_F(ImageDrawTest, CanvasesSortStablyAndSubtreesFollowSiblingOrder) {
  GameObject* b = UIRoot::CreateCanvas("B", 2);
  GameObject* a = UIRoot::CreateCanvas("A", 1);
  GameObject* a2 = UIRoot::CreateCanvas("A2", 1);  // same order as A: after it
  ImageBox(b, "b", {0, 0, 1, 1});
  GameObject* a1 = ImageBox(a, "a1", {0, 0, 1, 1})->gameObject();
  ImageBox(a1, "a1child", {0, 0, 1, 1});
  ImageBox(a, "a2", {0, 0, 1, 1});
  ImageBox(a2, "x", {0, 0, 1, 1});
  GameObject* hidden = ImageBox(a, "hidden", {0, 0, 1, 1})->gameObject();
  hidden->SetActive(false);
  GameObject* flat = ImageBox(a, "flat", {0, 0, 1, 1})->gameObject();
  flat->transform().localScale = {1, 0};
  ImageBox(flat, "underFlat", {0, 0, 1, 1});
  ImageBox(canvas, "base", {0, 0, 1, 1});
  std::vector<std::string> order;
  for (auto& batch : CollectCanvasBatches())
    for (auto& item : batch.items) order.push_back(item.graphic->gameObject()->name());
  EXPECT_EQ(order, (std::vector<std::string>{"base", "a1", "a1child", "a2", "x", "b"}));
  EXPECT_EQ(Draw().size(), 6u);
}

TEST_F(ImageDrawTest, GroupAlphaMultipliesAndMasksClip) {
  GameObject* outer = testkit::Box(canvas, "Outer", {100, 100, 400, 400});
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  outer->AddComponent<RectMask2D>();
  GameObject* inner = testkit::Box(outer, "Inner", {200, 200, 400, 400});  // sticks out
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  inner->AddComponent<RectMask2D>();
  Image* own = inner->AddComponent<Image>();
  own->color = Color(1, 1, 1, 0.8f);
  Image* leaf = ImageBox(inner, "Leaf", {0, 0, 50, 50});
  GameObject* lifted = ImageBox(inner, "Lifted", {0, 0, 50, 50})->gameObject();
  Canvas* c = lifted->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = 5;

  auto calls = Draw();
  ASSERT_EQ(calls.size(), 3u);
  // Inner's own image: both groups' alpha, clipped by Outer only.
  EXPECT_FLOAT_EQ(calls[0].tint.a, 0.5f * 0.5f * 0.8f);
  ASSERT_TRUE(calls[0].state.hasClip);
  EXPECT_EQ(calls[0].state.clip, Rect(100, 100, 400, 400));
  // Leaf: clipped by both masks, intersected.
  EXPECT_FLOAT_EQ(calls[1].tint.a, 0.25f);
  ASSERT_TRUE(calls[1].state.hasClip);
  EXPECT_EQ(calls[1].state.clip, Rect(300, 300, 200, 200));
  (void)leaf;
  // A canvas of its own escapes the masks but keeps the group alpha.
  EXPECT_FALSE(calls[2].state.hasClip);
  EXPECT_FLOAT_EQ(calls[2].tint.a, 0.25f);

  // A mask entirely outside its parent mask hides its children.
  inner->transform().anchoredPosition = {500, 500};
  calls = Draw();
  ASSERT_EQ(calls.size(), 2u);  // Inner's own image (clipped away by the backend) and the lifted one
  EXPECT_EQ(calls[1].state.hasClip, false);
}

}  // namespace
}  // namespace tt::ui
