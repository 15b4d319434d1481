/*
 * Fills a nested map, chapter to level to type, from the level table's JSON and looks types up in
 * it. ParseText gives up at the first unreadable record or repeated chapter and level pair.
 */
#include "network/LevelWebConfig.h"

namespace tt {

bool LevelWebConfig::ParseText(const std::string& text, std::string& error) {
  nlohmann::json rows;
  if (!webconfig::ParseRecords(text, rows, error)) return false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    LevelConfig c;
    if (!webconfig::ReadInt(row, i, "key", c.key, error) || !webconfig::ReadInt(row, i, "chapter", c.chapter, error) ||
        !webconfig::ReadInt(row, i, "level", c.level, error) || !webconfig::ReadInt(row, i, "type", c.type, error))
      return false;
    // operator[] creates a chapter's inner map on its first record. Two chapters may share a level
    // number, since repeats are detected inside one chapter.
    if (!m_datas[c.Chapter()].emplace(c.Level(), c.Tyep()).second) {
      error = "chapter " + std::to_string(c.chapter) + " level " + std::to_string(c.level) + " is listed twice";
      return false;
    }
  }
  return true;
}

int LevelWebConfig::GetLevelType(int chapter, int level) {
  // find, unlike operator[], adds no empty chapter for an unknown number.
  auto c = m_datas.find(chapter);
  if (c == m_datas.end()) return -1;
  auto l = c->second.find(level);
  return l == c->second.end() ? -1 : l->second;
}

}  // namespace tt
