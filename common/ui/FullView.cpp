/*
 * Shows a full screen through the view manager, as home or as an ordinary view, then applies its
 * banner setting before OnShow.
 */
#include "common/ui/FullView.h"

#include "common/host/AppFace.h"
#include "common/ui/UIMgr.h"

namespace tt {

void FullView::Show() {
  if (!BeginShow()) return;
  if (UIMgr* mgr = UIMgr::Instance()) {
    if (IsHome()) mgr->ShowHome(this);
    else mgr->ShowView(this);
  }
  common::AppFace::Instance().ShowBanner(ShowBanner());
  OnShow();
}

}  // namespace tt
