#pragma once
// The get-lives dialog: lives for coins (while the balance exceeds the price and the
// gift-card economy is off) or for a rewarded video (two lives while the player is two or
// more below the maximum; with the gift-card economy on, only while today's double-lives
// offers last). Shows the lives and the time to the next one.
#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Text;
}
class UIButton;

class GetLivesDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "GetLivesDialog";
  static constexpr int lifeCoins = 2000;

  // Opens the dialog (the title screen's plus button, a level start without a life).
  static void OpenDialog();

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void UpdateData(ENotice code) override;
  void OnBack() override { Close(); }

  // Which buttons show and the video label, from the balance and the switch.
  void RefreshButtons();

 private:
  void OnClickBuy();
  void OnClickVideo();
  void OnVideoResult(bool ok);
  void SetVideoLabel();
  void RefreshLives();
  // The lives just added, shown to the player.
  static void ShowReward(int count);

  Ref<GameObject> btn_buy;
  Ref<GameObject> btn_buy_video;
  Ref<ui::Text> lb_video;
  Ref<ui::Text> lb_lives;
  Ref<ui::Text> lb_timer;
  bool m_registered = false;
};

}  // namespace tt
