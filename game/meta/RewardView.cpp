/*
 * Shows one reward on a popup that is reused from showing to showing. Open finds the view, ends a
 * showing still in progress, stores the type, the amount and the closing action, then opens it;
 * OnShow draws the icon and the label from those fields. Closing goes through OnClose, which hands
 * control back to the caller.
 */
#include "game/meta/RewardView.h"

#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace tt {
namespace {

struct Icon {
  const char* atlas;
  const char* sprite;
};

// The picture of each reward; null for a value that is not a member.
const Icon* IconOf(CommonRewardType type) {
  // The rows follow the values of CommonRewardType, since the enum value is the index: addToolUndo
  // = 4 picks the fifth row. A new member needs its row at the same place.
  static const Icon kIcons[] = {
      {"UI/Atlas/Common", "icon_lives"},       {"UI/Atlas/Game", "collection_paypal"},
      {"UI/Atlas/Game", "tips_icon_coinheap"}, {"UI/Atlas/Main", "icon_life_all"},
      {"UI/Atlas/Game", "tips_icon_undo"},     {"UI/Atlas/Game", "tips_icon_reset"},
      {"UI/Atlas/Game", "tips_icon_tips"},
  };
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(std::size(kIcons)) ? &kIcons[i] : nullptr;
}

}  // namespace

RewardView* RewardView::Open(CommonRewardType type, int rewardCount, std::function<void()> onClosed) {
  UIMgr* mgr = UIMgr::Instance();
  RewardView* v = mgr ? mgr->GetView<RewardView>() : nullptr;
  if (!v) {
    log::Error("RewardView: the popup cannot be shown");
    // The action runs even when nothing can be shown, so a caller that continues from it is not
    // left waiting.
    if (onClosed) onClosed();
    return nullptr;
  }
  // A popup still on screen closes for the new one; its own action runs first.
  if (v->m_onClosed && v->root() && v->root()->activeSelf()) v->CloseImmediately();
  v->_rewardType = type;
  v->_rewardCount = rewardCount < 0 ? 0 : rewardCount;
  v->m_onClosed = std::move(onClosed);
  v->Open();
  return v;
}

void RewardView::Init() {
  image_icon = Find<ui::Image>("Panel/Content/RewardItem/icon");
  lb_count = Find<ui::Text>("Panel/Content/RewardItem/value");
  if (auto* b = Find<UIButton>("Panel/btn_claim")) b->OnClick([this](UIButton*) { Close(); });
}

void RewardView::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/btn_claim/Text")) t->SetText(cfg.GetMessage("claim"));
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("reward_box_title"));
}

void RewardView::OnShow() {
  ui::Image* icon = image_icon.Get();
  // The size is set back at each showing, because the smaller clip size of an earlier one would
  // otherwise stay.
  if (icon) icon->transform().sizeDelta = kIconSize;
  if (const Icon* which = IconOf(_rewardType); which && icon) {
    if (auto sp = ResMgr::Instance().LoadSpriteWithAtlas(which->atlas, which->sprite)) icon->sprite = sp;
    if (_rewardType == CommonRewardType::addPPClips) icon->transform().sizeDelta = kClipIconSize;
  }
  if (ui::Text* t = lb_count.Get()) {
    t->gameObject()->SetActive(_rewardCount != 0);
    t->SetText("+" + text::Format("{0}", _rewardCount));
  }
}

void RewardView::OnClose() {
  // The action leaves the field before it runs, so an action that opens this popup again can store
  // a new one without losing it.
  std::function<void()> done = std::move(m_onClosed);
  m_onClosed = nullptr;
  if (done) done();
}

}  // namespace tt
