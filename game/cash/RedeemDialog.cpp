/*
 * Shows how far the player is towards each redemption target and leads to the host's pages. Init
 * fixes the cash target and wires the buttons; OnShow fills the texts and registers for data
 * notices, which UpdateData turns into a refresh of the one line concerned. OnClose ends the
 * registration, so a closed dialog is refreshed only by its next OnShow.
 */
#include "game/cash/RedeemDialog.h"

#include "common/config/ConfigMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/ViewControl.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "game/cash/CashHost.h"
#include "game/meta/GameModel.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

// Rich-text tag that puts the coin picture inline; OnShow appends it to the coin title.
constexpr const char* kCoinQuad = "<quad name=\"little_coin_redeem\" width=44 offset=-2></quad>";

}  // namespace

std::string RedeemDialog::CoinProgress(int coins) {
  return text::Format("<color=#4b8a72>{0}</color>  / {1}", coins, coinCost);
}

// Not static like the other two, since its target depends on the currency rate. The balance has
// two decimals: 12.5 shows as 12.50.
std::string RedeemDialog::CashProgress(float cash) const {
  return text::Format("<color=#4b8a72>{0:f2}</color>  / {1}", cash, cashCost());
}

std::string RedeemDialog::ClipsProgress(int clips) {
  return text::Format("<color=#4b8a72>{0}</color>  / {1}", clips, clipsCost);
}

void RedeemDialog::Init() {
  // The same product as cash::RedeemTarget: a rate of 2 makes the target 200.
  m_cashCost = UserModel::Instance().CurrencyRate * 100;
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  // The host is looked up at each click, so one connected after Init is still reached.
  if (auto* b = Find<UIButton>("Panel/coinsItem/redeem"))
    b->OnClick([](UIButton*) { Provider<ICashHost>::Get().OpenPointView(); });
  if (auto* b = Find<UIButton>("Panel/cashItem/redeem"))
    b->OnClick([](UIButton*) { Provider<ICashHost>::Get().OpenCheckView(); });
  // Clips are traded in the gold-tile collection, not here.
  if (auto* b = Find<UIButton>("Panel/clipsItem/redeem")) b->OnClick([](UIButton*) { Toast::Open("redeem_fragment_tips"); });
}

void RedeemDialog::OnLanguage() {
  const std::string redeem = ConfigMgr::Instance().GetMessage("redeem");
  SetText("Panel/title", redeem);
  for (const char* b : {"Panel/coinsItem/redeem/Text", "Panel/cashItem/redeem/Text", "Panel/clipsItem/redeem/Text"})
    SetText(b, redeem);
}

void RedeemDialog::SetText(const char* path, const std::string& value) {
  // A panel without this node is passed over, so the other texts are still set.
  if (auto* t = Find<ui::Text>(path)) t->SetText(value);
}

void RedeemDialog::RefreshCoins() { SetText("Panel/coinsItem/subTitle", CoinProgress(UserModel::Instance().CoinCount())); }
void RedeemDialog::RefreshCash() { SetText("Panel/cashItem/subTitle", CashProgress(UserModel::Instance().CashValue())); }
void RedeemDialog::RefreshClips() {
  SetText("Panel/clipsItem/subTitle", ClipsProgress(UserModel::Instance().PPClipsCount()));
}

void RedeemDialog::OnShow() {
  // Balances may have changed while the dialog was not registered, so all three lines are rebuilt
  // first.
  RefreshCoins();
  RefreshCash();
  RefreshClips();
  ConfigMgr& cfg = ConfigMgr::Instance();
  UserModel& user = UserModel::Instance();
  SetText("Panel/coinsItem/title", cfg.GetMessageFormat("redeem_collect_coins", coinCost) + kCoinQuad);
  SetText("Panel/cashItem/title",
          cfg.GetMessageFormat("redeem_collect_balance", user.Currency + text::Format("{0}", cashCost())));
  SetText("Panel/clipsItem/title", cfg.GetMessageFormat("redeem_collect_clips", clipsCost));
  SetText("Panel/desc", cfg.GetMessageFormat("redeem_desc", "Google"));
  // Keeps a repeated OnShow without a close in between from registering twice.
  if (!m_registered) {
    GameModel::Instance().RegisterDataUpdate(this);
    m_registered = true;
  }
  OnLanguage();
}

void RedeemDialog::OnClose() {
  // The model must not go on notifying a closed dialog. The Exists check avoids reaching for a
  // model that is already gone, and the flag is reset either way so the next showing registers
  // again.
  if (m_registered && GameModel::Exists()) GameModel::Instance().UnRegisterDataUpdate(this);
  m_registered = false;
  // The balance dialog skips the rating prompt when it leads here, so its turn comes on this
  // close.
  ViewControl::Instance().ShowRateDialog();
}

void RedeemDialog::UpdateData(ENotice code) {
  // Notices about other data fall through without any work.
  if (code == ENotice::CoinCount) RefreshCoins();
  else if (code == ENotice::CashValue) RefreshCash();
  else if (code == ENotice::ppClipsCount) RefreshClips();
}

}  // namespace tt
