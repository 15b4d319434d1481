/*
 * Presents a level's coin chest or cash bag and passes the answer of the rewarded video to the
 * caller's callback. Open stores the type and callback first, because OnShow picks texts and
 * picture by the type. OnClickOpen starts the video and m_waiting blocks further presses until it
 * answers; neither grants anything here, so paying and closing are left to the callback.
 */
#include "game/meta/LevelRewardDialog.h"

#include "common/config/ConfigMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace tt {

LevelRewardDialog* LevelRewardDialog::Open(RewardType type, std::function<void(bool)> callback) {
  UIMgr* mgr = UIMgr::Instance();
  LevelRewardDialog* d = mgr ? mgr->GetView<LevelRewardDialog>() : nullptr;
  // A null result means that the callback was not stored and will never be called.
  if (!d) {
    log::Error("LevelRewardDialog: the offer cannot be shown");
    return nullptr;
  }
  d->m_type = type;
  d->m_callback = std::move(callback);
  d->Open();
  return d;
}

void LevelRewardDialog::Init() {
  lb_title = Find<ui::Text>("Panel/Title");
  lb_des = Find<ui::Text>("Panel/money_bg/Text");
  btn_text = Find<ui::Text>("Panel/btn_open/Text");
  icon = Find<ui::Image>("Panel/money_bg/icon");
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_open")) b->OnClick([this](UIButton*) { OnClickOpen(); });
}

void LevelRewardDialog::OnShow() {
  const char *title = nullptr, *des = nullptr, *sprite = nullptr, *button = nullptr;
  switch (m_type) {
    case RewardType::Cash:
      title = "reward_balance";
      des = "reward_balance_desc";
      sprite = "jpg_bagmoney";
      button = "claim";
      break;
    case RewardType::Coin:
      title = "reward_chest";
      des = "reward_chest_desc";
      sprite = "jpg_chest";
      button = "reward_open";
      break;
    // With no chest type the texts and picture are left untouched.
    default: return;
  }
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (ui::Text* t = lb_title.Get()) t->SetText(cfg.GetMessage(title));
  if (ui::Text* t = lb_des.Get()) t->SetText(cfg.GetMessage(des));
  if (ui::Text* t = btn_text.Get()) t->SetText(cfg.GetMessage(button));
  if (ui::Image* img = icon.Get())
    if (auto sp = ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Main", sprite)) img->sprite = sp;
}

void LevelRewardDialog::OnClickOpen() {
  // One video at a time: a second press while the first plays would pay twice.
  if (m_waiting) return;
  m_waiting = true;
  // Taken to tell, when the video answers, whether the dialog's object still exists; the raw this
  // pointer alone could not show that.
  Ref<GameObject> alive(root());
  ViewControl::Instance().WatchVideo(
      [this, alive, callback = m_callback](bool ok) {
        if (alive) m_waiting = false;
        if (callback) callback(ok);
      },
      "level_reward");
}

}  // namespace tt
