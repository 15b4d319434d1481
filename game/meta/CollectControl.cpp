/*
 * Decides which kind of gold tile a level carries, adds collected gold tiles to the player's
 * stock, and trades sets of them for rewards. The counts live in PlayerPrefsMgr and are read and
 * written through CollectModel, which keeps them at zero or above. A trade goes through GetReward,
 * which checks the set, takes the tiles and then calls Reward to pay. An award stores the new
 * count before it sends GotGoldMahjong, so screens that listen read the updated stock.
 */
#include "game/meta/CollectControl.h"

#include <algorithm>
#include <string>

#include "common/notice/NoticeCenter.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Analytics.h"
#include "common/seams/Tuning.h"
#include "common/ui/Toast.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "game/meta/GameModel.h"
#include "game/meta/GoldRewardDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/RewardView.h"
#include "game/meta/Rewards.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr const char* kCollectRedeem = "tile_collect_redeem";
// CollectRedeemTapType by trade index.
constexpr const char* kRedeemTabs[CollectControl::kTradeCount] = {"PayPal", "Coin", "Lives", "Undo", "Reset", "Match"};

// Kinds and trade indexes arrive as plain ints. IsTrade has to pass before an index reaches
// rewards_ or kRedeemTabs, whose operator[] checks no bounds.
bool IsKind(int kind) { return kind >= CollectModel::kMinKind && kind <= CollectModel::kMaxKind; }
bool IsTrade(int index) { return index >= 0 && index < CollectControl::kTradeCount; }

}  // namespace

int CollectModel::Get(int kind) {
  if (!IsKind(kind)) return 0;
  // A tampered negative count owns nothing.
  return std::max(0, PlayerPrefsMgr::Instance().GetCollectionAmount(kind));
}

void CollectModel::Set(int kind, int count) {
  if (!IsKind(kind)) {
    log::Error("CollectModel: no gold kind " + std::to_string(kind));
    return;
  }
  // A deduction larger than the stock would be stored as 0 without any sign, so callers check that
  // the tiles are there first.
  PlayerPrefsMgr::Instance().SetCollectionAmount(kind, std::max(0, count));
}

// Turns each list into a map from kind to needed count, so a kind listed twice would need two
// tiles. With the present lists each count is 1: trade 2 becomes {3:1, 4:1, 5:1}.
void CollectControl::Init() {
  const std::vector<int>* lists[kTradeCount] = {&reward1, &reward2, &reward3, &reward4, &reward5, &reward6};
  for (int i = 0; i < kTradeCount; ++i)
    for (int kind : *lists[i]) ++rewards_[static_cast<std::size_t>(i)][kind];
}

int CollectControl::GetGoldType(int chapter, int level) {
  ITuning& tuning = Provider<ITuning>::Get();
  const int n = LevelModel::Instance().GetCurrentTotalLevelCount(chapter, level);
  // Leaving here does not touch the guide flag, so the guaranteed first gold tile waits for a
  // level that reaches the threshold.
  if (n < tuning.GoldTileLevel()) return -1;
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  if (!prefs.HasShowGoldGuide()) {
    // The first one is kind 3, which alone buys an Undo.
    prefs.SetHasShowGoldGuide(true);
    return 3;
  }
  if (Random::Range(0, 100) >= tuning.GoldTileRate()) return -1;
  // Slot 0 is the weight of kind 1, which only the clips trade needs. It drops to 0 when gift
  // cards are off, or when kind 1 tiles and clips together exceed 7: 5 tiles and 3 clips make 8
  // and drop it, 4 and 3 do not.
  if (!tuning.GiftCardSwitch()) goldWeights_[0] = 0;
  else if (CollectModel::Instance().Get(1) + UserModel::Instance().PPClipsCount() > 7) goldWeights_[0] = 0;
  return 1 + DrawByWeights(goldWeights_, Random::Value());
}

void CollectControl::AwardGoldMahjong(int type) {
  if (!IsKind(type)) {
    log::Error("CollectControl.AwardGoldMahjong: no gold kind " + std::to_string(type));
    return;
  }
  CollectModel& model = CollectModel::Instance();
  model.Set(type, model.Get(type) + 1);
  NoticeCenter::Instance().SentNotification(ENotice::GotGoldMahjong, type);
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  prefs.SetgoldTaskProgress(prefs.goldTaskProgress() + 1);
  prefs.SetgoldHaveGotValue(prefs.goldHaveGotValue() + 1);
}

bool CollectControl::IsGoldMahjongEnough(int index) {
  if (!IsTrade(index)) return false;
  CollectModel& model = CollectModel::Instance();
  for (const auto& [kind, count] : rewards_[static_cast<std::size_t>(index)])
    if (model.Get(kind) < count) return false;
  return true;
}

// Each trade is tested alone against the whole stock. A kind 3 tile counts towards trades 0 to 3
// at once, so true promises one trade, not several.
bool CollectControl::AbleToRedeem() {
  for (int i = 0; i < kTradeCount; ++i)
    if (IsGoldMahjongEnough(i)) return true;
  return false;
}

bool CollectControl::GetReward(int index) {
  if (!IsTrade(index)) {
    log::Error("CollectControl.GetReward: no trade " + std::to_string(index));
    return false;
  }
  if (!IsGoldMahjongEnough(index)) {
    Toast::Open("collect_gold_tips");
    return false;
  }
  CollectModel& model = CollectModel::Instance();
  // The check above covers the whole set before the first deduction, so a missing kind cannot
  // leave a half-paid trade.
  for (const auto& [kind, count] : rewards_[static_cast<std::size_t>(index)]) model.Set(kind, model.Get(kind) - count);
  Reward(index);
  return true;
}

// Pays without checking or taking tiles; GetReward does both before it calls this.
void CollectControl::Reward(int index) {
  if (!IsTrade(index)) return;
  Provider<IAnalytics>::Get().Upload(kCollectRedeem, "", kRedeemTabs[index], "", "");
  switch (index) {
    case 0: {
      UserModel& user = UserModel::Instance();
      user.SetPPClipsCount(user.PPClipsCount() + 1);
      RewardView::Open(CommonRewardType::addPPClips, 1);
      break;
    }
    case 1:
      Provider<IRewards>::Get().ReceiveCoinReward(kCoinTrade, true,
                                                  [] { RewardView::Open(CommonRewardType::addCoins, kCoinTrade); });
      break;
    case 2:
      InfiniteLife::StartInfiniteLife();
      RewardView::Open(CommonRewardType::infiniteLife, 0);
      break;
    default: {
      // Trades 3, 4 and 5 become tools 0, 1 and 2. The same offset is added to addToolUndo, so the
      // tool entries of CommonRewardType must be consecutive and in ToolType order.
      const int tool = index - 3;
      AddToolType(static_cast<ToolType>(tool));
      RewardView::Open(static_cast<CommonRewardType>(static_cast<int>(CommonRewardType::addToolUndo) + tool), 1);
      break;
    }
  }
}

void CollectControl::AddToolType(ToolType type) {
  GameModel& gm = GameModel::Instance();
  gm.SetToolCount(type, gm.GetToolCount(type) + 1);
}

void CollectControl::OpenGoldRewardDialog(int type, std::function<void()> onFinish) {
  // When the dialog opens, this method neither awards the tile nor runs onFinish. The callback is
  // passed without a move because the fallback below still needs it.
  if (GoldRewardDialog::Open(type, onFinish)) return;
  // Without a dialog the tile is still collected and the level goes on.
  AwardGoldMahjong(type);
  if (onFinish) onFinish();
}

std::shared_ptr<const Sprite> CollectControl::TileSprite(int type) {
  auto atlas = ResMgr::Instance().LoadAtlas("Tiles");
  if (!atlas) return nullptr;
  const char* name = ThemeName(GameModel::Instance().GameTheme());
  // An empty theme name falls back to Fruit, so kind 3 then asks the atlas for "Fruit_3".
  if (!*name) name = "Fruit";
  return atlas->GetSprite(std::string(name) + "_" + std::to_string(type));
}

}  // namespace tt
