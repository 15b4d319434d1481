#pragma once
// The whole game headless with the gift-card switch on and a cash service in memory.
#include <gtest/gtest.h>

#include <string>

#include "common/config/ConfigMgr.h"
#include "common/core/Provider.h"
#include "common/seams/Tuning.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "common/ui/WaitingView.h"
#include "game/cash/CashRewardControl.h"
#include "support/FakeLotteryService.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"

namespace tt::testing {

class CashTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    if (HasFatalFailure()) return;
    Faked<FakeTuning>().giftCardSwitch = [this] { return switchOn; };
    service = &InstallFakeLotteryService();
  }

  static bool WaitingShown() {
    UIMgr* mgr = UIMgr::Current();
    auto* w = mgr ? dynamic_cast<WaitingView*>(mgr->FindView(WaitingView::ViewName)) : nullptr;
    return w && w->IsShowing;
  }
  // The toast's text while it is up ("" when it is not).
  static std::string ToastText() {
    UIMgr* mgr = UIMgr::Current();
    auto* t = mgr ? dynamic_cast<Toast*>(mgr->FindView(Toast::ViewName)) : nullptr;
    if (!t || !t->content() || t->content()->transform().localScale.x <= 0) return {};
    return t->message();
  }
  static std::string NotPaidText() { return ConfigMgr::Instance().GetMessage(CashRewardControl::kNotPaidMessage); }
  static float BalanceMax() { return Provider<ITuning>::Get().BalanceMax(); }

  bool switchOn = true;
  FakeLotteryService* service = nullptr;
};

}  // namespace tt::testing
