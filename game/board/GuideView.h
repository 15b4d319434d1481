#pragma once
// The tutorial of chapter 1: a dark mask over the game screen with one object lifted
// above it (a tile, a tool button, the chest), so only that object takes taps, a
// pointer at it and a line of text. Each step shows once and is then stored as shown.
#include <any>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/notice/ENotice.h"
#include "common/ui/BaseView.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace ui {
class Canvas;
class Image;
}  // namespace ui
class UIButton;

// The base of overlay views that explain another view: it lifts objects of that view
// above its own mask and lowers them again.
class GuideBaseView : public BaseView {
 public:
  EViewType ViewType() const override { return EViewType::Guide; }
  // The overlay must be passed by the action it teaches, never by the back key.
  void OnBack() override {}

  // Stores the view being explained and opens the overlay.
  void Open(IView* parent);
  using BaseView::Open;

  // Gives obj a drawing layer of its own at canvasLayer + 1, above the mask (an existing
  // one is reused and its settings are given back on removal).
  void AddCanvasComponent(GameObject* obj);
  // Lets a lifted object take taps. Taps follow the drawing order here, so the lifted
  // layer already receives them; this makes sure its own picture is a tap target.
  void AddRaycaster(GameObject* obj);
  // Returns obj below the mask: the drawing layer added for it goes (a reused one gets
  // its old settings back).
  void RemoveCanvasComponent(GameObject* obj);
  // Whether obj is lifted by this overlay.
  bool IsLifted(const GameObject* obj) const;

  IView* context() const { return m_context; }
  int canvasLayer() const { return m_canvasLayer; }

 protected:
  // Takes canvasLayer from the drawing layer above the root; call once the root exists.
  void TakeCanvasLayer();
  // The object at a path under the explained view's root; quiet when missing.
  GameObject* FindInContext(const std::string& path) const;
  // Lowers everything still lifted.
  void LowerAll();

  IView* m_context = nullptr;
  int m_canvasLayer = 0;

 private:
  struct Lifted {
    Ref<GameObject> obj;
    Ref<ui::Canvas> canvas;
    bool added = false;         // the canvas was made here
    bool overrideSorting = false;  // a reused canvas's own settings
    int sortingOrder = 0;
    bool raycastTarget = true;  // the picture's own tap setting
  };
  std::vector<Lifted> m_lifted;
};

class GuideView : public GuideBaseView {
 public:
  static constexpr const char* ViewName = "GuideView";  // resource "UI/GuideView"
  static constexpr int phaseCount = 6;
  static constexpr std::array<const char*, 3> toolBtn{"btn_undo", "btn_reset", "btn_match"};
  static constexpr std::array<int, 3> tileIndexes{2, 6, 10};
  static constexpr float kSlide = 0.5f;
  // Where the pointer's tip rests from the centre of its target (it sits above it).
  static constexpr float kPointerLift = 70.f;
  // Where the cash step's frame and finger go at its first tap (anchored).
  static constexpr float kRedeemFrameY = 23.f;
  static constexpr Vec2 kRedeemFrameSize{400, 100};
  static constexpr float kRedeemFingerY = 8.8f;

  // The hook of the game screen: step `index` over the current game screen.
  static void Show(int index);

  // Stores the step and opens the overlay for parent, only if the step may still be
  // shown and no step is open already.
  void OpenWithIndex(int index, IView* parent);

  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnLanguage() override;

  void SetPhase(int index);
  void DisplayPhase(int index, bool show);
  void ShowTile(int tileIndex);
  void ShowRedeem();

  int index() const { return m_index; }
  int count() const { return m_count; }
  bool isOpen() const { return m_open; }
  GameObject* mask() const { return m_mask.Get(); }
  GameObject* phase(int i) const;
  GameObject* finger1() const { return m_finger1.Get(); }
  // What the open step asks the player to tap (null when nothing is pointed at).
  GameObject* pointTarget() const { return m_open ? m_pointTarget.Get() : nullptr; }
  // The open guide of the running game, or null.
  static GuideView* OpenGuide();

 private:
  void OnNotice(ENotice type, const std::any& payload);
  void ShowTool(int index);
  void ShowChest();
  // The cash step: the first tap explains redeeming, the second closes.
  void OnRedeemTap();
  // Slides the step's pointer so its tip rests on target.
  void PointAt(int phaseIndex, GameObject* target, bool slide);
  Ref<GameObject> m_pointTarget;
  GameObject* StepTile(int t) const;

  std::array<Ref<GameObject>, phaseCount> m_phases;
  std::array<Ref<GameObject>, phaseCount> m_pointers;
  Ref<GameObject> m_finger1;
  Ref<GameObject> m_mask;
  Ref<GameObject> m_trayParent;
  Ref<UIButton> m_button;  // the lifted button of steps 1 to 4
  std::function<void(UIButton*)> m_buttonAction;
  Ref<ui::Canvas> m_glow;
  bool m_glowAdded = false;
  bool m_glowOverride = false;
  int m_glowOrder = 0;
  TweenPtr m_slide;
  std::vector<TweenPtr> m_redeemTweens;
  std::pair<Vec2, Vec2> m_redeemFrame;  // the frame's own place and size
  Vec2 m_redeemFinger;
  int m_redeemTaps = 0;
  int m_index = 0;
  int m_count = 0;
  bool m_open = false;
  bool m_registered = false;
};

}  // namespace tt
