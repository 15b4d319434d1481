/*
 * Runs one showing of the rating prompt, from dark stars to an optional visit to the store page.
 * OnShow clears the score and disables submit, OnClickStar records a score and enables it, and
 * OnClickSubmit stores that the player has rated before it closes. OnClose then reads the stored
 * flag, the score and the show count to report how the showing ended, so those values must be
 * written before Close.
 */
#include "game/meta/RateDialog.h"

#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Analytics.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/meta/SettingDialog.h"

namespace tt {
namespace {

void Report(const std::string& code, const std::string& entrance, const std::string& tab) {
  Provider<IAnalytics>::Get().Upload(code, entrance, tab, "", "");
}

}  // namespace

void RateDialog::Init() {
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  _btnSubmitBtn = Find<UIButton>("Panel/submit");
  _btnSubmitOutline = Find<ui::Outline>("Panel/submit/Text");
  if (UIButton* b = _btnSubmitBtn.Get()) b->OnClick([this](UIButton*) { OnClickSubmit(); });
  for (int i = 0; i < 5; ++i) {
    const std::string star = "Panel/stars/Star" + std::to_string(i + 1);
    // The key comes from the clicked button, not from i; OnClickStar drops whatever lies outside 1
    // to 5.
    if (auto* b = Find<UIButton>(star)) b->OnClick([this](UIButton* btn) { OnClickStar(btn->Key); });
    stars[static_cast<std::size_t>(i)] = Find(star + "/Image");
  }
}

void RateDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("rate_title"));
  if (auto* t = Find<ui::Text>("Panel/desc")) t->SetText(cfg.GetMessage("rate_desc"));
  if (auto* t = Find<ui::Text>("Panel/submit/Text")) t->SetText(cfg.GetMessage("rate_submit"));
}

void RateDialog::OnShow() {
  if (UIButton* b = _btnSubmitBtn.Get()) b->SetDisabled("rate_first", false, true);
  if (ui::Outline* o = _btnSubmitOutline.Get()) o->effectColor = kOutlineGrey;
  point = 0;
  _isPointed = false;
  for (auto& s : stars)
    if (GameObject* o = s.Get()) o->SetActive(false);
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  // Counted at showing time, so OnClose already sees 1 during the very first showing.
  prefs.SetRateTimes(prefs.RateTimes() + 1);
  Report("tile_rate_show", "", "");
}

void RateDialog::OnClickStar(int key) {
  log::Info("当前评分为：" + std::to_string(key));
  // Clicking the star that is already the score changes nothing, so it is dropped along with keys
  // out of range.
  if (key < 1 || key > 5 || key == point) return;
  // Stars 1 … key lit, the rest dark.
  for (int i = 0; i < 5; ++i)
    if (GameObject* o = stars[static_cast<std::size_t>(i)].Get()) o->SetActive(i < key);
  point = key;
  _isPointed = true;
  if (UIButton* b = _btnSubmitBtn.Get()) b->SetEnabled();
  if (ui::Outline* o = _btnSubmitOutline.Get()) o->effectColor = kOutlineGreen;
}

void RateDialog::OnClickSubmit() {
  if (!_isPointed) return;
  if (point >= 4) {
    SettingDialog::OpenLink("links.storePage");
    Report("tile_rate_click", "", "1");
  } else {
    Report("tile_rate_click", "", "2");
  }
  // Must precede Close, because OnClose reports Low or High only once the flag is set.
  PlayerPrefsMgr::Instance().SetHasRate(true);
  Close();
  Toast::Open("thanks_for_rate");
}

void RateDialog::OnClose() {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const char* tab = "Close";
  // A score of 3 reports "Low" and 4 reports "High", the same split that decides about the store
  // page.
  if (prefs.HasRate() && point > 0) tab = point <= 3 ? "Low" : "High";
  Report("tile_rate", prefs.RateTimes() > 1 ? "SencondShow" : "FirstShow", tab);
}

}  // namespace tt
