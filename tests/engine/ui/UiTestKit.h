#pragma once
// Shared by the UI, input and resource tests: a renderer that records what it is asked
// to draw, a font with fixed advances, and an engine with one root canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/text/Utf8.h"
#include "support/FixedFonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tt::testkit {

struct DrawCall {
  enum Kind { Quad, Triangles, Text } kind = Quad;
  const Texture* tex = nullptr;
  Rect src;
  Vec2 quad[4];
  Color tint;
  DrawState state;
  std::vector<Vertex> verts;
  std::vector<int> indices;
  std::string text;
  Vec2 topLeft;
  TextStyle style;
};

class RecordingRenderer : public IRenderer {
 public:
  std::vector<DrawCall> calls;
  void BeginFrame(Color) override { calls.clear(); }
  void DrawQuad(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint, const DrawState& st) override {
    DrawCall c;
    c.kind = DrawCall::Quad;
    c.tex = tex;
    c.src = src;
    for (int i = 0; i < 4; ++i) c.quad[i] = quad[i];
    c.tint = tint;
    c.state = st;
    calls.push_back(c);
  }
  void DrawTriangles(const Texture* tex, const Vertex* v, int n, const int* idx, int ni, const DrawState& st) override {
    DrawCall c;
    c.kind = DrawCall::Triangles;
    c.tex = tex;
    c.verts.assign(v, v + n);
    c.indices.assign(idx, idx + ni);
    c.state = st;
    calls.push_back(c);
  }
  void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) override {
    DrawCall c;
    c.kind = DrawCall::Text;
    c.text = std::string(utf8);
    c.topLeft = topLeft;
    c.style = style;
    c.state = st;
    calls.push_back(c);
  }
  void EndFrame() override {}
  bool SaveScreenshot(const std::string&) override { return false; }
  std::optional<tt::Image> ReadPixels(const Rect&) override { return std::nullopt; }
  float pixelScale() const override { return 0.5f; }

  std::vector<DrawCall> Of(DrawCall::Kind k) const {
    std::vector<DrawCall> out;
    for (auto& c : calls)
      if (c.kind == k) out.push_back(c);
    return out;
  }
};

// Every character advances `advance` units (10 unless a test sets it).
using testing::FixedFonts;

// Installs FixedFonts for its lifetime.
class ScopedFonts {
 public:
  ScopedFonts() { FontService::SetOverride(&fonts); }
  ~ScopedFonts() { FontService::SetOverride(nullptr); }
  FixedFonts fonts;
};

// A child object with a rectangle at (x, y) (lower-left, canvas units) of size (w, h),
// anchored at the parent's lower-left corner.
inline GameObject* Box(GameObject* parent, const std::string& name, Rect r) {
  GameObject* o = GameObject::Create(name, parent);
  RectTransform& t = o->transform();
  t.anchorMin = t.anchorMax = {0, 0};
  t.pivot = {0, 0};
  t.anchoredPosition = {r.x, r.y};
  t.sizeDelta = {r.w, r.h};
  return o;
}

inline ui::Image* ImageBox(GameObject* parent, const std::string& name, Rect r) {
  return Box(parent, name, r)->AddComponent<ui::Image>();
}

inline float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

}  // namespace tt::testkit
