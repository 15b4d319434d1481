#pragma once
// Shared by the SDL renderer's sources (SdlRenderer.cpp draws, SdlFrameReuse.cpp decides
// what a frame must draw again); not part of the engine's interface.
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/sdl/SdlRenderer.h"

namespace tt {

namespace sdlr {

// Byte order R, G, B, A like Image, so uploads and reads need no conversion; textures
// and frames share it, which keeps SDL's blitters on their fast paths.
inline constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGBA32;

inline void DestroyTex(SDL_Texture*& t) {
  if (t) SDL_DestroyTexture(t);
  t = nullptr;
}

inline SDL_Color ToSdl(Color c) {
  Rgba8 q = Rgba8::From(c);
  return {q.r, q.g, q.b, q.a};
}

// A 64-bit signature of a draw's arguments, word by word.
struct DrawSig {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  void Word(uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  void F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Word(u);
  }
  void V(Vec2 v) {
    F(v.x);
    F(v.y);
  }
  void C(Color c) {
    F(c.r);
    F(c.g);
    F(c.b);
    F(c.a);
  }
  void R(const Rect& r) {
    F(r.x);
    F(r.y);
    F(r.w);
    F(r.h);
  }
  void Bytes(std::string_view b) {
    size_t i = 0;
    for (; i + 8 <= b.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, b.data() + i, 8);
      Word(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, b.data() + i, b.size() - i);
    Word(tail);
    Word(b.size());
  }
};

// Leading draws whose output is kept must cover at least this many screens of pixels: a
// background alone costs about what copying the kept output does.
inline constexpr double kKeepScreens = 1.25;

}  // namespace sdlr

// A draw as it was asked for, held until its frame ends (while the caller's textures live):
// what is compared with the last frame's draws, and drawn.
struct SdlRendererBase::Held {
  enum class Kind : uint8_t { Quad, Triangles, Text } kind = Kind::Quad;
  const Texture* tex = nullptr;
  Rect src;
  Vec2 quad[4];
  Color tint;
  DrawState st;
  std::vector<Vertex> verts;
  std::vector<int> indices;
  std::string text;
  Vec2 topLeft;
  TextStyle style;

  uint64_t Signature() const {
    sdlr::DrawSig s;
    s.Word(static_cast<uint64_t>(kind));
    s.Word(tex ? tex->id() : 0);
    s.Word(tex ? tex->version() : 0);
    s.Word((st.grey ? 1u : 0u) | (st.hasClip ? 2u : 0u));
    if (st.hasClip) s.R(st.clip);
    switch (kind) {
      case Kind::Quad:
        s.R(src);
        for (const Vec2& v : quad) s.V(v);
        s.C(tint);
        break;
      case Kind::Triangles:
        s.Word(verts.size());
        for (const Vertex& v : verts) {
          s.V(v.pos);
          s.V(v.uv);
          s.C(v.color);
        }
        s.Bytes({reinterpret_cast<const char*>(indices.data()), indices.size() * sizeof(int)});
        break;
      case Kind::Text:
        s.Bytes(text);
        s.V(topLeft);
        s.F(style.fontSize);
        s.Word(static_cast<uint64_t>(style.weight));
        s.C(style.color);
        s.C(style.outlineColor);
        s.F(style.outlineWidth);
        break;
    }
    return s.h;
  }
  uint64_t sig = 0;
  PixelRect box;  // output pixels the draw may touch (a little more)
};

struct SdlRendererBase::Reuse {
  bool on = true;
  uint64_t header = 0;      // this frame's clear colour, output and mapping
  Color clear;
  std::vector<Held> draws;  // this frame's, drawn when it ends
  // What the last finished frame drew: compared with this frame's draws, it tells which
  // pixels can change.
  struct Past {
    uint64_t sig = 0;
    PixelRect box;
    bool unsettled = false;  // drawn from a copy still to be made or replaced
  };
  std::vector<Past> past, now;
  uint64_t pastHeader = 0;
  bool pastValid = false;
  // The output after the leading draws that stay put (the board under a dialog, its
  // dimming), kept to start frames from.
  SDL_Texture* kept = nullptr;
  std::vector<uint64_t> keptSigs;
  uint64_t keptHeader = 0;
};

}  // namespace tt
