#pragma once
// The star-reward table: by the number of star rewards received so far, how many stars
// fill the star bar and how the reward is paid.
#include <map>

#include <iterator>

#include "network/BaseWebConfig.h"

namespace tt {

struct StarRewardData {
  int key = 0;
  int request_stars = 0;
  int reward_normal = 0;
  int reward_buy = 0;  // 2: a cash bag when cash rewards are allowed
  int cash_index = 0;  // which opening of the star chest pays cash

  int RequestStars() const { return request_stars; }
  int RewardNormal() const { return reward_normal; }
  int RewardBuy() const { return reward_buy; }
  int CashIndex() const { return cash_index; }
};

class StarRewardWebConfig : public BaseWebConfig<StarRewardWebConfig> {
 public:
  std::string_view configName() const override { return "star_reward"; }
  // The record with that key. A key the table lacks gets the record of the nearest lower
  // key (else the lowest one), logged; an empty table gives a record that fills the bar
  // with 3 stars and pays no cash.
  StarRewardData GetData(int key) const;
  const std::map<int, StarRewardData>& datas() const { return m_datas; }

 protected:
  const char* LogFormat() const override { return "StarRewardData: {0}"; }
  std::string FallbackResource() const override { return "Data/StarRewardCfg"; }
  bool ParseText(const std::string& text, std::string& error) override;
  void Clear() override { m_datas.clear(); }

 private:
  friend class Singleton<StarRewardWebConfig>;
  StarRewardWebConfig() = default;
  std::map<int, StarRewardData> m_datas;
};

}  // namespace tt
