/*
 * Turns shape parameters into stacked layers of grid tiles, trims the tile count and draws the
 * result as text. A family becomes a recipe: an inside test, a lattice offset per layer and a
 * support threshold. The builder walks the lattice from the bottom layer up and keeps the
 * positions that pass both the test and the support check against the layer just finished, so the
 * layers must be made in order. Trimming works on a finished layout in place and takes only tiles
 * that the next layer leaves uncovered, which keeps the remaining tiles supported.
 */
#include "tools/levels/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tt::levels {

// Returns string literals, so the pointer stays valid for the whole run. Count_ and values outside
// the enum give "?", not null.
const char* FamilyName(Family f) {
  switch (f) {
    case Family::Pyramid: return "pyramid";
    case Family::Diamond: return "diamond";
    case Family::Cross: return "cross";
    case Family::Ring: return "ring";
    case Family::Heart: return "heart";
    case Family::Arch: return "arch";
    case Family::Bridge: return "bridge";
    case Family::Wall: return "wall";
    case Family::Towers: return "towers";
    case Family::TwinTowers: return "twin towers";
    case Family::Stairs: return "stairs";
    case Family::Hourglass: return "hourglass";
    case Family::Butterfly: return "butterfly";
    case Family::Flower: return "flower";
    case Family::Tree: return "tree";
    case Family::Crown: return "crown";
    case Family::Count_: break;
  }
  return "?";
}

namespace {

// Half of kMaxX, so the mirror of x is 16 - x. That maps even columns to even and odd to odd,
// which lets each layer's lattice mirror onto itself.
constexpr int kCentreX = 8;
constexpr double kCentreY = 10.0;
constexpr int kMaxX = 16, kMaxY = 20;  // keep clear of the grid's outer unit

// Inside test of a family at normalised coordinates (u right, v down, both -1..1 across the
// base) for layer l.
using Mask = std::function<bool(double u, double v, int l)>;

struct Shift {
  int x, y;
};

// The mask decides the outline and minSupport then thins it, so an upper layer can come out
// smaller than its mask.
struct Recipe {
  Mask mask;
  std::function<Shift(int l)> shift;  // lattice offset of layer l (0 or 1 each way)
  int minSupport = 2;                 // tiles below an upper tile must overlap at least this many
  // Layer 0 rows may alternate their x offset (brick bond).
  bool brick = false;
};

int Support(const std::vector<GridPos>& below, GridPos p) {
  int s = 0;
  for (GridPos q : below)
    if (Overlaps(p, q)) ++s;
  return s;
}

Layout Build(const Recipe& r, const ShapeParams& p) {
  // The extra 0.6 keeps the outermost lattice tiles inside the unit range: at size 1, halfW is 8.6
  // and x = 0 gives u = -0.93.
  double halfW = std::clamp(p.size, 0.05, 1.0) * 8.0 + 0.6;
  // The upper bound 10.6 does the same for rows: y = 0 then gives v = -0.94. The lower bound of 1
  // keeps the divisor below away from zero.
  double halfH = std::clamp(halfW * std::clamp(p.aspect, 0.4, 2.0), 1.0, 10.6);
  Layout out;
  for (int l = 0; l < std::clamp(p.layers, 1, kMaxLayers); ++l) {
    Shift s = r.shift(l);
    std::vector<GridPos> layer;
    for (int y = s.y; y <= kMaxY; y += 2) {
      int rowShift = s.x;
      // Successive rows of a layer differ by one unit. On layer 0, y = 0 starts at x = 0 and y = 2
      // at x = 1; on layer 1, y = 1 starts at 1 and y = 3 at 0.
      if (r.brick) rowShift = (s.x + (y / 2)) % 2;
      for (int x = rowShift; x <= kMaxX; x += 2) {
        double u = (x - kCentreX) / halfW;
        double v = (y - kCentreY) / halfH;
        if (!r.mask(u, v, l)) continue;
        GridPos g{x, y};
        // out.back() is layer l - 1 here, because each pass that continues has pushed exactly one
        // layer.
        if (l > 0 && Support(out.back(), g) < r.minSupport) continue;
        layer.push_back(g);
      }
    }
    // Stopping at the first empty layer leaves no gap in the stack, and nothing could rest on an
    // empty layer anyway.
    if (layer.empty()) break;
    out.push_back(std::move(layer));
  }
  return out;
}

// Odd layers sit one unit right and down, so an upper tile straddles up to four tiles of the even
// layer below it.
Shift Alternate(int l) { return {l % 2, l % 2}; }

Recipe RecipeFor(const ShapeParams& p) {
  Recipe r;
  r.shift = Alternate;
  // The masks capture this by value, since they run in Build after this function has returned.
  int var = p.variant;
  switch (p.family) {
    case Family::Pyramid:
      // Octagonal base; each layer rests fully on four below, so it shrinks by one.
      r.mask = [var](double u, double v, int) {
        // The cut sets how much of the corners goes. At size 1 and aspect 1, a tile 8 units across
        // and 4 down from the centre sums to about 1.40: kept at 1.55, dropped at 1.25.
        double cut = var % 2 ? 1.25 : 1.55;
        return std::abs(u) <= 1 && std::abs(v) <= 1 && std::abs(u) + std::abs(v) <= cut;
      };
      r.minSupport = 4;
      break;
    case Family::Diamond:
      r.mask = [](double u, double v, int l) { return std::abs(u) + std::abs(v) <= 1.0 - 0.12 * l; };
      r.minSupport = 2;
      break;
    case Family::Cross:
      r.mask = [var](double u, double v, int l) {
        // The small change shows on the offset layers: at full size, layer 1 has arms of 0.40 *
        // 8.6 = 3.4 units (four columns) or 0.28 * 8.6 = 2.4 (two).
        double arm = (var % 2 ? 0.42 : 0.3) - 0.02 * l;
        double reach = 1.0 - 0.1 * l;
        bool bar = (std::abs(u) <= arm && std::abs(v) <= reach) || (std::abs(v) <= arm && std::abs(u) <= reach);
        return bar;
      };
      r.minSupport = 2;
      break;
    case Family::Ring:
      r.mask = [var](double u, double v, int l) {
        double d = std::sqrt(u * u + v * v);
        // The band narrows from both sides. Layer 4 still spans 0.66 to 0.70, while layer 5 would
        // need d between 0.70 and 0.62, so the ring ends there however many layers are asked for.
        double inner = 0.5 + 0.04 * l, outer = 1.02 - 0.08 * l;
        bool dot = var % 2 == 1 && d <= 0.2 && l <= 1;
        return (d >= inner && d <= outer) || dot;
      };
      r.minSupport = 2;
      break;
    case Family::Heart:
      r.mask = [](double u, double v, int l) {
        double k = 1.0 + 0.14 * l;
        // v is negated because it grows downwards while the heart curve's y grows upwards. A
        // larger k on higher layers shrinks the outline.
        double x = u * 1.25 * k, y = -v * 1.25 * k + 0.25;
        double a = x * x + y * y - 1.0;
        return a * a * a - x * x * y * y * y <= 0;
      };
      r.minSupport = 2;
      break;
    case Family::Arch:
      // Round top on two legs, an opening below the keystone.
      r.mask = [var](double u, double v, int l) {
        double top = -0.05;
        bool outer = v >= top ? (std::abs(u) <= 1 && v <= 1) : (u * u + (v - top) * (v - top) <= 1.0);
        double hole = var % 2 ? 0.5 : 0.4;
        bool inner = v >= top ? std::abs(u) < hole : (u * u + (v - top) * (v - top) < hole * hole);
        bool ok = outer && !(inner && v > top - hole * 0.99);
        // The opening keeps its size on every layer; only the outer sides move in, to 0.92 on
        // layer 1.
        return ok && (l == 0 || std::abs(u) <= 1.0 - 0.08 * l);
      };
      r.minSupport = 2;
      break;
    case Family::Bridge:
      // A deck over three piers; the upper layers follow the deck and the towers.
      r.mask = [var](double u, double v, int l) {
        if (std::abs(u) > 1.0) return false;
        bool deck = v >= -0.55 && v <= -0.05;
        bool pier = v > -0.05 && v <= 0.95 && (std::abs(u) >= 0.7 || (var % 2 == 0 && std::abs(u) <= 0.14));
        bool tower = v >= -1.0 && v < -0.55 && std::abs(std::abs(u) - 0.82) <= 0.2;
        // From layer 2 the deck pulls in from the ends (0.6 at layer 2) and the piers stop at v =
        // 0.6, while the towers keep their full outline.
        if (l >= 2) return tower || (deck && std::abs(u) <= 0.9 - 0.15 * l) || (pier && v <= 0.6);
        return deck || pier || tower;
      };
      r.minSupport = 1;
      break;
    case Family::Wall:
      // Brick bond with battlements and a gate.
      r.mask = [](double u, double v, int l) {
        if (std::abs(u) > 1.0 - 0.05 * l) return false;
        bool body = v >= -0.75 && v <= 1.0;
        // The pattern repeats every 0.5 in |u| and is filled for half of that: below 0.125, from
        // 0.375 to 0.625, and from 0.875 outwards.
        bool merlon = v >= -1.0 && v < -0.75 && std::fmod(std::abs(u) + 0.125, 0.5) < 0.25;
        bool gate = std::abs(u) < 0.22 && v > 0.35;
        return (body || merlon) && !gate;
      };
      r.brick = true;
      r.shift = [](int l) { return Shift{l % 2, l % 2}; };
      r.minSupport = 2;
      break;
    case Family::Towers: {
      // Columns one tile wide stacked straight up, tallest in the middle, on a base row.
      // Worked out on the grid itself: normalised columns would vanish on small shapes.
      double halfW = std::clamp(p.size, 0.05, 1.0) * 8.0 + 0.6;
      // Both half sizes must match the formulas in Build exactly, because the mask multiplies by
      // them to undo its normalisation.
      double halfH = std::clamp(halfW * std::clamp(p.aspect, 0.4, 2.0), 1.0, 10.6);
      std::vector<int> cols;
      if (p.size > 0.55 && var % 2 == 0) cols = {2, 6, 10, 14};
      else if (p.size > 0.3) cols = {4, 8, 12};
      else cols = {6, 10};
      // Rounded to an even row, since this family's layers all use even rows. With halfH 8.6, 18.6
      // / 2 rounds to 9 and the base row is y = 18.
      int bottom = static_cast<int>(std::lround((kCentreY + halfH) / 2.0)) * 2;
      bottom = std::clamp(bottom, 4, kMaxY);
      int tallest = std::max(2, static_cast<int>(halfH * 2.0 / 2.0));  // tiles in the middle column
      r.mask = [cols, bottom, tallest, halfW, halfH](double u, double v, int l) {
        // Rounding recovers the exact grid column that Build divided by halfW, so it can be
        // compared with cols as an integer.
        int x = static_cast<int>(std::lround(kCentreX + u * halfW));
        int y = static_cast<int>(std::lround(kCentreY + v * halfH));
        if (y == bottom && l == 0) return x >= cols.front() - 2 && x <= cols.back() + 2;
        for (int c : cols) {
          if (x != c) continue;
          // Integer division: columns 6 and 10 give 0, columns 2 and 14 give 1.
          int out = std::abs(c - kCentreX) / 4;  // 0 in the middle, then 1, 2
          int height = tallest - out - l;        // in tiles, above the base row
          // With bottom 18 and height 8 the column fills y = 2 to 16. A height of zero or less
          // matches no row, which ends the column on high layers.
          return y < bottom && y >= bottom - 2 * height;
        }
        return false;
      };
      // Unshifted layers keep x on the even columns of cols; an odd offset would match none of
      // them.
      r.shift = [](int) { return Shift{0, 0}; };
      // A tile stacked straight up has just the one tile under it, so a higher threshold would
      // reject every upper layer.
      r.minSupport = 1;
      break;
    }
    case Family::TwinTowers:
      r.mask = [](double u, double v, int l) {
        bool tower = std::abs(std::abs(u) - 0.6) <= 0.32 && v >= -1.0 + 0.1 * l && v <= 1.0;
        bool sky = l <= 1 && std::abs(v + 0.1) <= 0.12 && std::abs(u) <= 0.6;
        return tower || sky;
      };
      // Only x alternates, so upper tiles straddle two neighbours in a row; a support of 1 also
      // lets one hang half over a tower's edge.
      r.shift = [](int l) { return Shift{l % 2, 0}; };
      r.minSupport = 1;
      break;
    case Family::Stairs:
      // Steps climbing to one side (variant 0 left, 1 right) or to the middle (2).
      r.mask = [var](double u, double v, int l) {
        double x = var % 3 == 0 ? u : (var % 3 == 1 ? -u : -std::abs(u) * 2 + 1);
        if (std::abs(u) > 1 || v > 1) return false;
        // Each half unit of x is one step, and each step lowers the top by 0.4. On layer 0, x =
        // -0.93 gives step 0 and topV -1.0; x = 0.3 gives step 0.5 and topV -0.2.
        double step = std::floor((x + 1.0) * 2.0) / 4.0;  // 0, .25, .5, .75, 1
        double topV = -1.0 + step * 1.6 + 0.15 * l;
        return v >= topV;
      };
      r.minSupport = 2;
      break;
    case Family::Hourglass:
      r.mask = [](double u, double v, int l) {
        // The width runs from 0.28 at the waist to 1.0 at the ends. By layer 3 the waist value is
        // negative, so high layers can part into an upper and a lower piece.
        double w = 0.28 + 0.72 * std::abs(v) - 0.1 * l;
        return std::abs(v) <= 1.0 - 0.06 * l && std::abs(u) <= w;
      };
      r.minSupport = 2;
      break;
    case Family::Butterfly:
      r.mask = [](double u, double v, int l) {
        double k = 1.0 + 0.15 * l;
        // Folding u with abs lets one ellipse per wing serve both sides. Scaling by k shrinks the
        // whole figure towards the centre, to 1 / 1.3 on layer 2.
        double au = std::abs(u) * k, vv = v * k;
        bool upper = (au - 0.5) * (au - 0.5) / 0.25 + (vv + 0.38) * (vv + 0.38) / 0.36 <= 1;
        bool lower = (au - 0.42) * (au - 0.42) / 0.16 + (vv - 0.5) * (vv - 0.5) / 0.2 <= 1;
        bool body = au <= 0.1 && std::abs(vv) <= 0.8;
        return upper || lower || body;
      };
      r.minSupport = 2;
      break;
    case Family::Flower:
      r.mask = [var](double u, double v, int l) {
        double k = 1.0 + 0.14 * l;
        double x = u * k, y = v * k;
        double d = std::sqrt(x * x + y * y);
        double th = std::atan2(x, -y);  // 0 at the top, symmetric in x
        int petals = var % 2 ? 6 : 5;
        double edge = 0.62 + 0.38 * std::cos(petals * th);
        // Between petals the edge falls to 0.24, so the disc of 0.3 keeps the middle filled all
        // round.
        return d <= 0.3 || d <= edge;
      };
      r.minSupport = 2;
      break;
    case Family::Tree:
      r.mask = [](double u, double v, int l) {
        double k = 1.0 + 0.12 * l;
        double x = std::abs(u) * k, y = v * k;
        bool crown = y >= -1.0 && y <= 0.55 && x <= (y + 1.0) * 0.64;
        // The trunk is tested against unscaled v, so its foot stays at v = 1.0 on layer 1 while
        // the crown shrinks.
        bool trunk = l <= 1 && x <= 0.14 && v > 0.5 && v <= 1.0;
        return crown || trunk;
      };
      r.minSupport = 2;
      break;
    case Family::Crown:
      r.mask = [](double u, double v, int l) {
        if (std::abs(u) > 1.0 - 0.06 * l) return false;
        bool band = v >= 0.1 + 0.06 * l && v <= 1.0;
        // Distance to the nearest of three spike axes. Each spike widens from a point at v = -1 to
        // a half width of 0.264 at v = 0.1.
        double nearest = std::min({std::abs(u), std::abs(u - 0.78), std::abs(u + 0.78)});
        bool spike = v >= -1.0 + 0.1 * l && v < 0.1 + 0.06 * l && nearest <= (v + 1.0) * 0.24;
        return band || spike;
      };
      r.minSupport = 2;
      break;
    case Family::Count_:
      // Calling an empty std::function throws, so this case gets a mask that refuses everything
      // and the layout comes out empty.
      r.mask = [](double, double, int) { return false; };
      break;
  }
  return r;
}

}  // namespace

Layout BuildShape(const ShapeParams& p) { return Build(RecipeFor(p), p); }

int LayoutTiles(const Layout& l) {
  int n = 0;
  for (const auto& layer : l) n += static_cast<int>(layer.size());
  return n;
}

// Each symmetric cut removes a number of tiles with the same remainder as the count, so one is
// enough. The fallback removes a single tile and the loop tries again: 11 becomes 10, which then
// needs a cut of remainder 1.
void TrimToMultipleOf3(Layout& l) {
  auto freeTiles = [&](int layer) {
    std::vector<int> out;
    for (size_t i = 0; i < l[static_cast<size_t>(layer)].size(); ++i) {
      bool covered = false;
      if (layer + 1 < static_cast<int>(l.size()))
        for (GridPos q : l[static_cast<size_t>(layer) + 1])
          if (Overlaps(q, l[static_cast<size_t>(layer)][i])) covered = true;
      if (!covered) out.push_back(static_cast<int>(i));
    }
    return out;
  };
  auto erase = [&](int layer, std::vector<int> idx) {
    // Highest index first, as erasing shifts the later ones: with 2 and 5, erasing 2 first would
    // move the tile at 5 to 4.
    std::sort(idx.rbegin(), idx.rend());
    for (int i : idx) l[static_cast<size_t>(layer)].erase(l[static_cast<size_t>(layer)].begin() + i);
    while (!l.empty() && l.back().empty()) l.pop_back();
  };
  while (!l.empty() && LayoutTiles(l) % 3 != 0) {
    int r = LayoutTiles(l) % 3;
    bool done = false;
    // Top layer first; a lower layer is touched only when those above offer no symmetric cut.
    for (int layer = static_cast<int>(l.size()) - 1; layer >= 0 && !done; --layer) {
      std::vector<int> fr = freeTiles(layer);
      // A reference into l. An erase makes the collected indices stale and may pop the layer
      // itself, so each branch that erases sets done and nothing here is read again.
      const auto& tiles = l[static_cast<size_t>(layer)];
      std::vector<int> axis;
      std::vector<std::pair<int, int>> pairs;
      for (int i : fr) {
        if (tiles[static_cast<size_t>(i)].x == kCentreX) axis.push_back(i);
        for (int j : fr)
          if (j > i && tiles[static_cast<size_t>(j)].y == tiles[static_cast<size_t>(i)].y &&
              tiles[static_cast<size_t>(j)].x == 2 * kCentreX - tiles[static_cast<size_t>(i)].x &&
              tiles[static_cast<size_t>(i)].x != kCentreX)
            pairs.push_back({i, j});
      }
      // Lowest on screen first: the tops of the shapes stay whole.
      auto lowerAxis = [&](int a, int b) { return tiles[static_cast<size_t>(a)].y > tiles[static_cast<size_t>(b)].y; };
      std::sort(axis.begin(), axis.end(), lowerAxis);
      // Both tiles of a pair share a row, so comparing the first ones is enough.
      std::sort(pairs.begin(), pairs.end(), [&](auto a, auto b) { return lowerAxis(a.first, b.first); });
      if (r == 1 && !axis.empty()) {
        erase(layer, {axis[0]});
        done = true;
      } else if (r == 2 && !pairs.empty()) {
        erase(layer, {pairs[0].first, pairs[0].second});
        done = true;
      } else if (r == 2 && axis.size() >= 2) {
        erase(layer, {axis[0], axis[1]});
        done = true;
      } else if (r == 1 && pairs.size() >= 2 && pairs[0].first != pairs[1].first) {
        // Two pairs are four tiles, and 4 % 3 is 1: 10 tiles become 6.
        erase(layer, {pairs[0].first, pairs[0].second, pairs[1].first, pairs[1].second});
        done = true;
      }
    }
    if (!done) {
      // No symmetric choice: drop the last free tile of the top layer.
      int top = static_cast<int>(l.size()) - 1;
      std::vector<int> fr = freeTiles(top);
      // Needs a top layer with at least one tile. Nothing lies above it, so all its tiles are
      // free, and erase pops layers that run empty at the top.
      erase(top, {fr.back()});
    }
  }
}

std::string DrawLayout(const Layout& l) {
  const int w = kMaxGridX + 2, h = kMaxGridY + 2;
  std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  // Bottom to top, so later digits overwrite earlier ones. Layers past 9 would print the
  // characters that follow '9'.
  for (size_t layer = 0; layer < l.size(); ++layer)
    for (GridPos p : l[layer])
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // A tile covers two units each way from its position: one at (3, 4) fills columns 3 and
          // 4 of rows 4 and 5.
          int x = p.x + dx, y = p.y + dy;
          if (x >= 0 && x < w && y >= 0 && y < h)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<char>('0' + layer);
        }
  std::string s;
  for (const auto& r : rows) s += r + "\n";
  return s;
}

}  // namespace tt::levels
