// What a software frame draws again of the last one, and how it is composed.
#include "engine/render/sdl/SdlRendererParts.h"

#include <algorithm>
#include <cmath>

namespace tt {

using sdlr::DrawSig;
using sdlr::DestroyTex;
using sdlr::kFormat;
using sdlr::kKeepScreens;
using sdlr::ToSdl;

void SdlRendererBase::SetFrameReuse(bool on) {
  reuse_->on = on;
  reuse_->pastValid = false;
  DropKept();
}

int SdlRendererBase::Unsettled() const {
  return stats_.spriteBuilds + stats_.textBuilds + stats_.scaled + fresh_;
}

namespace {

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Inside(const PixelRect& in, const PixelRect& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

int64_t Area(const PixelRect& r) { return r.empty() ? 0 : static_cast<int64_t>(r.w) * r.h; }

}  // namespace

// A copy scaled by SDL and cut at the edge of the area drawn again may sample other source
// pixels than the same copy drawn whole.
void SdlRendererBase::NoteScaled(const PixelRect& dst) {
  if (hasLimit_ && !Inside(dst, limit_)) cutScaled_ = true;
}

// Output pixels a draw may touch: the bounds of its points, a pixel or two wider for
// rounding and filtering, within its clip. Text is measured generously; what it really
// covered is checked when it is drawn.
PixelRect SdlRendererBase::DrawBox(const Held& d) const {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  auto add = [&](Vec2 canvas, bool first) {
    Vec2 o = map_.ToOutput(canvas);
    if (first) {
      x0 = x1 = o.x;
      y0 = y1 = o.y;
    } else {
      x0 = std::min(x0, o.x);
      x1 = std::max(x1, o.x);
      y0 = std::min(y0, o.y);
      y1 = std::max(y1, o.y);
    }
  };
  float margin = 2;
  switch (d.kind) {
    case Held::Kind::Quad:
      for (int i = 0; i < 4; ++i) add(d.quad[i], i == 0);
      break;
    case Held::Kind::Triangles:
      for (size_t i = 0; i < d.verts.size(); ++i) add(d.verts[i].pos, i == 0);
      break;
    case Held::Kind::Text: {
      // No glyph is wider than its size nor a line taller than one and a half (measuring
      // would open the font at every size of a tween).
      size_t points = 0;
      for (unsigned char c : d.text) points += (c & 0xC0) != 0x80;
      const float size = d.style.fontSize, pad = 0.5f * size + 2 * d.style.outlineWidth;
      add({d.topLeft.x - pad, d.topLeft.y + pad}, true);
      add({d.topLeft.x + 1.1f * size * static_cast<float>(points) + pad, d.topLeft.y - 1.5f * size - pad}, false);
      break;
    }
  }
  if (!std::isfinite(x0 + x1 + y0 + y1)) return {0, 0, map_.outputWidth, map_.outputHeight};
  constexpr float kLimit = 1 << 24;
  x0 = std::clamp(std::floor(x0 - margin), -kLimit, kLimit);
  y0 = std::clamp(std::floor(y0 - margin), -kLimit, kLimit);
  x1 = std::clamp(std::ceil(x1 + margin), -kLimit, kLimit);
  y1 = std::clamp(std::ceil(y1 + margin), -kLimit, kLimit);
  PixelRect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
  box = box.Intersect({0, 0, map_.outputWidth, map_.outputHeight});
  if (d.st.hasClip) {
    PixelRect c = map_.ToOutputRect(d.st.clip);
    box = box.Intersect({c.x - 1, c.y - 1, c.w + 2, c.h + 2});
  }
  return box;
}

void SdlRendererBase::Record(Held&& d) {
  d.sig = d.Signature();
  d.box = DrawBox(d);
  reuse_->draws.push_back(std::move(d));
}

// Draws a held draw now; true when it drew from settled copies only.
bool SdlRendererBase::Replay(Held& d) {
  const int before = Unsettled();
  switch (d.kind) {
    case Held::Kind::Quad:
      QuadNow(d.tex, d.src, d.quad, d.tint, d.st);
      break;
    case Held::Kind::Triangles:
      TrianglesNow(d.tex, d.verts.data(), static_cast<int>(d.verts.size()), d.indices.data(),
                   static_cast<int>(d.indices.size()), d.st);
      break;
    case Held::Kind::Text:
      textDrawn_ = {};
      TextNow(d.text, d.topLeft, d.style, d.st);
      if (!textDrawn_.empty()) {
        if (!Inside(textDrawn_, d.box)) outsideBox_ = true;
        d.box = Union(d.box, textDrawn_);
      }
      break;
  }
  return Unsettled() == before;
}

// Fills what BeginFrame cleared (bars and canvas) within `within`.
void SdlRendererBase::ClearWithin(const PixelRect& within) {
  const PixelRect all{0, 0, map_.outputWidth, map_.outputHeight};
  const PixelRect area = map_.CanvasArea().Intersect(all);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  auto fill = [&](const PixelRect& r, Color c) {
    PixelRect x = r.Intersect(within);
    if (x.empty()) return;
    SDL_Color q = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, q.r, q.g, q.b, 255);
    SDL_Rect sr{x.x, x.y, x.w, x.h};
    SDL_RenderFillRect(renderer_, &sr);
  };
  if (!(area == all)) fill(all, barColor);
  fill(area, reuse_->clear);
}

// Forgets the kept output (its texture stays for the next one); with `release`, frees it.
void SdlRendererBase::DropKept(bool release) {
  if (!reuse_) return;
  if (release) DestroyTex(reuse_->kept);
  reuse_->keptSigs.clear();
}

// Made with the frames, so that keeping an output never allocates in the middle of a frame
// (the first keep cost 1.4-2.3 ms for the pages of a new frame-sized texture).
void SdlRendererBase::MakeKept() {
  Reuse& r = *reuse_;
  DestroyTex(r.kept);
  r.keptSigs.clear();
  if (!software_ || !r.on) return;
  r.kept = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, map_.outputWidth, map_.outputHeight);
  if (r.kept) SDL_SetTextureBlendMode(r.kept, SDL_BLENDMODE_NONE);
}

// Keeps the output as it is now, after this frame's first `count` draws.
void SdlRendererBase::Keep(size_t count) {
  Reuse& r = *reuse_;
  SDL_Texture* frame = frames_[1 - front_];
  if (!r.kept) MakeKept();
  if (!r.kept) {
    WarnOnce(std::string("Renderer: cannot keep a frame's output: ") + SDL_GetError());
    return;
  }
  SDL_SetRenderTarget(renderer_, r.kept);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, frame, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, frame);
  clipSet_ = false;
  r.keptSigs.clear();
  for (size_t i = 0; i < count; ++i) r.keptSigs.push_back(r.draws[i].sig);
  r.keptHeader = r.header;
}

// The frame's draws, drawn when it ends, in the cheapest of four ways that all give the
// same pixels: everything; the last frame copied and only the area where draws changed
// drawn again; the kept output of the leading draws that stay put and the rest on it; or
// the last frame, with the kept output and the rest drawn again in the changed area.
void SdlRendererBase::Compose() {
  Reuse& r = *reuse_;
  const PixelRect all{0, 0, map_.outputWidth, map_.outputHeight};
  const int64_t screen = Area(all);
  const size_t n = r.draws.size(), m = r.past.size();
  const bool pastOk = r.pastValid && r.pastHeader == r.header && hasFinished_;
  size_t kept = 0;
  if (r.kept && r.keptHeader == r.header && r.keptSigs.size() <= n) {
    kept = r.keptSigs.size();
    for (size_t i = 0; i < kept; ++i)
      if (r.draws[i].sig != r.keptSigs[i]) {
        kept = 0;
        break;
      }
  }
  PixelRect changed;
  size_t still = 0;  // leading draws as the last frame drew them, from settled copies
  if (pastOk) {
    while (still < n && still < m && r.draws[still].sig == r.past[still].sig && !r.past[still].unsettled) ++still;
    for (size_t i = still; i < std::max(n, m); ++i) {
      const bool same = i < n && i < m && r.draws[i].sig == r.past[i].sig && !r.past[i].unsettled;
      if (same) continue;
      if (i < n) changed = Union(changed, r.draws[i].box);
      if (i < m) changed = Union(changed, r.past[i].box);
    }
    changed = changed.Intersect(all);
  }
  // Costs in pixels blended; copying or clearing a pixel counts a fifth.
  int64_t stillArea = 0, full = screen / 5, afterKept = screen / 5, dirty = 0, keptDirty = 0;
  for (size_t i = 0; i < n; ++i) {
    const int64_t a = Area(r.draws[i].box), d = Area(r.draws[i].box.Intersect(changed));
    if (i < still) stillArea += a;
    full += a;
    dirty += d;
    if (i >= kept) {
      afterKept += a;
      keptDirty += d;
    }
  }
  dirty += screen / 5 + Area(changed) / 5;
  keptDirty += screen / 5 + Area(changed) / 5;
  enum class Way { Full, Dirty, Kept, KeptDirty } way = Way::Full;
  int64_t best = full;
  auto consider = [&](bool ok, int64_t cost, Way w) {
    if (ok && cost < best) {
      best = cost;
      way = w;
    }
  };
  // A longer run of still draws worth keeping is kept from a frame that draws it whole.
  const bool keepMore = still > kept && stillArea >= kKeepScreens * screen;
  consider(kept > 0, afterKept, Way::Kept);
  if (!keepMore) {
    consider(pastOk, dirty, Way::Dirty);
    consider(pastOk && kept > 0, keptDirty, Way::KeptDirty);
  }

  r.now.assign(n, {});
  // A draw not drawn again: its pixels are the last frame's (or the kept output's), from
  // settled copies; the area it covered stays known (a line wider than measured).
  auto carried = [&](size_t i) {
    const Held& d = r.draws[i];
    const bool same = i < m && r.past[i].sig == d.sig;
    r.now[i] = {d.sig, same ? Union(d.box, r.past[i].box) : d.box, false};
    ++stats_.reused;
  };
  bool settled = true;  // every draw so far from settled copies
  auto run = [&](size_t from, bool within) {
    for (size_t i = from; i < n; ++i) {
      Held& d = r.draws[i];
      r.now[i].sig = d.sig;
      if (within && d.box.Intersect(changed).empty()) {
        carried(i);
        continue;
      }
      r.now[i].unsettled = !Replay(d);
      settled = settled && !r.now[i].unsettled;
      r.now[i].box = d.box;
      if (!within && keepMore && i + 1 == still && settled) Keep(still);
    }
  };
  auto leading = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) carried(i);
  };
  const bool partial = way == Way::Dirty || way == Way::KeptDirty;
  if (partial) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    SDL_RenderCopy(renderer_, frames_[front_], nullptr, nullptr);
    if (!changed.empty()) {
      SDL_Rect c{changed.x, changed.y, changed.w, changed.h};
      if (way == Way::KeptDirty) SDL_RenderCopy(renderer_, r.kept, &c, &c);
      else ClearWithin(changed);
      limit_ = changed;
      hasLimit_ = true;
      outsideBox_ = cutScaled_ = false;
      if (way == Way::KeptDirty) leading(kept);
      run(way == Way::KeptDirty ? kept : 0, true);
      hasLimit_ = false;
      // A line drawn wider than measured, or a scaled copy cut at the edge of the area,
      // may differ from the frame drawn whole: this one is.
      if (outsideBox_ || cutScaled_) way = Way::Full;
    } else {
      leading(n);
    }
  } else if (way == Way::Kept) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    SDL_RenderCopy(renderer_, r.kept, nullptr, nullptr);
    leading(kept);
    run(kept, false);
  }
  if (way == Way::Full) {
    stats_ = FrameStats{};
    fresh_ = 0;
    settled = true;
    ClearWithin(all);
    run(0, false);
  }
  cutScaled_ = outsideBox_ = false;
  r.past.swap(r.now);
  r.pastHeader = r.header;
  r.pastValid = true;
  r.draws.clear();
}

void SdlRendererBase::DrawQuad(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint,
                               const DrawState& st) {
  if (!inFrame_ || !quad) return;
  if (warming_ || !deferring_) return QuadNow(tex, src, quad, tint, st);
  Held d;
  d.kind = Held::Kind::Quad;
  d.tex = tex;
  d.src = src;
  std::copy(quad, quad + 4, d.quad);
  d.tint = tint;
  d.st = st;
  Record(std::move(d));
}

void SdlRendererBase::DrawTriangles(const Texture* tex, const Vertex* verts, int count, const int* indices,
                                    int indexCount, const DrawState& st) {
  if (!inFrame_ || !verts || !indices || count <= 0 || indexCount <= 0) return;
  if (warming_ || !deferring_) return TrianglesNow(tex, verts, count, indices, indexCount, st);
  Held d;
  d.kind = Held::Kind::Triangles;
  d.tex = tex;
  d.verts.assign(verts, verts + count);
  d.indices.assign(indices, indices + indexCount);
  d.st = st;
  Record(std::move(d));
}

void SdlRendererBase::DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) {
  if (!inFrame_ || utf8.empty()) return;
  if (warming_ || !deferring_) return TextNow(utf8, topLeft, style, st);
  Held d;
  d.kind = Held::Kind::Text;
  d.text = std::string(utf8);
  d.topLeft = topLeft;
  d.style = style;
  d.st = st;
  Record(std::move(d));
}

}  // namespace tt
