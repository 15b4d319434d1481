/*
 * Opens and closes two meta dialogs through the view manager.
 */
#include "game/board/DialogScreens.h"

#include "common/ui/UIMgr.h"
#include "game/meta/HelpDialog.h"
#include "game/meta/LevelRewardDialog.h"

namespace tt {

void DialogScreens::OpenHelpDialog() {
  if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<HelpDialog>();
}

void DialogScreens::OpenLevelRewardDialog(RewardType type, ResultCallback callback) {
  // callback is copied into the first call, not moved, because the wrapped provider still needs it
  // whole when Open returns false.
  if (!LevelRewardDialog::Open(type, callback)) base().OpenLevelRewardDialog(type, std::move(callback));
}

void DialogScreens::CloseLevelRewardDialog() {
  UIMgr* mgr = UIMgr::Current();
  if (!mgr || mgr->GetState<LevelRewardDialog>() != EViewState::Open) return;
  if (auto* d = mgr->GetView<LevelRewardDialog>()) d->Close();
}

}  // namespace tt
