/*
 * Shows the freeze offer, plays its video and reports the outcome to whoever opened it. Open
 * stores the callback before the view shows, OnShow resets the flags and fills the texts and the
 * bar from the stored level and count, and OnClickFree only marks the video as watched and closes.
 * The outcome is settled in OnClose, which tells the caller first and then counts the video.
 */
#include "game/board/FreezeTimeDialog.h"

#include <algorithm>

#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"

namespace tt {

int FreezeTimeDialog::CurrentLevel() {
  const int stored = PlayerPrefsMgr::Instance().FreezeTimeLevel();
  if (stored >= 1 && stored <= MAX_LEVEL) return stored;
  // A stored 0 reads as 1 and a stored 15 as 11. The preference itself is not rewritten, so the
  // warning comes again at the next read.
  const int safe = std::clamp(stored, 1, MAX_LEVEL);
  log::Warning("FreezeTimeDialog: stored freeze level " + std::to_string(stored) + " out of range; reading " +
               std::to_string(safe));
  return safe;
}

void FreezeTimeDialog::Open(std::function<void(bool)> callBack) {
  UIMgr* mgr = UIMgr::Instance();
  FreezeTimeDialog* d = mgr ? mgr->GetView<FreezeTimeDialog>() : nullptr;
  if (!d) {
    // No dialog to show: the caller goes on as if it was closed without a video.
    if (callBack) callBack(false);
    return;
  }
  d->m_callBack = std::move(callBack);
  d->BaseView::Open();
}

void FreezeTimeDialog::Init() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("freeze_title"));
  if (auto* t = Find<ui::Text>("Panel/btn_free/Text")) t->SetText(cfg.GetMessage("freeze_btn_text"));
  if (auto* b = Find<UIButton>("Panel/title/btn_close")) b->OnClick([this](UIButton*) { Close(); });
  if (auto* b = Find<UIButton>("Panel/btn_free")) b->OnClick([this](UIButton*) { OnClickFree(); });
  lb_level = Find<ui::Text>("Panel/icon/Text");
  lb_progress = Find<ui::Text>("Panel/Slider/Text");
  lb_desc = Find<ui::Text>("Panel/desc");
  fg = Find("Panel/Slider/mask/fg");
  // The resting x is kept so that OnShow places the bar from a fixed origin instead of adding to
  // its last offset.
  if (GameObject* f = fg.Get()) m_fgStart = f->transform().anchoredPosition.x;
}

void FreezeTimeDialog::OnShow() {
  m_watched = false;
  m_silent = false;
  const int level = CurrentLevel();
  const int count = std::max(0, PlayerPrefsMgr::Instance().FreezeTimeCount());
  ConfigMgr& cfg = ConfigMgr::Instance();
  std::string desc, progress, levelText;
  float share = 1;
  if (level <= MAX_LEVEL - 1) {
    // Level L needs 3 × L videos: at level 4 with 6 watched, need is 12, share is 0.5 and the bar
    // moves 286 units.
    const int need = std::max(1, level * 3);
    desc = cfg.GetMessageFormat("freeze_desc", FreezeSeconds(level));
    share = std::clamp(static_cast<float>(count) / static_cast<float>(need), 0.f, 1.f);
    progress = text::Format("{0} / {1}", count, need);
    levelText = text::Format("Lv {0}", level);
  } else {
    desc = cfg.GetMessageFormat("freeze_desc_end", text::Format("<color=#e64423>{0}</color>", FreezeSeconds(MAX_LEVEL)));
    progress = text::Format("{0}  / {1}", 30, 30);
    levelText = "Lv Max";
  }
  if (ui::Text* t = lb_desc.Get()) t->SetText(desc);
  if (ui::Text* t = lb_progress.Get()) t->SetText(progress);
  if (ui::Text* t = lb_level.Get()) t->SetText(levelText);
  if (GameObject* f = fg.Get()) f->transform().anchoredPosition.x = m_fgStart + kBarWidth * share;
}

void FreezeTimeDialog::OnClickFree() {
  ViewControl::Instance().WatchVideo(
      [this](bool ok) {
        if (!ok) return;  // the dialog stays as it was
        m_watched = true;
        Close();
      },
      "freeze_time");
}

void FreezeTimeDialog::Dismiss() {
  // Must be set before the close, because OnClose reads it to drop the callback uncalled.
  m_silent = true;
  CloseImmediately();
}

void FreezeTimeDialog::OnClose() {
  // The callback and the watched flag are taken into locals before the call, so a callback that
  // opens the dialog again can store its own without losing it here.
  auto callBack = std::move(m_callBack);
  m_callBack = nullptr;
  const bool watched = m_watched;
  if (!m_silent && callBack) callBack(watched);
  m_silent = false;
  if (!watched) return;
  // Progress towards the next freeze level; the freeze just granted keeps its level.
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const int level = CurrentLevel();
  int count = std::max(0, prefs.FreezeTimeCount()) + 1;
  // At level 2 the sixth video reaches 2 × 3, so level 3 is stored and the count restarts at 0. At
  // MAX_LEVEL the count only grows.
  if (level <= MAX_LEVEL - 1 && count >= level * 3) {
    prefs.SetFreezeTimeLevel(level + 1);
    count = 0;
  }
  prefs.SetFreezeTimeCount(count);
}

}  // namespace tt
