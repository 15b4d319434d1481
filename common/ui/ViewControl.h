#pragma once
// The game's companion of the view framework: the first screen of the main scene, the
// rating-dialog trigger, the rewarded-video wrapper with its reports, and the
// network-time sync.
#include <functional>
#include <string>

#include "common/core/BaseControl.h"
#include "common/ui/IView.h"

namespace tt {

class ViewControl : public BaseControl<ViewControl> {
 public:
  ~ViewControl() override;

  // Once when the main scene starts: count the login, open the title screen, tell the host.
  void OnGameEnter();
  // Opens the rating dialog when the played levels reach the next trigger level.
  void ShowRateDialog();
  // A rewarded video through the host, with its analytics; callback gets the result.
  void WatchVideo(std::function<void(bool)> callback, const std::string& entrance);
  // Network time into the game clock; callback(true) once synced, callback(false) when
  // the answer cannot be used. A failed request calls nothing back.
  void SyncNetWorkTime(std::function<void(bool)> callback);
  void CheckNetWorkTime(std::function<void(int64_t utcMs)> callback);

  void OnViewOpen(IView* view);
  void OnViewClose(IView* view);

 protected:
  void Init() override;

 private:
  friend class Singleton<ViewControl>;
  ViewControl() = default;
  static std::string ChapterLevel();
};

}  // namespace tt
