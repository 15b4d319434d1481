/*
 * Turns game events into the host's analytics call. Enum values become names through tables
 * indexed by their number, and the uploads pass through the five-string Upload, the one place that
 * calls the host. The only state is the current cash source, which callers set before others read
 * it.
 */
#include "game/shell/Statistic.h"

#include "common/core/Singleton.h"
#include "engine/text/Format.h"
#include "game/shell/GameToHost.h"

namespace tt {
namespace {

// Holds the cash source between SetCashGetType and the reads of CashGetType; it is None until the
// first set.
struct StatisticState : Singleton<StatisticState> {
  CashGetEntranceType cashGetType = CashGetEntranceType::None;
};

template <class E, std::size_t N>
std::string_view NameIn(E v, const std::string_view (&names)[N]) {
  // N comes from the table itself, so the bound follows its length. A value past the end gives an
  // empty name, and a negative one becomes a huge index and does the same.
  const auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::string_view();
}

}  // namespace

std::string_view StatisticName(SubUiEntranceType v) {
  // The position is the enum's numeric value: 0 gives "Title_AddLife" and 2 gives "Title_Setting".
  // A new entry must take the same place here as in the enum, or the names after it shift. The
  // other tables work the same way.
  static constexpr std::string_view names[] = {
      "Title_AddLife",  "Title_Coin",  "Title_Setting",  "Title_LevelSelect", "Title_ItemShop", "Title_Redeem",
      "Title_Bonanza",  "Title_DailyReward", "Title_Collection", "Title_NoAds", "Title_ThemeBtn", "Game_Pause",
      "Game_ZeroItem",  "Game_CoinBag", "Game_Chest", "Game_TimeFreeze", "Title_homeBtn"};
  return NameIn(v, names);
}

std::string_view StatisticName(SubUiTabType v) {
  static constexpr std::string_view names[] = {
      "GetLivesDialog", "RedeemDialog",      "SettingDialog",    "LevelSelectDialog", "StoreDialog",
      "Bonanza",        "PauseDialog",       "BalanceDialog",    "RewardBoxDialog",   "StarRewardDialog",
      "DailyRewardDialog", "CollectionDialog", "FreezeDialog", "ThemeStoreDialog",  "Home_Main"};
  return NameIn(v, names);
}

std::string_view StatisticName(CashGetEntranceType v) {
  // The last entry is the word "None", which differs from the empty name of a value outside the
  // table.
  static constexpr std::string_view names[] = {"BagInGame",       "ChestInGame", "BagInComplete",
                                               "ChestInComplete", "DailyReward", "None"};
  return NameIn(v, names);
}

std::string_view StatisticName(RateEntranceType v) {
  static constexpr std::string_view names[] = {"FirstShow", "SencondShow"};
  return NameIn(v, names);
}

std::string_view StatisticName(RateTabType v) {
  static constexpr std::string_view names[] = {"Close", "Low", "High"};
  return NameIn(v, names);
}

std::string_view StatisticName(ItemUseTabType v) {
  static constexpr std::string_view names[] = {"Undo", "Reset", "Match"};
  return NameIn(v, names);
}

std::string_view StatisticName(LiveCostEntranceType v) {
  static constexpr std::string_view names[] = {"LatestLevel", "ClearedLevel"};
  return NameIn(v, names);
}

std::string_view StatisticName(CollectRedeemTapType v) {
  static constexpr std::string_view names[] = {"PayPal", "Coin", "Lives", "Undo", "Reset", "Match"};
  return NameIn(v, names);
}

void Statistic::Upload(const std::string& code, const Param& entrance, const Param& tab, const std::string& objects) {
  // This form has no remark, so an empty one fills its place before objects.
  Upload(code, entrance.text(), tab.text(), std::string(), objects);
}

void Statistic::Upload(const std::string& operationCode, const std::string& entrance, const std::string& tab,
                       const std::string& remark, const std::string& objects) {
  // The host call takes objects second, ahead of entrance, tab and remark. All are strings, so the
  // compiler would not notice a wrong order.
  GameToHost::Upload103(operationCode, objects, entrance, tab, remark);
}

CashGetEntranceType Statistic::CashGetType() { return StatisticState::Instance().cashGetType; }
void Statistic::SetCashGetType(CashGetEntranceType type) { StatisticState::Instance().cashGetType = type; }

std::string Statistic::ChapterLevel(int chapter, int level) {
  return std::to_string(chapter) + "-" + std::to_string(level);
}

void Statistic::UploadResults(float secondsUsed, int stars, int chapter, int level) {
  // For 83.5 seconds, 3 stars and level 5 of chapter 2 the texts are "83.50", "3" and "2-5".
  Upload(Results(), text::Format("{0:F2}", secondsUsed), std::to_string(stars), ChapterLevel(chapter, level));
}

void Statistic::UploadRate(int timesShown, int stars) {
  // Counts of 0 and 1 are the first show, and 2 or more the second. Stars of 0 or less mean
  // closed, 1 to 3 low and 4 or more high, so (2, 4) uploads SencondShow with High.
  const RateEntranceType entrance = timesShown <= 1 ? RateEntranceType::FirstShow : RateEntranceType::SencondShow;
  const RateTabType tab = stars <= 0 ? RateTabType::Close : stars <= 3 ? RateTabType::Low : RateTabType::High;
  Upload(Rates(), entrance, tab);
}

}  // namespace tt
