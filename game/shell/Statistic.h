#pragma once
// Analytics events. The game sends nothing itself: every event goes to the host through
// GameToHost::Upload103, which forwards it to the host's analytics service. An event has
// five texts, any of them empty: the operation code (its name), entrance, tab, remark and
// statistics object. Enumeration values travel as their member names; a level is
// written chapter-level ("3-12").
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/seams/Analytics.h"

namespace tt {

enum class SubUiEntranceType {
  Title_AddLife = 0,
  Title_Coin = 1,
  Title_Setting = 2,
  Title_LevelSelect = 3,
  Title_ItemShop = 4,
  Title_Redeem = 5,
  Title_Bonanza = 6,
  Title_DailyReward = 7,
  Title_Collection = 8,
  Title_NoAds = 9,
  Title_ThemeBtn = 10,
  Game_Pause = 11,
  Game_ZeroItem = 12,
  Game_CoinBag = 13,
  Game_Chest = 14,
  Game_TimeFreeze = 15,
  Title_homeBtn = 16,
};

enum class SubUiTabType {
  GetLivesDialog = 0,
  RedeemDialog = 1,
  SettingDialog = 2,
  LevelSelectDialog = 3,
  StoreDialog = 4,
  Bonanza = 5,
  PauseDialog = 6,
  BalanceDialog = 7,
  RewardBoxDialog = 8,
  StarRewardDialog = 9,
  DailyRewardDialog = 10,
  CollectionDialog = 11,
  FreezeDialog = 12,
  ThemeStoreDialog = 13,
  Home_Main = 14,
};

enum class CashGetEntranceType { BagInGame = 0, ChestInGame = 1, BagInComplete = 2, ChestInComplete = 3, DailyReward = 4, None = 5 };
enum class RateEntranceType { FirstShow = 0, SencondShow = 1 };
enum class RateTabType { Close = 0, Low = 1, High = 2 };
enum class ItemUseTabType { Undo = 0, Reset = 1, Match = 2 };
enum class LiveCostEntranceType { LatestLevel = 0, ClearedLevel = 1 };
enum class CollectRedeemTapType { PayPal = 0, Coin = 1, Lives = 2, Undo = 3, Reset = 4, Match = 5 };

// Member names ("Title_AddLife"); "" for a value that is no member.
std::string_view StatisticName(SubUiEntranceType v);
std::string_view StatisticName(SubUiTabType v);
std::string_view StatisticName(CashGetEntranceType v);
std::string_view StatisticName(RateEntranceType v);
std::string_view StatisticName(RateTabType v);
std::string_view StatisticName(ItemUseTabType v);
std::string_view StatisticName(LiveCostEntranceType v);
std::string_view StatisticName(CollectRedeemTapType v);

template <class E>
concept StatisticEnum = std::is_enum_v<E> && requires(E e) {
  { StatisticName(e) } -> std::convertible_to<std::string_view>;
};

class Statistic {
 public:
  static constexpr std::string_view _prefixID = "tile_";

  // One event parameter: an enumeration member (sent by name), a text, or absent ("").
  class Param {
   public:
    Param() = default;
    Param(std::nullopt_t) {}
    Param(const char* text) : text_(text ? text : "") {}
    Param(std::string text) : text_(std::move(text)) {}
    template <StatisticEnum E>
    Param(E value) : text_(StatisticName(value)) {}
    template <StatisticEnum E>
    Param(std::optional<E> value) : text_(value ? std::string(StatisticName(*value)) : std::string()) {}
    const std::string& text() const { return text_; }

   private:
    std::string text_;
  };

  // An event with entrance, tab and statistics object; the remark stays empty.
  static void Upload(const std::string& code, const Param& entrance = {}, const Param& tab = {},
                     const std::string& objects = {});
  // The upload routine: the game's order of the five texts to the host's, which takes
  // the statistics object second.
  static void Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                     const std::string& remark, const std::string& objects);

  // The source of the cash that is about to be added (None: cash reports are off).
  static CashGetEntranceType CashGetType();
  static void SetCashGetType(CashGetEntranceType type);

  // Event names: "tile_" + suffix.
  static std::string Enter() { return Name("enter"); }
  static std::string GiftCardSwitch() { return Name("giftcard_switch"); }
  static std::string SubUiShow() { return Name("subui_show"); }
  static std::string OnlineTime() { return events::kOnlineTime; }
  static std::string CoinGet() { return Name("coin_get"); }
  static std::string CashGet() { return Name("cash_get"); }
  static std::string CashTimes() { return Name("cash_times"); }
  static std::string VideoStatus() { return events::kVideoStatus; }
  static std::string VideoSuccess() { return events::kVideoSuccess; }
  static std::string ItemUse() { return Name("item_use"); }
  static std::string Rates() { return Name("rate"); }
  static std::string LiveCost() { return Name("live_cost"); }
  static std::string Results() { return Name("results"); }
  static std::string Revive() { return Name("revive"); }
  static std::string DailyReward() { return events::kDailyReward; }
  static std::string Freeze() { return Name("freeze"); }
  static std::string CollectRedeem() { return Name("collect_redeem"); }
  static std::string ThemeUnlock() { return Name("theme_unlock"); }
  static std::string ThemeSelect() { return Name("theme_select"); }
  // Named but never sent.
  static std::string Launch() { return Name("launch"); }
  static std::string BuyChannel() { return Name("buychannel"); }
  static std::string ABTest() { return Name("abtest"); }
  static std::string LoadingShow() { return Name("loading_show"); }
  static std::string FullScreen() { return Name("full_screen"); }

  // "3-12".
  static std::string ChapterLevel(int chapter, int level);
  // Results of a level: seconds used with two decimals, the stars earned (-1 when lost).
  static void UploadResults(float secondsUsed, int stars, int chapter, int level);
  // The rating dialog closed: shown at most once before is FirstShow; no stars Close,
  // 1 to 3 Low, 4 or 5 High.
  static void UploadRate(int timesShown, int stars);

 private:
  static std::string Name(std::string_view suffix) { return std::string(_prefixID).append(suffix); }
};

}  // namespace tt
