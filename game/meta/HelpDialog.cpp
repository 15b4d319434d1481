/*
 * Shows one page of localized help text and, on closing, opens the view it was reached from, if
 * one was recorded.
 */
#include "game/meta/HelpDialog.h"

#include "common/config/ConfigMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/ui/Text.h"

namespace tt {

void HelpDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/close_btn")) b->OnClick([this](UIButton*) { Close(); });
}

void HelpDialog::OnClose() {
  const std::string from = OpenFromView();
  // The name is copied and cleared before the other view opens, so a later opening from elsewhere
  // does not return there.
  SetOpenFromView("");
  if (from.empty()) return;
  if (UIMgr* mgr = UIMgr::Current())
    if (IView* v = mgr->GetView(from)) v->Open();
}

void HelpDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("tips_title"));
  if (auto* t = Find<ui::Text>("Panel/des")) t->SetText(cfg.GetMessage("tips_content"));
}

}  // namespace tt
