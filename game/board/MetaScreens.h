#pragma once
// The meta game's screens that the game screen and its dialogs open: the lives dialog,
// the tool store, help, home, the level reward dialog, the reward boxes (the balance
// dialog is the rewards seam's). The null object does the least that keeps a level
// playable (written beside each method).
#include <functional>

#include "common/core/GameTypes.h"
#include "common/core/Provider.h"
#include "game/meta/LevelModel.h"

namespace tt {

class NullMetaScreens;

class IMetaScreens {
 public:
  using Null = NullMetaScreens;
  using ResultCallback = std::function<void(bool)>;
  virtual ~IMetaScreens() = default;

  // GetLivesDialog. Null: the "no_lives" toast.
  virtual void OpenLivesDialog() = 0;
  // The tool store, opened for a tool with none left. Null: the "tool_none_left" toast.
  virtual void OpenToolStore(ToolType tool) = 0;
  // The help dialog of the pause dialog. Null: the "tips_content" toast.
  virtual void OpenHelpDialog() = 0;
  // Whether there is a title screen to leave the game screen for; null: no, and "home"
  // restarts the current level.
  virtual bool HasHome() = 0;
  // Leaves for the title screen (the game screen has closed already).
  virtual void OpenHome() = 0;
  // LevelRewardDialog.Open(type, callback): the callback gets the video result; the game
  // screen closes the dialog through CloseLevelRewardDialog when it pays. Null: the
  // rewarded video ("level_reward") is asked for at once.
  virtual void OpenLevelRewardDialog(RewardType type, ResultCallback callback) = 0;
  virtual void CloseLevelRewardDialog() = 0;
  // The level chest's reward box dialog. Null: kFallbackBoxCoins coins.
  virtual void OpenRewardBoxDialog() = 0;
  // StarRewardBoxDialog.Open(cashIndex). Null: kFallbackBoxCoins coins.
  virtual void OpenStarRewardBox(int cashIndex) = 0;
};

class NullMetaScreens : public IMetaScreens {
 public:
  // Coins a reward box pays while no reward dialog is built.
  static constexpr int kFallbackBoxCoins = 100;

  void OpenLivesDialog() override;
  void OpenToolStore(ToolType tool) override;
  void OpenHelpDialog() override;
  bool HasHome() override { return false; }
  void OpenHome() override {}
  void OpenLevelRewardDialog(RewardType type, ResultCallback callback) override;
  void CloseLevelRewardDialog() override {}
  void OpenRewardBoxDialog() override;
  void OpenStarRewardBox(int cashIndex) override;

 protected:
  static void PayFallbackCoins(int coins);
};

}  // namespace tt
