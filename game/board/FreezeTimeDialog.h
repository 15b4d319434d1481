#pragma once
// The freeze offer's dialog: a rewarded video stops the level clock for a while; every
// video watched brings the next freeze level (a longer freeze) nearer.
#include <functional>

#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Text;
}
class UIButton;

class FreezeTimeDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "FreezeTimeDialog";
  static constexpr int MAX_LEVEL = 11;
  static constexpr float kBarWidth = 572;

  // Seconds a freeze lasts at a freeze level: L × 3 + 27.
  static int FreezeSeconds(int level) { return level * 3 + 27; }
  // The stored freeze level, 1 to MAX_LEVEL (a value outside is logged and clamped).
  static int CurrentLevel();
  // Opens the dialog; callBack gets true (a video was watched) or false when it closes.
  static void Open(std::function<void(bool)> callBack);
  using BaseView::Open;
  // Closes at once without telling the caller (a new level starts).
  void Dismiss();

  void Init() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { Close(); }

  bool watched() const { return m_watched; }

 private:
  void OnClickFree();

  std::function<void(bool)> m_callBack;
  bool m_watched = false;
  bool m_silent = false;
  Ref<ui::Text> lb_level;
  Ref<ui::Text> lb_progress;
  Ref<ui::Text> lb_desc;
  Ref<GameObject> fg;
  float m_fgStart = 0;
};

}  // namespace tt
