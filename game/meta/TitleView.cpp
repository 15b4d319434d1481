/*
 * Runs the home screen: it binds the buttons, draws the player's values and keeps the daily gold
 * task. Init does the one-time setup, OnShow redraws everything and registers for GameModel's
 * notices, UpdateData then redraws only the value that changed, and OnClose unregisters. The gold
 * task lives in PlayerPrefsMgr, and its card being active is the switch that lets progress,
 * payment and clock run. Button presses are reported to analytics and passed on to ITitleActions,
 * the view manager or a dialog.
 */
#include "game/meta/TitleView.h"

#include <algorithm>
#include <cstdio>

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/core/GameTypes.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/Analytics.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/meta/CollectControl.h"
#include "game/meta/GameModel.h"
#include "game/meta/GetLivesDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/LevelSelectDialog.h"
#include "game/meta/LifeClock.h"
#include "game/meta/TitleActions.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr const char* kSubUiShow = "tile_subui_show";
constexpr const char* kMainAtlas = "UI/Atlas/Main";

std::shared_ptr<const Sprite> MainSprite(std::string_view name) {
  auto atlas = Resources::Get().LoadAtlas(kMainAtlas);
  return atlas ? atlas->Find(name) : nullptr;
}

}  // namespace

bool TitleView::isOpen = false;

std::string TitleView::LifeClockText(int seconds) {
  // The buffer is ample: even the largest int gives eight digits of minutes, a colon and two
  // digits of seconds.
  seconds = std::max(0, seconds);  // a countdown never shows a negative time
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

std::string TitleView::GoldClockText(int64_t leftMs) {
  // Milliseconds are cut down to whole seconds, so 3599999 gives "59M59S" and 3600000 gives
  // "1H0M"; a negative rest gives "0M0S".
  const int64_t s = std::max<int64_t>(0, leftMs) / 1000;
  const int64_t h = s / 3600, m = s % 3600 / 60, sec = s % 60;
  return h < 1 ? std::to_string(m) + "M" + std::to_string(sec) + "S" : std::to_string(h) + "H" + std::to_string(m) + "M";
}

// A path that is not in the layout is skipped silently, so the drawing methods need no checks of
// their own.
void TitleView::SetText(const char* path, const std::string& text) {
  if (auto* t = Find<ui::Text>(path)) t->SetText(text);
}

// Connects a button to a member function. The handler keeps a plain pointer to this view, so the
// view has to live as long as the button can be pressed.
void TitleView::Bind(const char* path, void (TitleView::*action)(UIButton*)) {
  auto* b = Find<UIButton>(path);
  if (!b) return;
  b->SetCDTime(1);
  b->OnClick([this, action](UIButton* btn) { (this->*action)(btn); });
}

void TitleView::Init() {
  Bind("Panel/start_button", &TitleView::OnClickStart);
  Bind("Panel/top_value_group/value_life/btn", &TitleView::OnClickLives);
  Bind("Panel/top_value_group/value_coin", &TitleView::OnClickCoin);
  Bind("Panel/top_value_group/value_cash", &TitleView::OnClickCash);
  Bind("Panel/btn_money", &TitleView::OnClickCash);
  // The position in this array becomes the button's Key, and OnClickBottom switches on it: 0
  // settings, 1 level select, 2 shop, 3 themes. Reorder or extend both together.
  const char* bottom[] = {"Panel/bottom_buttons/btn_setting", "Panel/bottom_buttons/btn_stage",
                          "Panel/bottom_buttons/btn_shop", "Panel/bottom_buttons/btn_theme"};
  for (int k = 0; k < 4; ++k) {
    Bind(bottom[k], &TitleView::OnClickBottom);
    if (auto* b = Find<UIButton>(bottom[k])) b->SetKey(k);
  }
  Bind("Panel/btn_777/btn", &TitleView::OnClickBonus);
  Bind("Panel/btn_decoratton/btn", &TitleView::OnClickDecorate);
  Bind("Panel/top_value_group/btn_daily", &TitleView::OnClickDaily);
  Bind("Panel/top_value_group/btn_collect/btn", &TitleView::OnClickCollect);
  Bind("Panel/btn_noads", &TitleView::OnClickNoAds);

  ILifeClock& lives = Provider<ILifeClock>::Get();
  // Time spent away is credited here, before OnShow draws the life count and its clock.
  lives.AddOfflineLife();
  lives.InfiniteAddOfflineTime();

  // Read once per view, so a change of the switch while the view exists does not bring the cash
  // widgets back or take them away.
  _giftCard = Provider<ITuning>::Get().GiftCardSwitch();
  if (!_giftCard) {
    for (const char* p : {"Panel/popup_cash", "Panel/btn_money", "Panel/btn_777", "Panel/top_value_group/value_cash"})
      if (GameObject* o = Find(p)) o->SetActive(false);
    // Coins cannot be redeemed without the cash features.
    if (auto* b = Find<UIButton>("Panel/top_value_group/value_coin")) static_cast<Component*>(b)->SetEnabled(false);
  }

  // The day check: a new day opens the task again; a finished task stays hidden that day.
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const int today = TimeMgr::Instance().NowTime().Day();
  // The day is compared before it is stored below; storing it first would make every day look
  // already handled.
  if (prefs.GetInt("gold_task_day", 0) != today) ResetGoldTask();
  // Hiding the card of a finished task also blocks a second payment, because
  // UpdateGoldTaskProgress returns at once when the card is inactive.
  if (prefs.GetInt("gold_task_progress", 0) < CONST_MAX_GOLD_TASK_PROGRESS) UpdateGoldTaskProgress(false);
  else if (GameObject* g = Find("Panel/gold_brick")) g->SetActive(false);
  prefs.SetInt("gold_task_day", today);
}

void TitleView::OnShow() {
  isOpen = true;
  // The way on is the game screen: its pictures are decoded while the player looks here.
  Provider<ITitleActions>::Get().PrepareLevelScreen();
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  GameObject* popup = Find("Panel/popup_cash");
  if (popup && prefs.GetBool("_isPopupBeenShown", false)) popup->SetActive(false);
  // When Init has hidden the popup because the cash features are off, it is not active here and
  // its one showing is not used up.
  if (popup && popup->activeSelf()) {
    // Once in the life of the installation: five seconds, then it fades.
    prefs.SetBool("_isPopupBeenShown", true);
    // The clocker is a member because it has to outlive this call and count for five seconds.
    _popupClock = std::make_unique<Clocker>(popup);
    Ref<GameObject> target(popup);
    _popupClock->StartClocker(
        [target](int second) {
          // Nothing happens until the count reaches zero, and the Ref covers a popup destroyed in
          // the meantime. The faded popup stays active until the next OnShow switches it off.
          if (second > 0 || !target) return;
          if (auto* g = target.Get()->GetOrAddComponent<ui::CanvasGroup>()) tweens::Fade(*g, 0, 0.5f);
        },
        5, false);
  }
  DrawLevelText();
  UpdateLifeClockText();
  DrawCoins();
  SetText("Panel/top_value_group/value_life/icon/num", std::to_string(UserModel::Instance().LifeCount()));
  DrawCash();
  SetText("Panel/top_value_group/value_cash/icon/Text", UserModel::Instance().Currency);
  OnLanguage();
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayBGM(2);
  // OnShow can run again without an OnClose between, and the flag keeps the view from being
  // registered twice.
  if (!_registered) {
    GameModel::Instance().RegisterDataUpdate(this);
    _registered = true;
  }
  // The daily reward is not opened when the login count is 1. isOpen is already true at this
  // point, which the daily reward relies on.
  if (prefs.LoginInTimes() != 1) Provider<IMetaGame>::Get().DailyRewardAutoOpen();
  RefreshCollectDot();
  RefreshRemoveAds();
  RefreshThemeDot();
  // This is where a finished task is paid, with the bar animated. The decorate dot is refreshed
  // after it because the grant may change it.
  UpdateGoldTaskProgress(true);
  RefreshDecorateDot();
}

void TitleView::OnClose() {
  isOpen = false;
  // The Exists check keeps a late close from asking for a GameModel that is no longer there.
  if (_registered && GameModel::Exists()) GameModel::Instance().UnRegisterDataUpdate(this);
  _registered = false;
}

// Redraws just the part a notice names; notices without a widget on this screen are ignored.
void TitleView::UpdateData(ENotice code) {
  switch (code) {
    case ENotice::CoinCount: DrawCoins(); break;
    case ENotice::CashValue: DrawCash(); break;
    case ENotice::LifeCount:
      SetText("Panel/top_value_group/value_life/icon/num", std::to_string(UserModel::Instance().LifeCount()));
      break;
    case ENotice::LifeCountdown: UpdateLifeClockText(); break;
    case ENotice::LevelUpdate: DrawLevelText(); break;
    case ENotice::RemoveAds: RefreshRemoveAds(); break;
    default: break;
  }
}

void TitleView::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  DrawLevelText();
  SetText("Panel/btn_777/btn/Text", cfg.GetMessage("bonus"));
  SetText("Panel/top_value_group/btn_daily/Text", cfg.GetMessage("daily"));
  UserModel& user = UserModel::Instance();
  // The amount is the currency text followed by the rate times 100, so a rate of 1 reads as 100.
  const std::string amount = user.Currency + text::Format("{0}", user.CurrencyRate * 100);
  SetText("Panel/popup_cash/Text", cfg.GetMessageFormat("popup_cash", amount));
  SetText("Panel/top_value_group/btn_collect/btn/Text", cfg.GetMessage("collection_title"));
  SetText("Panel/btn_decoratton/btn/Text", cfg.GetMessage("decoration"));
  SetText("Panel/btn_noads/Text", cfg.GetMessage("remove_ads"));
  // Our own labels: the start button and the four bottom buttons say what they do.
  SetText("Panel/start_button/Text", cfg.GetMessage("play"));
  SetText("Panel/bottom_buttons/btn_setting/Text", cfg.GetMessage("settings"));
  SetText("Panel/bottom_buttons/btn_stage/Text", cfg.GetMessage("level_select"));
  SetText("Panel/bottom_buttons/btn_shop/Text", cfg.GetMessage("shop"));
  SetText("Panel/bottom_buttons/btn_theme/Text", cfg.GetMessage("themes"));
  SetText("Panel/gold_brick/Title", cfg.GetMessage("gold_task_title"));
}

// Shows the same chapter and level that OnClickStart opens.
void TitleView::DrawLevelText() {
  LevelModel& lm = LevelModel::Instance();
  SetText("Panel/start_button/level_count",
          ConfigMgr::Instance().GetMessageFormat("level_title", lm.LatestChapter(), lm.LatestLevel()));
}

void TitleView::DrawCoins() {
  SetText("Panel/top_value_group/value_coin/value", std::to_string(UserModel::Instance().CoinCount()));
}

void TitleView::DrawCash() {
  // Two decimals are always written, so 3.5 is shown as "3.50".
  SetText("Panel/top_value_group/value_cash/value",
          text::Format("{0:f2}", UserModel::Instance().CashValue()));
}

// Sets icon, count, plus button and clock together, since each branch has to undo what the other
// one left. With infinite life the count and the plus button are hidden; otherwise the plus button
// shows only while lives are missing.
void TitleView::UpdateLifeClockText() {
  UserModel& user = UserModel::Instance();
  ILifeClock& lives = Provider<ILifeClock>::Get();
  auto* icon = Find<ui::Image>("Panel/top_value_group/value_life/icon");
  GameObject* num = Find("Panel/top_value_group/value_life/icon/num");
  GameObject* plus = Find("Panel/top_value_group/value_life/btn");
  std::string clock;
  if (user.IsInfiniteLife()) {
    if (icon) icon->sprite = MainSprite("icon_life_all");
    if (num) num->SetActive(false);
    clock = LifeClockText(lives.InfiniteSecond());
    if (plus) plus->SetActive(false);
  } else {
    if (icon) icon->sprite = MainSprite("icon_value_love");
    if (num) num->SetActive(true);
    const bool full = lives.IsReachedMax();
    if (full) clock = ConfigMgr::Instance().GetMessage("full");
    // Until the refill clock is known the count alone is shown.
    else if (const int s = lives.RemainSecond(); s >= 0) clock = LifeClockText(s);
    if (plus) plus->SetActive(!full);
  }
  SetText("Panel/top_value_group/value_life/value", clock);
}

// ---- daily gold task

void TitleView::ResetGoldTask() {
  // The card has to be active first, because the two drawing calls below do nothing on a hidden
  // card.
  if (GameObject* g = Find("Panel/gold_brick")) g->SetActive(true);
  // Progress is cleared before the redraw; with an old value of 5 the redraw would pay the task
  // again.
  PlayerPrefsMgr::Instance().SetInt("gold_task_progress", 0);
  UpdateGoldTaskProgress(false);
  DrawGoldClock();
}

// Draws the task's progress and, when it is complete, pays it and starts the palette animation.
// With tween false, or without a bar, everything is set at once.
void TitleView::UpdateGoldTaskProgress(bool tween) {
  GameObject* panel = Find("Panel/gold_brick");
  if (!panel || !panel->activeSelf()) return;
  // A stored value outside the range is pulled in: 7 counts as 5 and -1 as 0, so text and bar
  // never overshoot.
  const int progress = std::clamp(PlayerPrefsMgr::Instance().GetInt("gold_task_progress", 0), 0,
                                  CONST_MAX_GOLD_TASK_PROGRESS);
  const bool done = progress >= CONST_MAX_GOLD_TASK_PROGRESS;
  if (done) {
    // The palettes are granted before any animation, so closing the screen halfway does not lose
    // them. FlyPalette only shows the gain and hides the card, which stops later calls from
    // paying.
    Provider<ITitleActions>::Get().AddPalettes(CONST_MAX_GOLD_TASK_PROGRESS);
    Provider<IAnalytics>::Get().Upload("decorate_palette_get", "3", "", "5", "");
  }
  SetText("Panel/gold_brick/bg/Text", std::to_string(progress) + "/" + std::to_string(CONST_MAX_GOLD_TASK_PROGRESS));
  auto* bar = Find<ui::Image>("Panel/gold_brick/bg/fill");
  // The cast avoids integer division: 3 of 5 gives 0.6 instead of 0.
  const float to = static_cast<float>(progress) / CONST_MAX_GOLD_TASK_PROGRESS;
  if (!tween || !bar) {
    if (bar) bar->fillAmount = to;
    if (done) FlyPalette();
    return;
  }
  tweens::Fill(*bar, to, 1.f)->OnComplete([this, done] {
    if (done) FlyPalette();
  });
}

void TitleView::FlyPalette() {
  GameObject* icon = Find("Panel/gold_brick/Icon");
  GameObject* panel = Find("Panel/gold_brick");
  GameObject* target = Find("Panel/btn_decoratton");
  GameObject* root = this->root();
  // Done before the checks below, so the card goes away even when the animation cannot be played.
  if (panel) panel->SetActive(false);  // the palettes are paid once
  if (!icon || !target || !root) return;
  GameObject* fly = Resources::Get().Instantiate("Prefabs/FlyPalette", root);
  if (!fly) return;
  fly->SetName("Fly_item");
  // Starts at the card's icon; the icon's position can still be read although the card is now
  // hidden.
  fly->transform().SetPosition(icon->transform().position());
  // The prefab's child order matters: the first child is the spinning glow, the second the item.
  GameObject* glow = fly->GetChild(0);
  GameObject* item = fly->GetChild(1);
  if (glow) {
    glow->SetActive(true);
    tweens::Rotate(glow->transform(), -360, 3.f)->SetEase(Ease::Linear).SetLoops(-1);
  }
  const Vec2 dest = target->transform().anchoredPosition;
  Ref<GameObject> ref(fly);
  // Waits half a second, flies for half a second, then fades and punches the copy. glow and item
  // are plain pointers to its children, so they may be used only after ref shows that the copy
  // still exists.
  tweens::AnchorPos(fly->transform(), dest, 0.5f)->SetDelay(0.5f).OnComplete([this, ref, glow, item] {
    GameObject* f = ref.Get();
    if (!f) return;
    if (item)
      if (auto* g = item->GetComponent<ui::Graphic>()) tweens::Fade(*g, 0, 0.2f);
    if (glow)
      if (auto* g = glow->GetComponent<ui::Graphic>()) tweens::Fade(*g, 0, 0.2f);
    tweens::PunchScale(f->transform(), {1, 1}, 0.2f, 2, 1);
    auto* label = f->GetComponentInChildren<ui::Text>(true);
    // The last step destroys the copy and refreshes the dot. It waits for the label's fade, or
    // runs at once when there is no label, so the copy is not left behind.
    auto end = [this, ref] {
      if (GameObject* o = ref.Get()) GameObject::Destroy(o);
      RefreshDecorateDot();
    };
    if (label) tweens::Fade(*label, 0, 0.2f)->OnComplete(end);
    else end();
  });
}

void TitleView::DrawGoldClock() {
  GameObject* panel = Find("Panel/gold_brick");
  if (!panel || !panel->activeSelf()) return;
  const DateTime now = TimeMgr::Instance().NowTime();
  // Today's midnight plus one day of 86400000 ms, minus now: at 23:30:15 that leaves 1785000 ms,
  // shown as "29M45S".
  const int64_t left = now.Date().Ms() + 86400000LL - now.Ms();
  SetText("Panel/gold_brick/Clock/Text", GoldClockText(left));
}

void TitleView::UpdateFrame() {
  _timer += Time::deltaTime();
  // The gold clock is redrawn about once a second instead of on every frame. The life clock is not
  // handled here; it follows the LifeCountdown notice.
  if (_timer < 1.f) return;
  _timer = 0;
  DrawGoldClock();
}

// ---- red dots

void TitleView::RefreshThemeDot() {
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const int themes = static_cast<int>(kAllThemes.size());
  // The dot lights when there are more themes than were last recorded, and the new number is
  // stored at once. The next call therefore clears it, which is why the theme button calls this
  // method after opening the store.
  const bool fresh = prefs.GetInt("_last_theme_count", 0) < themes;
  if (fresh) prefs.SetInt("_last_theme_count", themes);
  if (GameObject* d = Find("Panel/bottom_buttons/btn_theme/red_dot")) d->SetActive(fresh);
}

void TitleView::RefreshCollectDot() {
  const bool able = CollectControl::Instance().AbleToRedeem();
  // Needs both something to redeem and the flag, which OnClickCollect clears, so the dot does not
  // return on later shows while the flag stays false.
  if (GameObject* d = Find("Panel/top_value_group/btn_collect/btn/red_dot")) d->SetActive(showCollectRedDot && able);
}

void TitleView::RefreshRemoveAds() {
  const bool abSwitch = Provider<ITuning>::Get().RemoveAdsSwitch();
  // Shown only while ads have not been removed and the tuning switch allows the offer.
  if (GameObject* b = Find("Panel/btn_noads")) b->SetActive(!UserModel::Instance().IsRemoveAds() && abSwitch);
}

void TitleView::RefreshDecorateDot() {
  if (GameObject* d = Find("Panel/btn_decoratton/Image")) d->SetActive(Provider<ITitleActions>::Get().DecorateRedPoint());
}

// ---- buttons

void TitleView::SubUiShow(const char* entrance, const char* tab) {
  Provider<IAnalytics>::Get().Upload(kSubUiShow, entrance, tab, "", "");
}

void TitleView::OnClickStart(UIButton*) {
  LevelModel& lm = LevelModel::Instance();
  Provider<ITitleActions>::Get().OpenLevel(lm.LatestChapter(), lm.LatestLevel(), "TitleView");
}

void TitleView::OnClickLives(UIButton*) {
  SubUiShow("Title_AddLife", "GetLivesDialog");
  GetLivesDialog::OpenDialog();
}

void TitleView::OnClickCoin(UIButton*) {
  SubUiShow("Title_Coin", "RedeemDialog");
  OpenSideScreen("RedeemDialog");
}

void TitleView::OnClickCash(UIButton*) {
  SubUiShow("Title_Redeem", "RedeemDialog");
  OpenSideScreen("RedeemDialog");
}

void TitleView::OnClickBottom(UIButton* b) {
  // A null button becomes -1 and falls to the default case, so it does nothing.
  switch (b ? b->Key : -1) {
    case 0:
      SubUiShow("Title_Setting", "SettingDialog");
      OpenSideScreen("SettingDialog");
      break;
    case 1:
      SubUiShow("Title_LevelSelect", "LevelSelectDialog");
      if (UIMgr* ui = UIMgr::Instance()) ui->Open<LevelSelectDialog>();
      break;
    case 2:
      SubUiShow("Title_ItemShop", "StoreDialog");
      // The view is opened as "Store" while analytics gets "StoreDialog"; the first must match the
      // registered view class.
      OpenSideScreen("Store");
      break;
    case 3:
      SubUiShow("Title_ThemeBtn", "ThemeStoreDialog");
      OpenSideScreen("ThemeStoreDialog");
      RefreshThemeDot();
      break;
    default: break;
  }
}

void TitleView::OnClickBonus(UIButton*) {
  SubUiShow("Title_Bonanza", "Bonanza");
  Provider<ITitleActions>::Get().OpenBonusDetail();
}

void TitleView::OnClickDecorate(UIButton*) {
  SubUiShow("Title_homeBtn", "Home_Main");
  Provider<ITitleActions>::Get().EnterDecorate();
}

void TitleView::OnClickDaily(UIButton*) {
  SubUiShow("Title_DailyReward", "DailyRewardDialog");
  OpenSideScreen("DailyRewardDialog");
}

void TitleView::OnClickCollect(UIButton*) {
  SubUiShow("Title_Collection", "CollectionDialog");
  OpenSideScreen("CollectionDialog");
  // Cleared whether or not the collection opened, since a press counts as having seen the dot.
  showCollectRedDot = false;
  RefreshCollectDot();
}

void TitleView::OnClickNoAds(UIButton*) {
  SubUiShow("Title_NoAds", "");
  // The purchase may finish after this screen is gone, so the handler captures nothing and works
  // only through the singletons.
  Provider<ITitleActions>::Get().BuyRemoveAds([](bool ok) {
    if (!ok) {
      Toast::Open("remove_failed");
      return;
    }
    UserModel::Instance().SetIsRemoveAds(true);
    Toast::Open("remove_succeeded");
  });
}

// ---- the meta game's provider

void TitleMetaGame::OpenTitleView() {
  if (UIMgr* ui = UIMgr::Instance()) ui->Open<TitleView>();
}

void TitleMetaGame::ResetGoldTask() {
  UIMgr* ui = UIMgr::Current();
  // A title view with a root resets itself, so card and clock change on screen at once. Otherwise
  // only the stored progress is cleared, and the next Init draws the card from it.
  if (auto* t = ui ? dynamic_cast<TitleView*>(ui->FindView(TitleView::ViewName)) : nullptr; t && t->root())
    t->ResetGoldTask();
  else PlayerPrefsMgr::Instance().SetInt("gold_task_progress", 0);
}

int TitleMetaGame::TotalPlayedLevelCount() { return LevelModel::Instance().GetTotalPlayedLevelCount(); }

}  // namespace tt
