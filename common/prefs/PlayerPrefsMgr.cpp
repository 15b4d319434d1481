/*
 * Gives each saved fact about the player a fixed key text and a default for when there is no
 * entry. Facts kept per level, tool, theme or number carry that as the end of the key.
 * CheckInstallAndDevice ties the records to one device and fills in the first-install facts, and
 * two of the setters also report to analytics. Changing a key text, or a name used in one, cuts
 * the game off from values already saved.
 */
#include "common/prefs/PlayerPrefsMgr.h"

#include "common/seams/Analytics.h"
#include "common/seams/Tuning.h"
#include "common/host/AppFace.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimeUtil.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"

namespace tt {
namespace {

// Chapter 3, level 12 turns "_get_starts_{0}_{1}" into "_get_starts_3_12"; the underscore between
// the numbers keeps chapter 1, level 23 apart from chapter 12, level 3.
std::string LevelKey(std::string_view pattern, int chapter, int level) { return text::Format(pattern, chapter, level); }

}  // namespace

// A value with no name falls back to its number, 7 giving "7", so unnamed values do not share one
// empty ending.
std::string PlayerPrefsMgr::KeyName(ToolType t) {
  std::string_view n = ToolTypeName(t);
  return n.empty() ? std::to_string(static_cast<int>(t)) : std::string(n);
}

std::string PlayerPrefsMgr::KeyName(Theme t) {
  std::string_view n = ThemeName(t);
  return n.empty() ? std::to_string(static_cast<int>(t)) : std::string(n);
}

void PlayerPrefsMgr::CheckInstallAndDevice(const std::string& dataDir) {
  CommonPrefsMgr& prefs = Prefs();
  const std::string current = device::DeviceId(dataDir);
  const std::string recorded = prefs.DeviceUniqueIdentifier();
  // No readable identifier: the store is adopted for this device and its records stay.
  if (recorded.empty()) {
    prefs.SetDeviceUniqueIdentifier(current);
  } else if (recorded != current) {
    // The first-run time has to be read before CleanRecord wipes it, and the new identifier
    // written after, or it would be wiped too. Once the records are gone, the version code and
    // first-run stamp read as -1, so the steps below record them afresh.
    const std::string firstRun = TimeUtil::ToDateTime(prefs.FirstRunLocalTimestamp()).ToString();
    common::AppFace::Instance().Upload("all_local_record_clean", firstRun, "", "");
    log::Warning("PlayerPrefsMgr: the store was written on another device; clearing every record");
    prefs.CleanRecord();
    prefs.SetDeviceUniqueIdentifier(current);
  }
  // -1 means not recorded yet; later calls leave the value alone. Assemble the host's AppFace
  // before this, or the default version code 1 is recorded and kept.
  if (prefs.VersionCodeForFirstInstall() == -1)
    prefs.SetVersionCodeForFirstInstall(common::AppFace::Instance().GetVersionCode());
  if (prefs.FirstRunLocalTimestamp() == -1) prefs.SetFirstRunLocalTimestamp(TimeUtil::ToTimeStamp(TimeUtil::LocalNow()));
}

int PlayerPrefsMgr::LifeCount() { return GetInt("_life_count", Provider<ITuning>::Get().LiveInit()); }

int64_t PlayerPrefsMgr::LastQuitTimeStamp() {
  // With no quit recorded the present moment is returned, so no time seems to have passed.
  return GetLong("_last_quit_time_stamp", TimeUtil::ToTimeStamp(TimeMgr::Instance().NowTime()));
}

// -1 tells a level with no stored result from one stored with 0 stars.
int PlayerPrefsMgr::GetStars(int chapter, int level) { return GetInt(LevelKey("_get_starts_{0}_{1}", chapter, level), -1); }
void PlayerPrefsMgr::SetStars(int chapter, int level, int stars) {
  SetInt(LevelKey("_get_starts_{0}_{1}", chapter, level), stars);
}

bool PlayerPrefsMgr::HasGetChest(int chapter, int level) {
  return GetBool(LevelKey("_has_get_chest_{0}_{1}", chapter, level), false);
}
void PlayerPrefsMgr::SetHasGetChest(int chapter, int level) {
  SetBool(LevelKey("_has_get_chest_{0}_{1}", chapter, level), true);
}

int PlayerPrefsMgr::GetPlayTimes(int chapter, int level) {
  return GetInt(LevelKey("_play_times_{0}_{1}", chapter, level), 0);
}
void PlayerPrefsMgr::SetPlayTimes(int chapter, int level, int times) {
  SetInt(LevelKey("_play_times_{0}_{1}", chapter, level), times);
}

int PlayerPrefsMgr::GetToolCount(ToolType type) { return GetInt("_tool_count_" + KeyName(type), 0); }
void PlayerPrefsMgr::SetToolCount(ToolType type, int count) { SetInt("_tool_count_" + KeyName(type), count); }
bool PlayerPrefsMgr::IsToolUnLock(ToolType type) { return GetBool("_is_tool_unlock_" + KeyName(type), false); }
void PlayerPrefsMgr::SetToolUnlock(ToolType type) { SetBool("_is_tool_unlock_" + KeyName(type), true); }
int PlayerPrefsMgr::GetWatchAdsToolTimes(ToolType type) { return GetInt("_watchad_tool_times_" + KeyName(type), 0); }
void PlayerPrefsMgr::SetWatchAdsToolTimes(ToolType type, int count) {
  SetInt("_watchad_tool_times_" + KeyName(type), count);
}

// The entry means "may still be shown": true when missing, false once SetGuideShowed ran. Tool
// counts share the key prefix but end in a name such as "Undo", not a number, so guide 0 and the
// Undo count stay separate.
bool PlayerPrefsMgr::CanShowGuide(int index) { return GetBool("_tool_count_" + std::to_string(index), true); }
void PlayerPrefsMgr::SetGuideShowed(int index) { SetBool("_tool_count_" + std::to_string(index), false); }

bool PlayerPrefsMgr::IsThemeUnlock(Theme theme) { return GetBool("_is_theme_unlock_" + KeyName(theme), false); }
void PlayerPrefsMgr::SetThemeUnlock(Theme theme) { SetBool("_is_theme_unlock_" + KeyName(theme), true); }
int PlayerPrefsMgr::GetWatchAdsThemeTimes(Theme theme) { return GetInt("_watchad_theme_times_" + KeyName(theme), 0); }
void PlayerPrefsMgr::SetWatchAdsThemeTimes(Theme theme, int count) {
  SetInt("_watchad_theme_times_" + KeyName(theme), count);
}

void PlayerPrefsMgr::SetAllCheckInTime(int v) {
  SetInt("_all_check_in_time", v);
  // Reported on each call, even when v has not changed.
  Provider<IAnalytics>::Get().Upload(events::kDailyReward, {}, std::to_string(v), {}, {});
}

void PlayerPrefsMgr::SetgoldHaveGotValue(int v) {
  SetInt("gold_have_got_value", v);
  Provider<IAnalytics>::Get().Upload(events::kGoldTileGet, {}, {}, {}, std::to_string(v));
}

int PlayerPrefsMgr::GetCollectionAmount(int type) {
  return GetInt("_collection_gold_amount_" + std::to_string(type), 0);
}
void PlayerPrefsMgr::SetCollectionAmount(int type, int value) {
  SetInt("_collection_gold_amount_" + std::to_string(type), value);
}

// 0 stands for a task that has no stamp yet.
int64_t PlayerPrefsMgr::GetLastExecuteTimestamp(int taskId) {
  return GetLong("_last_execute_timestamp_" + std::to_string(taskId), 0);
}
void PlayerPrefsMgr::SetLastExecuteTimestamp(int taskId, int64_t stamp) {
  SetLong("_last_execute_timestamp_" + std::to_string(taskId), stamp);
}

}  // namespace tt
