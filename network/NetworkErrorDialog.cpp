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
  if (callBack) d->m_callBack.push_back(std::move(callBack));
  const bool showing = d->root() && d->root()->activeSelf() && !d->IsClosing();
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
  for (auto& cb : callbacks)
    if (cb) cb();
}

}  // namespace tt
