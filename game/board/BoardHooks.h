#pragma once
// Seams through which the game screen and its dialogs reach what is built beside or above
// the board: the lives dialog, the stores, the reward dialogs, the cash rewards, the
// tutorial, the title screen, the host's advertisements and analytics, and tuning values
// of the A/B data. The game fills them at start-up; until then each does the least that
// keeps a level playable (written beside each hook). Reset with the other singletons, so
// a test sees only the hooks it installs.
#include <functional>
#include <string>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"
#include "game/meta/LevelModel.h"

namespace tt {

// The star-reward record in use (StarsRewardControl.GetStarsRewardCfg).
struct StarsRewardCfg {
  int request_stars = 10;  // stars that fill the star bar
  int reward_buy = 1;      // 2: a full bar pays a cash bag (while cash can be paid)
  int cash_index = 0;      // handed to the star chest
};

class BoardHooks : public Singleton<BoardHooks> {
 public:
  static BoardHooks& Get() { return Instance(); }

  // Coins a reward box pays while no reward dialog is built.
  static constexpr int kFallbackBoxCoins = 100;
  // Levels (overall count) from which the freeze offer shows, without A/B data.
  static constexpr int kFallbackFreezeLevel = 5;

  using Done = std::function<void()>;
  using ResultCallback = std::function<void(bool)>;
  using CashCallback = std::function<void(float amount)>;

  // ---- screens and dialogs of the meta game

  // GetLivesDialog. Without it: the "no_lives" toast.
  std::function<void()> openLivesDialog;
  // The tool store, opened for a tool with none left. Without it: the "tool_none_left" toast.
  std::function<void(ToolType tool)> openToolStore;
  // The help dialog of the pause dialog. Without it: the "tips_content" toast.
  std::function<void()> openHelpDialog;
  // Leaves the game screen for the title screen (the game screen has closed already).
  // Without it "home" restarts the current level.
  std::function<void()> openHome;
  // The tutorial step of that index. Without it: nothing.
  std::function<void(int index)> openGuide;
  // LevelRewardDialog.Open(type, callback): the callback gets the video result; the game
  // screen closes the dialog through closeLevelRewardDialog when it pays. Without it the
  // rewarded video ("level_reward") is asked for at once.
  std::function<void(RewardType type, ResultCallback callback)> openLevelRewardDialog;
  std::function<void()> closeLevelRewardDialog;
  // The level chest's reward box dialog. Without it: kFallbackBoxCoins coins.
  std::function<void()> openRewardBoxDialog;
  // StarRewardBoxDialog.Open(cashIndex). Without it: kFallbackBoxCoins coins.
  std::function<void(int cashIndex)> openStarRewardBox;
  // The balance dialog with an amount received, and whether it offers the redeem guide.
  // Without it: nothing.
  std::function<void(float amount, bool redeemGuide)> openBalanceDialog;

  // ---- rewards (CashRewardControl, StarsRewardControl, Statistic.CashGetType)

  std::function<StarsRewardCfg()> starsRewardCfg;
  // The cash amount (hundredths) of the next cash reward. Without it: 0.
  std::function<int()> getCashReward;
  // Cash; cash and coins; coins. Without them coins are added to the balance at once and
  // no cash is paid (the callbacks then answer 0).
  std::function<void(int cash, CashCallback done)> receiveCashReward;
  std::function<void(int cash, int coins, CashCallback done)> receiveReward;
  std::function<void(int coins, bool showWaiting, Done done)> receiveCoinReward;
  // Statistic.CashGetType set by name ("BagInGame", "BagInComplete"). Without it: nothing.
  std::function<void(const std::string& entrance)> setCashGetType;

  // ---- host and tuning values

  // AdvertisementManager.ShowFullAdvertisement(entrance). Without it: nothing.
  std::function<void(const std::string& entrance)> showFullAdvertisement;
  // GameToHost.Upload103, in the host's order: the statistics object second.
  std::function<void(const std::string& operationCode, const std::string& objects, const std::string& entrance,
                     const std::string& tab, const std::string& remark)>
      upload;
  // GlobalCfg.FreezeLevel (A/B freeze_level). Without it: kFallbackFreezeLevel.
  std::function<int()> freezeLevel;

  // ---- what the board calls (each applies the fallback above)

  void OpenLivesDialog() const;
  void OpenToolStore(ToolType tool) const;
  void OpenHelpDialog() const;
  bool HasHome() const { return static_cast<bool>(openHome); }
  void OpenGuide(int index) const {
    if (openGuide) openGuide(index);
  }
  void OpenLevelRewardDialog(RewardType type, ResultCallback callback) const;
  void CloseLevelRewardDialog() const {
    if (closeLevelRewardDialog) closeLevelRewardDialog();
  }
  void OpenRewardBoxDialog() const;
  void OpenStarRewardBox(int cashIndex) const;
  void OpenBalanceDialog(float amount, bool redeemGuide) const {
    if (openBalanceDialog) openBalanceDialog(amount, redeemGuide);
  }
  // A record whose request_stars is below 1 is logged and read as 1 (the bar divides by it).
  StarsRewardCfg GetStarsRewardCfg() const;
  int GetCashReward() const { return getCashReward ? getCashReward() : 0; }
  void ReceiveCashReward(int cash, CashCallback done) const;
  void ReceiveReward(int cash, int coins, CashCallback done) const;
  void ReceiveCoinReward(int coins, bool showWaiting, Done done) const;
  void SetCashGetType(const std::string& entrance) const {
    if (setCashGetType) setCashGetType(entrance);
  }
  void ShowFullAdvertisement(const std::string& entrance) const {
    if (showFullAdvertisement) showFullAdvertisement(entrance);
  }
  void Upload(const std::string& operationCode, const std::string& objects, const std::string& entrance,
              const std::string& tab, const std::string& remark) const {
    if (upload) upload(operationCode, objects, entrance, tab, remark);
  }
  int FreezeLevel() const { return freezeLevel ? freezeLevel() : kFallbackFreezeLevel; }

 private:
  static void PayFallbackCoins(int coins);
};

}  // namespace tt
