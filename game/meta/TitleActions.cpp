/*
 * Stands in for the screens and host features above the meta game: most actions log a line and
 * show the coming-soon toast. OpenSideScreen tries the view manager first and uses the same toast
 * as its fallback.
 */
#include "game/meta/TitleActions.h"

#include "common/prefs/CommonPrefsMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"

namespace tt {
namespace {

void ComingSoon(std::string_view what) {
  log::Info("not built yet: " + std::string(what));
  Toast::Open(kComingSoonKey);
}

}  // namespace

void NullTitleActions::OpenLevel(int chapter, int level, const std::string&) {
  ComingSoon("the game screen for level " + std::to_string(chapter) + "-" + std::to_string(level));
}
void NullTitleActions::OpenBonusDetail() { ComingSoon("the bonus page"); }
void NullTitleActions::BuyRemoveAds(std::function<void(bool)> done) {
  ComingSoon("the remove-ads purchase");
  // The caller still gets its answer, a failure, before this method returns.
  if (done) done(false);
}
void NullTitleActions::EnterDecorate() { ComingSoon("the decorating mode"); }
void NullTitleActions::AddPalettes(int count) {
  CommonPrefsMgr& store = CommonPrefsMgr::Instance();
  // Adds to the stored count, which starts at 0, so repeated grants add up.
  store.SetInt("PaletteCount", store.GetInt("PaletteCount", 0) + count);
}

bool OpenSideScreen(std::string_view viewClass) {
  UIMgr* ui = UIMgr::Instance();
  if (ui && UIMgr::IsRegistered(viewClass)) {
    if (IView* v = ui->GetView(viewClass)) {
      v->Open();
      return true;
    }
  }
  // Reached when there is no manager, the class is not registered or no view comes back.
  ComingSoon(viewClass);
  return false;
}

}  // namespace tt
