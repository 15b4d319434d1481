#pragma once
// The redeem dialog: the progress towards the three redemption targets (coins, cash,
// clips), live while it shows, and the way to the host's redemption pages.
#include <string>

#include "common/ui/Dialog.h"

namespace tt {

class RedeemDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "RedeemDialog";
  static constexpr int coinCost = 599999;
  static constexpr int clipsCost = 10;
  // Taken once, when the view is first made: the rate must be known by then.
  float cashCost() const { return m_cashCost; }

  // The three progress texts, e.g. "<color=#4b8a72>1200</color>  / 599999".
  static std::string CoinProgress(int coins);
  std::string CashProgress(float cash) const;
  static std::string ClipsProgress(int clips);

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void UpdateData(ENotice code) override;
  void OnBack() override { Close(); }

  bool subscribed() const { return m_registered; }

 private:
  void RefreshCoins();
  void RefreshCash();
  void RefreshClips();
  void SetText(const char* path, const std::string& value);
  bool m_registered = false;
  float m_cashCost = 100;
};

}  // namespace tt
