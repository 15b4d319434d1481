/*
 * Shows an amount just paid and picks what follows once the panel has closed. The static Open
 * stores the amount and the offer before the view opens, because OnShow builds its texts from
 * both. A click on the redeem button only notes the choice in _isShowRedeem and closes; AfterClose
 * then acts on it through AfterGone.
 */
#include "game/cash/BalanceDialog.h"

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "game/board/GuideView.h"
#include "game/cash/CashText.h"
#include "game/cash/RedeemDialog.h"
#include "game/meta/UserModel.h"

namespace tt {

void BalanceDialog::Open(float cash, bool isShowRedeem) {
  UIMgr* mgr = UIMgr::Instance();
  BalanceDialog* d = mgr ? mgr->GetView<BalanceDialog>() : nullptr;
  if (!d) {
    log::Error("BalanceDialog: no view manager; the balance cannot show");
    return;
  }
  d->rewardCash = cash;
  d->_isCanShowRedeem = isShowRedeem;
  d->BaseView::Open();
}

void BalanceDialog::Init() {
  m_money = Find("Panel/money");
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_redeem")) b->OnClick([this](UIButton*) { OnClickRedeem(); });
}

void BalanceDialog::OnLanguage() {
  if (auto* t = Find<ui::Text>("Panel/title")) t->SetText(ConfigMgr::Instance().GetMessage("balance"));
}

void BalanceDialog::OnShow() {
  if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayClipById(kShowSound);
  // Clears a choice left from an earlier showing, which would otherwise open the redeem dialog
  // after this one.
  _isShowRedeem = false;
  if (GameObject* m = m_money.Get()) m->SetActive(false);  // shown when the panel has opened
  ConfigMgr& cfg = ConfigMgr::Instance();
  UserModel& user = UserModel::Instance();
  if (auto* t = Find<ui::Text>("Panel/btn_redeem/Text"))
    t->SetText(cfg.GetMessage(_isCanShowRedeem ? "redeem" : "balance_ok"));
  // The paid amount keeps two decimals, so 1.5 reads as 1.50 after the currency sign.
  if (auto* t = Find<ui::Text>("Panel/cash/money")) t->SetText(text::Format("{0} {1:f2}", user.Currency, rewardCash));
  if (auto* t = Find<ui::Text>("Panel/cash/total"))
    t->SetText(cfg.GetMessageFormat("balance_money", user.Currency, user.CashValue()));
  if (auto* t = Find<ui::Text>("Panel/des")) t->SetText(cfg.GetMessageFormat("balance_desc", cash::RedeemTarget()));
  OnLanguage();
}

void BalanceDialog::AfterOpenTween() {
  if (GameObject* m = m_money.Get()) m->SetActive(true);
  UIMgr* mgr = UIMgr::Instance();
  // The guide gets this dialog as its context; OnClose compares that context, so it closes this
  // guide and not one opened for another view.
  if (GuideView* g = mgr ? mgr->GetView<GuideView>() : nullptr) g->OpenWithIndex(kRedeemGuide, this);
}

void BalanceDialog::OnClickRedeem() {
  // The same button serves as a plain OK when there is no offer; then nothing is noted and the
  // click just closes.
  if (_isCanShowRedeem) _isShowRedeem = true;
  Close();
}

void BalanceDialog::Close() {
  if (GameObject* m = m_money.Get()) m->SetActive(false);
  Dialog::Close();
}

void BalanceDialog::AfterClose() {
  // The base class finishes its own closing work before the follow-up opens anything.
  Dialog::AfterClose();
  AfterGone();
}

void BalanceDialog::OnClose() {
  // The cash step explains this dialog; it does not outlive it, however it closes.
  if (GuideView* g = GuideView::OpenGuide())
    if (g->context() == this) g->Close();
}

void BalanceDialog::AfterGone() {
  // The choice is used up before the redeem dialog opens, and the return keeps the rating prompt
  // from appearing along with it.
  if (_isCanShowRedeem && _isShowRedeem) {
    _isShowRedeem = false;
    if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<RedeemDialog>();
    return;
  }
  ViewControl::Instance().ShowRateDialog();
}

}  // namespace tt
