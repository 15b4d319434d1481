#include "network/NetworkErrorDialog.h"

#include "common/config/ConfigMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"

namespace tt {
namespace {

void SetLabel(const BaseView& view, const char* path, const char* key) {
  if (auto* t = view.Find<ui::Text>(path)) t->SetText(ConfigMgr::Instance().GetMessage(key));
}

}  // namespace

NetworkErrorDialog* NetworkErrorDialog::Open(std::function<void()> callBack) {
  UIMgr* mgr = UIMgr::Instance();
  NetworkErrorDialog* d = mgr ? mgr->GetView<NetworkErrorDialog>() : nullptr;
  if (!d) {
    // Without the dialog the retry would never come: run it now rather than lose it.
    log::Error("NetworkErrorDialog: the dialog cannot be shown; retrying at once");
    if (callBack) callBack();
    return nullptr;
  }
  if (d->IsClosing()) {
    // The player has already chosen to retry what this showing holds; the new failure
    // gets a showing of its own once this one is gone.
    if (callBack) d->m_nextCallBack.push_back(std::move(callBack));
    return d;
  }
  if (callBack) d->m_callBack.push_back(std::move(callBack));
  const bool showing = d->root() && d->root()->activeSelf();
  if (!showing) {
    d->Open();
    if (!d->root()) {
      log::Error("NetworkErrorDialog: the dialog cannot be built; retrying at once");
      d->AfterClose();
      return nullptr;
    }
  }
  return d;
}

void NetworkErrorDialog::Init() {
  if (auto* retry = Find<UIButton>("Panel/btn_retry")) retry->OnClick([this](UIButton*) { Close(); });
}

void NetworkErrorDialog::OnLanguage() {
  SetLabel(*this, "Panel/title/Text", "network_error");
  SetLabel(*this, "Panel/des", "network_error_desc");
  SetLabel(*this, "Panel/btn_retry/Text", "network_error_retry");
}

void NetworkErrorDialog::AfterClose() {
  if (root()) Dialog::AfterClose();
  std::vector<std::function<void()>> callbacks = std::move(m_callBack);
  m_callBack.clear();
  std::vector<std::function<void()>> next = std::move(m_nextCallBack);
  m_nextCallBack.clear();
  for (auto& cb : callbacks)
    if (cb) cb();
  // Shown again once the close has quite finished (this runs inside its last step).
  if (!next.empty())
    WaitForFrame([next = std::move(next)]() mutable {
      for (auto& cb : next) Open(std::move(cb));
    });
}

}  // namespace tt
