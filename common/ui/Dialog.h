#pragma once
// A dialog: its root holds the dimming mask (child 0, "Common/UI/Mask"), its own panel
// (child 1, m_Frame) and an input blocker (child 2, "Common/UI/Blank", m_Blank). The
// panel springs open when shown and shrinks away when closed; while it closes the blocker
// swallows taps and the back key.
#include "common/ui/BaseView.h"
#include "engine/tween/Tween.h"

namespace tt {

class Dialog : public BaseView {
 public:
  // Open: from 0.001 to 1.1 in 0.2 s, settling at 1.0 in 0.05 s (out-quad). Close: to
  // 1.1 in 0.05 s, then to 0 in 0.2 s (in-quart). A dialog that replaces another (or
  // itself) waits kReplaceDelay more, so the old one is gone first.
  static constexpr float kOpenGrow = 0.2f;
  static constexpr float kOpenSettle = 0.05f;
  static constexpr float kCloseGrow = 0.05f;
  static constexpr float kCloseShrink = 0.2f;
  static constexpr float kReplaceDelay = 0.5f;
  static constexpr float kOvershoot = 1.1f;
  static constexpr float kHiddenScale = 0.001f;

  EViewType ViewType() const override { return EViewType::Dialog; }
  void UpdateData(ENotice /*code*/) override {}
  void OnBack() override {}

  // Seconds the open animation waits (on top of the replace delay).
  virtual float OpenDelay() const { return 0; }
  virtual void AfterOpenTween() {}
  // The plain close (no animation); the close animation ends here.
  virtual void AfterClose();
  virtual void CloseImmediately();

  void Show() override;
  using BaseView::Close;
  void Close() override;
  void Back() override;
  void Destroy() override;

  // Whether the close animation is running.
  bool IsClosing() const;
  // Whether the open animation is running (or waiting for its delay).
  bool IsOpening() const { return m_openTween && m_openTween->IsActive(); }
  GameObject* frame() const { return m_Frame.Get(); }
  GameObject* blank() const { return m_Blank.Get(); }

 protected:
  Ref<GameObject> m_Frame;
  Ref<GameObject> m_Blank;

 private:
  void FindParts();
  void StopTweens();
  TweenPtr m_openTween;
  TweenPtr m_closeTween;
  bool m_partsFound = false;
};

}  // namespace tt
