/*
 * Gives typed access to the player's tools, themes and ad counters, which PlayerPrefsMgr stores.
 * Nothing is cached here, so each read reflects the store. Methods that take a tool or theme check
 * the value first; a bad one is logged, reads then return 0 or false, and writes do nothing.
 * Changing a tool count also sends a notice after the write.
 */
#include "game/meta/GameModel.h"

#include <string>

#include "common/prefs/PlayerPrefsMgr.h"
#include "engine/log/Log.h"

namespace tt {
namespace {

PlayerPrefsMgr& Prefs() { return PlayerPrefsMgr::Instance(); }

// A value outside the enumeration would be stored under its digits, which the tutorial's
// keys use; refuse it instead.
bool CheckTool(ToolType type, const char* op) {
  // The operation name goes into the log text, so a bad value can be traced to the method that
  // received it.
  if (GameModel::IsTool(type)) return true;
  log::Error(std::string("GameModel.") + op + ": no tool " + std::to_string(static_cast<int>(type)));
  return false;
}

bool CheckTheme(Theme theme, const char* op) {
  if (GameModel::IsTheme(theme)) return true;
  log::Error(std::string("GameModel.") + op + ": no theme " + std::to_string(static_cast<int>(theme)));
  return false;
}

}  // namespace

// An enum can hold any number cast into it, as CollectControl::Reward does from a trade index. The
// test relies on the tools being numbered from 0 without gaps, so a new one must also be added to
// kAllToolTypes.
bool GameModel::IsTool(ToolType type) {
  int v = static_cast<int>(type);
  return v >= 0 && v < static_cast<int>(kAllToolTypes.size());
}

bool GameModel::IsTheme(Theme theme) {
  int v = static_cast<int>(theme);
  return v >= 0 && v < static_cast<int>(kAllThemes.size());
}

int GameModel::GetToolCount(ToolType type) {
  if (!CheckTool(type, "GetToolCount")) return 0;
  return Prefs().GetToolCount(type);
}

void GameModel::SetToolCount(ToolType type, int count) {
  if (!CheckTool(type, "SetToolCount")) return;
  // The store is written before the notice goes out, so a listener that reads the count sees the
  // new value. The count is passed on as given, with no lower limit applied here.
  Prefs().SetToolCount(type, count);
  // The tool numbers are the codes UndoCount, ResetCount and MatchCount.
  DataUpdate(static_cast<ENotice>(static_cast<int>(type)));
}

bool GameModel::IsToolUnLock(ToolType type) {
  if (!CheckTool(type, "IsToolUnLock")) return false;
  return Prefs().IsToolUnLock(type);
}

void GameModel::SetToolUnlock(ToolType type) {
  if (!CheckTool(type, "SetToolUnlock")) return;
  Prefs().SetToolUnlock(type);
}

int GameModel::GetWatchAdsToolTimes(ToolType type) {
  if (!CheckTool(type, "GetWatchAdsToolTimes")) return 0;
  return Prefs().GetWatchAdsToolTimes(type);
}

void GameModel::SetWatchAdsToolTimes(ToolType type, int count) {
  if (!CheckTool(type, "SetWatchAdsToolTimes")) return;
  Prefs().SetWatchAdsToolTimes(type, count);
}

void GameModel::DecreaseWatchAdsToolTimes(ToolType type) {
  if (!CheckTool(type, "DecreaseWatchAdsToolTimes")) return;
  int left = Prefs().GetWatchAdsToolTimes(type);
  // At 0 nothing is written, so the counter cannot fall below zero through this method; 1 becomes
  // 0 and a further call leaves it there.
  if (left > 0) Prefs().SetWatchAdsToolTimes(type, left - 1);
}

int GameModel::GetPropNoAdsTimes() { return Prefs().PropNoAdsTimes(); }
void GameModel::SetPropNoAdsTimes(int count) { Prefs().SetPropNoAdsTimes(count); }
void GameModel::DecreasePropNoAdsTimes() {
  int left = Prefs().PropNoAdsTimes();
  // The same floor at zero applies to this counter, which is shared by all tools and so needs no
  // tool check.
  if (left > 0) Prefs().SetPropNoAdsTimes(left - 1);
}

int GameModel::GetDoubleLivesTimes() { return Prefs().DoubleLivesTimes(); }
void GameModel::SetDoubleLivesTimes(int count) { Prefs().SetDoubleLivesTimes(count); }

Theme GameModel::GameTheme() {
  int stored = Prefs().GameTheme();
  Theme theme = static_cast<Theme>(stored);
  // An unknown stored number is replaced only in the returned value. The store keeps it, so the
  // warning repeats on each read until SetGameTheme writes a valid theme.
  if (IsTheme(theme)) return theme;
  log::Warning("GameModel.GameTheme: stored theme " + std::to_string(stored) + " is no theme; using Fruit");
  return Theme::Fruit;
}

// Does not ask whether the theme is unlocked; a caller that cares must check IsThemeUnlock
// beforehand, since afterwards the theme in use counts as unlocked.
void GameModel::SetGameTheme(Theme theme) {
  if (!CheckTheme(theme, "SetGameTheme")) return;
  Prefs().SetGameTheme(static_cast<int>(theme));
}

bool GameModel::IsThemeUnlock(Theme theme) {
  if (!CheckTheme(theme, "IsThemeUnlock")) return false;
  // The theme in use counts as unlocked even without a stored flag. That includes Fruit when
  // GameTheme falls back to it, so the player always has one usable theme.
  return theme == GameTheme() || Prefs().IsThemeUnlock(theme);
}

void GameModel::SetThemeUnlock(Theme theme) {
  if (!CheckTheme(theme, "SetThemeUnlock")) return;
  Prefs().SetThemeUnlock(theme);
}

int GameModel::GetWatchAdsThemeTimes(Theme theme) {
  if (!CheckTheme(theme, "GetWatchAdsThemeTimes")) return 0;
  return Prefs().GetWatchAdsThemeTimes(theme);
}

void GameModel::SetWatchAdsThemeTimes(Theme theme, int count) {
  if (!CheckTheme(theme, "SetWatchAdsThemeTimes")) return;
  Prefs().SetWatchAdsThemeTimes(theme, count);
}

}  // namespace tt
