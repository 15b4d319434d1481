// Anchored layout (y grows upwards) and world placement of RectTransform.
#include <gmock/gmock.h>

#include "CoreFixture.h"

namespace tt::testing {
namespace {

// A child of a 400 x 300 parent with the given pivot.
struct LayoutCase {
  // PrintTo() and the suite's name generator both use this text, so it must be unique and made of
  // letters, digits or underscores, as gtest asks of parameter names.
  const char* name;
  Vec2 parentPivot;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Vec2 size;
  // Measured from the child's own pivot, so its corner is -pivot * size: pivot {0, 1} with size 80
  // x 40 gives {0, -40, 80, 40}.
  Rect rect;
  // The child's pivot measured from the parent's pivot, which is why cases that move parentPivot
  // change this value.
  Vec2 localPosition;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of LayoutCase.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public CoreFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, SizeRectAndLocalPosition) {
  const LayoutCase& tc = GetParam();
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().sizeDelta = {400, 300};
  parent->transform().pivot = tc.parentPivot;
  GameObject* child = GameObject::Create("Child", parent);
  RectTransform& t = child->transform();
  t.anchorMin = tc.anchorMin;
  t.anchorMax = tc.anchorMax;
  t.pivot = tc.pivot;
  t.sizeDelta = tc.sizeDelta;
  t.anchoredPosition = tc.anchoredPosition;

  EXPECT_EQ(t.size(), tc.size);
  EXPECT_EQ(t.rect(), tc.rect);
  EXPECT_EQ(t.localPosition(), tc.localPosition);

  // Placing by local position and by size gives the same layout back.
  Vec2 lp = t.localPosition();
  // Cleared first, so that the old value can come back only if SetLocalPosition() works it out
  // from the anchors and pivots.
  t.anchoredPosition = {0, 0};
  t.SetLocalPosition(lp);
  EXPECT_EQ(t.anchoredPosition, tc.anchoredPosition);
  // SetSize() takes the final size, not sizeDelta. With the anchors of FullStretch, 50 x 60 inside
  // 400 x 300 means a sizeDelta of {-350, -240}.
  t.SetSize({50, 60});
  EXPECT_EQ(t.size(), (Vec2{50, 60}));
}

// Size is the anchor span times the parent size plus sizeDelta: HalfWidthPivotRight has 0.5 * 400
// + 10 = 210. The local position starts from the point between the anchors picked by the pivot,
// less the parent's pivot point, plus anchoredPosition: there 0.75 * 400 - 200 = 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
                   {100, 50}, {-50, -25, 100, 50}, {10, 20}},
        LayoutCase{"FullStretch", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                   {400, 300}, {-200, -150, 400, 300}, {0, 0}},
        // Margins of 20 left and right, 10 top and bottom, pivot at the lower left.
        LayoutCase{"StretchWithMargins", {0.5f, 0.5f}, {0, 0}, {1, 1}, {0, 0}, {-40, -20}, {20, 10},
                   {360, 280}, {0, 0, 360, 280}, {-180, -140}},
        LayoutCase{"TopLeftCorner", {0.5f, 0.5f}, {0, 1}, {0, 1}, {0, 1}, {80, 40}, {5, -5},
                   {80, 40}, {0, -40, 80, 40}, {-195, 145}},
        LayoutCase{"TopBar", {0.5f, 0.5f}, {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, 0},
                   {400, 60}, {-200, -60, 400, 60}, {0, 150}},
        LayoutCase{"ParentPivotLowerLeft", {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0},
                   {100, 100}, {-50, -50, 100, 100}, {200, 150}},
        LayoutCase{"HalfWidthPivotRight", {0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {1, 0}, {10, 30}, {0, 0},
                   {210, 30}, {-210, 0, 210, 30}, {100, 0}},
        LayoutCase{"ParentPivotTopRightBottomAnchor", {1, 1}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {20, 20}, {0, 8},
                   {20, 20}, {-10, 0, 20, 20}, {-200, -292}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreFixture, NestedStretchFollowsTheParentSize) {
  GameObject* root = GameObject::Create("Root");
  root->transform().sizeDelta = {1080, 1920};
  GameObject* panel = GameObject::Create("Panel", root);
  panel->transform().Stretch();
  // Between stretched anchors a negative sizeDelta is a total margin: 1080 x 1920 becomes 1000 x
  // 1840, 40 less on each side.
  panel->transform().sizeDelta = {-80, -80};
  GameObject* bar = GameObject::Create("Bar", panel);
  bar->transform().anchorMin = {0, 1};
  bar->transform().anchorMax = {1, 1};
  bar->transform().pivot = {0.5f, 1};
  bar->transform().sizeDelta = {0, 120};
  EXPECT_EQ(bar->transform().size(), (Vec2{1000, 120}));
  // The bar's pivot is its top centre, so it lies on the panel's top edge, 1840 / 2 = 920 above
  // the middle.
  EXPECT_EQ(bar->transform().position(), (Vec2{0, 920}));
  // The layout follows when the root changes size.
  root->transform().sizeDelta = {1200, 1920};
  // Two levels down the width is 1200 - 80 = 1120, though neither panel nor bar was touched.
  EXPECT_EQ(bar->transform().size(), (Vec2{1120, 120}));
}

TEST_F(CoreFixture, WorldCornersUnderScaleAndRotation) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().anchoredPosition = {100, 50};
  parent->transform().localRotation = 90;
  parent->transform().localScale = {2, 2};
  GameObject* child = GameObject::Create("Child", parent);
  RectTransform& t = child->transform();
  t.pivot = {0, 0};
  t.sizeDelta = {40, 20};
  t.anchoredPosition = {10, 0};

  Vec2 c[4];
  t.GetWorldCorners(c);
  // Each point is scaled, then turned 90 degrees anticlockwise, then moved. The upper left corner
  // is {10, 20} in the parent, {20, 40} scaled, {-40, 20} turned and {60, 70} in the world.
  const Vec2 expected[4] = {{100, 70}, {60, 70}, {60, 150}, {100, 150}};  // LL, UL, UR, LR
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-3) << "corner " << i;
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-3) << "corner " << i;
  }
  // The upright box around the four corners. The quarter turn swaps the sides: 40 x 20 doubles to
  // 80 x 40 and ends up 40 wide and 80 high.
  Rect w = t.worldRect();
  EXPECT_NEAR(w.x, 60, 1e-3);
  EXPECT_NEAR(w.y, 70, 1e-3);
  EXPECT_NEAR(w.w, 40, 1e-3);
  EXPECT_NEAR(w.h, 80, 1e-3);
  EXPECT_NEAR(t.position().x, 100, 1e-3);
  EXPECT_NEAR(t.position().y, 70, 1e-3);
  EXPECT_EQ(t.lossyScale(), (Vec2{2, 2}));

  Vec2 back = t.InverseTransformPoint(t.TransformPoint({7, -3}));
  EXPECT_NEAR(back.x, 7, 1e-4);
  EXPECT_NEAR(back.y, -3, 1e-4);
  // The parent is still moved, turned and scaled, so reaching a world position means going back
  // through its transform first.
  t.SetPosition({0, 0});
  EXPECT_NEAR(t.position().x, 0, 1e-3);
  EXPECT_NEAR(t.position().y, 0, 1e-3);
}

}  // namespace
}  // namespace tt::testing
