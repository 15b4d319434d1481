#pragma once
// The gold-tile collection: which kind carries the level's gold tile, and its reward.
#include <functional>

#include "common/core/Singleton.h"

namespace tt {

class CollectControl : public Singleton<CollectControl> {
 public:
  // The kind that carries the gold tile of the level being loaded; -1 for none.
  int GetGoldType();
  // Opens the gold reward dialog for a matched gold tile; onFinish runs when it closes.
  void OpenGoldRewardDialog(int type, std::function<void()> onFinish);
  bool IsGoldRewardDialogOpen() const { return goldDialogOpen_; }

 private:
  bool goldDialogOpen_ = false;
};

}  // namespace tt
