#pragma once
// The seven-day check-in calendar: one claim per calendar day; the cycle moves on at the
// first midnight after a claim and waits on an unclaimed day. Box days open the sign-in
// boxes; while cash can be paid, day 3 and day 7 of the first cycle pay fixed cash and
// day 7 of later cycles a cash bag.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/core/BaseControl.h"
#include "engine/core/Math.h"
#include "common/time/Clocker.h"
#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Text;
}

enum class DailyRewardType { cash = 0, cashBag = 1, chest = 2 };

class DailyRewardControl : public BaseControl<DailyRewardControl> {
 public:
  DailyRewardType LastDayRewardType();
  DailyRewardType ThirdDayRewardType();
  // Pays day `index` (1 ... 7); callBack(true) once the day is paid.
  void GetDailyReward(int index, std::function<void(bool)> callBack);
  // Cash through the cash service, then the balance dialog with the redeem offer.
  void GetCash(int cashValue, std::function<void(bool)> callBack);
  // Boxes a box day pays.
  static int BoxCount(int day);

  std::string LastDayRewardBg(bool isCurrent, bool isMask);
  std::string OtherDayRewardBg(bool isCurrent, bool isMask);
  std::string LastDayRewardIcon();
  std::string OtherDayRewardIcon(int day);
  Vec2 ThirdDayIconPosition();

 private:
  friend class Singleton<DailyRewardControl>;
  DailyRewardControl() = default;
};

class DailyRewardDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "DailyRewardDialog";
  static constexpr int rewardMoney = 5;
  static constexpr int doubleRewardMoney = 10;
  static constexpr int TotalDay = 7;

  // Opens once per dialog object, while the title screen shows and today is unclaimed.
  static void AutoOpen();
  // Today's calendar day on the game clock (days since 1970).
  static int Today();

  EViewType ViewType() const override { return EViewType::SubDialog; }
  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { Close(); }

  void Refresh();
  // The press on the current day's item.
  void OnClaim(int key);
  // Whether a claim is being paid.
  bool claiming() const { return claiming_; }

  bool isOpen = false;
  int _checkInDay = 1;
  bool _isTodayCheckIn = false;

 private:
  void DrawItem(int k, bool claimed, bool current);
  void OnTick(int seconds);
  void Record(int key);
  std::vector<Ref<GameObject>> _items;
  Ref<ui::Text> time_lb;
  std::unique_ptr<Clocker> m_clocker;
  bool claiming_ = false;
  unsigned serial_ = 0;
};

}  // namespace tt
