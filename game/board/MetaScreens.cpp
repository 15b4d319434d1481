/*
 * Gives each meta screen request a minimal answer: lives, tools and help end in a toast, the level
 * reward goes straight to a rewarded video, and both reward boxes pay through PayFallbackCoins.
 */
#include "game/board/MetaScreens.h"

#include "common/ui/Toast.h"
#include "common/ui/ViewControl.h"
#include "game/board/AnimateToast.h"
#include "game/meta/UserModel.h"

namespace tt {

void NullMetaScreens::PayFallbackCoins(int coins) {
  // Zero or negative amounts neither change the balance nor open the coin toast.
  if (coins <= 0) return;
  UserModel& user = UserModel::Instance();
  user.SetCoinCount(user.CoinCount() + coins);
  AnimateToast::Open(AnimateType::addCoin, coins, true);
}

void NullMetaScreens::OpenLivesDialog() { Toast::Open("no_lives"); }
void NullMetaScreens::OpenToolStore(ToolType) { Toast::Open("tool_none_left"); }
void NullMetaScreens::OpenHelpDialog() { Toast::Open("tips_content"); }

void NullMetaScreens::OpenLevelRewardDialog(RewardType, ResultCallback callback) {
  // The reward type is not used; the caller's callback goes directly to the video request.
  ViewControl::Instance().WatchVideo(std::move(callback), "level_reward");
}

void NullMetaScreens::OpenRewardBoxDialog() { PayFallbackCoins(kFallbackBoxCoins); }
void NullMetaScreens::OpenStarRewardBox(int) { PayFallbackCoins(kFallbackBoxCoins); }

}  // namespace tt
