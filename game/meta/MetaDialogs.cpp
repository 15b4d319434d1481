#include "game/meta/MetaDialogs.h"

#include "common/ui/UIMgr.h"
#include "game/meta/DailyRewardDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/RateDialog.h"

namespace tt {

void MetaDialogs::OpenRateDialog() {
  // Answers the framework's dialog and level-count questions by passing each to the dialog or
  // model that knows; the rating request does nothing while no view manager exists.
  if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<RateDialog>();
}

void MetaDialogs::DailyRewardAutoOpen() { DailyRewardDialog::AutoOpen(); }

int MetaDialogs::TotalPlayedLevelCount() { return LevelModel::Instance().GetTotalPlayedLevelCount(); }

}  // namespace tt
