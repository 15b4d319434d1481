#pragma once
// What the player chose on a level's pause or end dialog. The dialog publishes it
// (ENotice::LevelChoice) and the open game screen acts on it, so the dialogs never reach
// into the screen.
#include <string>

#include "common/notice/NoticeCenter.h"

namespace tt {

struct LevelChoice {
  enum class Kind { Resume, Restart, Next, Revive, Home };
  Kind kind = Kind::Resume;
  // Restart: who restarted it (analytics and the interstitial rule), and which level;
  // chapter 0 restarts the level on screen.
  std::string entrance;
  int chapter = 0, level = 0;

  static void Publish(Kind kind, std::string entrance = {}, int chapter = 0, int level = 0) {
    if (!NoticeCenter::Exists()) return;
    NoticeCenter::Instance().SentNotification(ENotice::LevelChoice,
                                              LevelChoice{kind, std::move(entrance), chapter, level});
  }
};

}  // namespace tt
