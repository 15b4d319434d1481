#include "game/meta/CollectControl.h"

namespace tt {

// Until the collection is configured no kind is gold.
int CollectControl::GetGoldType() { return -1; }

void CollectControl::OpenGoldRewardDialog(int /*type*/, std::function<void()> onFinish) {
  // No reward dialog yet: the level simply goes on.
  if (onFinish) onFinish();
}

}  // namespace tt
