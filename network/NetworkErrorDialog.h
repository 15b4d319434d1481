#pragma once
// The dialog a failed request offers when it may be retried: one button, retry. Closing
// it runs what the callers asked for, so the retries start once it is gone. Requests
// that fail while it is open add their retries to the same showing; one that fails while
// it is closing waits for the next showing, which follows at once.
#include <functional>
#include <vector>

#include "common/ui/Dialog.h"

namespace tt {

class NetworkErrorDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "NetworkErrorDialog";

  // Opens the dialog (or keeps it open) and adds callBack to what its closing runs.
  static NetworkErrorDialog* Open(std::function<void()> callBack);
  using Dialog::Open;

  EViewType ViewType() const override { return EViewType::Other; }
  int order() const override { return 20; }
  void Init() override;
  void OnLanguage() override;
  void AfterClose() override;

  std::vector<std::function<void()>> m_callBack;

 private:
  std::vector<std::function<void()>> m_nextCallBack;  // asked for during the close
};

}  // namespace tt
