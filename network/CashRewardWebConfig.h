#pragma once
// The cash-reward table: by the number of cash rewards received so far, the base amount
// and the random range of the next cash reward, in currency units.
#include <map>

#include <iterator>

#include "network/BaseWebConfig.h"

namespace tt {

struct CashRewardData {
  int key = 0;
  double cash_base = 0;
  double cash_range = 0;

  // In hundredths, truncated toward zero (0.289 gives 28).
  int CashBase() const { return static_cast<int>(cash_base * 100); }
  int CashRange() const { return static_cast<int>(cash_range * 100); }
};

class CashRewardWebConfig : public BaseWebConfig<CashRewardWebConfig> {
 public:
  std::string_view configName() const override { return "cash_reward"; }
  // The record with that key. A key the table lacks gets the record of the nearest lower
  // key (else the lowest one), logged; an empty table gives a record that pays nothing.
  CashRewardData GetData(int key) const;
  const std::map<int, CashRewardData>& datas() const { return m_datas; }

 protected:
  const char* LogFormat() const override { return "CashRewardData: {0}"; }
  std::string FallbackResource() const override { return "Data/CashRewardCfg"; }
  bool ParseText(const std::string& text, std::string& error) override;
  void Clear() override { m_datas.clear(); }

 private:
  friend class Singleton<CashRewardWebConfig>;
  CashRewardWebConfig() = default;
  std::map<int, CashRewardData> m_datas;
};

}  // namespace tt
