/*
 * Offers lives for coins or for a rewarded video and keeps the life count and countdown current
 * while it is open. OpenDialog fetches the view and opens it; OnShow then registers with
 * GameModel's update list, whose notices reach UpdateData until OnClose unregisters.
 * RefreshButtons shows exactly one of the two offers. Each leads to its own handler, OnClickBuy or
 * OnVideoResult, which closes the dialog, adds the lives and shows them through RewardView.
 */
#include "game/meta/GetLivesDialog.h"
#include "game/meta/RewardView.h"

#include <string>

#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Tuning.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "game/meta/GameModel.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

bool GiftCardOn() { return Provider<ITuning>::Get().GiftCardSwitch(); }
PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }

// "04:59", or "1:04:59" from an hour on.
std::string Clock(int seconds) {
  // A countdown read past its end shows as 00:00 rather than with a minus sign.
  if (seconds < 0) seconds = 0;
  // Minutes are taken modulo 60 so that whole hours drop out: 3899 seconds give h = 1, m = 64 % 60
  // = 4 and s = 59.
  const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) return text::Format("{0}:{1:00}:{2:00}", h, m, s);
  return text::Format("{0:00}:{1:00}", m, s);
}

}  // namespace

void GetLivesDialog::OpenDialog() {
  UIMgr* mgr = UIMgr::Instance();
  GetLivesDialog* d = mgr ? mgr->GetView<GetLivesDialog>() : nullptr;
  if (!d) {
    log::Error("GetLivesDialog: no view manager; the dialog cannot open");
    return;
  }
  d->BaseView::Open();
}

void GetLivesDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_buy")) b->OnClick([this](UIButton*) { OnClickBuy(); });
  if (auto* b = Find<UIButton>("Panel/btn_buy_video")) b->OnClick([this](UIButton*) { OnClickVideo(); });
  btn_buy = Find("Panel/btn_buy");
  btn_buy_video = Find("Panel/btn_buy_video");
  lb_video = Find<ui::Text>("Panel/btn_buy_video/Text");
  lb_lives = Find<ui::Text>("Panel/icon/Text");
  lb_timer = Find<ui::Text>("Panel/timer");
  // The label is built from the same constant that OnClickBuy charges, so the shown and the paid
  // price cannot differ.
  if (auto* t = Find<ui::Text>("Panel/btn_buy/Text")) t->SetText(std::to_string(lifeCoins));
}

void GetLivesDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("get_lives"));
  if (auto* t = Find<ui::Text>("Panel/des")) t->SetText(cfg.GetMessage("get_lives_desc"));
  // Without the gift-card economy the label stays this plain invitation.
  if (ui::Text* t = lb_video.Get()) t->SetText(cfg.GetMessage("watch_video"));
  SetVideoLabel();
}

// The flag keeps a repeated show from entering the dialog twice in the update list. Both refreshes
// run on every show because notices sent while the dialog was closed did not reach it.
void GetLivesDialog::OnShow() {
  if (!m_registered) {
    GameModel::Instance().RegisterDataUpdate(this);
    m_registered = true;
  }
  RefreshButtons();
  RefreshLives();
}

void GetLivesDialog::OnClose() {
  // GameModel is asked only while it exists, so closing during shutdown does not call on a model
  // that is gone. The flag is cleared either way, and the next show registers again.
  if (m_registered && GameModel::Exists()) GameModel::Instance().UnRegisterDataUpdate(this);
  m_registered = false;
}

// A life notice repaints just the texts and a coin notice just the buttons, as the choice of offer
// does not depend on the life count.
void GetLivesDialog::UpdateData(ENotice code) {
  if (code == ENotice::LifeCount || code == ENotice::LifeCountdown) RefreshLives();
  if (code == ENotice::CoinCount) RefreshButtons();
}

void GetLivesDialog::RefreshButtons() {
  // The comparison is strict: a balance of exactly 2000 still gets the video offer, 2001 gets the
  // coin offer. With the gift-card switch on, the balance plays no part.
  const bool coins = !GiftCardOn() && UserModel::Instance().CoinCount() > lifeCoins;
  if (GameObject* b = btn_buy.Get()) b->SetActive(coins);
  if (GameObject* b = btn_buy_video.Get()) b->SetActive(!coins);
  SetVideoLabel();
}

void GetLivesDialog::SetVideoLabel() {
  // Leaving here keeps the text that OnLanguage set just before calling this method, so OnLanguage
  // must set the plain label first.
  if (!GiftCardOn()) return;
  if (ui::Text* t = lb_video.Get())
    t->SetText(ConfigMgr::Instance().GetMessageFormat("add_lives", Prefs().DoubleLivesTimes() > 0 ? 2 : 1));
}

void GetLivesDialog::RefreshLives() {
  UserModel& user = UserModel::Instance();
  if (ui::Text* t = lb_lives.Get()) t->SetText(std::to_string(user.LifeCount()));
  ui::Text* timer = lb_timer.Get();
  if (!timer) return;
  ConfigMgr& cfg = ConfigMgr::Instance();
  // Infinite life is tested first because it overrides the other two states; the countdown to the
  // next life is shown only when neither it nor a full count applies.
  if (user.IsInfiniteLife()) {
    timer->SetText(cfg.GetMessage("infinite_lives") + " " + Clock(InfiniteLife::InfiniteSecond()));
  } else if (LifeCounter::IsReachedMax()) {
    timer->SetText(cfg.GetMessage("lives_full"));
  } else {
    timer->SetText(cfg.GetMessageFormat("next_life_in", Clock(LifeCounter::RemainSecond())));
  }
}

void GetLivesDialog::ShowReward(int count) { RewardView::Open(CommonRewardType::addLife, count); }

void GetLivesDialog::OnClickBuy() {
  Close();
  UserModel& user = UserModel::Instance();
  // Two lives are given only if at least two are missing: with a maximum of 5, a player with 3
  // gets 2 and a player with 4 gets 1.
  const int count = user.LifeMaximum - user.LifeCount() > 1 ? 2 : 1;
  user.SetLifeCount(user.LifeCount() + count);
  ShowReward(count);
  // Only shown while the balance exceeds the price.
  user.SetCoinCount(user.CoinCount() - lifeCoins);
  // Once OnClose has unregistered the dialog the CoinCount notice no longer reaches it, so this
  // call matches the buttons to the lowered balance.
  RefreshButtons();
}

void GetLivesDialog::OnClickVideo() {
  // The answer may come after this view is gone: it finds the dialog afresh.
  ViewControl::Instance().WatchVideo(
      [](bool ok) {
        UIMgr* mgr = UIMgr::Instance();
        if (GetLivesDialog* d = mgr ? mgr->GetView<GetLivesDialog>() : nullptr) d->OnVideoResult(ok);
      },
      "get_life");
}

void GetLivesDialog::OnVideoResult(bool ok) {
  Close();
  UserModel& user = UserModel::Instance();
  PlayerPrefsMgr& prefs = Prefs();
  const bool giftCard = GiftCardOn();
  // The count is settled before any allowance is lowered below. With the gift-card switch on and
  // no double-lives offers left it is 1 however many lives are missing; with the switch off only
  // the missing lives decide.
  const int count =
      (user.LifeMaximum - user.LifeCount() <= 1 || (giftCard && prefs.DoubleLivesTimes() <= 0)) ? 1 : 2;
  if (!ok) {
    // A failed video still pays while the no-ads allowance lasts: one use is taken and the code
    // goes on to the reward. With the allowance at 0 the player gets the network message and no
    // life.
    if (prefs.PropNoAdsTimes() > 0) {
      prefs.SetPropNoAdsTimes(prefs.PropNoAdsTimes() - 1);
      Toast::Open("video_not_ready");
    } else {
      Toast::Open("toast_network_error");
      return;
    }
  }
  user.SetLifeCount(user.LifeCount() + count);
  ShowReward(count);
  if (giftCard && prefs.DoubleLivesTimes() > 0) prefs.SetDoubleLivesTimes(prefs.DoubleLivesTimes() - 1);
  SetVideoLabel();
}

}  // namespace tt
