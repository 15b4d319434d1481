/*
 * Counts level openings in one run and decides at each whether to ask the host for an
 * advertisement. ShowFullAdvertisement raises the count, picks a rule by comparing the player's
 * total with two tuned levels, and leaves the request to PlayFullAd, which also records when it
 * was made.
 */
#include "game/shell/AdvertisementManager.h"

#include "common/core/Singleton.h"
#include "common/seams/Tuning.h"
#include "engine/log/Log.h"
#include "game/meta/LevelModel.h"
#include "game/shell/GameToHost.h"

namespace tt {
namespace {

// Counts of this run only: a new start begins at 0.
struct AdState : Singleton<AdState> {
  int _playedLevelCount = 0;
  int _lastAdShownLevelCount = 0;
};

}  // namespace

int AdvertisementManager::playedLevelCount() { return AdState::Instance()._playedLevelCount; }
int AdvertisementManager::lastAdShownLevelCount() { return AdState::Instance()._lastAdShownLevelCount; }

void AdvertisementManager::ShowFullAdvertisement(const std::string& entrance) {
  AdState& s = AdState::Instance();
  const int n = LevelModel::Instance().GetTotalPlayedLevelCount() + 1;
  s._playedLevelCount += 1;
  const int level1 = Provider<ITuning>::Get().InterstitialLevel1();
  const int level2 = Provider<ITuning>::Get().InterstitialLevel2();
  if (level1 <= n && n < level2) {
    log::Info("广告调用情况1");
    // Asks at openings 3, 5, 7 and so on: after 3, opening 4 is only 1 further and is skipped.
    if (s._playedLevelCount >= 3 && s._playedLevelCount - s._lastAdShownLevelCount >= 2) PlayFullAd(entrance);
  } else if (n >= level2) {
    log::Info("广告调用情况2");
    if (s._playedLevelCount >= 2) PlayFullAd(entrance);
  }
}

void AdvertisementManager::PlayFullAd(const std::string& entrance) {
  // Recorded here so that a direct call also counts towards the gap of two.
  AdState::Instance()._lastAdShownLevelCount = AdState::Instance()._playedLevelCount;
  LevelModel& levels = LevelModel::Instance();
  GameToHost::PlayFullAd(levels.LatestChapter(), levels.LatestLevel(), entrance);
}

}  // namespace tt
