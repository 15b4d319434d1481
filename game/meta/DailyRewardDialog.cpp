/*
 * Runs the seven-day check-in: works out what each day pays, draws the calendar and handles the
 * claim. Refresh reads the stored day and the claimed flag, draws the items and starts the
 * countdown to midnight. A press goes through OnClaim to DailyRewardControl::GetDailyReward, which
 * pays by cash or boxes, and the payment's callback leads to Record, which stores the claim.
 * Payment can finish after the dialog has closed, so claiming_ blocks a second press and serial_
 * tells the callback whether the same showing is still up. Item indexes and button keys count from
 * 0, days from 1.
 */
#include "game/meta/DailyRewardDialog.h"

#include <string>

#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/Rewards.h"
#include "game/meta/TitleView.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr const char* kMainAtlas = "UI/Atlas/Main";

// Asked again on each call and not cached, so the icon drawn and the reward paid each follow the
// state at their own moment.
bool CashDays() { return Provider<ITuning>::Get().GiftCardSwitch() && Provider<IRewards>::Get().CanRewardCash(); }

// The stored cycle day, 1 ... 7; anything else (a tampered value) reads as 1.
int StoredDay() {
  const int day = PlayerPrefsMgr::Instance().CheckInDay();
  if (day >= 1 && day <= DailyRewardDialog::TotalDay) return day;
  log::Error("DailyReward: stored check-in day " + std::to_string(day) + " is not 1 ... 7; reading 1");
  return 1;
}

}  // namespace

// ---- control

DailyRewardType DailyRewardControl::LastDayRewardType() {
  if (!CashDays()) return DailyRewardType::chest;
  // CheckInTime goes up when day 7 is recorded, so 0 means that no cycle has been finished yet.
  // The first day 7 pays fixed cash, later ones the cash bag.
  return PlayerPrefsMgr::Instance().CheckInTime() == 0 ? DailyRewardType::cash : DailyRewardType::cashBag;
}

DailyRewardType DailyRewardControl::ThirdDayRewardType() {
  if (!CashDays()) return DailyRewardType::chest;
  // Unlike day 7, day 3 goes back to a chest after the first full cycle.
  return PlayerPrefsMgr::Instance().CheckInTime() == 0 ? DailyRewardType::cash : DailyRewardType::chest;
}

// Days 1 to 3 give one box, 4 to 6 two and day 7 three; the chest icons below show the same
// numbers.
int DailyRewardControl::BoxCount(int day) { return day >= 7 ? 3 : day >= 4 ? 2 : 1; }

void DailyRewardControl::GetDailyReward(int index, std::function<void(bool)> callBack) {
  if (index == 3 && ThirdDayRewardType() == DailyRewardType::cash) {
    // The cash service receives 100 times the base amount used for the label: 500 for day 3 and,
    // below, 1000 for the first day 7. The cash bag value comes from the service itself and is
    // passed on unscaled.
    GetCash(DailyRewardDialog::rewardMoney * 100, std::move(callBack));
    return;
  }
  if (index == 7) {
    const DailyRewardType t = LastDayRewardType();
    if (t == DailyRewardType::cash) {
      GetCash(DailyRewardDialog::doubleRewardMoney * 100, std::move(callBack));
      return;
    }
    if (t == DailyRewardType::cashBag) {
      GetCash(Provider<IRewards>::Get().GetCashReward(), std::move(callBack));
      return;
    }
  }
  // Reached by each day that pays no cash, including days 3 and 7 when their type is chest. The
  // cash branches return first, so callBack is moved only once.
  if (!SigninRewardBoxDialog::Open(BoxCount(index), std::move(callBack)))
    log::Error("DailyReward: the boxes of day " + std::to_string(index) + " cannot show; the day stays unclaimed");
}

void DailyRewardControl::GetCash(int cashValue, std::function<void(bool)> callBack) {
  IRewards& rewards = Provider<IRewards>::Get();
  rewards.SetCashGetType("DailyReward");
  // The callback runs before the balance dialog opens, so the claim is recorded and the calendar
  // redrawn by the time that dialog covers it.
  rewards.ReceiveCashReward(cashValue, [callBack = std::move(callBack)](float cash) {
    if (callBack) callBack(true);
    Provider<IRewards>::Get().OpenBalanceDialog(cash, true);
  });
}

std::string DailyRewardControl::OtherDayRewardBg(bool isCurrent, bool isMask) {
  // The claimed look wins over the current one, because today's item stays current after its
  // claim.
  if (isMask) return "daily_reward_item_sel";
  return isCurrent ? "daily_reward_item_day" : "daily_reward_item_nml";
}

std::string DailyRewardControl::LastDayRewardBg(bool isCurrent, bool isMask) {
  // Day 7 has no claimed background of its own: once claimed it uses the same one as on days when
  // it is not current.
  if (isCurrent && !isMask)
    return LastDayRewardType() == DailyRewardType::chest ? "daily_reward_big_coin" : "daily_reward_big_money";
  return "daily_reward_big_nml";
}

std::string DailyRewardControl::OtherDayRewardIcon(int day) {
  if (day >= 4 && day <= 6) return "daily_reward_2chest";
  if (day == 3 && ThirdDayRewardType() == DailyRewardType::cash) return "daily_reward_1money";
  return "daily_reward_1chest";
}

std::string DailyRewardControl::LastDayRewardIcon() {
  switch (LastDayRewardType()) {
    case DailyRewardType::cash: return "daily_reward_2money";
    case DailyRewardType::cashBag: return "daily_reward_money_bag";
    // The chest case leaves the switch for the return below, which gives the function a result on
    // every path.
    case DailyRewardType::chest: break;
  }
  return "daily_reward_3chest";
}

Vec2 DailyRewardControl::ThirdDayIconPosition() {
  return ThirdDayRewardType() == DailyRewardType::cash ? Vec2{3.6f, -19.6f} : Vec2{1.3f, -32.8f};
}

// ---- dialog

int DailyRewardDialog::Today() {
  // Date() drops the time of day, so each moment of one game day gives the same number.
  return static_cast<int>(TimeMgr::Instance().NowTime().Date().Ms() / TimeSpan::kMsPerDay);
}

void DailyRewardDialog::AutoOpen() {
  UIMgr* mgr = UIMgr::Instance();
  DailyRewardDialog* d = mgr ? mgr->GetView<DailyRewardDialog>() : nullptr;
  // Nothing in this class clears d->isOpen, so closing the dialog does not let it open by itself
  // again. TitleView::isOpen is a separate flag that belongs to the title screen.
  if (!d || d->isOpen || PlayerPrefsMgr::Instance().IsTodayCheckIn() || !TitleView::isOpen) return;
  d->isOpen = true;
  d->Dialog::Open();
}

void DailyRewardDialog::Init() {
  m_clocker = std::make_unique<Clocker>();
  for (int k = 0; k < TotalDay; ++k) {
    GameObject* item = Find(text::Format("Panel/content/Item{0}", k + 1));
    // A missing item still takes its slot, so that index k keeps meaning day k + 1 in OnLanguage,
    // Refresh and DrawItem.
    _items.emplace_back(item);
    if (auto* b = item ? item->GetComponent<UIButton>() : nullptr) b->OnClick([this](UIButton* btn) {
        if (btn) OnClaim(btn->Key);
      });
  }
  time_lb = Find<ui::Text>("Panel/time");
  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { Close(); });
}

void DailyRewardDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  if (auto* t = Find<ui::Text>("Panel/title/Text")) t->SetText(cfg.GetMessage("daily_reward_title"));
  for (int k = 0; k < static_cast<int>(_items.size()); ++k)
    if (GameObject* item = _items[k].Get())
      if (GameObject* title = item->Find("Title"))
        if (auto* t = title->GetComponent<ui::Text>()) t->SetText(cfg.GetMessageFormat("daily_reward_day", k + 1));
}

void DailyRewardDialog::OnShow() {
  // The new number makes a payment callback from an earlier showing skip the redraw. OnClose
  // raises it too, so a callback that arrives while the dialog is closed is treated the same way.
  ++serial_;
  claiming_ = false;
  Refresh();
}

void DailyRewardDialog::OnClose() {
  ++serial_;
  claiming_ = false;
  if (m_clocker) m_clocker->StopClocker();
}

void DailyRewardDialog::Refresh() {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  _isTodayCheckIn = prefs.IsTodayCheckIn();
  _checkInDay = StoredDay();
  for (int k = 0; k < static_cast<int>(_items.size()); ++k) {
    // With stored day 3, items 0 and 1 are drawn as claimed, item 2 is current and items 3 to 6
    // are still to come. Item 2 counts as claimed only after today's check-in, and it can be
    // pressed only before that.
    const bool current = k == _checkInDay - 1;
    DrawItem(k, current ? _isTodayCheckIn : k < _checkInDay - 1, current);
    GameObject* item = _items[k].Get();
    auto* b = item ? item->GetComponent<UIButton>() : nullptr;
    if (!b) continue;
    if (current && !_isTodayCheckIn) b->SetEnabled();
    else b->SetDisabled("", false, false);
  }
  ui::Text* t = time_lb.Get();
  if (t) t->gameObject()->SetActive(_isTodayCheckIn);
  if (!_isTodayCheckIn || !m_clocker) return;
  const DateTime now = TimeMgr::Instance().NowTime();
  // Whole seconds until the next midnight on the game clock: at 22:30:00 this gives 5400. Under
  // one second it gives 0 and no countdown starts.
  const int seconds = static_cast<int>((now.Date().AddDays(1) - now).ms / 1000);
  if (seconds > 0) m_clocker->StartClocker([this](int s) { OnTick(s); }, seconds, true);
}

void DailyRewardDialog::OnTick(int t) {
  ui::Text* lb = time_lb.Get();
  if (!lb) return;
  if (t <= 0) {
    lb->gameObject()->SetActive(false);
    return;
  }
  // For 5025 seconds the parts are 5025 / 3600 = 1, 5025 / 60 % 60 = 23 and 5025 % 60 = 45, shown
  // as 01:23:45.
  const std::string clock =
      text::Format("<color=#2db8a9>{0:D2}:{1:D2}:{2:D2}</color>", t / 3600, t / 60 % 60, t % 60);
  lb->SetText(ConfigMgr::Instance().GetMessageFormat("daily_reward_next", clock));
}

void DailyRewardDialog::DrawItem(int k, bool claimed, bool current) {
  GameObject* item = _items[k].Get();
  if (!item) return;
  DailyRewardControl& c = DailyRewardControl::Instance();
  ResMgr& res = ResMgr::Instance();
  if (GameObject* m = item->Find("mask")) m->SetActive(claimed);
  GameObject* icon = item->Find("icon");
  GameObject* label = icon ? icon->Find("Text") : nullptr;
  auto* img = icon ? icon->GetComponent<ui::Image>() : nullptr;
  const std::string symbol = UserModel::Instance().Currency;
  const float rate = UserModel::Instance().CurrencyRate;
  std::string bg, sprite;
  bool amount = false;
  float money = 0;
  if (k == TotalDay - 1) {
    bg = c.LastDayRewardBg(current, claimed);
    sprite = c.LastDayRewardIcon();
    // Only fixed cash shows an amount. The label text is set in the other cases too, but the label
    // stays hidden then.
    amount = c.LastDayRewardType() == DailyRewardType::cash;
    money = rate * doubleRewardMoney;
  } else {
    bg = c.OtherDayRewardBg(current, claimed);
    sprite = c.OtherDayRewardIcon(k + 1);
    if (k == 2) {
      amount = c.ThirdDayRewardType() == DailyRewardType::cash;
      // Set on every draw because the third item can switch between money and chest, and each
      // picture has its own offset.
      if (icon) icon->transform().anchoredPosition = c.ThirdDayIconPosition();
    }
    money = rate * rewardMoney;
  }
  if (auto* own = item->GetComponent<ui::Image>())
    if (auto sp = res.LoadSpriteWithAtlas(kMainAtlas, bg)) own->sprite = sp;
  if (img)
    if (auto sp = res.LoadSpriteWithAtlas(kMainAtlas, sprite)) {
      img->sprite = sp;
      // Days 3 and 7 can change to a picture of another kind, so their icons take the size of the
      // new sprite; the others keep the layout's size.
      if (k == TotalDay - 1 || k == 2) img->SetNativeSize();
    }
  if (label) {
    label->SetActive(amount);
    if (auto* t = label->GetComponent<ui::Text>()) t->SetText(symbol + text::Format("{0}", money));
  }
}

void DailyRewardDialog::OnClaim(int key) {
  // One claim per day: a second press, a press on another day or a press while the
  // first is paying does nothing.
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  // The flag and day are read from the store again, not from the members set by Refresh, because
  // the day may have changed while the dialog stood open.
  if (claiming_ || prefs.IsTodayCheckIn() || key != StoredDay() - 1) return;
  claiming_ = true;
  const unsigned serial = serial_;
  // The flag is shared through a pointer because std::function copies its captures: with a plain
  // bool, each copy of the callback could record the claim once.
  auto used = std::make_shared<bool>(false);
  DailyRewardControl::Instance().GetDailyReward(key + 1, [this, key, serial, used](bool) {
    if (*used) return;
    *used = true;
    // Recording comes before the serial check, so a reward paid after the dialog closed still
    // counts as today's claim. Only the redraw depends on the same showing being up.
    Record(key);
    if (serial == serial_ && HasRoot()) {
      claiming_ = false;
      Refresh();
    }
  });
}

void DailyRewardDialog::Record(int key) {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  if (prefs.IsTodayCheckIn()) return;  // the day was recorded already
  // The lambda captures locals by reference, so it has to run before Record returns. CheckInTime
  // is raised on day 7 only, after the payment, so the first day 7 is still priced with the count
  // at 0.
  prefs.Batch([&] {
    prefs.SetAllCheckInTime(prefs.AllCheckInTime() + 1);
    if (key == TotalDay - 1) prefs.SetCheckInTime(prefs.CheckInTime() + 1);
    prefs.SetIsTodayCheckIn(true);
    prefs.SetCheckInDate(Today());
  });
}

}  // namespace tt
