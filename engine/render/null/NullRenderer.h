#pragma once
// A renderer that draws nothing: it counts the draw calls of each frame and, when asked,
// records them, so tests and benches can see what a frame would have drawn.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace tt {

struct DrawRecord {
  enum class Kind { Quad, Triangles, Text };
  Kind kind = Kind::Quad;
  uint64_t texture = 0;  // texture id, 0 for none
  Rect src;
  Vec2 quad[4];
  Color tint;
  DrawState state;
  int vertexCount = 0, indexCount = 0;
  std::string text;
  Vec2 topLeft;
  TextStyle style;
};

class NullRenderer : public IRenderer {
 public:
  struct Counts {
    int quads = 0, triangleCalls = 0, triangles = 0, texts = 0;
    int calls() const { return quads + triangleCalls + texts; }
  };

  explicit NullRenderer(float pixelScale = 1.f) : scale_(pixelScale > 0 ? pixelScale : 1.f) {}

  // Keep every draw of a frame in records() (off by default: counting only).
  bool recording = false;

  void BeginFrame(Color clear) override;
  void DrawQuad(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint, const DrawState& st) override;
  void DrawTriangles(const Texture* tex, const Vertex* verts, int count, const int* indices, int indexCount,
                     const DrawState& st) override;
  void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) override;
  void EndFrame() override;
  // Writes nothing and returns false: there are no pixels.
  bool SaveScreenshot(const std::string& path) override;
  // An image of the rectangle's pixel size filled with the frame's clear colour.
  std::optional<Image> ReadPixels(const Rect& canvasRect) override;
  float pixelScale() const override { return scale_; }

  // The last finished frame, and the one being drawn.
  const Counts& lastFrame() const { return last_; }
  const Counts& current() const { return current_; }
  const std::vector<DrawRecord>& records() const { return lastRecords_; }
  int64_t frames() const { return frames_; }
  Color lastClear() const { return clear_; }

 private:
  float scale_;
  Counts current_, last_;
  std::vector<DrawRecord> records_, lastRecords_;
  int64_t frames_ = 0;
  Color clear_ = Color::Clear();
};

}  // namespace tt
