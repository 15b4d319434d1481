/*
 * Animates a dialog's opening and closing with tween sequences on the panel's scale and the mask's
 * alpha. Show puts the dialog on its canvas, drops the blocker to scale 0 and starts the open
 * sequence. Close raises the blocker and starts the close sequence, whose completion runs
 * AfterClose and with it the plain BaseView close. The two tween handles are the shared state, so
 * a path that supersedes an animation kills it first.
 */
#include "common/ui/Dialog.h"

#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTweens.h"

namespace tt {
namespace {

// The dimming mask fades with the panel when it carries a CanvasGroup.
ui::CanvasGroup* MaskGroup(GameObject* root) {
  GameObject* mask = root ? root->GetChild(0) : nullptr;
  return mask ? mask->GetComponent<ui::CanvasGroup>() : nullptr;
}

}  // namespace

void Dialog::FindParts() {
  // The lookup repeats for as long as either reference is empty.
  if (m_partsFound && m_Frame && m_Blank) return;
  GameObject* r = root();
  if (!r) return;
  m_partsFound = true;
  m_Frame = r->GetChild(1);
  m_Blank = r->GetChild(2);
  // A wrong child count is only logged; Show, Close and Back test the references for null
  // themselves.
  if (!m_Frame || !m_Blank || r->childCount() != 3)
    log::Error("Dialog " + ClassName() + ": expected mask, panel and blank under the root, found " +
               std::to_string(r->childCount()) + " children");
}

void Dialog::StopTweens() {
  if (m_openTween) m_openTween->Kill();
  if (m_closeTween) m_closeTween->Kill();
  m_openTween.reset();
  m_closeTween.reset();
}

bool Dialog::IsClosing() const { return m_closeTween && m_closeTween->IsActive(); }

void Dialog::Show() {
  if (!BeginShow()) return;
  // Shown again while closing: the show wins, the pending close is dropped.
  StopTweens();
  UIMgr* mgr = UIMgr::Instance();
  IView* prev = mgr ? mgr->ShowView(this) : nullptr;
  FindParts();
  GameObject* frame = m_Frame.Get();
  if (GameObject* blank = m_Blank.Get()) blank->transform().localScale = {0, 0};

  // A negative OpenDelay counts as 0. With OpenDelay 0.2 and a previous view on the canvas the
  // wait is 0.2 + 0.5 = 0.7 s.
  float delay = OpenDelay() > 0 ? OpenDelay() : 0;
  if (prev) delay += kReplaceDelay;
  if (frame) {
    // Set before the delay starts, so the panel waits almost invisible instead of standing at full
    // size.
    frame->transform().localScale = {kHiddenScale, kHiddenScale};
    TweenPtr seq = tweens::Sequence();
    seq->Append(tweens::Scale(frame->transform(), kOvershoot, kOpenGrow))
        .Append(tweens::Scale(frame->transform(), 1.f, kOpenSettle));
    if (ui::CanvasGroup* mask = MaskGroup(root())) {
      mask->alpha = 0;
      // Inserted at time 0, the fade runs beside both scale steps and ends with them after 0.25 s.
      seq->Insert(0, tweens::Fade(*mask, 1.f, kOpenGrow + kOpenSettle));
    }
    seq->SetEase(Ease::OutQuad).SetDelay(delay).SetTarget(frame);
    seq->OnComplete([this] { AfterOpenTween(); });
    m_openTween = seq;
  }
  // Runs right away, while the panel is still tiny; work that needs the finished animation belongs
  // in AfterOpenTween.
  OnShow();
}

void Dialog::Close() {
  GameObject* r = root();
  // A second Close during the animation is ignored, so the running sequence is not restarted.
  if (!r || !r->activeSelf() || IsClosing()) return;
  FindParts();
  if (m_openTween) m_openTween->Kill();
  m_openTween.reset();
  if (GameObject* blank = m_Blank.Get()) blank->transform().localScale = {1, 1};
  GameObject* frame = m_Frame.Get();
  // Without a panel there is nothing to animate, so the close completes at once.
  if (!frame) {
    AfterClose();
    return;
  }
  TweenPtr seq = tweens::Sequence();
  seq->Append(tweens::Scale(frame->transform(), kOvershoot, kCloseGrow))
      .Append(tweens::Scale(frame->transform(), 0.f, kCloseShrink));
  if (ui::CanvasGroup* mask = MaskGroup(r)) seq->Insert(0, tweens::Fade(*mask, 0.f, kCloseGrow + kCloseShrink));
  seq->SetEase(Ease::InQuart).SetTarget(frame);
  seq->OnComplete([this] { AfterClose(); });
  m_closeTween = seq;
}

void Dialog::AfterClose() { BaseView::Close(); }

void Dialog::CloseImmediately() {
  StopTweens();
  BaseView::Close();
}

void Dialog::Back() {
  FindParts();
  GameObject* blank = m_Blank.Get();
  // A closing dialog (its blank is up) ignores the back key.
  if (!blank || blank->transform().localScale.x == 0) OnBack();
}

void Dialog::Destroy() {
  // The sequences call back through a bare `this`, so they are killed before the base class tears
  // the view down.
  StopTweens();
  BaseView::Destroy();
  m_Frame.Reset();
  m_Blank.Reset();
  m_partsFound = false;
}

}  // namespace tt
