/*
 * Shows messages on one shared toast view. The static calls resolve a key or take the text as it
 * is and end in Present, which stores the message before opening the view, because OnShow reads it
 * from there.
 */
#include "common/ui/Toast.h"

#include "common/config/ConfigMgr.h"
#include "common/host/AppFace.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"

namespace tt {

void Toast::Present(std::string message) {
  UIMgr* mgr = UIMgr::Instance();
  Toast* toast = mgr ? mgr->GetView<Toast>() : nullptr;
  if (!toast) return;
  toast->m_message = std::move(message);
  toast->Open();
}

void Toast::Open(std::string_view key) {
  if (key.empty()) return;
  Present(ConfigMgr::Instance().GetMessage(key));
}

void Toast::Open(std::string_view key, std::span<const text::FormatArg> args) {
  if (key.empty()) return;
  Present(ConfigMgr::Instance().GetMessageFormat(key, args));
}

void Toast::OpenMsg(std::string text) { Present(std::move(text)); }

void Toast::Init() {
  Content = BaseView::Find("Content");
  lb_message = Find<ui::Text>("Content/lb_message");
  if (ui::Text* label = lb_message.Get()) label->SetText({});
}

void Toast::OnShow() {
  common::AppFace::Instance().Upload("all_toast_show", m_message, "", "");
  GameObject* panel = Content.Get();
  ui::Text* label = lb_message.Get();
  if (label) label->SetText(m_message);
  if (!panel) return;
  RectTransform& rt = panel->transform();
  // The label must already hold the new text, since its preferred height is measured here: 60
  // gives a panel of 100.
  if (label) rt.SetSize({rt.size().x, label->preferredHeight() + kPadding});
  // Otherwise the previous message's tween would go on and shrink the new one too early.
  if (tweener) tweener->Kill();
  rt.localScale = {1, 1};
  tweener = tweens::Scale(rt, 0.f, kHideSeconds);
  tweener->SetDelay(kShowSeconds).SetEase(Ease::InQuart);
}

}  // namespace tt
