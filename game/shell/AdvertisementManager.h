#pragma once
// When a level opening asks the host for an interstitial. Early players see none; from
// the first A/B level on every other opening (from the third of the run) asks, from the
// second A/B level on every opening from the second. Whether an advertisement really
// shows (players who removed them included) is the host's decision.
#include <string>

namespace tt {

class AdvertisementManager {
 public:
  // A level is being opened.
  static void ShowFullAdvertisement(const std::string& entrance);
  // Asks the host now, for the latest level.
  static void PlayFullAd(const std::string& entrance);

  // Levels opened in this run, and that count when the last interstitial was asked for.
  static int playedLevelCount();
  static int lastAdShownLevelCount();

 private:
  AdvertisementManager() = delete;
};

}  // namespace tt
