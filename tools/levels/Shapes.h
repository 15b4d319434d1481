#pragma once
// Layout shapes on the editor's grid: layer 0 on the even lattice (x 0..16, y 0..20, two
// units between neighbours), each layer above shifted by one unit in x, y or both against
// the one below, or stacked straight on it.
#include "game/rules/LevelFormat.h"

#include <string>
#include <vector>

namespace tt::levels {

using namespace tt::rules;

enum class Family {
  Pyramid,
  Diamond,
  Cross,
  Ring,
  Heart,
  Arch,
  Bridge,
  Wall,
  Towers,
  TwinTowers,
  Stairs,
  Hourglass,
  Butterfly,
  Flower,
  Tree,
  Crown,
  Count_
};
const char* FamilyName(Family f);

struct ShapeParams {
  Family family = Family::Pyramid;
  int layers = 1;      // wanted layer count (a small shape may end with fewer)
  double size = 1.0;   // 0..1: share of the playfield the base spans
  double aspect = 1.0; // height / width of the base, about 0.7..1.4
  int variant = 0;     // small variations within a family
};

using Layout = std::vector<std::vector<GridPos>>;

// The layout of a shape: symmetric about x = 8 unless the family leans (stairs); every tile
// above layer 0 rests on at least one tile of the layer below; empty top layers dropped.
Layout BuildShape(const ShapeParams& p);

int LayoutTiles(const Layout& l);

// Drops tiles of the top layers (nothing above them) until the count is a multiple of 3,
// keeping the layout symmetric where it can: single tiles on the axis, or mirrored pairs.
void TrimToMultipleOf3(Layout& l);

// ASCII picture of a layout, top layer's tiles drawn over lower ones (for logs and tests).
std::string DrawLayout(const Layout& l);

}  // namespace tt::levels
