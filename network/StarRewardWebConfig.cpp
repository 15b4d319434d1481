/*
 * Turns the star-reward text into records keyed by reward count and answers lookups from them.
 * ParseText stops at the first bad record and reports it through error; GetData returns a copy and
 * always has a record to give, even for an unknown key.
 */
#include "network/StarRewardWebConfig.h"

namespace tt {

bool StarRewardWebConfig::ParseText(const std::string& text, std::string& error) {
  nlohmann::json rows;
  if (!webconfig::ParseRecords(text, rows, error)) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    StarRewardData d;
    if (!webconfig::ReadInt(row, i, "key", d.key, error) ||
        !webconfig::ReadInt(row, i, "request_stars", d.request_stars, error) ||
        !webconfig::ReadInt(row, i, "reward_normal", d.reward_normal, error) ||
        !webconfig::ReadInt(row, i, "reward_buy", d.reward_buy, error) ||
        !webconfig::ReadInt(row, i, "cash_index", d.cash_index, error))
      return false;
    // The star bar divides by it.
    if (d.request_stars < 1) {
      error = "record " + std::to_string(i) + " (key " + std::to_string(d.key) + ") needs at least 1 star";
      return false;
    }
    // emplace leaves an existing entry untouched and reports false, which is how a repeated key is
    // noticed.
    if (!m_datas.emplace(d.key, d).second) {
      error = "duplicate key " + std::to_string(d.key);
      return false;
    }
  }
  return true;
}

StarRewardData StarRewardWebConfig::GetData(int key) const {
  if (auto it = m_datas.find(key); it != m_datas.end()) return it->second;
  if (m_datas.empty()) {
    log::Error("StarRewardWebConfig: the table is empty; key " + std::to_string(key) + " gets a plain 3-star chest");
    StarRewardData d;
    d.key = key;
    d.request_stars = 3;
    return d;
  }
  // The map is not empty here, so std::prev is valid even from end(). With keys 1, 5 and 9, key 7
  // finds 9 and steps back to 5, key 20 gets 9, and key 0 gets 1.
  auto it = m_datas.lower_bound(key);
  const StarRewardData& d = it == m_datas.begin() ? it->second : std::prev(it)->second;
  log::Warning("StarRewardWebConfig: no key " + std::to_string(key) + "; using key " + std::to_string(d.key));
  return d;
}

}  // namespace tt
