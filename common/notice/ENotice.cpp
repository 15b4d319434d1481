/*
 * Translates notice numbers to members and members to names by scanning one table, so a member
 * missing from it is unknown to both lookups.
 */
#include "common/notice/ENotice.h"

#include <array>
#include <utility>

namespace tt {
namespace {

// A new member needs its own row and a larger array size; without a row it gets an empty name and
// its number is refused.
constexpr std::array<std::pair<ENotice, std::string_view>, 23> kNames{{
    {ENotice::NONE, "NONE"},
    {ENotice::UndoCount, "UndoCount"},
    {ENotice::ResetCount, "ResetCount"},
    {ENotice::MatchCount, "MatchCount"},
    {ENotice::GameProgress, "GameProgress"},
    {ENotice::CoinCount, "CoinCount"},
    {ENotice::CashValue, "CashValue"},
    {ENotice::LifeCount, "LifeCount"},
    {ENotice::LifeCountdown, "LifeCountdown"},
    {ENotice::LevelUpdate, "LevelUpdate"},
    {ENotice::GotGoldMahjong, "GotGoldMahjong"},
    {ENotice::ppClipsCount, "ppClipsCount"},
    {ENotice::RemoveAds, "RemoveAds"},
    {ENotice::BoardPause, "BoardPause"},
    {ENotice::LevelChoice, "LevelChoice"},
    {ENotice::Pay, "Pay"},
    {ENotice::WatchVideo, "WatchVideo"},
    {ENotice::UserInfo, "UserInfo"},
    {ENotice::UserReward, "UserReward"},
    {ENotice::CurrencyRate, "CurrencyRate"},
    {ENotice::ABData, "ABData"},
    {ENotice::OpenAdShow, "OpenAdShow"},
    {ENotice::RestoreNoAds, "RestoreNoAds"},
}};

}  // namespace

std::string_view ENoticeName(ENotice n) {
  for (const auto& [value, name] : kNames)
    if (value == n) return name;
  return {};
}

// Searching the table instead of casting refuses the gaps: 13 gives NONE with ok false, while -1
// gives NONE with ok true, so only ok tells the two apart.
ENotice ENoticeFromInt(int value, bool* ok) {
  for (const auto& [member, name] : kNames)
    if (static_cast<int>(member) == value) {
      if (ok) *ok = true;
      return member;
    }
  if (ok) *ok = false;
  return ENotice::NONE;
}

}  // namespace tt
