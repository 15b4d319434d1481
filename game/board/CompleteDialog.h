#pragma once
// The end of a level. On victory: the stars earned one by one, the coins paid (doubled
// for a video), the star bar towards the next star reward, and next level or replay. On
// defeat: a revive for a video, or a restart. The coins are paid and the stars stored as
// it shows; the star reward is given when the star bar has filled.
#include <array>

#include "common/ui/Dialog.h"
#include "engine/routine/Routine.h"
#include "game/meta/Rewards.h"
#include "game/meta/StarsRewardControl.h"

namespace tt {

namespace ui {
class Image;
class Text;
}  // namespace ui
class UIButton;

class CompleteDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "CompleteDialog";
  static constexpr Color titleFailed{0.4117647f, 0.4117647f, 0.4117647f, 1};
  static constexpr Color titleVictory{0.69411767f, 0.023529412f, 0.14901961f, 1};
  static constexpr float wait_0_5 = 0.5f;
  static constexpr float kBarWidth = 570;
  static constexpr float kBarFill = 1.f;  // seconds the star bar takes
  static constexpr int kEffectPosition = 2;

  // Coins a result pays: 50 for no star, else 100 a star, and 10 a triple.
  static int RewardCoins(int star, int tileGroups) { return (star == 0 ? 50 : star * 100) + tileGroups * 10; }

  // Fills the fields and opens the dialog (star: -1 lost, else 0 to 3).
  static void Open(int chapter, int level, int tileGroups, int star);
  using BaseView::Open;

  EViewType ViewType() const override { return EViewType::SubDialog; }
  void Init() override;
  void OnShow() override;
  void OnClose() override;

  Routine StarsAnim(int starsNum, int newTotalStars, StarsRewardCfg starRewardCfg);
  // Dresses the hidden dialog as a victory shows it (titles, every button, stars, the star
  // reward's text and, given the level's triples, the coins of that many stars), so that
  // what it draws can be made ready before it opens; OnShow sets every part again.
  void DressForWarming(int tileGroups = 0, int star = 3);

  int starCount() const { return starCount_; }
  int rewardCoin() const { return rewardCoin_; }
  bool isCoinFinish() const { return isCoinFinish_; }
  bool starsAnimRunning() const { return m_starsAnim.running(); }

 private:
  enum class Role { Restart, Next, Revive };
  void SetButton(GameObject* button, Role role);
  void ShowStar(int i, const char* sprite);
  void ShowEffect(int i, bool on);
  void SetProgress(int shown, int request, float width);
  void OnCoinsConfirmed();
  void OnCashReceived(float amount);
  void FinishStars(int newTotalStars);
  void GiveStarReward();
  void BlockInput(bool on);

  void OnClickClose();
  void OnClickLeft();
  void OnClickRight();
  void OnClickLong();
  void OnClickDouble();
  void NextLevel();

  int starCount_ = -1;
  int chapter_ = 1, level_ = 1, tileGroups_ = 0;
  int rewardCoin_ = 0;
  unsigned m_serial = 0;  // tells a late answer which showing it belongs to
  bool isCashReward_ = false;
  bool cashArrived_ = false;
  float cashRewardValue_ = 0;
  bool isCoinFinish_ = false;
  StarsRewardCfg cfg_;
  int newTotalStars_ = 0;
  bool starsFinished_ = true;
  bool rewardPending_ = false;  // the bar is full, the reward waits for the service
  RoutineHandle m_starsAnim;
  TweenPtr m_barTween;
  TweenPtr m_coinTween;

  Ref<GameObject> btn_left, btn_right, btn_long, btn_double;
  Ref<GameObject> popup_tips;
  Ref<ui::Image> img_title;
  Ref<ui::Text> lb_title;
  Ref<ui::Text> lb_level;
  Ref<GameObject> progress_mask;
  Ref<ui::Text> lb_progress;
  Ref<ui::Image> img_money;
  Ref<ui::Text> lb_money;
  Ref<GameObject> coin;
  Ref<ui::Text> lb_coin;
  std::array<Ref<ui::Image>, 3> img_stars;
  std::array<Ref<GameObject>, 3> star_effects;
};

}  // namespace tt
