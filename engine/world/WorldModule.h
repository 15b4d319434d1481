#pragma once
// The world's bookkeeping: live cameras and renderers, the camera render pass (under the
// UI pass) and the tap handler input hands presses that no widget takes.
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace tt {

class Camera;
class WorldRenderer;

class WorldModule : public EngineModule {
 public:
  static constexpr int kPassOrder = 0;  // below ui::UIRenderPass::kOrder

  // Installs the pass and the tap handler on the running engine's modules (once each).
  void EnsureInstalled();

  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddRenderer(WorldRenderer* r);
  void RemoveRenderer(WorldRenderer* r);

  // Enabled cameras without a target, in drawing order (depth, then activation order).
  std::vector<Camera*> cameras() const;
  // Every enabled camera, targets included.
  std::vector<Camera*> allCameras() const;
  // What cam draws, in drawing order.
  std::vector<const WorldRenderer*> Collect(const Camera& cam) const;

  // The pass: cameras with targets refresh their images, then the others draw on r.
  void DrawCameras(IRenderer& r);
  // Input's world tap handler.
  bool OnPointer(Vec2 canvasPos, PointerPhase phase);

  std::size_t rendererCount() const { return renderers_.size(); }

 private:
  std::vector<Camera*> cameras_;
  std::vector<WorldRenderer*> renderers_;
  uint64_t nextSerial_ = 1;
  const void* passOwner_ = nullptr;
  const void* inputOwner_ = nullptr;
  // The press being followed: the collider object and camera it went down on.
  Ref<GameObject> pressed_;
  Ref<Camera> pressedCamera_;
  bool pressActive_ = false;
};

}  // namespace tt
