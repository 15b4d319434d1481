#pragma once
// The tools a player holds on reaching a level, by the global table (row 1 of Data/GlobalCfg).
//
// Playing chapter 1's level `ToolsUnlockLevel[t]` for the first time unlocks tool t and sets
// its count to `ToolsInitCount[t]`; when several tools name the same level only the first in
// tool order unlocks there. Levels are reached in order, so a level holds everything the
// levels before it unlocked, and every later chapter holds all that chapter 1 unlocks. An
// unlock level below 1 or beyond chapter 1's last level never comes up. Purchases, rewards
// and tools spent on earlier levels are left out: this is the stock of a player who arrives
// with the initial counts.
#include "tools/levels/Play.h"

#include <array>
#include <string>

namespace tt::levels {

struct ToolTable {
  std::array<int, 3> ToolsUnlockLevel{};  // by ToolType
  std::array<int, 3> ToolsInitCount{};    // by ToolType
  int chapterOneLevels = 0;               // first entry of `levels`

  // Does tool t ever unlock (its level is one of chapter 1's and no earlier tool takes it)?
  bool Unlocks(ToolType t) const;
  // Counts on level `level` of chapter `chapter` (both from 1). Chapter 0 (a layout that is
  // not a shipped level): AllUnlocked().
  ToolCounts At(int chapter, int level) const;
  // What a player holds once chapter 1 is behind them.
  ToolCounts AllUnlocked() const;
};

// Reads the table from the plain (not enciphered) JSON text: an array of rows, the row with
// "key" 1 giving `levels`, `tools_unlock_level` and `tools_init_count` as comma-separated
// integer lists (empty or blank items dropped, as the game reads them), one entry per tool
// for the two tool lists. False with a one-line reason for anything else.
bool ParseToolTable(const std::string& json, ToolTable& out, std::string& error);
// The same from a file; the reason names the file.
bool LoadToolTable(const std::string& path, ToolTable& out, std::string& error);

// Data/GlobalCfg.json of the assets folder `levelsPath` (a level file or folder) lies in: the
// nearest folder at or above it that holds one. Empty when there is none.
std::string FindGlobalTable(const std::string& levelsPath);

const char* ToolName(ToolType t);
// "2 Undo, 2 Reset, 2 Match", or "no tools"; tools with count 0 are left out.
std::string ToolCountsText(const ToolCounts& c);
int CountOf(const ToolCounts& c, ToolType t);

}  // namespace tt::levels
