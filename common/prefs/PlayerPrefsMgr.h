#pragma once
// The game's key table over the enciphered store: one accessor per stored fact, each
// with its fixed key text and default. Keys built with "{0}"/"{1}" take an
// enumeration's member name or a decimal number in that place.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"
#include "common/prefs/CommonPrefsMgr.h"

namespace tt {

class PlayerPrefsMgr : public Singleton<PlayerPrefsMgr> {
 public:
  // Forwarders to the store.
  static CommonPrefsMgr& Prefs() { return CommonPrefsMgr::Instance(); }
  void SetString(std::string_view k, std::string_view v) { Prefs().SetString(k, v); }
  std::string GetString(std::string_view k, std::string_view d = {}) { return Prefs().GetString(k, d); }
  void SetInt(std::string_view k, int v) { Prefs().SetInt(k, v); }
  int GetInt(std::string_view k, int d = 0) { return Prefs().GetInt(k, d); }
  // Past the cache: what the store holds now.
  int GetStoredInt(std::string_view k, int d = 0) { return Prefs().GetStoredInt(k, d); }
  void SetLong(std::string_view k, int64_t v) { Prefs().SetLong(k, v); }
  int64_t GetLong(std::string_view k, int64_t d = 0) { return Prefs().GetLong(k, d); }
  void SetFloat(std::string_view k, float v) { Prefs().SetFloat(k, v); }
  float GetFloat(std::string_view k, float d = 0) { return Prefs().GetFloat(k, d); }
  void SetBool(std::string_view k, bool v) { Prefs().SetBool(k, v); }
  bool GetBool(std::string_view k, bool d = false) { return Prefs().GetBool(k, d); }
  bool HasKey(std::string_view k) { return Prefs().HasKey(k); }
  void DeleteKey(std::string_view k) { Prefs().DeleteKey(k); }
  void CleanRecord() { Prefs().CleanRecord(); }
  void SaveRecord() { Prefs().SaveRecord(); }
  // The writes of `body` land together or not at all.
  bool Batch(const std::function<void()>& body) { return Prefs().Batch(body); }

  // Install and device bookkeeping, run by the first scene before anything else reads
  // the store: a store carried over from another device is wiped (and reported), then
  // the device id, the first install's version code and the first-run time are recorded.
  // The device id is the engine's for the data folder.
  void CheckInstallAndDevice(const std::string& dataDir);

  // The member name of an enumeration value in a key; a value with no member name
  // is written as its number.
  static std::string KeyName(ToolType t);
  static std::string KeyName(Theme t);

  // Currencies and lives.
  int CoinCount() { return GetInt("_coin_count", 0); }
  void SetCoinCount(int v) { SetInt("_coin_count", v); }
  float CashValue() { return GetFloat("_cash_value", 0); }
  void SetCashValue(float v) { SetFloat("_cash_value", v); }
  int ppClipsCount() { return GetInt("_pp_clips_count", 0); }
  void SetppClipsCount(int v) { SetInt("_pp_clips_count", v); }
  int LifeCount();
  void SetLifeCount(int v) { SetInt("_life_count", v); }
  bool IsInfiniteLife() { return GetBool("_is_infinite_life", false); }
  void SetIsInfiniteLife(bool v) { SetBool("_is_infinite_life", v); }
  // Default: now (the first read of a run fixes it for the rest of the run).
  int64_t LastQuitTimeStamp();
  void SetLastQuitTimeStamp(int64_t v) { SetLong("_last_quit_time_stamp", v); }
  int64_t LastQuitTimeRemain() { return GetLong("_last_quit_time_remain", 0); }
  void SetLastQuitTimeRemain(int64_t v) { SetLong("_last_quit_time_remain", v); }
  int64_t LastQuitTimeInfiniteRemain() { return GetLong("_last_quit_time_infinite_remain", 0); }
  void SetLastQuitTimeInfiniteRemain(int64_t v) { SetLong("_last_quit_time_infinite_remain", v); }
  int DoubleLivesTimes() { return GetInt("_double_lives_times", 0); }
  void SetDoubleLivesTimes(int v) { SetInt("_double_lives_times", v); }
  bool IsRemoveAds() { return GetBool("_is_remove_ads", false); }
  void SetIsRemoveAds(bool v) { SetBool("_is_remove_ads", v); }

  // Level progress.
  int LatestChapter() { return GetInt("_last_chapter", 1); }
  void SetLatestChapter(int v) { SetInt("_last_chapter", v); }
  int LatestLevel() { return GetInt("_last_level", 1); }
  void SetLatestLevel(int v) { SetInt("_last_level", v); }
  int CurrentStars() { return GetInt("_current_stars", 0); }
  void SetCurrentStars(int v) { SetInt("_current_stars", v); }
  int GetStars(int chapter, int level);
  void SetStars(int chapter, int level, int stars);
  bool HasGetChest(int chapter, int level);
  void SetHasGetChest(int chapter, int level);
  int GetPlayTimes(int chapter, int level);
  void SetPlayTimes(int chapter, int level, int times);

  // Tools.
  int GetToolCount(ToolType type);
  void SetToolCount(ToolType type, int count);
  bool IsToolUnLock(ToolType type);
  void SetToolUnlock(ToolType type);
  int GetWatchAdsToolTimes(ToolType type);
  void SetWatchAdsToolTimes(ToolType type, int count);
  int PropNoAdsTimes() { return GetInt("_prop_noads_times", 0); }
  void SetPropNoAdsTimes(int v) { SetInt("_prop_noads_times", v); }
  // Tutorial steps share the tool-count pattern, filled with the step's digits.
  bool CanShowGuide(int index);
  void SetGuideShowed(int index);

  // Themes.
  int GameTheme() { return GetInt("_game_theme", 0); }
  void SetGameTheme(int v) { SetInt("_game_theme", v); }
  int InitialTheme() { return GetInt("_initial_theme", 0); }
  void SetInitialTheme(int v) { SetInt("_initial_theme", v); }
  bool HasInitGameTheme() { return GetBool("_has_init_game_theme", false); }
  void SetHasInitGameTheme(bool v) { SetBool("_has_init_game_theme", v); }
  bool IsThemeUnlock(Theme theme);
  void SetThemeUnlock(Theme theme);
  int GetWatchAdsThemeTimes(Theme theme);
  void SetWatchAdsThemeTimes(Theme theme, int count);
  int LastThemeCount() { return GetInt("_last_theme_count", 0); }
  void SetLastThemeCount(int v) { SetInt("_last_theme_count", v); }

  // Rewards.
  int LevelBoxRewardCount() { return GetInt("_level_box_reward_count", 1); }
  void SetLevelBoxRewardCount(int v) { SetInt("_level_box_reward_count", v); }
  int StarsRewardCount() { return GetInt("_stars_reward_count", 1); }
  void SetStarsRewardCount(int v) { SetInt("_stars_reward_count", v); }
  int CashRewardCount() { return GetInt("_cash_reward_count", 1); }
  void SetCashRewardCount(int v) { SetInt("_cash_reward_count", v); }
  int FreezeTimeCount() { return GetInt("_freeze_time_count", 0); }
  void SetFreezeTimeCount(int v) { SetInt("_freeze_time_count", v); }
  int FreezeTimeLevel() { return GetInt("_freeze_time_level", 1); }
  void SetFreezeTimeLevel(int v) { SetInt("_freeze_time_level", v); }

  // Daily reward.
  bool IsTodayCheckIn() { return GetBool("_is_today_check_in", false); }
  void SetIsTodayCheckIn(bool v) { SetBool("_is_today_check_in", v); }
  int CheckInDay() { return GetInt("_check_in_day", 1); }
  void SetCheckInDay(int v) { SetInt("_check_in_day", v); }
  int LoginInTimes() { return GetInt("_daily_login_in_times", 0); }
  void SetLoginInTimes(int v) { SetInt("_daily_login_in_times", v); }
  int CheckInTime() { return GetInt("_check_in_time", 0); }
  void SetCheckInTime(int v) { SetInt("_check_in_time", v); }
  int AllCheckInTime() { return GetInt("_all_check_in_time", 0); }
  // Also reports the daily-reward event with the new total.
  void SetAllCheckInTime(int v);
  // The calendar day (days since 1970 on the game clock) of the last claim; 0 before the
  // first. The midnight roll-over waits for a later day, so a clock set back cannot
  // free the same day twice.
  int CheckInDate() { return GetInt("_check_in_date", 0); }
  void SetCheckInDate(int v) { SetInt("_check_in_date", v); }

  // Gold tiles.
  int goldTaskProgress() { return GetInt("gold_task_progress", 0); }
  void SetgoldTaskProgress(int v) { SetInt("gold_task_progress", v); }
  int goldHaveGotValue() { return GetInt("gold_have_got_value", 0); }
  // Also reports the gold-tile event with the new value.
  void SetgoldHaveGotValue(int v);
  int LastTaskDay() { return GetInt("gold_task_day", 0); }
  void SetLastTaskDay(int v) { SetInt("gold_task_day", v); }
  bool HasShowGoldGuide() { return GetBool("_has_show_gold_guide", false); }
  void SetHasShowGoldGuide(bool v) { SetBool("_has_show_gold_guide", v); }
  int GetCollectionAmount(int type);
  void SetCollectionAmount(int type, int value);

  // Rating and pop-ups.
  int RateTimes() { return GetInt("_rate_times", 0); }
  void SetRateTimes(int v) { SetInt("_rate_times", v); }
  bool HasRate() { return GetBool("_has_rate", false); }
  void SetHasRate(bool v) { SetBool("_has_rate", v); }
  bool IsPopupBeenShown() { return GetBool("_isPopupBeenShown", false); }
  void SetIsPopupBeenShown(bool v) { SetBool("_isPopupBeenShown", v); }

  // Analytics bookkeeping.
  int LastUpdatedCoinCount() { return GetInt("_coin_count_last_updated", 0); }
  void SetLastUpdatedCoinCount(int v) { SetInt("_coin_count_last_updated", v); }
  float LastUpdatedCashValue() { return GetFloat("_cash_value_last_updated", 0); }
  void SetLastUpdatedCashValue(float v) { SetFloat("_cash_value_last_updated", v); }
  int LastUpdateCashCount() { return GetInt("_cash_count_last_updated", 0); }
  void SetLastUpdateCashCount(int v) { SetInt("_cash_count_last_updated", v); }
  bool IsGiftCardSwitchUpload() { return GetBool("_is_gift_card_switch_upload", false); }
  void SetIsGiftCardSwitchUpload(bool v) { SetBool("_is_gift_card_switch_upload", v); }
  int64_t OnlineTotalSeconds() { return GetLong("_online_total_seconds", 0); }
  void SetOnlineTotalSeconds(int64_t v) { SetLong("_online_total_seconds", v); }
  int64_t UploadOnlineMinutes() { return GetLong("_online_total_minutes", 0); }
  void SetUploadOnlineMinutes(int64_t v) { SetLong("_online_total_minutes", v); }
  int WatchVideoSucceedTimes() { return GetInt("_watch_video_succeed_times", 0); }
  void SetWatchVideoSucceedTimes(int v) { SetInt("_watch_video_succeed_times", v); }

  // Timed task bookkeeping: the time stamp of a task's last run (0 when never run).
  int64_t GetLastExecuteTimestamp(int taskId);
  void SetLastExecuteTimestamp(int taskId, int64_t stamp);

  // Audio switches (AudioMgr reads and writes these).
  bool MusicOn() { return GetBool("_MusicOn", true); }
  void SetMusicOn(bool v) { SetBool("_MusicOn", v); }
  bool SoundOn() { return GetBool("_SoundOn", true); }
  void SetSoundOn(bool v) { SetBool("_SoundOn", v); }
  bool VibrationOn() { return GetBool("_VibrationOn", true); }
  void SetVibrationOn(bool v) { SetBool("_VibrationOn", v); }
};

}  // namespace tt
