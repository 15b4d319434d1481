#pragma once
// The common reward popup: one icon and an amount, closed by the claim button. It pays
// nothing: callers pay first and open it to show what was paid.
#include <functional>

#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Image;
class Text;
}

enum class CommonRewardType {
  addLife = 0,
  addPPClips = 1,
  addCoins = 2,
  infiniteLife = 3,
  addToolUndo = 4,
  addToolReset = 5,
  addToolMatch = 6,
};

class RewardView : public Dialog {
 public:
  static constexpr const char* ViewName = "RewardView";
  static constexpr Vec2 kIconSize{240, 242};
  static constexpr Vec2 kClipIconSize{152.9f, 166.4f};

  // Shows the popup for an amount already paid; onClosed (if any) runs once when it has
  // closed, however it was closed.
  static RewardView* Open(CommonRewardType type, int rewardCount, std::function<void()> onClosed = {});
  using Dialog::Open;

  EViewType ViewType() const override { return EViewType::Other; }
  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { Close(); }

  int _rewardCount = 0;
  CommonRewardType _rewardType = CommonRewardType::addCoins;

 private:
  Ref<ui::Image> image_icon;
  Ref<ui::Text> lb_count;
  std::function<void()> m_onClosed;
};

}  // namespace tt
