/*
 * Connects the view manager to the game's services: the title screen, the rating dialog, rewarded
 * videos with their reports, and the clock sync. Init installs two handlers on UIMgr that carry a
 * pointer to this controller, and the destructor takes them off again. Video and time requests
 * answer later through callbacks that capture their data by value and not the controller, so an
 * answer may outlive it. Counters such as logins and videos watched are kept in PlayerPrefsMgr.
 */
#include "common/ui/ViewControl.h"

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Analytics.h"
#include "common/seams/FrameworkHost.h"
#include "common/seams/MetaGame.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimedTaskMgr.h"
#include "common/time/TimeUtil.h"
#include "common/ui/UIMgr.h"
#include "engine/device/WallClock.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"

namespace tt {
namespace {

// Named so that the controller can tell its own handlers from someone else's.
struct ForwardOpen {
  // A plain pointer, valid because the destructor removes the handler that holds it.
  ViewControl* vc;
  void operator()(IView* v) const { vc->OnViewOpen(v); }
};
struct ForwardClose {
  ViewControl* vc;
  void operator()(IView* v) const { vc->OnViewClose(v); }
};

}  // namespace

void ViewControl::Init() {
  if (UIMgr* mgr = UIMgr::Instance()) {
    mgr->ShowHandler = ForwardOpen{this};
    mgr->CloseHandler = ForwardClose{this};
  }
}

ViewControl::~ViewControl() {
  // Current() and not Instance(), so that shutting down never builds a new UI root.
  UIMgr* mgr = UIMgr::Current();
  if (!mgr) return;
  // target<>() gives null unless the stored callable has exactly this type. Comparing vc as well
  // keeps the handler of a newer controller in place.
  if (auto* f = mgr->ShowHandler.target<ForwardOpen>(); f && f->vc == this) mgr->ShowHandler = nullptr;
  if (auto* f = mgr->CloseHandler.target<ForwardClose>(); f && f->vc == this) mgr->CloseHandler = nullptr;
}

void ViewControl::OnViewOpen(IView* /*view*/) {}
void ViewControl::OnViewClose(IView* /*view*/) {}

void ViewControl::OnGameEnter() {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  prefs.SetLoginInTimes(prefs.LoginInTimes() + 1);
  Provider<IMetaGame>::Get().OpenTitleView();
  Provider<IFrameworkHost>::Get().EnterMainScene();
}

// Opens only with no dialog on screen, the switch on and no rating given yet. RateTimes picks the
// trigger: the first level at 0, the second at 1, none after that.
void ViewControl::ShowRateDialog() {
  if (UIMgr* mgr = UIMgr::Current(); mgr && mgr->GetLast(EViewType::Dialog)) return;
  ITuning& tuning = Provider<ITuning>::Get();
  if (!tuning.GiftCardSwitch()) return;
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  if (prefs.HasRate()) return;
  int trigger = 0;
  switch (prefs.RateTimes()) {
    case 0: trigger = tuning.RateLevel1(); break;
    case 1: trigger = tuning.RateLevel2(); break;
    default: return;
  }
  IMetaGame& meta = Provider<IMetaGame>::Get();
  // The count must equal the trigger, not merely pass it: with a trigger of 5, the dialog opens at
  // 5 played levels and not at 6.
  if (meta.TotalPlayedLevelCount() == trigger) meta.OpenRateDialog();
}

// Chapter 3, level 12 gives "3-12".
std::string ViewControl::ChapterLevel() {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  return std::to_string(prefs.LatestChapter()) + "-" + std::to_string(prefs.LatestLevel());
}

void ViewControl::WatchVideo(std::function<void(bool)> callback, const std::string& entrance) {
  // Taken before the video starts, so the reports sent with the answer name the level the player
  // was on when asking.
  const std::string remark = ChapterLevel();
  // Status "1" goes out before the request. The answer adds "2" for success or "3" for failure.
  Provider<IAnalytics>::Get().Upload(events::kVideoStatus, entrance, "1", {}, remark);
  // The answer may come after this controller is gone: it reaches the singletons afresh.
  Provider<IFrameworkHost>::Get().WatchVideo([callback = std::move(callback), entrance, remark](bool ok) {
    IAnalytics& analytics = Provider<IAnalytics>::Get();
    if (ok) {
      PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
      const int times = prefs.WatchVideoSucceedTimes() + 1;
      // The new total is stored before it is reported and before the caller's callback runs, so a
      // callback that reads the count sees this video included: after 4 successes it reads 5.
      prefs.SetWatchVideoSucceedTimes(times);
      analytics.Upload(events::kVideoSuccess, entrance, std::to_string(times), {}, remark);
      analytics.Upload(events::kVideoStatus, entrance, "2", {}, remark);
    } else {
      analytics.Upload(events::kVideoStatus, entrance, "3", {}, remark);
    }
    if (callback) callback(ok);
  });
}

void ViewControl::CheckNetWorkTime(std::function<void(int64_t utcMs)> callback) {
  Provider<INetworkTime>::Get().RequestNetWorkTime(std::move(callback));
}

void ViewControl::SyncNetWorkTime(std::function<void(bool)> callback) {
  CheckNetWorkTime([callback = std::move(callback)](int64_t utcMs) {
    // The calendar covers years 1 to 9999; a stamp outside is a broken answer.
    static const int64_t kMin = DateTime::MinValue().Ms();
    static const int64_t kMax = DateTime::Of(9999, 12, 31, 23, 59, 59, 999).Ms();
    // The offset is taken from the limits instead of being added to utcMs, where a wild stamp
    // could overflow. At UTC+8 it is 28,800,000 ms, so both limits move down by that much.
    const int64_t offsetMs = int64_t{device::Clock().UtcOffsetSeconds(utcMs)} * 1000;
    if (utcMs < kMin - offsetMs || utcMs > kMax - offsetMs) {
      log::Error(text::Format("获取网络时间失败：{0}", "time stamp out of range: " + std::to_string(utcMs)));
      if (callback) callback(false);
      return;
    }
    const DateTime local = DateTime::FromMs(device::LocalMs(utcMs));
    log::Diagnostic(log::Level::Error, "NetWorkTime: " + local.ToString());
    TimeMgr::Instance().SyncTime(local);
    // The daily scheduler reads "now", so it starts only once the first sync gave one.
    TimedTaskMgr::Create();
    if (callback) callback(true);
  });
}

}  // namespace tt
