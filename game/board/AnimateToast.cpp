/*
 * Shows a short gain or loss message on a single shared toast view. The static Open picks the icon
 * name, builds the signed text and stores both on the view before opening it, because OnShow reads
 * them from there. A part that is not found in the view just has its step skipped.
 */
#include "game/board/AnimateToast.h"

#include "common/res/ResMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace tt {

const char* AnimateToast::IconName(AnimateType type) {
  switch (type) {
    case AnimateType::undoTool: return "tips_icon_undo";
    case AnimateType::resetTool: return "tips_icon_reset";
    case AnimateType::matchTool: return "tips_icon_tips";
    case AnimateType::addCoin: return "tips_icon_coin";
    case AnimateType::minusLives: return "tips_icon_love";
  }
  return "";
}

void AnimateToast::Open(AnimateType type, int amount, bool isAdd) {
  UIMgr* mgr = UIMgr::Instance();
  AnimateToast* toast = mgr ? mgr->GetView<AnimateToast>() : nullptr;
  if (!toast) return;
  toast->m_icon = IconName(type);
  if (toast->m_icon.empty()) log::Error("AnimateToast: no icon for type " + std::to_string(static_cast<int>(type)));
  // The sign comes from isAdd alone, so amount is passed as a positive number: 3 gives "+3" or
  // "-3".
  toast->m_text = text::Format("{0}{1}", isAdd ? "+" : "-", amount);
  toast->BaseView::Open();
}

void AnimateToast::Init() {
  Content = BaseView::Find("Content");
  img_icon = Find<ui::Image>("Content/icon");
  lb_text = Find<ui::Text>("Content/Text");
  if (GameObject* c = Content.Get()) group = c->GetOrAddComponent<ui::CanvasGroup>();
}

void AnimateToast::OnShow() {
  if (ui::Image* icon = img_icon.Get(); icon && !m_icon.empty()) {
    if (auto sprite = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Game", m_icon)) {
      icon->sprite = sprite;
      icon->SetNativeSize();
    }
  }
  if (ui::Text* t = lb_text.Get()) t->SetText(m_text);
  GameObject* content = Content.Get();
  if (!content) return;
  // A sequence still running from the last toast would pull at the same position and alpha as the
  // new one.
  if (m_seq) m_seq->Kill();
  content->transform().SetLocalPosition(kStart);
  ui::CanvasGroup* g = group.Get();
  // The fade of the previous showing ended at alpha 0.
  if (g) g->alpha = 1;
  m_seq = tweens::Sequence();
  // Appended steps run in turn: y goes from 675 to 875 first, and the fade starts after that.
  m_seq->Append(tweens::AnchorPos(content->transform(), kEnd, kRise));
  if (g) m_seq->Append(tweens::Fade(*g, 0.f, kFade));
  m_seq->SetEase(Ease::OutExpo).SetTarget(content);
}

}  // namespace tt
