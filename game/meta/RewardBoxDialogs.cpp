/*
 * Runs three dialogs that pay out treasure boxes: a star chest the player picks from, a level
 * chest that opens by itself, and sign-in boxes that can be repeated for a video. Each showing
 * begins by emptying the content and advancing serial_, which cancels delayed steps left from an
 * earlier showing. Coins and cash are credited through callbacks: busy_ goes up before the
 * request, holds off input, and comes down in the callback that opens the boxes. Boxes leave
 * rewardBoxes before they open, because opening hands them back to the pool.
 */
#include "game/meta/RewardBoxDialogs.h"

#include <algorithm>
#include <string>

#include "common/config/ConfigMgr.h"
#include "common/core/Scheduler.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Analytics.h"
#include "common/seams/Tuning.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"
#include "game/meta/Rewards.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr float kButtonTween = 0.2f;

// Walks from the end and swaps each entry with one at or before it. The upper bound of Range is
// exclusive, hence i + 1, which lets an entry stay where it is.
template <class T>
void Shuffle(std::vector<T>& v) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Random::Range(0, i + 1)]);
}

std::string LinkText(const char* key) { return "<a href=0>" + ConfigMgr::Instance().GetMessage(key) + "</a>"; }

void SetText(BaseView& v, const char* path, const std::string& text) {
  if (auto* t = v.Find<ui::Text>(path)) t->SetText(text);
}

int PlayedLevels() { return LevelModel::Instance().GetTotalPlayedLevelCount(); }

// Null means the dialog cannot be shown; the Open functions turn that into false so their callers
// can carry on without it.
template <class D>
D* ViewOf() {
  UIMgr* mgr = UIMgr::Instance();
  D* d = mgr ? mgr->GetView<D>() : nullptr;
  if (!d) log::Error(std::string(D::ViewName) + ": no view manager; the boxes cannot show");
  return d;
}

}  // namespace

// ---- shared

void RewardBoxDialogBase::BeginShowing() {
  // Delayed steps of the previous showing compare against this number, so changing it makes them
  // do nothing.
  ++serial_;
  busy_ = false;
  ClearContent();
}

void RewardBoxDialogBase::ClearContent() {
  rewardBoxes.clear();
  GameObject* c = content.Get();
  if (!c) return;
  // Copied first, since recycling may take children out of the list being walked. This also clears
  // opened boxes, which are no longer in rewardBoxes.
  std::vector<GameObject*> kids;
  for (const auto& k : c->children()) kids.push_back(k.get());
  for (GameObject* k : kids) ResMgr::Instance().RecycleObject(k);
}

void RewardBoxDialogBase::OnClose() {
  // Closing advances the serial as well, so a step that is still waiting cannot act on a closed
  // dialog.
  ++serial_;
  busy_ = false;
  ClearContent();
}

// Runs fn after the delay only if the dialog is still in the same showing. A step set at serial 4
// is dropped once a close has made it 5.
void RewardBoxDialogBase::Later(float seconds, std::function<void()> fn) {
  const unsigned serial = serial_;
  WaitForSeconds(seconds, [this, serial, fn = std::move(fn)] {
    if (serial == serial_) fn();
  });
}

RewardBox* RewardBoxDialogBase::AddBox() {
  RewardBox* b = RewardBox::Take(content.Get());
  if (b) rewardBoxes.emplace_back(b);
  return b;
}

void RewardBoxDialogBase::DropBox(RewardBox* box) {
  // References whose box no longer exists are swept out in the same pass.
  std::erase_if(rewardBoxes, [box](const Ref<RewardBox>& r) { return !r || r.Get() == box; });
}

void RewardBoxDialogBase::SetScale(GameObject* o, float s) {
  if (o) o->transform().localScale = {s, s};
}

// Buttons start a showing at scale 0 and appear by growing to 1; the back key handlers test for a
// scale above 0.5 to tell whether a button is there yet.
void RewardBoxDialogBase::Grow(GameObject* o, float delay) {
  if (!o) return;
  Ref<GameObject> ref(o);
  Later(delay, [ref] {
    if (GameObject* g = ref.Get()) tweens::Scale(g->transform(), 1.f, kButtonTween);
  });
}

void RewardBoxDialogBase::Shrink(GameObject* o) {
  if (o) tweens::Scale(o->transform(), 0.f, kButtonTween);
}

// ---- star chest

const std::vector<StarRewardType> StarRewardBoxDialog::rewardTypes = {StarRewardType::Coin, StarRewardType::Undo,
                                                                      StarRewardType::Reset, StarRewardType::Match};

bool StarRewardBoxDialog::Open(int cashIndex) {
  StarRewardBoxDialog* d = ViewOf<StarRewardBoxDialog>();
  if (!d) return false;
  // Stored before the dialog opens, because OnShow may open a box at once and compare against it.
  d->_cashIndex = cashIndex;
  d->Dialog::Open();
  return true;
}

void StarRewardBoxDialog::Init() {
  content = Find("Panel/Content");
  btn_continue = Find("Panel/btn_continue");
  if (auto* b = Find<UIButton>("Panel/btn_continue")) b->OnClick([this](UIButton*) { OnContinue(); });
}

void StarRewardBoxDialog::OnLanguage() {
  SetText(*this, "Panel/title/Text", ConfigMgr::Instance().GetMessage("star_box_title"));
  SetText(*this, "Panel/tip", ConfigMgr::Instance().GetMessage("star_box_tip"));
  SetText(*this, "Panel/btn_continue/Text", LinkText("continue"));
}

void StarRewardBoxDialog::OnShow() {
  BeginShowing();
  continued_ = false;
  SetScale(btn_continue.Get(), 0);
  // Runs one ahead of the number of opened boxes: 1 means none yet, 2 means the first is opening.
  // A cash index of 2 therefore puts the cash in the first box.
  openCount = 1;
  const int played = PlayedLevels();
  // The video offer only means something while boxes wait behind one.
  if (GameObject* tip = Find("Panel/tip")) tip->SetActive(played >= 5);
  if (played >= 5) {
    for (int i = 0; i < 3; ++i)
      if (RewardBox* b = AddBox()) b->OnBoxClick = [this](RewardBox* box) { OnBoxClick(box); };
    for (int i = 0; i < 3; ++i) {
      Ref<RewardBox> r = i < static_cast<int>(rewardBoxes.size()) ? rewardBoxes[i] : Ref<RewardBox>();
      // The boxes start shaking one after another, at 0, 1 and 2 seconds. Each step holds a
      // reference, so a box opened in the meantime is looked up again rather than assumed to
      // exist.
      Later(static_cast<float>(i), [r] {
        if (RewardBox* b = r.Get()) b->EnableAnim(true);
      });
    }
    starRewards = rewardTypes;
  } else {
    // Before five levels the reward is fixed by progress: 1 gives coins, 2 undo, 3 reset and 4
    // match. The clamp makes 0 levels count as 1.
    starRewards = {rewardTypes[static_cast<std::size_t>(std::clamp(played, 1, 4) - 1)]};
  }
  // Rewards are taken from the front, so shuffling here decides what each pick brings, whichever
  // box is clicked.
  Shuffle(starRewards);
  std::string names;
  for (StarRewardType t : starRewards) names += (names.empty() ? "" : ",") + std::string(StarRewardTypeName(t));
  log::Info("奖励顺序：" + names);
  Provider<IAnalytics>::Get().Upload("tile_subui_show", "", "StarRewardDialog", "", "");
  if (played < 5) {
    // The single box opens for free at once.
    if (RewardBox* b = AddBox()) OnBoxClick(b);
  }
}

// Fills the hidden dialog with three boxes that have no click handler; EndWarming takes them away
// again.
void StarRewardBoxDialog::DressForWarming() {
  GameObject* r = root();
  if (!r || r->activeSelf()) return;  // never under a showing
  ClearContent();
  for (int i = 0; i < 3; ++i) AddBox();
}

void StarRewardBoxDialog::EndWarming() {
  GameObject* r = root();
  // If the dialog has been shown since, its boxes belong to that showing and must stay.
  if (!r || r->activeSelf()) return;
  ClearContent();
}

void StarRewardBoxDialog::OnBoxClick(RewardBox* box) {
  // Only a closed box of this showing opens (an opened one went back to the pool).
  const bool mine = std::any_of(rewardBoxes.begin(), rewardBoxes.end(), [box](const Ref<RewardBox>& r) { return r.Get() == box; });
  if (busy_ || continued_ || !box || !mine || box->lost()) return;
  // The first box is free; from the second on, each costs a video.
  if (openCount == 1) {
    openCount = 2;
    OpenRewardBox(box);
    return;
  }
  busy_ = true;
  Ref<RewardBox> ref(box);
  ViewControl::Instance().WatchVideo(Once<bool>([this, ref](bool ok) {
                                       // Released whatever the result, so after a failed video the
                                       // player can try the same box again.
                                       busy_ = false;
                                       RewardBox* b = ref.Get();
                                       if (!ok || !b || continued_) return;
                                       // Counted only after a finished video, which keeps the
                                       // count in step with the boxes that really open.
                                       ++openCount;
                                       OpenRewardBox(b);
                                     }),
                                     "star_reward");
}

void StarRewardBoxDialog::OpenRewardBox(RewardBox* box) {
  IRewards& rewards = Provider<IRewards>::Get();
  Ref<RewardBox> ref(box);
  // Cash takes the place of the reward at this opening and leaves starRewards untouched, so the
  // next box still gets the front entry.
  if (rewards.CanRewardCash() && openCount == _cashIndex) {
    busy_ = true;
    rewards.SetCashGetType("ChestInComplete");
    rewards.ReceiveCashReward(rewards.GetCashReward(), Once<float>([this, ref](float value) {
                                busy_ = false;
                                if (RewardBox* b = ref.Get()) {
                                  DropBox(b);
                                  b->OpenCashBox(value);
                                }
                                // Leaves the opened box on view for a moment; closing the dialog
                                // before then cancels the balance dialog.
                                Later(1.2f, [value] { Provider<IRewards>::Get().OpenBalanceDialog(value, false); });
                                AfterOpen();
                              }));
    return;
  }
  // With the list used up, a box falls back to coins.
  if (starRewards.empty()) starRewards = {StarRewardType::Coin};
  const StarRewardType t = starRewards.front();
  starRewards.erase(starRewards.begin());
  if (t != StarRewardType::Coin) {
    // Tools are granted inside OpenToolBox without a callback, so this path needs no busy_.
    DropBox(box);
    box->OpenToolBox(ToolOf(t), RewardBox::ToolAmount());
    AfterOpen();
    return;
  }
  // Exactly one played level pays a fixed 500; otherwise the rewards provider sets the amount. The
  // same number is credited and then shown.
  const int coins = PlayedLevels() == 1 ? 500 : rewards.GetCoinReward();
  busy_ = true;
  rewards.ReceiveCoinReward(coins, true, Once<>(std::function<void()>([this, ref, coins] {
                              busy_ = false;
                              if (RewardBox* b = ref.Get()) {
                                DropBox(b);
                                b->OpenCoinBox(text::Format("+{0}", coins));
                              }
                              AfterOpen();
                            })));
}

void StarRewardBoxDialog::AfterOpen() {
  if (rewardBoxes.empty())
    if (GameObject* tip = Find("Panel/tip")) tip->SetActive(false);
  // Only the first opening schedules the video marks and the continue button; later ones would
  // repeat them.
  if (openCount != 2) return;
  Later(1, [this] {
    for (const auto& r : rewardBoxes)
      if (RewardBox* b = r.Get()) {
        b->EnableAnim(true);
        b->EnableAd(true);
      }
  });
  GameObject* btn = btn_continue.Get();
  // With no box left the button comes after 1 second; otherwise it waits 3, leaving time to notice
  // the video offer that appears after 1.
  Grow(btn, rewardBoxes.empty() ? 1.f : 3.f);
}

// Ends the picking: with boxes left it reveals what they would have held, then closes. continued_
// blocks further clicks and also stops a late video result from opening a box.
void StarRewardBoxDialog::OnContinue() {
  if (busy_ || continued_) return;
  continued_ = true;
  if (GameObject* b = blank()) b->transform().localScale = {1, 1};
  if (rewardBoxes.empty()) {
    Close();
    return;
  }
  Shrink(btn_continue.Get());
  if (GameObject* tip = Find("Panel/tip")) tip->SetActive(false);
  bool cashStill = Provider<ITuning>::Get().GiftCardSwitch();
  const int n = static_cast<int>(rewardBoxes.size());
  IRewards& rewards = Provider<IRewards>::Get();
  const float rate = UserModel::Instance().CurrencyRate;
  for (const auto& r : std::vector<Ref<RewardBox>>(rewardBoxes)) {
    RewardBox* b = r.Get();
    if (!b) continue;
    const StarRewardType t = starRewards.empty() ? StarRewardType::Coin : starRewards.front();
    // Used up even when the box ends up showing cash, so the next box moves on to another reward.
    if (!starRewards.empty()) starRewards.erase(starRewards.begin());
    // The chance depends on the boxes left: with two, one value out of 0 to 3, so 1 in 4 for each;
    // with one box it is 1 in 2. cashStill keeps it to a single cash box.
    if (cashStill && Random::Range(0, 2 * n) == 1) {
      // The reward is divided by 100 before the rate applies: 250 at a rate of 1 shows "+2.5".
      b->ShowCashOrCoinBox(BoxType::Cash, RewardBox::Plus(static_cast<float>(rewards.GetCashReward()) / 100.f * rate));
      cashStill = false;
    } else if (t != StarRewardType::Coin) {
      b->ShowToolBox(ToolOf(t));
    } else {
      b->ShowCashOrCoinBox(BoxType::Coin, text::Format("+{0}", rewards.GetCoinReward()));
    }
  }
  Later(2, [this] { Close(); });
}

void StarRewardBoxDialog::OnBack() {
  // Back is the continue button once it shows; never while a box is paying.
  GameObject* b = btn_continue.Get();
  if (!busy_ && b && b->transform().localScale.x > 0.5f) OnContinue();
}

void StarRewardBoxDialog::OnClose() {
  // The shared cleanup runs first, so the boxes are gone before the rating dialog is asked for.
  RewardBoxDialogBase::OnClose();
  starRewards.clear();
  ViewControl::Instance().ShowRateDialog();
}

// ---- level chest

bool RewardBoxDialog::OpenDialog() {
  RewardBoxDialog* d = ViewOf<RewardBoxDialog>();
  if (!d) return false;
  d->Dialog::Open();
  return true;
}

void RewardBoxDialog::Init() {
  content = Find("Panel/Content");
  btn_claim = Find("Panel/btn_claim");
  // Claiming only closes the dialog, as the payment was already requested in OnShow; while that is
  // still pending the click is ignored.
  if (auto* b = Find<UIButton>("Panel/btn_claim")) b->OnClick([this](UIButton*) {
      if (!busy_) Close();
    });
}

void RewardBoxDialog::OnLanguage() {
  SetText(*this, "Panel/title/Text", ConfigMgr::Instance().GetMessage("reward_chest"));
  SetText(*this, "Panel/btn_claim/Text", ConfigMgr::Instance().GetMessage("claim"));
}

void RewardBoxDialog::OnShow() {
  BeginShowing();
  SetScale(btn_claim.Get(), 0);
  rewardBox1 = AddBox();
  rewardBox2 = AddBox();
  for (RewardBox* b : {rewardBox1.Get(), rewardBox2.Get()})
    if (b) b->EnableAnim(true);
  IRewards& rewards = Provider<IRewards>::Get();
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  // The number of chests paid so far, before this one: the first chest looks for 0 in the cash
  // list.
  const int count = prefs.LevelBoxRewardCount();
  const bool cash = rewards.CanRewardCash() && std::find(std::begin(cashLevelBoxCount), std::end(cashLevelBoxCount),
                                                         count) != std::end(cashLevelBoxCount);
  busy_ = true;
  if (cash) {
    rewards.SetCashGetType("ChestInGame");
    rewards.ReceiveCashReward(rewards.GetCashReward(), Once<float>([this](float v) { OnCredited(v, true); }));
  } else {
    const int coins = rewards.GetCoinReward();
    rewards.ReceiveCoinReward(coins, true,
                              Once<>(std::function<void()>([this, coins] { OnCredited(static_cast<float>(coins), false); })));
  }
}

void RewardBoxDialog::OnCredited(float value, bool cash) {
  busy_ = false;
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  // Raised only once the credit has come through, so an unpaid chest does not move the cash
  // schedule on.
  prefs.SetLevelBoxRewardCount(prefs.LevelBoxRewardCount() + 1);
  RewardBox* money = rewardBox1.Get();
  RewardBox* tool = rewardBox2.Get();
  // Decides by an even draw which of the two boxes holds the money, so its side cannot be
  // foretold.
  if (Random::Range(0, 2) == 1) std::swap(money, tool);
  if (money) {
    DropBox(money);
    if (cash) {
      money->OpenCashBox(value);
      Later(1, [value] { Provider<IRewards>::Get().OpenBalanceDialog(value, false); });
    } else {
      money->OpenCoinBox(RewardBox::Plus(value));
    }
  }
  if (tool) {
    DropBox(tool);
    // The draw gives 0, 1 or 2, one value for each of the three tools.
    tool->OpenToolBox(static_cast<ToolType>(Random::Range(0, 3)), RewardBox::ToolAmount());
  }
  Grow(btn_claim.Get(), 1);
}

void RewardBoxDialog::OnBack() {
  GameObject* b = btn_claim.Get();
  if (!busy_ && b && b->transform().localScale.x > 0.5f) Close();
}

// ---- sign-in boxes

bool SigninRewardBoxDialog::Open(int count, std::function<void(bool)> finish) {
  SigninRewardBoxDialog* d = ViewOf<SigninRewardBoxDialog>();
  if (!d) return false;
  // Kept between 1 and 3, so 0 becomes 1 and 5 becomes 3. These fields are set before opening
  // because OnShow builds the first turn from them.
  d->boxCount = std::clamp(count, 1, 3);
  d->rewardFinish = std::move(finish);
  d->isMoreClick = false;
  d->Dialog::Open();
  return true;
}

void SigninRewardBoxDialog::Init() {
  content = Find("Panel/Content");
  btn_continue = Find("Panel/btn_continue");
  btn_more_time = Find("Panel/btn_more_time");
  btn_claim = Find("Panel/btn_claim");
  // Shared by continue and claim, since neither pays anything; the rewards are handed out when a
  // turn is built.
  auto close = [this](UIButton*) {
    if (!busy_) Close();
  };
  if (auto* b = Find<UIButton>("Panel/btn_continue")) b->OnClick(close);
  if (auto* b = Find<UIButton>("Panel/btn_claim")) b->OnClick(close);
  if (auto* b = Find<UIButton>("Panel/btn_more_time")) b->OnClick([this](UIButton*) { OnClickMore(); });
}

void SigninRewardBoxDialog::OnLanguage() {
  ConfigMgr& cfg = ConfigMgr::Instance();
  SetText(*this, "Panel/title/Text", cfg.GetMessage("daily_reward_title"));
  SetText(*this, "Panel/btn_continue/Text", LinkText("continue"));
  SetText(*this, "Panel/btn_more_time/Text", cfg.GetMessage("one_more"));
  SetText(*this, "Panel/btn_claim/Text", cfg.GetMessage("claim"));
}

void SigninRewardBoxDialog::OnShow() {
  BeginShowing();
  BuildTurn();
}

// Builds one round of boxes and pays it, first on showing and again after a video. The buttons go
// back to scale 0 so none can be used before Finish brings them in.
void SigninRewardBoxDialog::BuildTurn() {
  for (GameObject* b : {btn_continue.Get(), btn_more_time.Get(), btn_claim.Get()}) SetScale(b, 0);
  for (int i = 0; i < boxCount; ++i)
    if (RewardBox* b = AddBox()) b->EnableAnim(true);
  GameModel& gm = GameModel::Instance();
  // While undo is locked each box holds kLockedCoins, so three boxes are credited as three times
  // that. After that a single box holds only a tool, hence 0, and two or three boxes share one
  // coin reward.
  const int coins = !gm.IsToolUnLock(ToolType::Undo) ? boxCount * kLockedCoins
                    : boxCount == 1                  ? 0
                                                     : Provider<IRewards>::Get().GetSigninRewardCoin();
  const bool first = !isMoreClick;
  auto finish = rewardFinish;
  // The daily claim is stored before (with a local balance: in one write with) what it
  // pays, so no crash can let the same day pay twice.
  PlayerPrefsMgr::Instance().Batch([&] {
    // Only the first turn reports the claim; the round earned by a video is an extra for the same
    // day.
    if (first && finish) finish(true);
    if (coins == 0) {
      Finish(0);
      return;
    }
    busy_ = true;
    Provider<IRewards>::Get().ReceiveCoinReward(coins, true, Once<>(std::function<void()>([this, coins] {
                                                  busy_ = false;
                                                  // The credit may report after the outer batch has
                                                  // ended, so the tool counts written in Finish get a
                                                  // batch of their own.
                                                  PlayerPrefsMgr::Instance().Batch([&] { Finish(coins); });
                                                })));
  });
}

// Opens the boxes of a turn whose coins are already credited; the argument is only displayed.
// Tools, by contrast, are granted here as their boxes open.
void SigninRewardBoxDialog::Finish(int coins) {
  std::vector<RewardBox*> L;
  for (const auto& r : rewardBoxes)
    if (RewardBox* b = r.Get()) L.push_back(b);
  rewardBoxes.clear();
  GameModel& gm = GameModel::Instance();
  if (!gm.IsToolUnLock(ToolType::Undo)) {
    for (RewardBox* b : L) b->OpenCoinBox(text::Format("+{0}", kLockedCoins));
  } else if (!L.empty()) {
    // The shuffled order assigns the contents: entry 0 gets a tool, entry 1 the coins and entry 2
    // another tool, so a position on screen gives nothing away.
    Shuffle(L);
    int amount = RewardBox::DrawAmount(80);
    ToolType first = ToolType::Undo, third = ToolType::Undo;
    // With match unlocked, both tools come from different entries of one shuffled list. With only
    // reset unlocked the third box gives reset and the first undo; before that both give undo.
    if (gm.IsToolUnLock(ToolType::Match)) {
      std::vector<ToolType> T(kAllToolTypes.begin(), kAllToolTypes.end());
      Shuffle(T);
      third = T[0];
      first = T[1];
    } else if (gm.IsToolUnLock(ToolType::Reset)) {
      third = ToolType::Reset;
    }
    if (L.size() >= 2) L[1]->OpenCoinBox(text::Format("+{0}", coins));
    if (L.size() >= 3) {
      const int a3 = RewardBox::DrawAmount(90);
      L[2]->OpenToolBox(third, a3);
    }
    L[0]->OpenToolBox(first, amount);
  }
  if (isMoreClick) {
    Grow(btn_claim.Get(), 1);
  } else {
    Grow(btn_more_time.Get(), 1);
    GameObject* c = btn_continue.Get();
    const unsigned serial = serial_;
    Ref<GameObject> ref(c);
    // Later gives back no handle, and this timer must be stoppable, so the serial check is
    // repeated by hand.
    coro_continue = WaitForSeconds(3, [this, serial, ref] {
      if (serial != serial_) return;
      if (GameObject* g = ref.Get()) tweens::Scale(g->transform(), 1.f, kButtonTween);
    });
  }
}

void SigninRewardBoxDialog::OnClickMore() {
  if (busy_ || isMoreClick) return;
  busy_ = true;
  ViewControl::Instance().WatchVideo(Once<bool>([this](bool ok) {
                                       busy_ = false;
                                       if (!ok || isMoreClick) return;
                                       // The second turn keeps the same serial, so the timer would
                                       // still pass its check and bring up the continue button
                                       // beside the claim button.
                                       FrameworkScheduler::Stop(coro_continue);
                                       // Set before BuildTurn, which then skips the claim report,
                                       // and Finish shows the claim button instead of another
                                       // offer.
                                       isMoreClick = true;
                                       ClearContent();
                                       BuildTurn();
                                     }),
                                     "signin_double");
}

void SigninRewardBoxDialog::OnBack() {
  if (busy_) return;
  // Back closes once either closing button has grown past half size; the video button alone does
  // not count.
  for (GameObject* b : {btn_claim.Get(), btn_continue.Get()})
    if (b && b->transform().localScale.x > 0.5f) {
      Close();
      return;
    }
}

void SigninRewardBoxDialog::OnClose() {
  RewardBoxDialogBase::OnClose();
  FrameworkScheduler::Stop(coro_continue);
  isMoreClick = false;
}

}  // namespace tt
