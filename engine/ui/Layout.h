#pragma once
// Automatic layout: groups that place their active children, elements that opt out or
// state a preferred size, and a fitter that sizes a rectangle to its content. Layouts
// are rebuilt in LateUpdate (children before parents) and on demand.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace tt::ui {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Per-child layout settings; negative preferred sizes mean "use the current size".
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The size this group wants for its children (padding included).
  virtual Vec2 PreferredSize() = 0;
  // Places the children now.
  virtual void ApplyLayout() = 0;
  void LateUpdate() override;
  int64_t builtFrame = -1;  // the frame of the last rebuild (one rebuild per frame)

 protected:
  // Active children that take part in the layout, in sibling order.
  std::vector<GameObject*> LayoutChildren() const;
  static Vec2 ChildSize(GameObject* child);
  // Puts a child's rectangle at (x, y) from this rectangle's top-left corner, y down.
  void Place(GameObject* child, float x, float y, Vec2 size) const;
  Vec2 AlignOffset(Vec2 content) const;  // where content of this size starts
};

// Children one under the other (vertical) or side by side (horizontal).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;   // set children's widths (to the inner width, vertical)
  bool childControlHeight = false;  // set children's heights (to the inner height, horizontal)
  Vec2 PreferredSize() override;
  void ApplyLayout() override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of one size, filled row by row (start axis horizontal) from the
// start corner.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  // Columns and rows for n children at the current width and height.
  void GridShape(int n, int& columns, int& rows) const;
  Vec2 PreferredSize() override;
  void ApplyLayout() override;
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its rectangle to the preferred size of what it holds: the layout group on the
// same object, else the Text, else the Image's sprite.
class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Apply();
  void LateUpdate() override;
  int64_t builtFrame = -1;
};

// Rebuilds every layout group and fitter under obj (obj included), children first.
// ForceRebuildLayout ignores whether they already ran this frame.
void RebuildLayout(GameObject* obj);
void ForceRebuildLayout(GameObject* obj);

}  // namespace tt::ui
