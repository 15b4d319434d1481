#pragma once
// The levels a packaged resources folder holds: chapters 1, 2, ... each with levels 1 to
// N, as the game walks them. Used to refuse a --level that does not exist.
#include <string>
#include <vector>

namespace tt {

class LevelCatalog {
 public:
  // Reads assetsDir/Levels/Chapter_C/Level_L.json (or .txt) from 1-1 on.
  static LevelCatalog Scan(const std::string& assetsDir);

  bool Has(int chapter, int level) const;
  // "chapters 1 to 8: 1-1 to 1-20, 2-1 to 2-25, ..." for an error line.
  std::string Describe() const;
  const std::vector<int>& levelsPerChapter() const { return counts_; }

 private:
  std::vector<int> counts_;  // index chapter - 1
};

}  // namespace tt
