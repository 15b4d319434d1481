/*
 * Counts draw calls per frame and optionally keeps a record of each. BeginFrame resets the frame
 * in progress, the draw methods add to it, and EndFrame publishes it, so the getters for the last
 * frame keep their values while a new one is drawn.
 */
#include "engine/render/null/NullRenderer.h"

#include <cmath>

namespace tt {

void NullRenderer::BeginFrame(Color clear) {
  clear_ = clear;
  current_ = Counts{};
  records_.clear();
}

// A null quad is still counted, but never recorded.
void NullRenderer::DrawQuad(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint, const DrawState& st) {
  ++current_.quads;
  if (!recording || !quad) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::Quad;
  r.texture = tex ? tex->id() : 0;
  r.src = src;
  for (int i = 0; i < 4; ++i) r.quad[i] = quad[i];
  r.tint = tint;
  r.state = st;
  records_.push_back(std::move(r));
}

void NullRenderer::DrawTriangles(const Texture* tex, const Vertex* /*verts*/, int count, const int* /*indices*/,
                                 int indexCount, const DrawState& st) {
  ++current_.triangleCalls;
  // Leftover indices are dropped: 7 count as 2 triangles.
  current_.triangles += indexCount > 0 ? indexCount / 3 : 0;
  if (!recording) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::Triangles;
  r.texture = tex ? tex->id() : 0;
  r.vertexCount = count;
  r.indexCount = indexCount;
  r.state = st;
  records_.push_back(std::move(r));
}

void NullRenderer::DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) {
  ++current_.texts;
  if (!recording) return;
  DrawRecord r;
  r.kind = DrawRecord::Kind::Text;
  r.text = std::string(utf8);
  r.topLeft = topLeft;
  r.style = style;
  r.state = st;
  records_.push_back(std::move(r));
}

void NullRenderer::EndFrame() {
  last_ = current_;
  lastRecords_ = std::move(records_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  records_.clear();
  ++frames_;
}

bool NullRenderer::SaveScreenshot(const std::string& /*path*/) { return false; }

// Only the size matters, not the position: 100 x 20 at scale 1.5 gives 150 x 30 pixels.
std::optional<Image> NullRenderer::ReadPixels(const Rect& canvasRect) {
  int w = static_cast<int>(std::lround(canvasRect.w * scale_));
  int h = static_cast<int>(std::lround(canvasRect.h * scale_));
  if (w <= 0 || h <= 0) return std::nullopt;
  return Image::Blank(w, h, clear_);
}

}  // namespace tt
