/*
 * Collects a matched gold tile and lets the player take a second one for a rewarded video. Open
 * stores the tile type and the finish callback before the view opens, since OnShow goes straight
 * to ShowReward, which makes the award. A successful video runs ShowReward again with isMoreClick
 * set, and that flag selects the second look and bars a third award. The open flag kept in
 * CollectControl spans the time from OnShow to OnClose, where the callback finally runs.
 */
#include "game/meta/GoldRewardDialog.h"

#include "common/config/ConfigMgr.h"
#include "common/ui/NewLinkText.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/meta/CollectControl.h"

namespace tt {

bool GoldRewardDialog::Open(int goldType, std::function<void()> rewardFinish) {
  UIMgr* mgr = UIMgr::Instance();
  GoldRewardDialog* d = mgr ? mgr->GetView<GoldRewardDialog>() : nullptr;
  if (!d) {
    log::Error("GoldRewardDialog: no view manager; the gold tile is collected without the dialog");
    // The callback has not been stored at this point, so it will not run; the caller has to carry
    // on by itself when it gets false.
    return false;
  }
  d->goldType = goldType;
  d->rewardFinish = std::move(rewardFinish);
  d->isMoreClick = false;
  d->BaseView::Open();
  return true;
}

void GoldRewardDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/btn_continue")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_claim")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_more_time")) b->OnClick([this](UIButton*) { OnClickMore(); });
  // The link itself closes as the button around it does.
  if (auto* t = Find<NewLinkText>("Panel/btn_continue/Text")) t->onHrefClick() = [this](const std::string&) { Close(); };
  btn_continue = Find("Panel/btn_continue");
  btn_claim = Find("Panel/btn_claim");
  btn_more_time = Find("Panel/btn_more_time");
  img_icon = Find<ui::Image>("Panel/icon/icon");
  lb_multiple = Find<ui::Text>("Panel/icon/Text");
}

void GoldRewardDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/Tips")) t->SetText(cfg.GetMessage("collect_gold_tile"));
  if (auto* t = Find<NewLinkText>("Panel/btn_continue/Text")) t->SetText("<a href=0>" + cfg.GetMessage("continue") + "</a>");
  if (auto* t = Find<ui::Text>("Panel/btn_more_time/Text")) t->SetText(cfg.GetMessage("one_more"));
  if (auto* t = Find<ui::Text>("Panel/btn_claim/Text")) t->SetText(cfg.GetMessage("claim"));
}

void GoldRewardDialog::OnShow() {
  CollectControl::Instance().SetGoldRewardDialogOpen(true);
  ShowReward();
}

// Every call awards one tile, so it must run exactly once per showing: first from OnShow, then at
// most once more after a video.
void GoldRewardDialog::ShowReward() {
  for (GameObject* b : {btn_continue.Get(), btn_claim.Get(), btn_more_time.Get()}) {
    if (!b) continue;
    // A grow tween still running from the earlier showing would go on driving the scale and undo
    // the reset to zero below.
    tweens::KillTweensOf(b);
    b->transform().localScale = Vec2{0, 0};
  }
  CollectControl::Instance().AwardGoldMahjong(goldType);
  if (ui::Image* icon = img_icon.Get()) icon->sprite = CollectControl::TileSprite(goldType);
  if (ui::Text* t = lb_multiple.Get()) t->SetText(isMoreClick ? "x2" : "");
  // In the second showing only the claim button grows; the other two stay at scale zero from the
  // loop above.
  if (isMoreClick) {
    Grow(btn_claim.Get());
    return;
  }
  Grow(btn_more_time.Get());
  // The continue button appears 2 seconds after the offer of a second tile. The handle is kept so
  // that a video answer or a close can cancel the wait.
  if (m_continueCall) m_continueCall->Kill();
  Ref<GameObject> cont = btn_continue;
  m_continueCall = tweens::DelayedCall(kContinueDelay, [this, cont] {
    if (cont.Get()) Grow(cont.Get());
  });
  if (GameObject* r = root()) m_continueCall->SetTarget(r);
}

void GoldRewardDialog::Grow(GameObject* button) {
  if (!button) return;
  tweens::Scale(button->transform(), 1.f, kGrow);
}

void GoldRewardDialog::OnClickMore() {
  if (isMoreClick) return;
  // The answer may come after this view is gone: it finds the dialog afresh.
  ViewControl::Instance().WatchVideo(
      [](bool ok) {
        if (!ok) return;
        UIMgr* mgr = UIMgr::Instance();
        GoldRewardDialog* d = mgr ? mgr->GetView<GoldRewardDialog>() : nullptr;
        // The view may have been closed while the video played, or an earlier answer may have
        // doubled the tile already; in both cases this answer must not award another.
        if (!d || !CollectControl::Instance().IsGoldRewardDialogOpen() || d->isMoreClick) return;
        // Left pending, the delayed call would grow the continue button next to the claim button
        // of the second showing.
        if (d->m_continueCall) d->m_continueCall->Kill();
        d->m_continueCall.reset();
        d->isMoreClick = true;
        d->ShowReward();
      },
      "gold_double");
}

void GoldRewardDialog::OnClose() {
  if (m_continueCall) m_continueCall->Kill();
  m_continueCall.reset();
  // The open flag falls before the callback runs, so a dialog opened from inside the callback sets
  // it again and keeps it.
  CollectControl::Instance().SetGoldRewardDialogOpen(false);
  isMoreClick = false;
  // Taken first: the callback may open this dialog again.
  std::function<void()> finish = std::move(rewardFinish);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise a
  // second close could run the callback again.
  rewardFinish = nullptr;
  if (finish) finish();
}

}  // namespace tt
