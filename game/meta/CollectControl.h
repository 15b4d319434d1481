#pragma once
// The gold-tile collection: which kind carries a level's gold tile, the awards, and the
// trades of gold tiles for clips, coins, infinite lives and tools.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"

namespace tt {

struct Sprite;

// The owned gold tiles by kind, in the store.
class CollectModel : public Singleton<CollectModel> {
 public:
  static constexpr int kMinKind = 1;
  static constexpr int kMaxKind = 5;
  // Owned tiles of a kind; a kind outside 1 ... 5 owns nothing and is never written.
  int Get(int kind);
  void Set(int kind, int count);
};

class CollectControl : public Singleton<CollectControl> {
 public:
  // The six trades in their order: clips, coins, infinite lives, Undo, Reset, Match.
  static constexpr int kTradeCount = 6;
  static constexpr int kCoinTrade = 10000;
  static inline const std::vector<int> reward1{3, 4, 5, 2, 1};
  static inline const std::vector<int> reward2{3, 4, 5, 2};
  static inline const std::vector<int> reward3{3, 4, 5};
  static inline const std::vector<int> reward4{3};
  static inline const std::vector<int> reward5{4};
  static inline const std::vector<int> reward6{5};

 protected:
  void Init() override;

 public:

  // The kind that carries the gold tile of the level being loaded (overall position from
  // the chapter and level); -1 for none.
  int GetGoldType(int chapter, int level);
  void AwardGoldMahjong(int type);
  bool IsGoldMahjongEnough(int index);
  bool AbleToRedeem();
  // Trades when affordable; otherwise the "collect_gold_tips" toast and false.
  bool GetReward(int index);
  void Reward(int index);
  void AddToolType(ToolType type);

  // Opens the gold reward dialog for a matched gold tile; onFinish runs when it closes.
  void OpenGoldRewardDialog(int type, std::function<void()> onFinish);
  bool IsGoldRewardDialogOpen() const { return goldDialogOpen_; }
  void SetGoldRewardDialogOpen(bool open) { goldDialogOpen_ = open; }

  // The kinds each trade needs, by count.
  const std::array<std::map<int, int>, kTradeCount>& rewards() const { return rewards_; }
  const std::vector<int>& gold_weights() const { return goldWeights_; }

  // A kind's picture in the theme in use (the board's own tile pictures).
  static std::shared_ptr<const Sprite> TileSprite(int type);

 private:
  std::array<std::map<int, int>, kTradeCount> rewards_;
  std::vector<int> goldWeights_{10, 15, 25, 25, 25};
  bool goldDialogOpen_ = false;
};

}  // namespace tt
