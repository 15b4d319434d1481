#pragma once
// The offer of a level's chest or cash bag on the game screen: it explains the reward and
// asks for a rewarded video; what the video pays is the caller's (it closes this dialog
// when it pays).
#include <functional>

#include "common/ui/Dialog.h"
#include "game/meta/LevelModel.h"

namespace tt {

namespace ui {
class Image;
class Text;
}

class LevelRewardDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "LevelRewardDialog";

  static LevelRewardDialog* Open(RewardType type, std::function<void(bool)> callback);
  using Dialog::Open;

  EViewType ViewType() const override { return EViewType::SubDialog; }
  void Init() override;
  void OnShow() override;
  void OnBack() override { Close(); }

  void OnClickOpen();
  // Whether a video asked for by the open button has not answered yet.
  bool WaitingForVideo() const { return m_waiting; }

  std::function<void(bool)> m_callback;
  RewardType m_type = RewardType::None;

 private:
  Ref<ui::Text> lb_title;
  Ref<ui::Text> lb_des;
  Ref<ui::Text> btn_text;
  Ref<ui::Image> icon;
  bool m_waiting = false;
};

}  // namespace tt
