#pragma once
// The meta game's answers to the framework for the small dialogs: the rating dialog and
// the played-level count it waits for. Every other question goes to the provider it was
// installed over (or the null object), so other features install theirs alongside.
#include <memory>

#include "common/seams/MetaGame.h"

namespace tt {

class MetaDialogs : public IMetaGame {
 public:
  explicit MetaDialogs(std::shared_ptr<IMetaGame> before = nullptr) : before_(std::move(before)) {}

  void OpenRateDialog() override;
  int TotalPlayedLevelCount() override;
  void OpenTitleView() override { base().OpenTitleView(); }
  void DailyRewardAutoOpen() override;
  void ResetGoldTask() override { base().ResetGoldTask(); }

 private:
  IMetaGame& base() { return before_ ? *before_ : null_; }
  std::shared_ptr<IMetaGame> before_;
  NullMetaGame null_;
};

}  // namespace tt
