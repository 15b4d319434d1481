/*
 * Sizes and places child rectangles inside their parents. A rebuild walks the active hierarchy
 * depth first, so sizes settle from the leaves up; on one object the fitter sets the rectangle,
 * then the layout group arranges children inside it. Groups and fitters both start a rebuild from
 * their own object in LateUpdate, and the builtFrame stamps turn repeat visits in a frame into
 * no-ops unless the rebuild is forced. Groups compute positions right and down from the top-left
 * corner, and Place converts them to anchored positions with y up.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace tt::ui {
namespace {

float AlignFraction(int a) { return static_cast<float>(a) * 0.5f; }  // 0, 0.5, 1

void Rebuild(GameObject* o, bool force, int64_t frame) {
  // An inactive object ends the walk for its whole subtree, so nothing below it is stamped or
  // resized.
  if (!o->activeInHierarchy()) return;
  for (std::size_t i = 0; i < o->childCount(); ++i) Rebuild(o->GetChild(i), force, frame);
  // The fitter has to come before the group: the group aligns its children inside the size the
  // fitter has just set. A forced rebuild writes the stamp too, so later plain rebuilds in the
  // same frame skip this object.
  if (auto* f = o->GetComponent<ContentSizeFitter>(); f && f->enabled() && (force || f->builtFrame != frame)) {
    f->builtFrame = frame;
    f->Apply();
  }
  if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled() && (force || g->builtFrame != frame)) {
    g->builtFrame = frame;
    g->ApplyLayout();
  }
}

}  // namespace

void RebuildLayout(GameObject* obj) {
  if (obj) Rebuild(obj, false, Time::frameCount());
}

void ForceRebuildLayout(GameObject* obj) {
  if (obj) Rebuild(obj, true, Time::frameCount());
}

// ---- LayoutGroup

void LayoutGroup::LateUpdate() { RebuildLayout(gameObject()); }

std::vector<GameObject*> LayoutGroup::LayoutChildren() const {
  std::vector<GameObject*> out;
  GameObject* o = gameObject();
  for (std::size_t i = 0; i < o->childCount(); ++i) {
    GameObject* c = o->GetChild(i);
    if (!c->activeSelf()) continue;
    if (auto* e = c->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
    out.push_back(c);
  }
  return out;
}

// Each axis is overridden on its own: an element with preferredWidth 80 and preferredHeight -1
// gives width 80 and keeps the current height.
Vec2 LayoutGroup::ChildSize(GameObject* child) {
  Vec2 s = child->transform().size();
  if (auto* e = child->GetComponent<LayoutElement>(); e && e->enabled()) {
    if (e->preferredWidth >= 0) s.x = e->preferredWidth;
    if (e->preferredHeight >= 0) s.y = e->preferredHeight;
  }
  return s;
}

void LayoutGroup::Place(GameObject* child, float x, float y, Vec2 size) const {
  RectTransform& t = child->transform();
  // Both anchors sit on the parent's top-left corner, so sizeDelta is the full size and the
  // position no longer depends on the parent's size. With a centred pivot, a 100x40 child at x 10,
  // y 20 gets anchoredPosition (60, -40).
  t.anchorMin = t.anchorMax = {0, 1};
  t.sizeDelta = size;
  t.anchoredPosition = {x + t.pivot.x * size.x, -(y + (1 - t.pivot.y) * size.y)};
}

Vec2 LayoutGroup::AlignOffset(Vec2 content) const {
  Vec2 size = gameObject()->transform().size();
  float innerW = size.x - padding.left - padding.right;
  float innerH = size.y - padding.top - padding.bottom;
  // The anchor value counts row by row through a 3x3 table: the remainder picks the column and the
  // quotient the row. Value 5 gives column 2 (right) and row 1 (middle). Content larger than the
  // inner size makes the spare room negative, so centred content sticks out equally on both sides.
  int a = static_cast<int>(childAlignment);
  return {padding.left + (innerW - content.x) * AlignFraction(a % 3),
          padding.top + (innerH - content.y) * AlignFraction(a / 3)};
}

// ---- Horizontal / vertical

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() {
  // Sums the children along the stacking axis and takes the largest across it. The group's own
  // size is not read, so a fitter can apply the result without feeding back into it. Three 50-wide
  // children in a row with spacing 10 need 170 plus padding.
  auto kids = LayoutChildren();
  float along = 0, across = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = ChildSize(kids[i]);
    along += vertical_ ? s.y : s.x;
    across = std::max(across, vertical_ ? s.x : s.y);
  }
  if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
  float padX = padding.left + padding.right, padY = padding.top + padding.bottom;
  return vertical_ ? Vec2{across + padX, along + padY} : Vec2{along + padX, across + padY};
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
  auto kids = LayoutChildren();
  Vec2 size = gameObject()->transform().size();
  float innerW = size.x - padding.left - padding.right;
  float innerH = size.y - padding.top - padding.bottom;
  std::vector<Vec2> sizes;
  // Sizes are fixed before placing because the alignment offset needs the total length first. The
  // control flags act across the stacking axis only; along it a child keeps its ChildSize.
  for (GameObject* k : kids) {
    Vec2 s = ChildSize(k);
    if (vertical_ && childControlWidth) s.x = innerW;
    if (!vertical_ && childControlHeight) s.y = innerH;
    sizes.push_back(s);
  }
  float along = 0, across = 0;
  for (Vec2 s : sizes) {
    along += vertical_ ? s.y : s.x;
    across = std::max(across, vertical_ ? s.x : s.y);
  }
  if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
  // Only the stacking-axis part of this offset is used. Across it every child is aligned by its
  // own size below, so a narrow child is centred in the inner width and not in the widest child's.
  Vec2 off = AlignOffset(vertical_ ? Vec2{across, along} : Vec2{along, across});
  int a = static_cast<int>(childAlignment);
  float pos = vertical_ ? off.y : off.x;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = sizes[i];
    if (vertical_) {
      float x = padding.left + (innerW - s.x) * AlignFraction(a % 3);
      Place(kids[i], x, pos, s);
      pos += s.y + spacing;
    } else {
      float y = padding.top + (innerH - s.y) * AlignFraction(a / 3);
      Place(kids[i], pos, y, s);
      pos += s.x + spacing;
    }
  }
}

// ---- Grid

void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
  Vec2 size = gameObject()->transform().size();
  // A count below 1 would divide by zero in the rounding-up divisions below. With 7 children and 3
  // columns, (7 + 2) / 3 gives 3 rows.
  int count = std::max(1, constraintCount);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = count;
      rows = (n + columns - 1) / columns;
      break;
    case GridConstraint::FixedRowCount:
      rows = count;
      columns = (n + rows - 1) / rows;
      break;
    case GridConstraint::Flexible:
      // How many cells fit along the start axis (all of them when cells take no room).
      auto fit = [n](float inner, float cell, float gap) {
        // k cells need k * cell + (k - 1) * gap, hence the extra gap in the division: 320 of room,
        // cells of 100 and gaps of 10 give 330 / 110 = 3. The 0.001 keeps rounding from losing a
        // cell that fits exactly, and the cap keeps the conversion to int in range.
        float step = cell + gap;
        if (step <= 0) return std::max(1, n);
        float k = std::floor((inner + gap + 0.001f) / step);
        return k < 1 ? 1 : k > 1e6f ? 1000000 : static_cast<int>(k);
      };
      if (startAxis == GridAxis::Horizontal) {
        columns = fit(size.x - padding.left - padding.right, cellSize.x, spacing.x);
        rows = (n + columns - 1) / columns;
      } else {
        rows = fit(size.y - padding.top - padding.bottom, cellSize.y, spacing.y);
        columns = (n + rows - 1) / rows;
      }
      break;
  }
  // With no children the division above gives 0, and callers divide by these values.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
}

Vec2 GridLayoutGroup::PreferredSize() {
  int n = static_cast<int>(LayoutChildren().size());
  int cols = 1, rows = 1;
  GridShape(n, cols, rows);
  // An empty grid counts as one column and no rows, so it still asks for one cell's width but only
  // the padding in height.
  int c = std::min(cols, std::max(n, 1)), r = n == 0 ? 0 : (startAxis == GridAxis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n));
  float w = static_cast<float>(c) * cellSize.x + static_cast<float>(std::max(0, c - 1)) * spacing.x;
  float h = static_cast<float>(r) * cellSize.y + static_cast<float>(std::max(0, r - 1)) * spacing.y;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::ApplyLayout() {
  auto kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols = 1, rows = 1;
  GridShape(n, cols, rows);
  // The cells actually used, for alignment and corner flips.
  int usedCols, usedRows;
  if (startAxis == GridAxis::Horizontal) {
    usedCols = std::min(cols, n);
    usedRows = (n + cols - 1) / cols;
  } else {
    usedRows = std::min(rows, n);
    usedCols = (n + rows - 1) / rows;
  }
  Vec2 content{static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x,
               static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y};
  Vec2 off = AlignOffset(content);
  bool flipX = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  bool flipY = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int col, row;
    if (startAxis == GridAxis::Horizontal) {
      col = i % cols;
      row = i / cols;
    } else {
      row = i % rows;
      col = i / rows;
    }
    // Flips mirror within the used cells, so the children hug the start corner even when the grid
    // has room for more. With 5 children in 3 columns from the upper right, child 3 moves from
    // column 0 to column 2 of the second row.
    if (flipX) col = usedCols - 1 - col;
    if (flipY) row = usedRows - 1 - row;
    Place(kids[i], off.x + static_cast<float>(col) * (cellSize.x + spacing.x),
          off.y + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
  }
}

// ---- ContentSizeFitter

void ContentSizeFitter::LateUpdate() { RebuildLayout(gameObject()); }

void ContentSizeFitter::Apply() {
  bool fitW = horizontalFit == FitMode::PreferredSize, fitH = verticalFit == FitMode::PreferredSize;
  if (!fitW && !fitH) return;
  RectTransform& t = transform();
  // The first source found decides, and the later ones are not consulted. An axis left
  // unconstrained keeps its current size.
  if (auto* g = gameObject()->GetComponent<LayoutGroup>(); g && g->enabled()) {
    Vec2 s = t.size();
    if (fitW) s.x = g->PreferredSize().x;
    // The width is written before the height is asked for, because GridShape reads the current
    // width to decide how many columns fit.
    if (fitW) t.SetSize(s);
    if (fitH) s.y = g->PreferredSize().y;  // after the width: a grid's rows follow it
    t.SetSize(s);
    return;
  }
  // Same order as for a group: preferredHeight wraps at the current width, so the new width must
  // already be in place.
  if (auto* tx = gameObject()->GetComponent<Text>(); tx && tx->enabled()) {
    if (fitW) t.SetSize({tx->preferredWidth(), t.size().y});
    if (fitH) t.SetSize({t.size().x, tx->preferredHeight()});
    return;
  }
  if (auto* im = gameObject()->GetComponent<Image>(); im && im->sprite) {
    Vec2 s = t.size();
    if (fitW) s.x = im->sprite->rect.w;
    if (fitH) s.y = im->sprite->rect.h;
    t.SetSize(s);
  }
}

}  // namespace tt::ui
