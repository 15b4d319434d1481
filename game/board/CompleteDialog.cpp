/*
 * Shows the result of a level, pays its coins and turns the player's next step into a published
 * LevelChoice. Open stores the result and OnShow dresses the card; a win also requests the reward,
 * and with stars it starts StarsAnim, which ends in FinishStars. A star reward needs both the
 * finished stars and the service's answer, in either order, and rewardPending_ marks that the
 * stars came first. starsFinished_ keeps stars from being booked twice, and m_serial, raised on
 * each showing, lets answers to an earlier showing be recognised and dropped.
 */
#include "game/board/CompleteDialog.h"

#include <algorithm>

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "common/ui/WaitingView.h"
#include "engine/text/Format.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/board/MetaScreens.h"
#include "game/board/LevelChoice.h"
#include "game/board/Utils.h"
#include "game/meta/LevelModel.h"
#include "game/meta/Rewards.h"
#include "game/meta/StarsRewardControl.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr const char* kCompleteAtlas = "UI/Atlas/Complete";
constexpr const char* kCommonAtlas = "UI/Atlas/Common";
// Guide 5 explains redeeming cash; the balance dialog offers it while it may still show.
constexpr int kRedeemGuide = 5;

std::shared_ptr<const Sprite> AtlasSprite(const char* atlas, std::string_view name) {
  return ResMgr::Instance().LoadSpriteWithAtlas(atlas, name);
}

void SetActive(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

bool NoLife() { return UserModel::Instance().LifeCount() < 1; }

WaitingView* Waiting() {
  UIMgr* mgr = UIMgr::Instance();
  return mgr ? mgr->GetView<WaitingView>() : nullptr;
}


void ShowWaiting(bool on) {
  WaitingView* w = Waiting();
  if (!w) return;
  // Close is called only while the view is showing, so switching it off twice does no harm.
  if (on) w->Open();
  else if (w->IsShowing) w->Close();
}

}  // namespace

void CompleteDialog::Open(int chapter, int level, int tileGroups, int star) {
  UIMgr* mgr = UIMgr::Instance();
  CompleteDialog* d = mgr ? mgr->GetView<CompleteDialog>() : nullptr;
  if (!d) return;
  d->chapter_ = chapter;
  d->level_ = level;
  d->tileGroups_ = tileGroups;
  // -1 stands for a defeat and 0 to 3 for a win with that many stars. A 5 is read as 3, a -4 as
  // -1.
  d->starCount_ = std::clamp(star, -1, 3);
  d->BaseView::Open();
}

void CompleteDialog::Init() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  btn_left = Find("Panel/btn_left");
  btn_right = Find("Panel/btn_right");
  btn_long = Find("Panel/btn_long");
  btn_double = Find("Panel/btn_double");
  popup_tips = Find("Panel/popup_tips");
  img_title = Find<ui::Image>("Panel/Title");
  lb_title = Find<ui::Text>("Panel/Title/Text");
  lb_level = Find<ui::Text>("Panel/Level");
  progress_mask = Find("Panel/money_bg/progress/mask");
  lb_progress = Find<ui::Text>("Panel/money_bg/progress/Text");
  img_money = Find<ui::Image>("Panel/money_bg/icon");
  lb_money = Find<ui::Text>("Panel/money_bg/Text");
  coin = Find("Panel/Coin");
  lb_coin = Find<ui::Text>("Panel/Coin/Text");
  for (int i = 0; i < 3; ++i) {
    auto k = static_cast<std::size_t>(i);
    // Each star has two objects whose paths are easily confused: "Panel/Stars/star1" is the
    // picture in the row, "Panel/Star1" the effect lit over it.
    img_stars[k] = Find<ui::Image>("Panel/Stars/star" + std::to_string(i + 1));
    star_effects[k] = Find("Panel/Star" + std::to_string(i + 1));
  }
  if (auto* t = Find<ui::Text>("Panel/popup_tips/Text")) t->SetText(cfg.GetMessage("revive_tips"));
  if (auto* t = Find<ui::Text>("Panel/btn_long/Text")) t->SetText(cfg.GetMessage("next"));
  if (auto* t = Find<ui::Text>("Panel/btn_double/Text")) t->SetText(cfg.GetMessage("doube_coins"));

  if (auto* b = Find<UIButton>("Panel/btn_close")) b->OnClick([this](UIButton*) { OnClickClose(); });
  if (auto* b = Find<UIButton>("Panel/btn_left")) b->OnClick([this](UIButton*) { OnClickLeft(); });
  if (auto* b = Find<UIButton>("Panel/btn_right")) b->OnClick([this](UIButton*) { OnClickRight(); });
  if (auto* b = Find<UIButton>("Panel/btn_long")) b->OnClick([this](UIButton*) { OnClickLong(); });
  if (auto* b = Find<UIButton>("Panel/btn_double")) b->OnClick([this](UIButton*) { OnClickDouble(); });
}

// A button changes its role between showings, so icon, background and label are set together. A
// sprite that cannot be loaded leaves the old one in place.
void CompleteDialog::SetButton(GameObject* button, Role role) {
  if (!button) return;
  const char* icon = role == Role::Restart ? "icon_restart" : role == Role::Next ? "icon_next" : "icon_video";
  const char* key = role == Role::Restart ? "restart" : role == Role::Next ? "next" : "revive";
  const char* bg = role == Role::Restart ? "btn_orange" : role == Role::Next ? "btn_green" : "btn_yellow";
  if (auto* img = Find<ui::Image>("icon", button))
    if (auto sp = AtlasSprite(kCompleteAtlas, icon)) img->sprite = sp;
  if (auto* img = button->GetComponent<ui::Image>())
    if (auto sp = AtlasSprite(kCommonAtlas, bg)) img->sprite = sp;
  if (auto* t = Find<ui::Text>("Text", button)) t->SetText(ConfigMgr::Instance().GetMessage(key));
}

void CompleteDialog::ShowStar(int i, const char* sprite) {
  if (ui::Image* img = img_stars[static_cast<std::size_t>(i)].Get())
    if (auto sp = AtlasSprite(kCompleteAtlas, sprite)) img->sprite = sp;
}

void CompleteDialog::ShowEffect(int i, bool on) {
  GameObject* fx = star_effects[static_cast<std::size_t>(i)].Get();
  if (!fx) return;
  fx->SetActive(on);
  if (!on) return;
  // A lit star lands on its place with a little bounce.
  Vec2 rest = fx->transform().localScale;
  // The object's own scale serves as its resting size, but one near 0 would leave the star
  // invisible, so 1 is used then. From a rest of 1 the star starts at 1.8 and settles back within
  // 0.3 s.
  if (rest.x < 0.1f) rest = {1, 1};
  fx->transform().localScale = rest * 1.8f;
  tweens::Scale(fx->transform(), rest, 0.3f)->SetEase(Ease::OutBack);
}

void CompleteDialog::SetProgress(int shown, int request, float width) {
  if (ui::Text* t = lb_progress.Get()) t->SetText(text::Format("{0}/{1}", shown, request));
  if (GameObject* m = progress_mask.Get()) m->transform().SetSize({std::clamp(width, 0.f, kBarWidth), 48});
}

void CompleteDialog::BlockInput(bool on) {
  // The blank is scaled, not deactivated: at scale 0 it has no area left to catch taps.
  if (GameObject* b = m_Blank.Get()) b->transform().localScale = on ? Vec2{1, 1} : Vec2{0, 0};
}

void CompleteDialog::OnShow() {
  // Shown again before the last star routine ended (a quick revive and loss).
  StopRoutine(m_starsAnim);
  // This must come before the resets and before cfg_ is reloaded, since it books the previous
  // result with that result's own settings. Open has already overwritten starCount_, which is why
  // the old total is kept in newTotalStars_.
  if (!starsFinished_) FinishStars(newTotalStars_);
  ++m_serial;
  if (m_barTween) m_barTween->Kill();
  if (m_coinTween) m_coinTween->Kill();
  isCashReward_ = false;
  cashArrived_ = false;
  cashRewardValue_ = 0;
  rewardCoin_ = 0;
  isCoinFinish_ = false;
  rewardPending_ = false;
  starsFinished_ = true;
  SetActive(btn_left, true);
  // Three stars show the left button and btn_double; any other result shows left and right.
  // btn_long appears only after the coins were doubled.
  SetActive(btn_right, starCount_ != 3);
  SetActive(btn_double, starCount_ == 3);
  SetActive(btn_long, false);
  if (GameObject* c = coin.Get()) c->transform().localScale = {1, 1};

  ConfigMgr& cfg = ConfigMgr::Instance();
  IRewards& hooks = Provider<IRewards>::Get();
  cfg_ = CheckedStarsRewardCfg();
  const int request = cfg_.request_stars;
  // The bag needs both conditions. If cash cannot be paid, a record with reward_buy 2 is shown and
  // paid as a chest.
  const bool cashBag = hooks.CanRewardCash() && cfg_.reward_buy == 2;
  if (ui::Text* t = lb_money.Get()) t->SetText(cfg.GetMessage(cashBag ? "collect_stars_content" : "complete_chest"));
  if (ui::Image* img = img_money.Get())
    if (auto sp = AtlasSprite(kCompleteAtlas, cashBag ? "icon_bagmoney" : "icon_chest")) {
      img->sprite = sp;
      img->SetNativeSize();
    }
  LevelModel& lm = LevelModel::Instance();
  // A negative stored count is read as 0. With 7 stars stored and 10 requested the bar starts at
  // "7/10" and seven tenths of kBarWidth. request is a divisor here and must not be 0.
  const int a = std::max(0, lm.CurrentStars());
  SetProgress(a % request, request, static_cast<float>(a % request) * kBarWidth / static_cast<float>(request));
  for (int i = 0; i < 3; ++i) ShowEffect(i, false);

  // starsFinished_ stays true on this path, so closing the card after a defeat books no stars.
  if (starCount_ < 0) {
    SetActive(popup_tips, true);
    Utils::ChangeOutlineColor(lb_title.Get(), titleFailed);
    if (ui::Image* img = img_title.Get())
      if (auto sp = AtlasSprite(kCompleteAtlas, "title_bg_gary")) img->sprite = sp;
    if (ui::Text* t = lb_title.Get()) t->SetText(cfg.GetMessage("failed"));
    if (ui::Text* t = lb_level.Get()) t->SetText(cfg.GetMessageFormat("level_title", chapter_, level_));
    SetButton(btn_left.Get(), Role::Restart);
    SetButton(btn_right.Get(), Role::Revive);
    SetActive(coin, false);
    for (int i = 0; i < 3; ++i) ShowStar(i, "icon_star_gary");
    return;  // a defeat pays and stores nothing
  }

  SetActive(popup_tips, false);
  Utils::ChangeOutlineColor(lb_title.Get(), titleVictory);
  if (ui::Image* img = img_title.Get())
    if (auto sp = AtlasSprite(kCompleteAtlas, "title_bg_red")) img->sprite = sp;
  if (ui::Text* t = lb_title.Get()) t->SetText(cfg.GetMessage("victory"));
  if (ui::Text* t = lb_level.Get()) t->SetText({});
  SetActive(coin, true);
  // The right button was hidden above for three stars, so the left one takes over Next;
  // OnClickLeft makes the same distinction.
  if (starCount_ == 3) {
    SetButton(btn_left.Get(), Role::Next);
  } else {
    SetButton(btn_left.Get(), Role::Restart);
    SetButton(btn_right.Get(), Role::Next);
  }

  rewardCoin_ = RewardCoins(starCount_, tileGroups_);
  if (ui::Text* t = lb_coin.Get()) t->SetText(std::to_string(rewardCoin_));
  for (int i = 0; i < 3; ++i) ShowStar(i, "icon_star_normal");
  // Only a better result is stored: two stars after an earlier three leave the three.
  if (lm.GetStars(chapter_, level_) < starCount_) lm.SetStars(chapter_, level_, starCount_);

  const unsigned serial = m_serial;
  // With 8 stars stored, 3 new ones and 10 requested, 11 reaches the threshold and a cash bag is
  // asked for together with the coins. With 5 stored the sum is 8, and only coins are requested.
  if (a + starCount_ >= request && cashBag) {
    // GiveStarReward reads this to know which of the two answers it has to wait for, so it is set
    // before the request goes out.
    isCashReward_ = true;
    hooks.SetCashGetType("BagInComplete");
    hooks.ReceiveReward(hooks.GetCashReward(), rewardCoin_, [this, serial](float amount) {
      if (serial == m_serial) OnCashReceived(amount);
    });
  } else {
    hooks.ReceiveCoinReward(rewardCoin_, false, [this, serial] {
      if (serial == m_serial) OnCoinsConfirmed();
    });
  }

  // A win without stars leaves the total unchanged, so no routine runs. FinishStars is not reached
  // either, and the rating prompt it would show is asked for here.
  if (starCount_ == 0) {
    ViewControl::Instance().ShowRateDialog();
    return;
  }
  // Both values are set before the routine starts, because FinishStars does nothing while
  // starsFinished_ is true. They also let OnClose book the stars if there is no root to run the
  // routine on.
  starsFinished_ = false;
  newTotalStars_ = a + starCount_;
  if (GameObject* r = root()) m_starsAnim = StartRoutine(r, StarsAnim(starCount_, newTotalStars_, cfg_));
}

// Puts the card's parts on show in their victory look without paying, storing or starting
// anything. It turns on buttons that OnShow does not show together, such as btn_double and
// btn_long; OnShow sets them again for a real result.
void CompleteDialog::DressForWarming(int tileGroups, int star) {
  ConfigMgr& cfg = ConfigMgr::Instance();
  SetActive(popup_tips, false);
  SetActive(btn_left, true);
  SetActive(btn_right, true);
  SetActive(btn_double, true);
  SetActive(btn_long, true);
  SetActive(coin, true);
  IRewards& hooks = Provider<IRewards>::Get();
  const bool cashBag = hooks.CanRewardCash() && CheckedStarsRewardCfg().reward_buy == 2;
  if (ui::Text* t = lb_money.Get()) t->SetText(cfg.GetMessage(cashBag ? "collect_stars_content" : "complete_chest"));
  // Here star is clamped to 0 at the lowest, since a defeat has no coin amount to show. Without
  // tile groups the label keeps its text.
  if (ui::Text* t = lb_coin.Get(); t && tileGroups > 0) t->SetText(std::to_string(RewardCoins(std::clamp(star, 0, 3), tileGroups)));
  Utils::ChangeOutlineColor(lb_title.Get(), titleVictory);
  if (ui::Image* img = img_title.Get())
    if (auto sp = AtlasSprite(kCompleteAtlas, "title_bg_red")) img->sprite = sp;
  if (ui::Text* t = lb_title.Get()) t->SetText(cfg.GetMessage("victory"));
  SetButton(btn_left.Get(), Role::Restart);
  SetButton(btn_right.Get(), Role::Next);
  for (int i = 0; i < 3; ++i) ShowStar(i, "icon_star_normal");
}

// The amount is kept for GiveStarReward, which opens the balance if the stars are still moving. If
// they have finished already, the balance opens from here. The reward is counted here in both
// cases, so GiveStarReward does not count it again.
void CompleteDialog::OnCashReceived(float amount) {
  cashArrived_ = true;
  cashRewardValue_ = amount;
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  prefs.SetStarsRewardCount(prefs.StarsRewardCount() + 1);
  if (rewardPending_) {
    rewardPending_ = false;
    ShowWaiting(false);
    Provider<IRewards>::Get().OpenBalanceDialog(amount, prefs.CanShowGuide(kRedeemGuide));
  }
}

void CompleteDialog::OnCoinsConfirmed() {
  // The flag must be set before GiveStarReward is called below, or that would find no confirmation
  // and go back to waiting.
  isCoinFinish_ = true;
  if (rewardPending_) {
    rewardPending_ = false;
    ShowWaiting(false);
    GiveStarReward();
  }
}

// The settings are taken by value, so the routine keeps its own copy across its waits. Input stays
// blocked until FinishStars or OnClose releases it.
Routine CompleteDialog::StarsAnim(int starsNum, int newTotalStars, StarsRewardCfg starRewardCfg) {
  BlockInput(true);
  co_await Wait(wait_0_5);
  GameObject* previous = nullptr;
  for (int i = 0; i < starsNum && i < 3; ++i) {
    if (AudioMgr* audio = AudioMgr::Instance()) audio->PlayClipById(6 + i);
    GameObject* fx = star_effects[static_cast<std::size_t>(i)].Get();
    // The star being lit is drawn in front of its siblings. Once the next one takes over, the
    // earlier star goes back to its place in the order, and the line after the loop does this for
    // the last one.
    if (previous) previous->SetSiblingIndex(kEffectPosition);
    if (fx) fx->SetAsLastSibling();
    ShowEffect(i, true);
    previous = fx;
    co_await Wait(wait_0_5);
  }
  if (previous) previous->SetSiblingIndex(kEffectPosition);

  const int request = starRewardCfg.request_stars;
  if (ui::Text* t = lb_progress.Get()) t->SetText(text::Format("{0}/{1}", std::min(newTotalStars, request), request));
  // Going from 8 to 11 of 10 stars fills the bar to its full width and no further, just as the
  // text stops at "10/10".
  const float to = std::min(static_cast<float>(newTotalStars) * kBarWidth / static_cast<float>(request), kBarWidth);
  if (GameObject* m = progress_mask.Get()) {
    // The tween's functions hold a Ref instead of the raw pointer, so they can tell when the mask
    // is gone.
    Ref<GameObject> mask(m);
    m_barTween = tweens::To(
        m, [mask] { return mask ? mask->transform().size().x : 0.f; },
        [mask](float w) {
          if (GameObject* g = mask.Get()) g->transform().SetSize({w, 48});
        },
        to, kBarFill);
    m_barTween->SetEase(Ease::Linear);
  }
  // The wait is as long as the bar's tween, so the stars are booked and the reward opens when the
  // bar has stopped.
  co_await Wait(kBarFill);
  FinishStars(newTotalStars);
}

void CompleteDialog::FinishStars(int newTotalStars) {
  // The routine, OnClose and a repeated OnShow can all get here for the same result; only the
  // first call books it.
  if (starsFinished_) return;
  starsFinished_ = true;
  LevelModel& lm = LevelModel::Instance();
  // With 10 requested, a total of 7 is stored as 7, while 11 stores 0 and gives the reward.
  if (newTotalStars < cfg_.request_stars) {
    lm.SetCurrentStars(newTotalStars);
    ViewControl::Instance().ShowRateDialog();
  } else {
    // The stars beyond the threshold are not carried over.
    lm.SetCurrentStars(0);
    GiveStarReward();
  }
  BlockInput(false);
}

// Opens the balance or the star chest once the matching answer is in. Otherwise it leaves a mark,
// and OnCashReceived or OnCoinsConfirmed completes the step. The chest is counted here, the cash
// bag in OnCashReceived.
void CompleteDialog::GiveStarReward() {
  IMetaScreens& hooks = Provider<IMetaScreens>::Get();
  if (isCashReward_) {
    if (cashArrived_) {
      Provider<IRewards>::Get().OpenBalanceDialog(cashRewardValue_, PlayerPrefsMgr::Instance().CanShowGuide(kRedeemGuide));
      return;
    }
  } else if (isCoinFinish_) {
    hooks.OpenStarRewardBox(cfg_.cash_index);
    PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
    prefs.SetStarsRewardCount(prefs.StarsRewardCount() + 1);
    return;
  }
  // The service has not answered yet: its answer gives the reward.
  rewardPending_ = true;
  // The waiting view stays up until the answer arrives; both answer handlers take it down before
  // they open the reward.
  ShowWaiting(true);
}

void CompleteDialog::OnClose() {
  // The routine is stopped first so that it cannot go on lighting stars on a closed card.
  // FinishStars then does the booking at once and may still open the reward.
  StopRoutine(m_starsAnim);
  // Closed before the star bar filled (a new level was started): the stars still count.
  if (!starsFinished_) FinishStars(newTotalStars_);
  if (m_barTween) m_barTween->Kill();
  m_barTween.reset();
  BlockInput(false);
}

// ---- buttons

void CompleteDialog::NextLevel() {
  // The life is checked before closing: without one the card stays open under the lives dialog and
  // no choice is published.
  if (NoLife()) {
    Provider<IMetaScreens>::Get().OpenLivesDialog();
    return;
  }
  Close();
  LevelChoice::Publish(LevelChoice::Kind::Next);
}

void CompleteDialog::OnClickClose() {
  // Without a title screen "home" plays the level again, which needs a life.
  if (!Provider<IMetaScreens>::Get().HasHome() && NoLife()) {
    Provider<IMetaScreens>::Get().OpenLivesDialog();
    return;
  }
  // With a title screen to go to, this is reached even without a life.
  Close();
  LevelChoice::Publish(LevelChoice::Kind::Home);
}

void CompleteDialog::OnClickLeft() {
  // The left button was dressed as Next for three stars and as Restart otherwise, so the click has
  // to follow the same rule.
  if (starCount_ == 3) {
    OnClickLong();
    return;
  }
  if (NoLife()) {
    Provider<IMetaScreens>::Get().OpenLivesDialog();
    return;
  }
  Close();
  // Chapter and level are passed along so that the level just shown is repeated; the Next choice
  // names none.
  LevelChoice::Publish(LevelChoice::Kind::Restart, "RestartInGame", chapter_, level_);
}

void CompleteDialog::OnClickLong() { NextLevel(); }

void CompleteDialog::OnClickRight() {
  // After a win this button means Next, after a defeat Revive. Reviving is paid for with a video
  // and does not check for a life.
  if (starCount_ >= 0) {
    OnClickLong();
    return;
  }
  // The video may end after the card was shown again for another result. The captured number then
  // differs, and the late answer neither closes the new card nor revives.
  const unsigned serial = m_serial;
  ViewControl::Instance().WatchVideo(
      [this, serial](bool ok) {
        if (!ok || serial != m_serial) return;  // a failed video leaves the dialog as it was
        Close();
        LevelChoice::Publish(LevelChoice::Kind::Revive);
      },
      "revive");
}

void CompleteDialog::OnClickDouble() {
  const unsigned serial = m_serial;
  ViewControl::Instance().WatchVideo(
      [this, serial](bool ok) {
        if (!ok || serial != m_serial) return;
        ShowWaiting(true);
        // The base reward was requested in OnShow, so asking for the same amount once more doubles
        // it: 30 coins become 60.
        Provider<IRewards>::Get().ReceiveCoinReward(rewardCoin_, true, [this, serial] {
          // Taken down before the serial is compared, or an answer to an earlier showing would
          // leave the waiting view up.
          ShowWaiting(false);
          if (serial != m_serial) return;
          // Once the second payment is confirmed, Next is the only one of these buttons left, so
          // the coins cannot be doubled again from this card.
          SetActive(btn_left, false);
          SetActive(btn_double, false);
          SetActive(btn_long, true);
          GameObject* c = coin.Get();
          ui::Text* label = lb_coin.Get();
          if (!c || !label) return;
          TweenPtr punch = tweens::Sequence();
          // The two halves of 0.25 s match the 0.5 s of the counter, so the coin swells and
          // shrinks while the number runs up.
          punch->Append(tweens::Scale(c->transform(), 1.5f, 0.25f)->SetEase(Ease::Linear));
          punch->Append(tweens::Scale(c->transform(), 1.f, 0.25f)->SetEase(Ease::Linear));
          punch->SetTarget(c);
          Ref<ui::Text> text(label);
          // The tween is kept so that the next OnShow can stop it before it writes an old number
          // over the new label.
          m_coinTween = tweens::Counter(c, rewardCoin_, rewardCoin_ * 2, 0.5f, [text](int v) {
            if (ui::Text* t = text.Get()) t->SetText(text::Format("{0:#}", v));
          });
        });
      },
      "double_coins");
}

}  // namespace tt
