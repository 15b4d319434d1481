#pragma once
// The balance dialog: the cash just paid and the new balance, with the redeem offer while
// the cash tutorial step may still show. Redeem chosen opens the redeem dialog once this
// one has closed; otherwise the rating prompt gets its chance.
#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Text;
}

class BalanceDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "BalanceDialog";
  static constexpr int kShowSound = 14;
  static constexpr int kRedeemGuide = 5;

  // Sets the amount (player's currency) and the redeem offer, then opens.
  static void Open(float cash, bool isShowRedeem);
  using BaseView::Open;

  EViewType ViewType() const override { return EViewType::Other; }
  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnBack() override { Close(); }
  void AfterOpenTween() override;
  using Dialog::Close;
  void Close() override;
  void AfterClose() override;
  void OnClose() override;

  float rewardCash = 0;
  bool _isCanShowRedeem = false;
  bool isShowRedeem() const { return _isShowRedeem; }

 private:
  void OnClickRedeem();
  // The follow-up once the dialog is gone: the redeem dialog or the rating check.
  void AfterGone();

  bool _isShowRedeem = false;
  Ref<GameObject> m_money;
};

}  // namespace tt
