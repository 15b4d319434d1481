/*
 * Turns the cash-reward JSON into a map sorted by key and answers lookups from it. ParseText stops
 * at the first bad record and says why in error, while the records before it are already in the
 * map. GetData relies on the map's order to find a neighbour for an absent key.
 */
#include "network/CashRewardWebConfig.h"

namespace tt {

bool CashRewardWebConfig::ParseText(const std::string& text, std::string& error) {
  nlohmann::json rows;
  if (!webconfig::ParseRecords(text, rows, error)) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    CashRewardData d;
    if (!webconfig::ReadInt(row, i, "key", d.key, error) ||
        !webconfig::ReadDouble(row, i, "cash_base", d.cash_base, error) ||
        !webconfig::ReadDouble(row, i, "cash_range", d.cash_range, error))
      return false;
    // A negative amount would take money away; a huge one is a typo, not a reward.
    if (d.cash_base < 0 || d.cash_range < 0 || d.cash_base > 1e6 || d.cash_range > 1e6) {
      error = "record " + std::to_string(i) + " (key " + std::to_string(d.key) + ") has an amount out of range";
      return false;
    }
    // emplace keeps the existing entry and reports false, so a repeated key is an error and not a
    // silent overwrite.
    if (!m_datas.emplace(d.key, d).second) {
      error = "duplicate key " + std::to_string(d.key);
      return false;
    }
  }
  return true;
}

CashRewardData CashRewardWebConfig::GetData(int key) const {
  if (auto it = m_datas.find(key); it != m_datas.end()) return it->second;
  if (m_datas.empty()) {
    log::Error("CashRewardWebConfig: the table is empty; key " + std::to_string(key) + " pays nothing");
    CashRewardData d;
    d.key = key;
    return d;
  }
  auto it = m_datas.lower_bound(key);
  // With keys 1, 5 and 10, key 7 finds 10 and steps back to 5, key 20 finds end() and steps back
  // to 10, and key 0 finds begin() and takes 1. std::prev needs the non-empty map checked for
  // above.
  const CashRewardData& d = it == m_datas.begin() ? it->second : std::prev(it)->second;
  log::Warning("CashRewardWebConfig: no key " + std::to_string(key) + "; using key " + std::to_string(d.key));
  return d;
}

}  // namespace tt
