/*
 * Turns the global table's JSON text into unlock levels and starting counts per tool, and works
 * out from them which tools a player holds on a given level. LoadToolTable reads a file and hands
 * its text to ParseToolTable, which fills a ToolTable only once the whole row has passed its
 * checks. At and AllUnlocked then answer from that table, both leaving it to Unlocks to decide
 * whether a tool counts. FindGlobalTable finds the file to load by walking up from a level path.
 */
#include "tools/levels/ToolTable.h"

#include "engine/json/Json.h"
#include "engine/text/Strings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tt::levels {

namespace {

namespace fs = std::filesystem;

// The order matters: it settles which tool wins a shared unlock level, and it is the order of the
// tools in ToolCountsText.
constexpr ToolType kTools[] = {ToolType::Undo, ToolType::Reset, ToolType::Match};

// Used unchecked as an index into arrays of three, so the enum's values must stay within 0 to 2.
size_t Index(ToolType t) { return static_cast<size_t>(t); }

// A comma-separated list of integers, empty or blank items dropped (the game reads it so).
bool ReadList(const nlohmann::json& row, const char* field, std::vector<int>& out, std::string& error) {
  // Items are appended as they are read, so after a failure `out` may hold those before the bad
  // one.
  auto it = row.find(field);
  if (it == row.end() || it->is_null()) {
    error = std::string("row 1 has no \"") + field + "\"";
    return false;
  }
  if (!it->is_string()) {
    error = std::string("\"") + field + "\" is not a text list of integers";
    return false;
  }
  for (const std::string& piece : text::Split(it->get<std::string>(), ',', text::SplitOptions::SkipEmpty)) {
    if (text::Trim(piece).empty()) continue;  // the game drops it too (with a log line)
    auto v = text::ParseInt(piece);
    if (!v) {
      error = std::string("\"") + field + "\": \"" + piece + "\" is not an integer";
      return false;
    }
    out.push_back(*v);
  }
  return true;
}

bool ReadByTool(const nlohmann::json& row, const char* field, std::array<int, 3>& out, std::string& error) {
  std::vector<int> list;
  if (!ReadList(row, field, list, error)) return false;
  // Counted after blanks are dropped: "5,,8,9" passes as 5, 8, 9, while "5,,9" is refused with two
  // entries.
  if (list.size() != out.size()) {
    error = std::string("\"") + field + "\" holds " + std::to_string(list.size()) +
            " entries; one per tool (Undo, Reset, Match) wanted";
    return false;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = list[i];
  return true;
}

}  // namespace

// With unlock levels 5, 5, 9 and 20 levels in chapter 1, Undo takes level 5, Reset never unlocks
// and Match unlocks on 9.
bool ToolTable::Unlocks(ToolType t) const {
  int level = ToolsUnlockLevel[Index(t)];
  if (level < 1 || level > chapterOneLevels) return false;
  // Only the first tool naming a level unlocks on it.
  for (ToolType u : kTools) {
    if (u == t) break;
    if (ToolsUnlockLevel[Index(u)] == level) return false;
  }
  return true;
}

ToolCounts ToolTable::At(int chapter, int level) const {
  if (chapter != 1) return AllUnlocked();
  int held[3] = {};
  for (ToolType t : kTools)
    if (Unlocks(t) && ToolsUnlockLevel[Index(t)] <= level) held[Index(t)] = ToolsInitCount[Index(t)];
  // Filled by position, so the fields of ToolCounts must stand in the order of the enum's values.
  return {held[0], held[1], held[2]};
}

ToolCounts ToolTable::AllUnlocked() const {
  int held[3] = {};
  for (ToolType t : kTools)
    if (Unlocks(t)) held[Index(t)] = ToolsInitCount[Index(t)];
  return {held[0], held[1], held[2]};
}

bool ParseToolTable(const std::string& text, ToolTable& out, std::string& error) {
  nlohmann::json rows;
  try {
    rows = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = std::string("not JSON: ") + e.what();
    return false;
  }
  if (!rows.is_array()) {
    error = "not a table (a JSON array of rows)";
    return false;
  }
  const nlohmann::json* row = nullptr;
  for (const nlohmann::json& r : rows)
    if (r.is_object() && json::TryGetInt(r, "key") == 1) {
      row = &r;
      break;
    }
  if (!row) {
    error = "no row with \"key\" 1";
    return false;
  }
  // Filled in a local so that `out` keeps its old value on every failure.
  ToolTable t;
  std::vector<int> levels;
  if (!ReadList(*row, "levels", levels, error) || !ReadByTool(*row, "tools_unlock_level", t.ToolsUnlockLevel, error) ||
      !ReadByTool(*row, "tools_init_count", t.ToolsInitCount, error))
    return false;
  // The game drops chapters without levels, so chapter 1 is the first positive entry.
  for (int n : levels)
    if (n >= 1) {
      // "0,12,30" gives 12.
      t.chapterOneLevels = n;
      break;
    }
  if (t.chapterOneLevels == 0) {
    error = "\"levels\" gives no chapter";
    return false;
  }
  // Only counts are checked here; an unlock level out of range is accepted, since Unlocks treats
  // it as never reached.
  for (ToolType tool : kTools)
    if (t.ToolsInitCount[Index(tool)] < 0) {
      error = std::string("\"tools_init_count\" gives ") + ToolName(tool) + " the negative count " +
              std::to_string(t.ToolsInitCount[Index(tool)]);
      return false;
    }
  out = t;
  return true;
}

bool LoadToolTable(const std::string& path, ToolTable& out, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = path + ": no global table file there";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  // An empty file passes this test, as inserting nothing sets the fail bit on `ss`, not on `f`;
  // the parser then refuses it as not JSON.
  if (!f) {
    error = path + ": cannot read";
    return false;
  }
  if (!ParseToolTable(ss.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string FindGlobalTable(const std::string& levelsPath) {
  std::error_code ec;
  fs::path p = fs::absolute(levelsPath, ec);
  if (ec) return {};
  // Resolves ".." in the text of the path first, as parent_path() merely cuts off the last
  // component.
  p = p.lexically_normal();
  if (!p.has_filename()) p = p.parent_path();  // a trailing separator
  // A path that does not exist counts as a file, so the search starts in its parent.
  fs::path dir = fs::is_directory(p, ec) ? p : p.parent_path();
  for (;;) {
    fs::path candidate = dir / "Data" / "GlobalCfg.json";
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
    // The root is its own parent, which ends the climb.
    if (dir == dir.parent_path() || dir.empty()) return {};
    dir = dir.parent_path();
  }
}

const char* ToolName(ToolType t) {
  switch (t) {
    case ToolType::Undo: return "Undo";
    case ToolType::Reset: return "Reset";
    case ToolType::Match: return "Match";
  }
  return "";
}

int CountOf(const ToolCounts& c, ToolType t) {
  switch (t) {
    case ToolType::Undo: return c.undo;
    case ToolType::Reset: return c.reset;
    case ToolType::Match: return c.match;
  }
  return 0;
}

std::string ToolCountsText(const ToolCounts& c) {
  std::string s;
  for (ToolType t : kTools) {
    int n = CountOf(c, t);
    // Counts of 2, 0 and 1 give "2 Undo, 1 Match".
    if (n == 0) continue;
    s += (s.empty() ? "" : ", ") + std::to_string(n) + " " + ToolName(t);
  }
  return s.empty() ? "no tools" : s;
}

}  // namespace tt::levels
