#pragma once
// Which star-reward record is in use: the remote star-reward table's entry for the number
// of star rewards paid so far.
#include "common/core/BaseControl.h"

namespace tt {

// The star-reward record in use.
struct StarsRewardCfg {
  int request_stars = 10;  // stars that fill the star bar
  int reward_buy = 1;      // 2: a full bar pays a cash bag (while cash can be paid)
  int cash_index = 0;      // handed to the star chest
};

class StarsRewardControl : public BaseControl<StarsRewardControl> {
 public:
  // The table stops at this entry: later star rewards keep using it.
  static constexpr int kLastEntry = 91;

  // The entry of _stars_reward_count (read as 1 when below 1, capped at kLastEntry).
  StarsRewardCfg GetStarsRewardCfg();

 private:
  friend class Singleton<StarsRewardControl>;
  StarsRewardControl() = default;
};

// GetStarsRewardCfg, checked: request_stars below 1 is logged and read as 1 (the star bar
// divides by it).
StarsRewardCfg CheckedStarsRewardCfg();

}  // namespace tt
