#pragma once
// How to play: one text page, opened from the settings and the pause dialog.
#include "common/ui/Dialog.h"

namespace tt {

class HelpDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "HelpDialog";
  void Init() override;
  void OnLanguage() override;
  void OnBack() override { Close(); }
  // Opened from another dialog of its layer (the settings), it returns there.
  void OnClose() override;
};

}  // namespace tt
