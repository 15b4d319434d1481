#pragma once
// A full screen on the Main canvas. Showing one hides the previous full screen and
// records it, so closing this one brings that one back; a home screen starts the record
// afresh.
#include "common/ui/BaseView.h"

namespace tt {

class FullView : public BaseView {
 public:
  EViewType ViewType() const override { return EViewType::Main; }
  void OnBack() override {}
  virtual bool IsHome() const { return false; }

  void Show() override;
  using BaseView::Close;
  void Close() override { BaseView::Close(); }
};

}  // namespace tt
