/*
 * Takes the application from its first scene through the loading screen to the main scene, then
 * handles pause and quit there. Init loads Splash, Splash opens the loading view, and the view
 * loads Main in the background but holds its activation. Three strands run side by side: the
 * progress bar, the network time, and the user data with its currency rate. Each strand calls
 * TryToMainScene when it finishes, and the scene is released once the bar is full and the time is
 * known. User data does not hold the scene back; it only allows the bar to speed up.
 */
#include "game/shell/StartUp.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/config/ConfigMgr.h"
#include "common/core/GameTypes.h"
#include "common/notice/NoticeCenter.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/res/ResMgr.h"
#include "common/seams/Tuning.h"
#include "common/time/TimeMgr.h"
#include "common/time/TimeUtil.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/cash/BonanzaControl.h"
#include "game/meta/GameModel.h"
#include "game/meta/LifeClock.h"
#include "game/meta/LifeCounter.h"
#include "game/meta/UserModel.h"
#include "game/shell/ABTest.h"
#include "game/shell/GameToHost.h"
#include "game/shell/Statistic.h"
#include "network/WebConfigControl.h"

namespace tt {
namespace {

// Set in Awake and cleared in OnDestroy; application events reach the main scene through it.
Ref<MainMgr> g_main;

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char may hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void RegisterStartUpScenes(SceneManager& scenes) {
  scenes.Register("Init", [](Scene& s) { GameObject::CreateIn(s, "InitMgr")->AddComponent<InitMgr>(); });
  scenes.Register("Splash", [](Scene& s) { GameObject::CreateIn(s, "SplashMgr")->AddComponent<SplashMgr>(); });
  scenes.Register("Main", [](Scene& s) { GameObject::CreateIn(s, "MainMgr")->AddComponent<MainMgr>(); });
}

// ---- the initial scene

void InitMgr::Awake() {
  // The desktop loop and the tests step at this rate already; the line says what was asked.
  log::Info("InitMgr: target frame rate " + std::to_string(kFrameRate));
}

void InitMgr::Start() {
  // The install and device bookkeeping of the store ran when the game booted, before
  // anything could read the store.
  if (Engine* e = Engine::Current()) e->scenes().LoadScene("Splash");
}

// ---- the splash scene

void SplashMgr::Start() {
  Statistic::Upload(Statistic::Enter());
  GameToHost::EnterGame();
  // The modules' host interfaces were connected when the bridge was installed at boot.
  if (UIMgr* ui = UIMgr::Instance()) ui->Open<LoadingView>();
}

// ---- the main scene

MainMgr* MainMgr::Current() { return g_main.Get(); }

void MainMgr::Awake() { g_main = this; }

void MainMgr::OnDestroy() {
  // The comparison keeps a manager that has already taken the slot in its own Awake from being
  // cleared by an older one going away.
  if (g_main.Get() == this) g_main = nullptr;
}

void MainMgr::Start() {
  ViewControl::Instance().OnGameEnter();
  // The tile pool exists before the first level.
  ResMgr& res = ResMgr::Instance();
  // Taking one tile and returning it at once leaves it in the pool for the first level; a null
  // result is skipped.
  if (GameObject* tile = res.GetObjectFromPool("Prefabs/Tile", gameObject())) res.RecycleObject(tile);
}

void MainMgr::OnApplicationQuit() {
  // Kept as it was while the game's time is not known yet (year 1 would credit ages).
  LifeCounter::OnApplicationPause();
}

void MainMgr::OnApplicationPause(bool paused) {
  log::Info(std::string("OnApplicationPause:") + (paused ? "True" : "False"));
  if (paused) {
    LifeCounter::OnApplicationPause();
    log::Info("退出游戏");
    return;
  }
  log::Info("进入游戏");
  // On return to the foreground the lives are credited for the time away first, then the user's
  // data is requested again.
  ILifeClock& lives = Provider<ILifeClock>::Get();
  lives.AddOfflineLife();
  lives.InfiniteAddOfflineTime();
  BonanzaControl::Instance().GetUserInfo();
}

void ApplicationEvents::Pause(bool paused) {
  // Without a main manager, for example during loading, the event is dropped.
  if (MainMgr* m = MainMgr::Current()) m->OnApplicationPause(paused);
}

void ApplicationEvents::Quit() {
  if (MainMgr* m = MainMgr::Current()) m->OnApplicationQuit();
}

// ---- the loading screen

void LoadingView::Init() {
  _slider = Find("Panel/Slider/mask");
  lb_slider = Find<ui::Text>("Panel/Text");
  // The full width has to be read before OnShow sets it to 0, because every later bar width is a
  // fraction of this value.
  if (GameObject* s = _slider.Get()) m_originBarWidth = s->transform().sizeDelta.x;
  if (auto* t = Find<ui::Text>("Panel/Loading")) t->SetText(ConfigMgr::Instance().GetMessage("loading"));
}

float LoadingView::barWidth() const {
  GameObject* s = _slider.Get();
  return s ? s->transform().sizeDelta.x : 0;
}

const std::string& LoadingView::label() const {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::string none;
  ui::Text* t = lb_slider.Get();
  return t ? t->text() : none;
}

void LoadingView::OnShow() {
  if (GameObject* s = _slider.Get()) s->transform().sizeDelta.x = 0;
  bGetTime = bProgress = bUserInfo = needAcc = _hasTryGetUserInfo = _switched = false;
  acc1 = kStartAcc;
  m_Speed = kStartSpeed;
  m_Progress = 0;
  if (Engine* e = Engine::Current()) {
    m_Operation = e->scenes().LoadSceneAsync("Main");
    // The scene may load but not take over until TryToMainScene sets this to true.
    if (m_Operation) m_Operation->allowSceneActivation = false;
  }
  // The flag prevents a second registration if the view is shown again without a close in between.
  if (!_registered) {
    NoticeCenter::Instance().Register(ENotice::ABData, NoticeHandler::Of(this, &LoadingView::OnNotice));
    NoticeCenter::Instance().Register(ENotice::OpenAdShow, NoticeHandler::Of(this, &LoadingView::OnNotice));
    _registered = true;
  }
  WaitForSeconds(1.f, [this] { FirstCheck(); });
}

void LoadingView::OnClose() {
  // The Exists check avoids calling on a notice center that is already gone at shutdown. Each
  // removal names the same object and method as its registration.
  if (_registered && NoticeCenter::Exists()) {
    NoticeCenter::Instance().Remove(ENotice::ABData, NoticeHandler::Of(this, &LoadingView::OnNotice));
    NoticeCenter::Instance().Remove(ENotice::OpenAdShow, NoticeHandler::Of(this, &LoadingView::OnNotice));
  }
  _registered = false;
  GameToHost::FinishLoading();
  // Once per process: the view goes with its widgets.
  if (UIMgr* ui = UIMgr::Current()) ui->DelView<LoadingView>();
}

void LoadingView::UpdateFrame() {
  if (bProgress) return;
  // With the starting values progress after t units of bar time is about 0.2t - 0.01t², which only
  // just reaches 1 at t = 10, or 15 seconds of frame time. Raising acc1 to 1 shortens this. The
  // bar is finished in the frame after progress reaches 1, so the full width is set first.
  if (m_Progress < 1) {
    const float d = Time::deltaTime() / kTimeUnit;
    // The speed from before this frame's change: so the bar does reach the end.
    m_Progress += d * m_Speed;
    m_Speed += d * acc1;
    if (GameObject* s = _slider.Get()) s->transform().sizeDelta.x = std::min(1.f, m_Progress) * m_originBarWidth;
    if (ui::Text* t = lb_slider.Get()) {
      // The label stops at 99%: progress 0.456 shows 45%, and a last step beyond 1 still shows
      // 99%.
      const int pct = std::clamp(static_cast<int>(m_Progress * 100), 0, 99);
      t->SetText(std::to_string(pct) + "%");
    }
    return;
  }
  bProgress = true;
  TryToMainScene();
}

void LoadingView::OnNotice(ENotice type, const std::any&) { OnABDataChange(type); }

void LoadingView::FirstCheck() {
  // Starts the user data request if the gift card switch is already on, without waiting for a
  // notice.
  OnABDataChange(ENotice::ABData);
  WebConfigControl::Instance().InitConfigs();
  ViewControl::Instance().SyncNetWorkTime([this](bool ok) {
    if (!ok) return;
    bGetTime = true;
    TryToMainScene();
    if (needAcc) OnABDataChange(ENotice::OpenAdShow);
  });
}

// The ad notice is remembered in needAcc even when the switch is off or user data is missing. The
// bar speeds up only when the switch is on and user data, network time and the ad notice are all
// there, in whichever order they came.
void LoadingView::OnABDataChange(ENotice type) {
  if (type != ENotice::ABData && type != ENotice::OpenAdShow) return;
  if (type == ENotice::OpenAdShow) needAcc = true;
  if (!Provider<ITuning>::Get().GiftCardSwitch()) return;
  if (!bUserInfo) {
    TryGetUserInfo();
    return;
  }
  if (bGetTime && needAcc) acc1 = 1;
}

void LoadingView::TryGetUserInfo() {
  // The flag is set before the request, so repeated notices do not start a second one while the
  // first is running.
  if (_hasTryGetUserInfo) return;
  _hasTryGetUserInfo = true;
  GameToHost::GetUserInfo([this](bool ok, int coin, float cash, const std::string& currency, const std::string& uid) {
    if (!ok) {
      log::Error("获取用户信息失败");
      // Clearing the flag lets the retry through. If a notice starts a new request within that
      // second, the timed call finds the flag set and returns.
      _hasTryGetUserInfo = false;
      WaitForSeconds(1.f, [this] { TryGetUserInfo(); });
      return;
    }
    log::Info(text::Format("登陆接口 coin={0},cash={1},currency={2}", coin, cash, currency));
    UserModel& user = UserModel::Instance();
    if (!currency.empty()) user.Currency = currency;
    user.SetCoinCount(coin);
    user.SetCashValue(cash);
    CommonPrefsMgr::Instance().SetLotteryServiceUserId(uid);
    // The service's client reads the id stored above when it is first used.
    BonanzaControl::Instance().GetUserInfo();
    // The user data counts as known only when the rate has arrived too; bUserInfo is set there.
    GetCurrency();
  });
}

void LoadingView::GetCurrency() {
  std::weak_ptr<int> alive = m_alive;
  BonanzaControl::Instance().GetCurrency([this, alive](const std::string& currency, double rate) {
    if (alive.expired()) return;  // the answer came after the loading screen
    // -1 is the service's failure; a rate that is not positive would zero every amount.
    if (std::fabs(rate + 1) < 0.01 || !(rate > 0) || !std::isfinite(rate)) {
      // NaN also ends here, since it fails rate > 0, and so does infinity. The stored rate stays
      // untouched and the request is repeated after a second.
      log::Error("获取汇率信息失败");
      WaitForSeconds(1.f, [this] { GetCurrency(); });
      return;
    }
    UserModel& user = UserModel::Instance();
    user.CurrencyRate = static_cast<float>(rate);
    if (!currency.empty()) user.Currency = currency;
    bUserInfo = true;
    if (needAcc) OnABDataChange(ENotice::OpenAdShow);
    TryToMainScene();
  });
}

// A campaign that is not empty wins even when it matches no theme: campaign "abc" with A/B value
// "food" gives Fruit, not Food.
int LoadingView::ChooseTheme(const std::string& campaign, const std::string& abTheme) {
  const std::string name = Lower(campaign.empty() ? abTheme : campaign);
  if (name == Lower(ThemeName(Theme::Christmas))) return static_cast<int>(Theme::Christmas);
  if (name == Lower(ThemeName(Theme::Food))) return static_cast<int>(Theme::Food);
  return static_cast<int>(Theme::Fruit);
}

void LoadingView::TryToMainScene() {
  OnABDataChange(ENotice::ABData);
  // Whichever of the bar and the time comes last gets past this line; _switched keeps later calls
  // from doing the work again.
  if (!bProgress || !bGetTime || _switched) return;
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const bool giftCard = Provider<ITuning>::Get().GiftCardSwitch();
  // The stored flag limits this event to one upload per store, not one per start.
  if (!prefs.IsGiftCardSwitchUpload()) {
    prefs.SetIsGiftCardSwitchUpload(true);
    Statistic::Upload(Statistic::GiftCardSwitch(), {}, giftCard ? "open" : "close");
  }
  // Runs only until a first theme is stored, so a later campaign or test value does not replace
  // the player's theme.
  if (!prefs.HasInitGameTheme()) {
    // The install campaign decides; without one the global test's theme_tile.
    const int theme = ChooseTheme(GameToHost::GetCampaign(), GlobalABTest::Instance().theme_tile);
    GameModel::Instance().SetGameTheme(static_cast<Theme>(theme));
    prefs.SetInitialTheme(theme);
    prefs.SetHasInitGameTheme(true);
  }
  _switched = true;
  if (m_Operation) m_Operation->allowSceneActivation = true;
}

}  // namespace tt
