#pragma once
// The numbers of notices, data-update codes and host answers. One enumeration serves
// all three so a number means the same thing wherever it travels.
#include <string_view>

#include "common/core/GameTypes.h"  // GameProgress, the payload of ENotice::GameProgress

namespace tt {

enum class ENotice : int {
  NONE = -1,
  // Data updates (model -> registered views).
  UndoCount = 0,
  ResetCount = 1,
  MatchCount = 2,
  // NoticeCenter: board progress, payload a GameProgress value.
  GameProgress = 3,
  CoinCount = 4,
  CashValue = 5,
  LifeCount = 6,
  LifeCountdown = 7,
  LevelUpdate = 8,
  // NoticeCenter: payload the int kind of the awarded gold tile.
  GotGoldMahjong = 9,
  ppClipsCount = 10,
  RemoveAds = 11,
  // NoticeCenter: payload bool, true while the board's clock must stand still (a dialog of
  // the board is open), false when it may run again.
  BoardPause = 12,
  // NoticeCenter: a level dialog's choice for the game screen, payload a LevelChoice.
  LevelChoice = 20,
  // One-shot host callbacks, payload the answer text.
  Pay = 102,
  WatchVideo = 103,
  UserInfo = 104,
  UserReward = 105,
  CurrencyRate = 106,
  // NoticeCenter, no payload.
  ABData = 107,
  OpenAdShow = 108,
  // Host callback.
  RestoreNoAds = 201,
};

// The member name ("GameProgress"), or "" for a number that is not a member.
std::string_view ENoticeName(ENotice n);
// The member with that number, or NONE (with ok = false) when there is none.
ENotice ENoticeFromInt(int value, bool* ok = nullptr);

}  // namespace tt
