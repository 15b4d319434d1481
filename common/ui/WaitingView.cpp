/*
 * Logs the overlay's showing and closing and keeps IsShowing in step.
 */
#include "common/ui/WaitingView.h"

#include "engine/log/Log.h"

namespace tt {

void WaitingView::OnShow() {
  log::Info("WaitingView Show");
  IsShowing = true;
}

void WaitingView::OnClose() {
  log::Info("WaitingView Close");
  IsShowing = false;
}

}  // namespace tt
