/*
 * Turns a sprite and its object's transform into one textured quad on screen. Enabling a renderer
 * adds its raw pointer to the world module's list, from which cameras pick what to draw; disabling
 * or destroying takes it out again. Both Draw methods skip a missing sprite or texture and an
 * alpha that is not positive, then place the quad with Corners.
 */
#include "engine/world/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/world/WorldModule.h"

namespace tt {

// The module's list holds bare pointers, so a renderer destroyed while still registered has to
// leave it here.
WorldRenderer::~WorldRenderer() {
  if (registered_)
    if (Engine* e = Engine::Current())
      if (WorldModule* w = e->FindModule<WorldModule>()) w->RemoveRenderer(this);
}

void WorldRenderer::OnEnable() {
  if (Engine* e = Engine::Current()) {
    WorldModule& w = e->Module<WorldModule>();
    w.EnsureInstalled();
    w.AddRenderer(this);
    registered_ = true;
  }
}

void WorldRenderer::OnDisable() {
  if (!registered_) return;
  if (Engine* e = Engine::Current())
    if (WorldModule* w = e->FindModule<WorldModule>()) w->RemoveRenderer(this);
  registered_ = false;
}

Rect WorldRenderer::localBounds() const {
  // The negated comparison also rejects NaN, so the divisions below get a positive divisor.
  if (!sprite || !(pixelsPerUnit > 0)) return {};
  float w = sprite->rect.w / pixelsPerUnit, h = sprite->rect.h / pixelsPerUnit;
  // The pivot lands on the local origin: a 200 x 100 pixel sprite at 100 pixels per unit with
  // pivot (0.5, 0.5) gives x -1, y -0.5, width 2, height 1.
  return {-sprite->pivot.x * w, -sprite->pivot.y * h, w, h};
}

Rect WorldRenderer::worldBounds() const {
  Rect r = localBounds();
  if (!gameObject() || r.w <= 0 || r.h <= 0) return {};
  Affine m = transform().localToWorld();
  // All four corners are needed because rotation can make any of them the extreme one.
  Vec2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
               m.Apply({r.xMax(), r.yMin()})};
  Vec2 mn = c[0], mx = c[0];
  for (auto& p : c) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  return Rect::FromMinMax(mn, mx);
}

void WorldRenderer::Corners(const Affine& worldToScreen, float s, bool flipX, bool flipY, Vec2 out[4]) const {
  Rect r = localBounds();
  Affine m = worldToScreen * transform().localToWorld();
  // Scaling about the origin leaves the pivot in place: edges at -1 and 1 with s 1.08 move to
  // -1.08 and 1.08.
  float x0 = r.xMin() * s, x1 = r.xMax() * s, y0 = r.yMin() * s, y1 = r.yMax() * s;
  if (flipX) std::swap(x0, x1);
  if (flipY) std::swap(y0, y1);
  // The texture's lower-left corner goes to out[0]: a flip swaps which side that is.
  out[0] = m.Apply({x0, y0});
  out[1] = m.Apply({x0, y1});
  out[2] = m.Apply({x1, y1});
  out[3] = m.Apply({x1, y0});
}

void SpriteRenderer::Draw(IRenderer& r, const Affine& worldToScreen, const DrawState& st) const {
  if (!sprite || !sprite->texture || !(color.a > 0)) return;
  Vec2 q[4];
  Corners(worldToScreen, 1.f, flipX, flipY, q);
  r.DrawQuad(sprite->texture.get(), sprite->rect, q, color, st);
}

void SpriteMask::Draw(IRenderer& r, const Affine& worldToScreen, const DrawState& st) const {
  if (!sprite || !sprite->texture || !(color.a > 0)) return;
  Vec2 q[4];
  Corners(worldToScreen, glowScale > 0 ? glowScale : 1.f, false, false, q);
  r.DrawQuad(sprite->texture.get(), sprite->rect, q, color, st);
}

namespace tweens {

TweenPtr ColorTo(SpriteRenderer& s, Color to, float duration) {
  SpriteRenderer* p = &s;
  return To(p, std::function<Color()>([p] { return p->color; }), std::function<void(Color)>([p](Color c) { p->color = c; }),
            to, duration);
}

TweenPtr Fade(SpriteRenderer& s, float toAlpha, float duration) {
  SpriteRenderer* p = &s;
  return To(p, std::function<float()>([p] { return p->color.a; }),
            std::function<void(float)>([p](float a) { p->color.a = a; }), toAlpha, duration);
}

}  // namespace tweens
}  // namespace tt
