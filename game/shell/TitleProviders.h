#pragma once
// The shell's provider of what the title screen reaches above the meta game: the game
// screen, the host's pages and purchases, and the decorating mode.
#include "game/meta/TitleActions.h"

namespace tt {

class ShellTitleActions : public NullTitleActions {
 public:
  void OpenLevel(int chapter, int level, const std::string& entrance) override;
  void OpenBonusDetail() override;
  void BuyRemoveAds(std::function<void(bool)> done) override;
  void EnterDecorate() override;
  void AddPalettes(int count) override;
  bool DecorateRedPoint() override;
  void PrepareLevelScreen() override;
};

}  // namespace tt
