#pragma once
// What the framework asks of the meta game: the title screen, the rating dialog, the
// daily reset's reach into the daily reward and the gold task, and the played-level count
// the rating prompt waits for. The null object opens nothing and counts 0 levels.
#include "common/core/Provider.h"

namespace tt {

class NullMetaGame;

class IMetaGame {
 public:
  using Null = NullMetaGame;
  virtual ~IMetaGame() = default;
  virtual void OpenTitleView() = 0;
  virtual void OpenRateDialog() = 0;
  virtual void DailyRewardAutoOpen() = 0;
  virtual void ResetGoldTask() = 0;
  virtual int TotalPlayedLevelCount() = 0;
};

class NullMetaGame : public IMetaGame {
 public:
  void OpenTitleView() override {}
  void OpenRateDialog() override {}
  void DailyRewardAutoOpen() override {}
  void ResetGoldTask() override {}
  int TotalPlayedLevelCount() override { return 0; }
};

}  // namespace tt
