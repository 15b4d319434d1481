#pragma once
// The gold tile just matched: it is collected as the dialog shows; a video collects a
// second one. Closing hands the level back to the board.
#include <functional>

#include "common/ui/Dialog.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace ui {
class Image;
class Text;
}  // namespace ui

class GoldRewardDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "GoldRewardDialog";
  static constexpr float kGrow = 0.2f;
  static constexpr float kContinueDelay = 2.f;

  // Opens for a matched gold tile of goldType; rewardFinish runs once when it closes.
  // False when no dialog can be shown (no view manager): nothing was collected then.
  static bool Open(int goldType, std::function<void()> rewardFinish);
  using Dialog::Open;

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  // The back key is refused: the tile must be taken by a button.
  void OnBack() override {}

  int goldType = 0;
  bool isMoreClick = false;
  std::function<void()> rewardFinish;

 private:
  // Collects one tile and shows the buttons of the first or the second showing.
  void ShowReward();
  void OnClickMore();
  void Grow(GameObject* button);

  Ref<GameObject> btn_continue;
  Ref<GameObject> btn_claim;
  Ref<GameObject> btn_more_time;
  Ref<ui::Image> img_icon;
  Ref<ui::Text> lb_multiple;
  TweenPtr m_continueCall;
};

}  // namespace tt
