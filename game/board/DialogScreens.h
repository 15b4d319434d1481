#pragma once
// The game screen's way into the small meta dialogs: help and the level's chest offer.
// Every other screen goes to the provider this one was installed over (or the null
// object), so other features install theirs alongside.
#include <memory>

#include "game/board/MetaScreens.h"

namespace tt {

class DialogScreens : public IMetaScreens {
 public:
  explicit DialogScreens(std::shared_ptr<IMetaScreens> before = nullptr) : before_(std::move(before)) {}

  void OpenHelpDialog() override;
  void OpenLevelRewardDialog(RewardType type, ResultCallback callback) override;
  void CloseLevelRewardDialog() override;

  void OpenLivesDialog() override { base().OpenLivesDialog(); }
  void OpenToolStore(ToolType tool) override { base().OpenToolStore(tool); }
  bool HasHome() override { return base().HasHome(); }
  void OpenHome() override { base().OpenHome(); }
  void OpenRewardBoxDialog() override { base().OpenRewardBoxDialog(); }
  void OpenStarRewardBox(int cashIndex) override { base().OpenStarRewardBox(cashIndex); }

 private:
  IMetaScreens& base() { return before_ ? *before_ : null_; }
  std::shared_ptr<IMetaScreens> before_;
  NullMetaScreens null_;
};

}  // namespace tt
