#pragma once
// Seams through which the view controller reaches what is built above the framework:
// the host bridge (rewarded videos, the main-scene notice), the network time, the
// analytics events of videos, and the meta game's screens and rules. The game fills them
// at start-up; until then each does the least: a video fails at once, the network time
// never answers, reports and screens do nothing, the gift-card switch is off. Reset
// with the other singletons.
#include <cstdint>
#include <functional>
#include <string>

#include "common/core/Singleton.h"

namespace tt {

class UIHooks : public Singleton<UIHooks> {
 public:
  static UIHooks& Get() { return Instance(); }

  using ResultCallback = std::function<void(bool)>;
  using Report = std::function<void(const std::string& entrance, const std::string& tab, const std::string& remark)>;

  // GameToHost.WatchVideo: the host answers success or failure.
  std::function<void(ResultCallback done)> watchVideo;
  // GameToHost.EnterMainScene.
  std::function<void()> enterMainScene;
  // TimeHttpClient.RequestNetWorkTime without the waiting view: calls back with the
  // time stamp (ms since 1970, UTC) on success only.
  std::function<void(std::function<void(int64_t utcMs)> onTime)> requestNetWorkTime;

  // Analytics events VideoStatus and VideoSuccess.
  Report reportVideoStatus;
  Report reportVideoSuccess;

  // The meta game.
  std::function<void()> openTitleView;     // the title screen
  std::function<void()> openRateDialog;    // the rating dialog
  std::function<bool()> giftCardSwitch;    // GiftCardABTest switch; off without a hook
  std::function<int()> rateLevel1;         // GlobalCfg.RateLevel1; -1 (never) without a hook
  std::function<int()> rateLevel2;         // GlobalCfg.RateLevel2
  std::function<int()> totalPlayedLevelCount;  // LevelModel.GetTotalPlayedLevelCount; 0

  void WatchVideo(ResultCallback done) const {
    if (watchVideo) watchVideo(std::move(done));
    else if (done) done(false);
  }
  void EnterMainScene() const {
    if (enterMainScene) enterMainScene();
  }
  void RequestNetWorkTime(std::function<void(int64_t)> onTime) const {
    if (requestNetWorkTime) requestNetWorkTime(std::move(onTime));
  }
  void ReportVideoStatus(const std::string& entrance, const std::string& tab, const std::string& remark) const {
    if (reportVideoStatus) reportVideoStatus(entrance, tab, remark);
  }
  void ReportVideoSuccess(const std::string& entrance, const std::string& tab, const std::string& remark) const {
    if (reportVideoSuccess) reportVideoSuccess(entrance, tab, remark);
  }
  void OpenTitleView() const {
    if (openTitleView) openTitleView();
  }
  void OpenRateDialog() const {
    if (openRateDialog) openRateDialog();
  }
  bool GiftCardSwitch() const { return giftCardSwitch ? giftCardSwitch() : false; }
  int RateLevel1() const { return rateLevel1 ? rateLevel1() : -1; }
  int RateLevel2() const { return rateLevel2 ? rateLevel2() : -1; }
  int TotalPlayedLevelCount() const { return totalPlayedLevelCount ? totalPlayedLevelCount() : 0; }
};

}  // namespace tt
