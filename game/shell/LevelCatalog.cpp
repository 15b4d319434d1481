/*
 * Probes the chapter folders on disk once and keeps one level count per chapter; later queries use
 * only these counts and do not touch the disk.
 */
#include "game/shell/LevelCatalog.h"

#include <filesystem>

namespace tt {
namespace {

bool LevelFile(const std::filesystem::path& chapterDir, int level) {
  // With an error_code the check does not throw: a missing folder simply counts as no file.
  std::error_code ec;
  const std::string base = "Level_" + std::to_string(level);
  return std::filesystem::is_regular_file(chapterDir / (base + ".json"), ec) ||
         std::filesystem::is_regular_file(chapterDir / (base + ".txt"), ec);
}

}  // namespace

LevelCatalog LevelCatalog::Scan(const std::string& assetsDir) {
  LevelCatalog c;
  for (int chapter = 1;; ++chapter) {
    const auto dir = std::filesystem::path(assetsDir) / "Levels" / ("Chapter_" + std::to_string(chapter));
    int n = 0;
    while (LevelFile(dir, n + 1)) ++n;
    // The first chapter without a level 1 ends the scan, so numbering must have no gaps: with
    // Chapter_1 and Chapter_3 only chapter 1 is counted.
    if (n == 0) break;
    c.counts_.push_back(n);
  }
  return c;
}

bool LevelCatalog::Has(int chapter, int level) const {
  // The chapter range is tested before the index, so chapter 0 cannot wrap to a huge one.
  return chapter >= 1 && chapter <= static_cast<int>(counts_.size()) && level >= 1 &&
         level <= counts_[static_cast<std::size_t>(chapter - 1)];
}

std::string LevelCatalog::Describe() const {
  if (counts_.empty()) return "there are no levels";
  std::string out = "there are " + std::to_string(counts_.size()) + (counts_.size() == 1 ? " chapter: " : " chapters: ");
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    const std::string c = std::to_string(i + 1);
    if (i) out += ", ";
    out += c + "-1 to " + c + "-" + std::to_string(counts_[i]);
  }
  return out;
}

}  // namespace tt
