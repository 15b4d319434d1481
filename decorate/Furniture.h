#pragma once
// The rooms of the decorating mode: the manager that loads a room scene and keeps its
// pieces, the pieces with their colour styles, the room camera's fit and the room photo.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "engine/world/WorldInput.h"

namespace tt {
class Camera;
class SpriteRenderer;
class SpriteMask;
}  // namespace tt

namespace tt::decorate {

class FurnitureMgr;

// One piece of furniture: a direct child of the room scene with a collider. Its own
// sprite takes the style's main colour, its child parts (except the "Point" marker) the
// style's part colours in child order.
class FurnitureItem : public Component, public IWorldTapHandler {
 public:
  int id = 0;
  std::vector<int> cfgIds;
  std::vector<std::string> styleHexs;
  std::vector<std::vector<std::string>> stuffHexs;
  std::vector<SpriteRenderer*> stuffItems;
  int index = 0;
  SpriteRenderer* spriteRenderer = nullptr;
  SpriteRenderer* point = nullptr;

  bool IsSetColor() const { return isSetColor; }
  void Init();
  void RefreshColor(bool isAnim, bool BackColor);
  void SetIndexColor(int index, bool isSave, bool BackColor);
  void ShowPoint(bool isShow);
  void ShowPointTest(bool isShow);
  void Tap();
  void OnWorldTap(const WorldTapEvent& e) override;
  SpriteRenderer* GetSprite() const { return spriteRenderer; }
  const std::vector<SpriteRenderer*>& GetStuffItems() const { return stuffItems; }
  int GetID() const { return id; }

  bool isSetColor = false;
};

// On a child part with its own collider: a tap on it is a tap on the piece.
class FurnitureItemChild : public Component, public IWorldTapHandler {
 public:
  void OnWorldTap(const WorldTapEvent& e) override;
};

// Fits the room camera so that the room's bounds show whole on the screen.
class CameraMgr : public Component {
 public:
  static CameraMgr* Instance() { return instance_.Get(); }
  struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{22, 0, 10};
  } bounds;
  Camera* cam_Main = nullptr;
  bool isY = true;

  void Awake() override;
  void Start() override { Refresh(); }
  void Refresh();
  void SetBounds(Vec3 size);
  void SetBounds_x(float x);
  void SetBounds_y(float y);
  void SetBounds_z(float z);
  Camera* GetCamera() const { return cam_Main; }

 private:
  static inline Ref<CameraMgr> instance_;
};

// Takes the room photo from the room camera and keeps it in the store.
class ScreenshotMgr : public Component {
 public:
  static ScreenshotMgr* Instance() { return instance_.Get(); }
  Camera* cam = nullptr;
  // The photo's size and the band of the screen it shows (x is not used: the photo
  // always spans the screen's width).
  Rect rect{0, 420, 360, 360};

  void Awake() override;
  // Takes and stores the photo, marks the room finished, returns the stored photo.
  std::shared_ptr<Sprite> Finish(int roomNum);
  void Finish_Test(int roomNum);
  // The stored photo, or null when the room has none (or it cannot be read: then it is
  // dropped with one warning).
  std::shared_ptr<Sprite> GetRoomPng(int roomNum);
  std::optional<Image> GetCameraTex(Rect r);
  std::optional<Image> GetCameraCapture(Camera& camera);
  // The photo sampled from a screen capture (rows of both count from the bottom).
  static Image SamplePhoto(const Image& capture, Rect r);

 private:
  static inline Ref<ScreenshotMgr> instance_;
};

class FurnitureMgr : public Component {
 public:
  static constexpr int roomMaxCount = 3;
  static FurnitureMgr* Instance() { return instance_.Get(); }

  SpriteMask* spriteMask = nullptr;
  std::vector<Ref<GameObject>> spriteMaskLists;
  std::function<void()> exitCall;
  Ref<GameObject> scene;
  CameraMgr* cam = nullptr;
  std::vector<FurnitureItem*> allItems;
  int curRoomNum = 0;

  // Builds the manager with its camera, mask and photo taker in the active scene (once).
  static FurnitureMgr* Create();

  void Awake() override;
  void OnDestroy() override;
  void Enter(std::function<void()> exitCall, bool isGoods);
  void Exit();
  void RefreshScene(bool init);
  void ChangeScene(int roomNum);
  void NextRoom();
  void ClearScene();
  void SetAllColor(int index);
  void PD_IsEnd();
  void ClickFurnitureItem(FurnitureItem* item);
  void ClearMask();
  void ClearFurnitureItem();
  static bool PDRedPoint();
  int GetRoom() const { return curRoomNum; }
  void ShowFinishBt(bool o);
  void ShowRedecorateBt();
  // A screen point where a tap reaches `item` (the piece or one of its parts is the
  // topmost collider there and no widget covers it); nullopt when none is found.
  static std::optional<Vec2> TapPoint(const FurnitureItem& item);
  // Whether the mode is open (the room loaded).
  bool IsOpen() const { return static_cast<bool>(scene); }

 private:
  Routine FirstPhoto(int room);
  static inline Ref<FurnitureMgr> instance_;
};

}  // namespace tt::decorate
