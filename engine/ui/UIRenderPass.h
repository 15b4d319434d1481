#pragma once
// The UI pass: every canvas of the live scenes, sorted by sorting order (stable, so
// ties keep scene and drawing order), each drawing its graphics depth-first in sibling
// order. Input walks the same batches backwards to find the topmost target.
#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tt::ui {

// One graphic in a batch with what its ancestors impose on it.
struct UIItem {
  Graphic* graphic = nullptr;
  float alpha = 1;             // canvas-group alpha product
  bool blocksRaycasts = true;  // no group above switches raycasts off
  bool hasClip = false;        // inside a RectMask2D
  Rect clip;
};

struct CanvasBatch {
  Canvas* canvas = nullptr;
  int sortingOrder = 0;
  std::vector<UIItem> items;  // drawing order
};

// The batches of the live scenes in drawing order. Inactive objects, zero-scale
// subtrees and disabled graphics are left out.
std::vector<CanvasBatch> CollectCanvasBatches();

// Input's raycaster over the same batches, walked backwards: the topmost target first
// (the UI module registers it with the input module).
class UIRaycaster : public IRaycaster {
 public:
  void RaycastAll(Vec2 canvasPos, std::vector<RaycastResult>& out) const override;
};

class UIRenderPass {
 public:
  static constexpr int kOrder = 100;  // world cameras draw below 100
  // Registers the pass with the render module (once per module); returns the pass id.
  static int Install(RenderModule& rm);
  // Draws every canvas now.
  static void Draw(IRenderer& r);
};

}  // namespace tt::ui
