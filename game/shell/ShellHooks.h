#pragma once
// Seams through which the host bridge reaches what is built beside it: the A/B tests
// (the interstitial levels, the gift-card refresh) and the application's end. The game fills them at start-up; until then each gives the A/B
// default or the least harm. Reset with the other singletons.
#include <functional>
#include <string>

#include "common/core/Singleton.h"

namespace tt {

class ShellHooks : public Singleton<ShellHooks> {
 public:
  static ShellHooks& Get() { return Instance(); }

  // GlobalABTest interstitial_level_1 and interstitial_level_2; 11 and 30 without a hook.
  std::function<int()> interstitialLevel1;
  std::function<int()> interstitialLevel2;
  // GiftCardABTest.Reset(): re-reads the test from the host and returns its new text.
  std::function<std::string()> resetGiftCardABTest;
  // Ends the application; without a hook the desktop platform is asked to quit.
  std::function<void()> quitApplication;

  int InterstitialLevel1() const { return interstitialLevel1 ? interstitialLevel1() : 11; }
  int InterstitialLevel2() const { return interstitialLevel2 ? interstitialLevel2() : 30; }
};

}  // namespace tt
