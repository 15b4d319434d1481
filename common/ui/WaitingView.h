#pragma once
// The overlay shown while a request runs: it dims the screen and swallows taps. As an
// Other view of order 10 it sits above Other views of lower order.
#include "common/ui/BaseView.h"

namespace tt {

class WaitingView : public BaseView {
 public:
  static constexpr const char* ViewName = "WaitingView";

  EViewType ViewType() const override { return EViewType::Other; }
  int order() const override { return 10; }
  void OnShow() override;
  void OnClose() override;

  bool IsShowing = false;
};

}  // namespace tt
