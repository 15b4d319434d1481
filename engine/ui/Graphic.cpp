/*
 * Turns an image component into geometry for the renderer. Draw combines colour and clipping from
 * the context, then picks a path: a triangle fan for a partial radial fill, otherwise the patches
 * of BuildPatches, sent as quads or as one mesh. Both paths start from DrawRect and work in local
 * coordinates, which Draw transforms at the end. Destination y grows upwards and source y
 * downwards, so the vertical axis is flipped wherever the two meet.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace tt::ui {

DrawState UIDrawContext::StateFor(const Graphic& g) const {
  DrawState st;
  st.grey = g.grey;
  st.hasClip = hasClip;
  st.clip = clip;
  return st;
}

Color UIDrawContext::TintFor(const Graphic& g) const {
  Color c = g.color * g.stateTint;
  // Only alpha takes the context's factor; the colour channels come from the graphic and its state
  // tint.
  c.a *= alpha;
  return c;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  transform().SetSize(sprite->size());
}

Rect Image::DrawRect() const {
  Rect r = gameObject()->transform().rect();
  // A missing sprite or an empty side returns the plain rectangle, which also keeps the divisions
  // below away from zero.
  if (!preserveAspect || !sprite || sprite->rect.w <= 0 || sprite->rect.h <= 0 || r.w <= 0 || r.h <= 0) return r;
  float spriteAspect = sprite->rect.w / sprite->rect.h;
  float rectAspect = r.w / r.h;
  const RectTransform& t = gameObject()->transform();
  if (spriteAspect > rectAspect) {  // wider: full width, shorter height, kept at the pivot
    float h = r.w / spriteAspect;
    // The offset needs the old height, so it comes before the assignment. A 200 x 100 sprite in a
    // 100 x 100 rectangle becomes 50 high and, with pivot 0.5, moves up by 25.
    r.y += (r.h - h) * t.pivot.y;
    r.h = h;
  } else {
    float w = r.h * spriteAspect;
    r.x += (r.w - w) * t.pivot.x;
    r.w = w;
  }
  return r;
}

// Each patch pairs a destination rectangle with the source area shown in it. An empty result means
// nothing to draw.
std::vector<Image::Patch> Image::BuildPatches() const {
  std::vector<Patch> out;
  Rect r = DrawRect();
  if (r.w <= 0 || r.h <= 0) return out;
  Rect src = sprite ? sprite->rect : Rect{0, 0, 0, 0};

  if (type == ImageType::Sliced && sprite && sprite->sliced()) {
    // The border order is left, bottom, right, top.
    float l = sprite->border[0], b = sprite->border[1], rt = sprite->border[2], t = sprite->border[3];
    // Borders larger than the rectangle shrink together, keeping their proportions.
    float dl = l, dr = rt, db = b, dt = t;
    // Borders of 30 and 30 in a width of 40 become 20 each, leaving the middle column empty. Only
    // the destination shrinks; the source borders keep their size, so the corners are scaled down
    // rather than cropped.
    if (dl + dr > r.w && dl + dr > 0) {
      float k = r.w / (dl + dr);
      dl *= k;
      dr *= k;
    }
    if (db + dt > r.h && db + dt > 0) {
      float k = r.h / (db + dt);
      db *= k;
      dt *= k;
    }
    // Columns and rows of destination (y up) and source (y down) coordinates.
    float dx[4] = {r.x, r.x + dl, r.xMax() - dr, r.xMax()};
    float dy[4] = {r.y, r.y + db, r.yMax() - dt, r.yMax()};
    float sx[4] = {src.x, src.x + l, src.xMax() - rt, src.xMax()};
    float sy[4] = {src.yMax(), src.yMax() - b, src.y + t, src.y};  // bottom row first
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        if (row == 1 && col == 1 && !fillCenter) continue;
        Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
        // Drops cells without area, such as a missing border or a middle squeezed to nothing.
        if (d.w <= 0 || d.h <= 0) continue;
        // Source y falls as the row index rises, so the next entry is the top edge and the height
        // comes out positive.
        Rect s{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
        out.push_back({d, s});
      }
    return out;
  }

  // Cuts destination and source by the same fraction, so the picture is uncovered rather than
  // squeezed. A width of 200 filled to 0.25 from the right shows the last 50 units, starting 150
  // in.
  if (type == ImageType::Filled && fillMethod != FillMethod::Radial360) {
    float f = Clamp01(fillAmount);
    if (f <= 0) return out;
    Rect d = r, s = src;
    if (fillMethod == FillMethod::Horizontal) {
      d.w = r.w * f;
      s.w = src.w * f;
      if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) {
        d.x = r.xMax() - d.w;
        s.x = src.xMax() - s.w;
      }
    } else {
      d.h = r.h * f;
      s.h = src.h * f;
      if (fillOrigin == static_cast<int>(OriginVertical::Top)) {
        d.y = r.yMax() - d.h;  // top part of the picture: source rows from its top
      } else {
        s.y = src.yMax() - s.h;  // bottom part: the last source rows
      }
    }
    out.push_back({d, s});
    return out;
  }

  // Reached by radial fills, whose partial shapes come from BuildRadialFan; here they give nothing
  // or the whole rectangle.
  if (type == ImageType::Filled && fillAmount <= 0) return out;
  out.push_back({r, src});
  return out;
}

// Returns the centre followed by outline points in sweep order, in local coordinates and white;
// Draw applies transform and tint. Empty when there is no area or no fill.
std::vector<Vertex> Image::BuildRadialFan() const {
  std::vector<Vertex> fan;
  Rect r = DrawRect();
  float f = Clamp01(fillAmount);
  if (r.w <= 0 || r.h <= 0 || f <= 0) return fan;
  Vec2 c = r.center();
  float hw = r.w / 2, hh = r.h / 2;
  constexpr float kPi = 3.14159265358979f;
  float startDeg = 0;
  // The clamp keeps an out-of-range origin on one of the four cases. Angles are in degrees,
  // counter-clockwise from the right.
  switch (static_cast<Origin360>(std::clamp(fillOrigin, 0, 3))) {
    case Origin360::Bottom: startDeg = -90; break;
    case Origin360::Right: startDeg = 0; break;
    case Origin360::Top: startDeg = 90; break;
    case Origin360::Left: startDeg = 180; break;
  }
  float dir = fillClockwise ? -1.f : 1.f;
  float sweep = f * 360.f;
  // Follows a ray from the centre to whichever side it meets first. A direction almost parallel to
  // a pair of sides gets a huge distance for them, so the other pair decides.
  auto boundary = [&](float deg) {
    float a = deg * kPi / 180.f;
    float dx = std::cos(a), dy = std::sin(a);
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return Vec2{c.x + dx * t, c.y + dy * t};
  };
  // How far along the sweep (degrees) a direction lies.
  auto along = [&](Vec2 p) {
    float deg = std::atan2(p.y - c.y, p.x - c.x) * 180.f / kPi;
    // Starting at the top and going clockwise, a square's upper right corner at 45 degrees lies
    // (45 - 90) * -1 = 45 along, and the lower right at -45 lies 135 along.
    float d = (deg - startDeg) * dir;
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    return d;
  };
  std::vector<std::pair<float, Vec2>> pts;
  pts.push_back({0.f, boundary(startDeg)});
  Vec2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  for (Vec2 k : corners) {
    float d = along(k);
    // Corners that coincide with the start or end point are left out, since they would add
    // triangles without area.
    if (d > 1e-4f && d < sweep - 1e-4f) pts.push_back({d, k});
  }
  pts.push_back({sweep, boundary(startDeg + dir * sweep)});
  // The corners were listed in a fixed order, not that of the sweep. A quarter sweep clockwise
  // from the top of a square sorts to 0, 45 and 90, which makes two triangles around the centre.
  std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.first < b.first; });

  Rect src = sprite ? sprite->rect : Rect{};
  float tw = sprite && sprite->texture ? static_cast<float>(sprite->texture->width()) : 0;
  float th = sprite && sprite->texture ? static_cast<float>(sprite->texture->height()) : 0;
  // Maps a point's share of the rectangle to the same share of the sprite's source area, then
  // divides by the texture size. v is measured from the top edge.
  auto uv = [&](Vec2 p) -> Vec2 {
    if (tw <= 0 || th <= 0) return {0, 0};
    float u = (src.x + (p.x - r.x) / r.w * src.w) / tw;
    float v = (src.y + (r.yMax() - p.y) / r.h * src.h) / th;
    return {u, v};
  };
  fan.push_back({c, uv(c), Color::White()});
  for (auto& [d, p] : pts) fan.push_back({p, uv(p), Color::White()});
  return fan;
}

void Image::Draw(UIDrawContext& ctx) {
  Color tint = ctx.TintFor(*this);
  if (tint.a <= 0) return;
  DrawState st = ctx.StateFor(*this);
  const Texture* tex = sprite ? sprite->texture.get() : nullptr;
  Affine m = transform().localToWorld();
  // A full radial fill needs no fan and goes through the patches below.
  if (type == ImageType::Filled && fillMethod == FillMethod::Radial360 && fillAmount < 1) {
    std::vector<Vertex> fan = BuildRadialFan();
    if (fan.size() < 3) return;
    for (auto& v : fan) {
      v.pos = m.Apply(v.pos);
      v.color = tint;
    }
    std::vector<int> idx;
    // Each triangle joins the centre to two neighbouring outline points: five vertices give
    // (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
      idx.push_back(0);
      idx.push_back(i);
      idx.push_back(i + 1);
    }
    ctx.renderer.DrawTriangles(tex, fan.data(), static_cast<int>(fan.size()), idx.data(), static_cast<int>(idx.size()),
                               st);
    return;
  }
  std::vector<Patch> patches = BuildPatches();
  if (patches.size() > 1 && (m.b != 0 || m.c != 0)) {
    // A turned 9-slice goes as one mesh: patches turned one by one would show seams.
    std::vector<Vertex> verts;
    std::vector<int> idx;
    float tw = tex ? static_cast<float>(tex->width()) : 0, th = tex ? static_cast<float>(tex->height()) : 0;
    auto uv = [&](float x, float y) { return tw > 0 && th > 0 ? Vec2{x / tw, y / th} : Vec2{0, 0}; };
    for (const Patch& p : patches) {
      int base = static_cast<int>(verts.size());
      // Corners run lower left, upper left, upper right, lower right. The lower destination edge
      // takes the larger source y.
      verts.push_back({m.Apply({p.dst.xMin(), p.dst.yMin()}), uv(p.src.xMin(), p.src.yMax()), tint});
      verts.push_back({m.Apply({p.dst.xMin(), p.dst.yMax()}), uv(p.src.xMin(), p.src.yMin()), tint});
      verts.push_back({m.Apply({p.dst.xMax(), p.dst.yMax()}), uv(p.src.xMax(), p.src.yMin()), tint});
      verts.push_back({m.Apply({p.dst.xMax(), p.dst.yMin()}), uv(p.src.xMax(), p.src.yMax()), tint});
      // Two triangles share the diagonal from corner 0 to corner 2. base shifts the indices past
      // earlier patches, so the second patch uses 4 to 7.
      for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    ctx.renderer.DrawTriangles(tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                               static_cast<int>(idx.size()), st);
    return;
  }
  for (const Patch& p : patches) {
    // The same corner order as in the mesh above; here the source rectangle is passed whole
    // instead of as texture coordinates.
    Vec2 q[4] = {m.Apply({p.dst.xMin(), p.dst.yMin()}), m.Apply({p.dst.xMin(), p.dst.yMax()}),
                 m.Apply({p.dst.xMax(), p.dst.yMax()}), m.Apply({p.dst.xMax(), p.dst.yMin()})};
    ctx.renderer.DrawQuad(tex, p.src, q, tint, st);
  }
}

}  // namespace tt::ui
