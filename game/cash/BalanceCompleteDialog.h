#pragma once
// A celebration of a full balance: three stars light one by one while the amount counts
// up to the redeemable total, then the redeem button invites to the host's cash page.
#include <array>
#include <string>
#include <vector>

#include "common/ui/Dialog.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace ui {
class Text;
}

class BalanceCompleteDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "BalanceCompleteDialog";
  static constexpr std::array<float, 4> money{89.99f, 92.99f, 96.99f, 100.00f};
  static constexpr float wait = 0.5f;
  static constexpr int kEffectPosition = 2;

  // "$ 89.99".
  static std::string AmountText(float value);

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;

  bool animRunning() const { return m_anim.running(); }

 private:
  Routine StarsAnim();
  void OnClickClose();
  void StopAnim();

  std::array<Ref<GameObject>, 3> m_stars;
  std::array<Ref<GameObject>, 3> m_effects;
  Ref<GameObject> m_redeem;
  Ref<ui::Text> m_money;
  Ref<GameObject> m_moneyFx;
  RoutineHandle m_anim;
  std::vector<TweenPtr> m_tweens;
};

}  // namespace tt
