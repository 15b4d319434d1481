/*
 * Answers the network module's requests with the game's own screens and host calls, and withdraws
 * from the module on destruction.
 */
#include "game/shell/NetworkAppFace.h"

#include "common/ui/UIMgr.h"
#include "common/ui/WaitingView.h"
#include "game/shell/GameToHost.h"
#include "network/NetworkErrorDialog.h"

namespace tt {

NetworkAppFace::~NetworkAppFace() {
  // Clears the module's pointer only while it refers to this object, so another installed face
  // stays in place.
  if (Singleton<network::AppFace>::Exists() && &network::AppFace::Instance() == this)
    network::AppFace::AssembleAppFace(nullptr);
}

std::string NetworkAppFace::GetDevicesInfo() { return GameToHost::GetDevicesInfo(); }

void NetworkAppFace::ShowIndicator(bool display) {
  if (display) {
    if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<WaitingView>();
    return;
  }
  // Hiding only looks the overlay up, so it does nothing when none is open.
  if (UIMgr* mgr = UIMgr::Current())
    if (IView* v = mgr->FindView(WaitingView::ViewName)) v->Close();
}

void NetworkAppFace::OpenRetryDialog(std::function<void(bool)> feedback, bool /*cancelable*/) {
  NetworkErrorDialog::Open([feedback = std::move(feedback)] {
    if (feedback) feedback(true);
  });
}

}  // namespace tt
