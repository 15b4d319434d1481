#include "game/board/GameView.h"

#include <algorithm>
#include <optional>

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/notice/NoticeCenter.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/seams/MetaGame.h"
#include "common/seams/Tuning.h"
#include "common/res/ResMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIButton.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/text/Format.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"
#include "game/board/AnimateToast.h"
#include "game/board/Advertisements.h"
#include "game/board/CompleteDialog.h"
#include "game/board/FreezeTimeDialog.h"
#include "game/board/GameControl.h"
#include "game/board/LevelControl.h"
#include "game/board/MetaScreens.h"
#include "game/board/PauseDialog.h"
#include "game/board/Utils.h"
#include "game/meta/CollectControl.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"
#include "game/meta/Rewards.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

constexpr const char* kGameAtlas = "UI/Atlas/Game";
constexpr const char* kToolPaths[3] = {"Panel/Bottom/btn_undo", "Panel/Bottom/btn_reset", "Panel/Bottom/btn_match"};
// The time bar turns icy while the clock is frozen.
constexpr Color kFrozenBar{0.55f, 0.85f, 1.f, 1.f};

void Sound(int id) {
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(id);
}

std::shared_ptr<const Sprite> GameSprite(std::string_view name) {
  return ResMgr::Instance().LoadSpriteWithAtlas(kGameAtlas, name);
}

void SetLabel(GameObject* root, const char* path, const std::string& value) {
  if (auto* t = Utils::Find<ui::Text>(root, path)) t->SetText(value);
}

bool IsToolNumber(int t) { return t >= 0 && t < static_cast<int>(kAllToolTypes.size()); }

bool LevelExists(int chapter, int level) {
  std::string path = "Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level);
  if (LevelControl::Instance().levelSource) return LevelControl::Instance().levelSource(path).has_value();
  return Resources::Get().ResolveTextPath(path).has_value();
}

}  // namespace

GameView* GameView::Instance() {
  UIMgr* ui = UIMgr::Instance();
  return ui ? ui->GetView<GameView>() : nullptr;
}

GameView* GameView::Current() {
  UIMgr* ui = UIMgr::Current();
  return ui ? dynamic_cast<GameView*>(ui->FindView(ViewName)) : nullptr;
}

// ---- building

void GameView::Init() {
  GameObject* go = root();
  _blank = Find("Blank");
  _loadError = Find("Panel/LoadError");
  _lbLevel = Find<ui::Text>("Panel/Top/level");
  LevelControl& lc = LevelControl::Instance();
  for (int i = 0; i < LevelControl::LayersLength; ++i)
    lc.Layers[static_cast<std::size_t>(i)] = Find("Panel/PlayGame/Layer" + std::to_string(i + 1));
  GameControl::Instance().BoxLayer = Find("Panel/Pallet/Layer");

  if (UIButton* pause = Find<UIButton>("Panel/Top/btn_pause")) pause->OnClick([this](UIButton*) { OnClickPause(); });
  chest = Find("Panel/Top/reward");
  img_chest = Find<ui::Image>("Panel/Top/reward/btn_chest");
  if (UIButton* b = Find<UIButton>("Panel/Top/reward/btn_chest")) b->OnClick([this](UIButton*) { OnClickChest(); });

  for (int t = 0; t < 3; ++t) {
    auto i = static_cast<std::size_t>(t);
    std::string path = kToolPaths[t];
    btn_tools[i] = Find<UIButton>(path);
    img_tools[i] = Find<ui::Image>(path);
    tools_tips[i] = Find(path + "/tips");
    tools_add[i] = Find(path + "/tips/add");
    lb_tools[i] = Find<ui::Text>(path + "/tips/Text");
    if (UIButton* b = btn_tools[i].Get()) {
      b->SetKey(t);
      b->OnClick([this](UIButton* pressed) { OnClickTool(pressed); });
    }
  }

  img_progress = Find<ui::Image>("Panel/Top/progress/fg");
  for (int s = 0; s < 3; ++s)
    img_stars[static_cast<std::size_t>(s)] =
        Find<ui::Image>("Panel/Top/progress/star" + std::to_string(s + 1) + "/icon");

  _freeze = Find("Panel/FreezeTime");
  _freezeAnim = Find<ui::Animator>("Panel/FreezeTime");
  _freezeMask = Find<ui::Image>("Panel/FreezeTime/Mask");
  _freezing = Find("Panel/FreezeTime/Freezing");
  _freezeTime = Find<ui::Text>("Panel/FreezeTime/Freezing/Time");
  SetLabel(go, "Panel/FreezeTime/Text", ConfigMgr::Instance().GetMessage("freeze_item"));
  if (UIButton* b = Find<UIButton>("Panel/FreezeTime")) b->OnClick([this](UIButton*) { OnClickFreezeTime(); });

  SetLabel(go, "Panel/LoadError/Card/btn_again/Text", ConfigMgr::Instance().GetMessage("retry"));
  SetLabel(go, "Panel/LoadError/Card/btn_next/Text", ConfigMgr::Instance().GetMessage("next"));
  if (UIButton* b = Find<UIButton>("Panel/LoadError/Card/btn_again")) b->OnClick([this](UIButton*) { RestartLevel(); });
  if (UIButton* b = Find<UIButton>("Panel/LoadError/Card/btn_next")) b->OnClick([this](UIButton*) { NextLevel(); });

  // The Match tool's refusal reaches the player as a toast.
  GameControl::Instance().onToast = [](const std::string& key) { Toast::Open(key); };
}

void GameView::OnShow() {
  for (int t = 0; t < 3; ++t) {
    RefreshTool(t);
    RefreshToolCount(t);
  }
  GameModel::Instance().RegisterDataUpdate(this);
  if (!_registered) {
    NoticeCenter::Instance().Register(ENotice::GameProgress, NoticeHandler::Of(this, &GameView::OnNotice));
    NoticeCenter::Instance().Register(ENotice::BoardPause, NoticeHandler::Of(this, &GameView::OnNotice));
    _registered = true;
  }
  _shown = true;
  StartLevel(_chapter, _level);
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayBGM(3);
}

void GameView::OnClose() {
  _shown = false;
  PauseGame();
  if (GameModel::Exists()) GameModel::Instance().UnRegisterDataUpdate(this);
  if (_registered && NoticeCenter::Exists()) {
    NoticeCenter::Instance().Remove(ENotice::GameProgress, NoticeHandler::Of(this, &GameView::OnNotice));
    NoticeCenter::Instance().Remove(ENotice::BoardPause, NoticeHandler::Of(this, &GameView::OnNotice));
  }
  _registered = false;
  if (PlayerPrefsMgr::Instance().LoginInTimes() == 1) Provider<IMetaGame>::Get().DailyRewardAutoOpen();
}

bool GameView::inputBlocked() const {
  GameObject* b = _blank.Get();
  return b && b->transform().localScale.x != 0;
}

void GameView::Block(bool on) {
  if (GameObject* b = _blank.Get()) b->transform().localScale = on ? Vec2{1, 1} : Vec2{0, 0};
}

// ---- levels

void GameView::Open(int chapter, int level, const std::string& entrance) {
  if (UserModel::Instance().LifeCount() < 1) {
    Provider<IMetaScreens>::Get().OpenLivesDialog();
    return;
  }
  LevelModel& lm = LevelModel::Instance();
  const bool latest = lm.LatestChapter() == chapter && lm.LatestLevel() == level;
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  const int times = prefs.GetPlayTimes(chapter, level) + 1;
  prefs.SetPlayTimes(chapter, level, times);
  Utils::Upload("tile_live_cost", std::to_string(times), latest ? "LatestLevel" : "ClearedLevel", "",
                Utils::LevelLabel(chapter, level));
  Provider<IAdvertisements>::Get().ShowFullAdvertisement(entrance);

  _chapter = chapter;
  _level = level;
  // Showing the screen starts the level; an open screen starts it at once.
  if (_shown && UIMgr::Instance()->GetState<GameView>() == EViewState::Open) StartLevel(chapter, level);
  else FullView::Open();
}

void GameView::RestartLevel(const std::string& entrance) { Open(_chapter, _level, entrance); }

bool GameView::NextOf(int& chapter, int& level) {
  auto exists = [](int c, int l) {
    return Resources::Get().ResolveTextPath("Levels/Chapter_" + std::to_string(c) + "/Level_" + std::to_string(l))
        .has_value();
  };
  if (exists(chapter, level + 1)) {
    ++level;
    return true;
  }
  if (exists(chapter + 1, 1)) {
    ++chapter;
    level = 1;
    return true;
  }
  return false;
}

void GameView::NextLevel() {
  int c = _chapter, l = _level;
  LevelModel::Instance().GoNextLevel(c, l);
  // A chapter table that names more levels than were shipped: go on with what exists.
  if (!LevelExists(c, l)) {
    c = _chapter;
    l = _level;
    if (!NextOf(c, l)) c = l = 1;
  }
  Open(c, l, "NextLevelInGame");
}

void GameView::CloseLevelDialogs() {
  UIMgr* mgr = UIMgr::Current();
  if (!mgr) return;
  // A programmatic next level or restart does not wait for a player's choice.
  if (auto* d = dynamic_cast<CompleteDialog*>(mgr->FindView(CompleteDialog::ViewName));
      d && mgr->GetState(CompleteDialog::ViewName) == EViewState::Open && !d->IsClosing())
    d->Close();
  if (auto* d = dynamic_cast<PauseDialog*>(mgr->FindView(PauseDialog::ViewName));
      d && mgr->GetState(PauseDialog::ViewName) == EViewState::Open)
    d->Dismiss();
  if (auto* d = dynamic_cast<FreezeTimeDialog*>(mgr->FindView(FreezeTimeDialog::ViewName));
      d && mgr->GetState(FreezeTimeDialog::ViewName) == EViewState::Open)
    d->Dismiss();
}

void GameView::StartLevel(int chapter, int level) {
  CloseLevelDialogs();
  Block(true);
  if (GameObject* e = _loadError.Get()) e->SetActive(false);
  _chapter = chapter;
  _level = level;

  LevelModel& lm = LevelModel::Instance();
  if (lm.GetStars(chapter, level) == -1) {
    lm.SetStars(chapter, level, 0);
    UnlockToolsOnFirstPlay(chapter, level);
  }
  // The view stays open from level to level; the store may have changed the tools.
  for (int t = 0; t < 3; ++t) {
    RefreshTool(t);
    RefreshToolCount(t);
  }
  RefreshChest();

  UserModel& user = UserModel::Instance();
  user.SetLifeCount(std::max(0, user.LifeCount() - 1));
  AnimateToast::Open(AnimateType::minusLives, 1, false);

  PauseGame();
  const GameLevel* lv = LevelControl::Instance().LoadLevel(chapter, level);
  _loaded = lv != nullptr;
  _tileGroups = lv ? lv->Count / 3 : 0;

  ResetClock();
  _hasMatched = false;
  if (ui::Text* t = _lbLevel.Get()) t->SetText(ConfigMgr::Instance().GetMessageFormat("level_title", chapter, level));
  _isGameFinish = false;
  _lastResult = 0;
  if (!lv) ShowLoadError();
}

void GameView::UnlockToolsOnFirstPlay(int chapter, int level) {
  LevelModel& lm = LevelModel::Instance();
  std::optional<ToolType> tool = lm.ToolUnlockedAt(chapter, level);
  if (!tool) return;
  GameModel& gm = GameModel::Instance();
  gm.SetToolUnlock(*tool);
  RefreshTool(static_cast<int>(*tool));
  // The configured count replaces whatever the player had.
  gm.SetToolCount(*tool, lm.ToolsInitCount[static_cast<std::size_t>(*tool)]);
}

void GameView::RefreshChest() {
  GameObject* c = chest.Get();
  if (!c) return;
  RewardType type = LevelModel::Instance().GetChestType(_chapter, _level);
  const char* sprite = type == RewardType::Coin ? "icon_chest" : type == RewardType::Cash ? "icon_bagmoney" : nullptr;
  c->SetActive(sprite != nullptr);
  if (!sprite) return;
  if (ui::Image* img = img_chest.Get()) {
    if (auto sp = GameSprite(sprite)) {
      img->sprite = sp;
      img->SetNativeSize();
    }
  }
}

void GameView::ShowLoadError() {
  _isGameFinish = true;
  GameObject* card = _loadError.Get();
  if (!card) return;
  card->SetActive(true);
  ConfigMgr& cfg = ConfigMgr::Instance();
  SetLabel(card, "Card/Title", cfg.GetMessage("failed"));
  SetLabel(card, "Card/Info", cfg.GetMessage("level_load_failed"));
  Block(false);
}

void GameView::SaveLatestLevel() { LevelModel::Instance().AdvanceAfterWin(_chapter, _level); }

void GameView::GoHome() {
  IMetaScreens& hooks = Provider<IMetaScreens>::Get();
  if (hooks.HasHome()) {
    Close();
    hooks.OpenHome();
    return;
  }
  // No title screen to go to: the level starts again, if a life is left for it.
  if (UserModel::Instance().LifeCount() < 1) {
    hooks.OpenLivesDialog();
    ResumeGame();
    return;
  }
  RestartLevel("GoHome");
}

// ---- tools, pause, chest

void GameView::RefreshTool(int toolType) {
  if (!IsToolNumber(toolType)) return;
  auto i = static_cast<std::size_t>(toolType);
  bool unlocked = GameModel::Instance().IsToolUnLock(static_cast<ToolType>(toolType));
  if (GameObject* tips = tools_tips[i].Get()) tips->SetActive(unlocked);
  if (ui::Image* img = img_tools[i].Get())
    if (auto sp = GameSprite(unlocked ? kToolSprites[i] : kLockSprite)) img->sprite = sp;
  if (UIButton* b = btn_tools[i].Get()) {
    if (unlocked) b->SetEnabled();
    else b->SetDisabled("store_unlock", false, false);
  }
}

void GameView::RefreshToolCount(int toolType) {
  if (!IsToolNumber(toolType)) return;
  auto i = static_cast<std::size_t>(toolType);
  int count = GameModel::Instance().GetToolCount(static_cast<ToolType>(toolType));
  if (GameObject* add = tools_add[i].Get()) add->SetActive(count <= 0);
  if (ui::Text* t = lb_tools[i].Get()) t->SetText(count <= 0 ? std::string() : std::to_string(count));
}

void GameView::UpdateData(ENotice code) {
  int c = static_cast<int>(code);
  if (IsToolNumber(c)) RefreshToolCount(c);
}

void GameView::OnClickTool(UIButton* button) {
  if (!button || !IsToolNumber(button->Key)) return;
  ToolType tool = static_cast<ToolType>(button->Key);
  GameModel& gm = GameModel::Instance();
  int count = gm.GetToolCount(tool);
  if (count <= 0) {
    Utils::Upload("tile_subui_show", "Game_ZeroItem", "StoreDialog");
    Provider<IMetaScreens>::Get().OpenToolStore(tool);
    return;
  }
  if (!GameControl::Instance().UseTool(tool)) return;
  // The notice that ends the tool's effect lifts the blocker (TileReset, MapInit, Match).
  Block(true);
  Sound(9);
  Utils::Upload("tile_item_use", "", ToolTypeName(tool), "", Utils::LevelLabel(_chapter, _level));
  gm.SetToolCount(tool, count - 1);
}

void GameView::OnClickPause() {
  PauseGame();
  Utils::Upload("tile_subui_show", "Game_Pause", "PauseDialog");
  if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<PauseDialog>();
}

void GameView::OnClickChest() {
  const int c = _chapter, l = _level;
  RewardType type = LevelModel::Instance().GetChestType(c, l);
  if (type == RewardType::None) return;
  if (type == RewardType::Coin) Utils::Upload("tile_subui_show", "Game_Chest", "RewardBoxDialog");
  else Utils::Upload("tile_subui_show", "Game_CoinBag", "BalanceDialog");
  Provider<IMetaScreens>::Get().OpenLevelRewardDialog(type, [this, type, c, l](bool ok) {
    if (!ok) return;  // the offer stays open, the chest unopened
    Provider<IMetaScreens>::Get().CloseLevelRewardDialog();
    PayChest(type);
    LevelModel::Instance().GetChest(c, l);
    if (_chapter == c && _level == l)
      if (GameObject* ch = chest.Get()) ch->SetActive(false);
  });
}

void GameView::PayChest(RewardType type) {
  IRewards& hooks = Provider<IRewards>::Get();
  if (type == RewardType::Cash && hooks.CanRewardCash()) {
    hooks.SetCashGetType("BagInGame");
    hooks.ReceiveCashReward(hooks.GetCashReward(), [](float amount) {
      Provider<IMetaScreens>::Get().OpenBalanceDialog(amount, false);
    });
    return;
  }
  Provider<IMetaScreens>::Get().OpenRewardBoxDialog();
}

// ---- board notices

void GameView::OnNotice(ENotice type, const std::any& payload) {
  if (type == ENotice::BoardPause) {
    if (const bool* hold = std::any_cast<bool>(&payload)) *hold ? PauseGame() : ResumeGame();
    return;
  }
  const GameProgress* p = std::any_cast<GameProgress>(&payload);
  if (!p) return;
  switch (*p) {
    case GameProgress::Match:
      Block(false);
      Sound(13);
      if (_hasMatched) {
        AddTimeBonus();
      } else {
        _hasMatched = true;
        if (!CollectControl::Instance().IsGoldRewardDialogOpen()) ResumeGame();
      }
      break;
    case GameProgress::Win:
    case GameProgress::Lost:
      OnResult(*p);
      break;
    case GameProgress::TileReset:
      Block(false);
      break;
    case GameProgress::MapInit:
      Block(false);
      if (_chapter == 1) {
        GameObject* c = chest.Get();
        if (_level == 1 || _level == 3 || _level == 4 || (_level == 5 && c && c->activeSelf()))
          if (onGuide) onGuide(_level - 1);
      }
      break;
    case GameProgress::TileClick:
      if (_chapter == 1 && _level == 2 && onGuide) onGuide(1);
      break;
  }
}

void GameView::OnResult(GameProgress p) {
  if (_isGameFinish) return;
  _isGameFinish = true;
  PauseGame();
  Block(true);
  const bool won = p == GameProgress::Win;
  const int result = won ? _levelStar : -1;
  _lastResult = result;
  Utils::Upload("tile_results", text::Format("{0:F2}", _gameInterval), std::to_string(result), "",
                Utils::LevelLabel(_chapter, _level));
  CompleteDialog::Open(_chapter, _level, _tileGroups, result);
  if (won) {
    Sound(4);
    SaveLatestLevel();
  } else {
    Sound(5);
  }
  if (onResult) onResult(p);
}

void GameView::Revive() {
  _isGameFinish = false;
  // Stars, warnings and the freeze offer as at the start; a freeze used stays used.
  for (std::size_t i = 0; i < 3; ++i)
    _starTimes[i] = static_cast<int>(static_cast<double>(star_progress[i]) * _maxLevelTime);
  ResetStars();
  _levelStar = 3;
  _showStarAnim = _showFreeze = 2;
  PlayFreeze("FreezeTimeOut");
  _isShowFreeze = false;
  _isFreezingTime = false;
  SetBarFrozen(false);
  GameControl::Instance().Revive();
  Utils::Upload("tile_revive", "", "", "", Utils::LevelLabel(_chapter, _level));
  // Full time before the clock's first tick, so that tick does not judge the old time.
  _currentLevelTime = _maxLevelTime;
  ShowBar();
  if (_hasMatched) ResumeGame();
}

// ---- the level clock

void GameView::ResumeGame() {
  if (!_hasMatched || _isGameFinish) return;
  _isPlaying = true;
  StopRoutine(_clock);
  if (GameObject* r = root(); r && r->activeInHierarchy()) _clock = StartRoutine(r, LevelTimeClocking());
}

void GameView::PauseGame() {
  _isPlaying = false;
  StopRoutine(_clock);
  _clock = {};
}

Routine GameView::LevelTimeClocking() {
  while (_isPlaying) {
    Tick();
    co_await Wait(wait_0_2);
  }
}

void GameView::Tick() {
  _gameInterval += wait_0_2;
  if (_currentLevelTime < 1) return;  // at 0 the level goes on with no stars
  if (!_isFreezingTime) _currentLevelTime = std::max(0, _currentLevelTime - kTickMs);
  ShowBar();
  if (_levelStar > 0) {
    const int k = _levelStar - 1;
    const int T = _starTimes[static_cast<std::size_t>(k)];
    if (T + kStarWarning > _currentLevelTime) {
      if (_levelStar == _showStarAnim + 1) {
        StartStarBlink(k);
        --_showStarAnim;
      }
      if (_levelStar == _showFreeze + 1) {
        _showFreeze = _levelStar - 2;
        LevelModel& lm = LevelModel::Instance();
        if (lm.GetCurrentTotalLevelCount(_chapter, _level) >= Provider<ITuning>::Get().FreezeLevel() && !_hasFreezeTime)
          ShowFreezeOffer();
      }
    } else if (_levelStar == _showStarAnim + 2) {
      // A time bonus lifted the clock above the warning.
      StopStarBlink(k);
      SetStarAlpha(k, 1);
      ++_showStarAnim;
    }
    if (_currentLevelTime < T) {
      StopStarBlink(k);
      SetStarAlpha(k, 0);
      --_levelStar;
    }
    if (_levelStar == 3) return;
  }
  // A bonus lifted the clock above the next star up.
  if (_starTimes[static_cast<std::size_t>(_levelStar)] < _currentLevelTime) {
    SetStarAlpha(_levelStar, 1);
    ++_levelStar;
    ++_showStarAnim;
  }
}

void GameView::AddTimeBonus() {
  _currentLevelTime = std::min(_currentLevelTime + kTimeBonus, _maxLevelTime);
  ShowBar();
}

void GameView::SetBarFrozen(bool frozen) {
  ui::Image* bar = img_progress.Get();
  if (!bar) return;
  // The green fill greyed and tinted: icy blue while the clock is frozen.
  bar->grey = frozen;
  bar->color = frozen ? kFrozenBar : Color::White();
}

void GameView::ShowBar() {
  if (ui::Image* bar = img_progress.Get())
    bar->fillAmount = _maxLevelTime > 0 ? static_cast<float>(_currentLevelTime) / static_cast<float>(_maxLevelTime) : 0;
}

void GameView::ResetClock() {
  _maxLevelTime = _currentLevelTime = kMaxLevelTime;
  ShowBar();
  _levelStar = 3;
  for (std::size_t i = 0; i < 3; ++i)
    _starTimes[i] = static_cast<int>(static_cast<double>(star_progress[i]) * _maxLevelTime);
  ResetStars();
  _showStarAnim = _showFreeze = 2;
  if (_isShowFreeze || _isFreezingTime) PlayFreeze("FreezeTimeOut");
  _hasFreezeTime = _isShowFreeze = _isFreezingTime = false;
  SetBarFrozen(false);
  _gameInterval = 0;
}

void GameView::ResetStars() {
  for (int i = 0; i < 3; ++i) {
    StopStarBlink(i);
    SetStarAlpha(i, 1);
  }
}

void GameView::SetStarAlpha(int i, float alpha) {
  if (i < 0 || i > 2) return;
  if (ui::Image* img = img_stars[static_cast<std::size_t>(i)].Get()) img->SetAlpha(alpha);
}

void GameView::StartStarBlink(int i) {
  if (i < 0 || i > 2) return;
  auto k = static_cast<std::size_t>(i);
  StopStarBlink(i);
  ui::Image* img = img_stars[k].Get();
  if (!img) return;
  TweenPtr t = tweens::Fade(*img, kBlinkAlpha, kBlinkHalf);
  t->SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  _starTweens[k] = t;
}

void GameView::StopStarBlink(int i) {
  if (i < 0 || i > 2) return;
  auto k = static_cast<std::size_t>(i);
  if (_starTweens[k]) _starTweens[k]->Kill();
  _starTweens[k].reset();
}

bool GameView::StarBlinking(int i) const {
  if (i < 0 || i > 2) return false;
  const TweenPtr& t = _starTweens[static_cast<std::size_t>(i)];
  return t && t->IsActive();
}

// ---- freeze time

void GameView::PlayFreeze(const char* state) {
  if (ui::Animator* a = _freezeAnim.Get(); a && a->Play(state)) return;
  // Without the animation the offer simply appears or goes.
  if (GameObject* f = _freeze.Get()) {
    bool in = std::string_view(state) == "FreezeTimeIn";
    f->transform().localScale = in ? Vec2{1, 1} : Vec2{0, 0};
  }
}

void GameView::ShowFreezeCountdown(bool on) {
  if (GameObject* f = _freezing.Get()) f->SetActive(on);
}

void GameView::ShowFreezeOffer() {
  _freezeShowingTime = 0;
  _isShowFreeze = true;
  ShowFreezeCountdown(false);
  if (ui::Image* m = _freezeMask.Get()) m->fillAmount = 0;
  PlayFreeze("FreezeTimeIn");
}

void GameView::UpdateFrame() {
  if (!_isPlaying) return;
  const float dt = Time::deltaTime();
  if (_isShowFreeze) {
    _freezeShowingTime += dt;
    if (ui::Image* m = _freezeMask.Get())
      m->fillAmount = std::clamp(1 - (FreezeShowTotalTime - _freezeShowingTime) / FreezeShowTotalTime, 0.f, 1.f);
    if (_freezeShowingTime > FreezeShowTotalTime) {
      PlayFreeze("FreezeTimeOut");
      _isShowFreeze = false;
    }
  }
  if (_isFreezingTime) {
    _freezingTime += dt;
    if (ui::Text* t = _freezeTime.Get())
      t->SetText(text::Format("{0:00}", std::max(0.f, _freezingTotalTime - _freezingTime)));
    if (_freezingTime > _freezingTotalTime) {
      PlayFreeze("FreezeTimeOut");
      _isFreezingTime = false;
      SetBarFrozen(false);
    }
  }
}

void GameView::OnClickFreezeTime() {
  if (_hasFreezeTime) return;
  PauseGame();
  Utils::Upload("tile_subui_show", "Game_TimeFreeze", "FreezeDialog");
  // The freeze granted lasts as its level was before the video raised it.
  const int freezeLevel = FreezeTimeDialog::CurrentLevel();
  FreezeTimeDialog::Open([this, freezeLevel](bool watched) { OnFreezeDialogClosed(watched, freezeLevel); });
}

void GameView::OnFreezeDialogClosed(bool watched, int freezeLevel) {
  ResumeGame();
  if (!watched) return;
  Utils::Upload("tile_freeze", std::to_string(_levelStar), std::to_string(freezeLevel), "",
                Utils::LevelLabel(_chapter, _level));
  _hasFreezeTime = true;
  if (_levelStar >= 1) {
    StopStarBlink(_levelStar - 1);
    SetStarAlpha(_levelStar - 1, 1);
  }
  PlayFreeze("FreezeTimeIn");
  _isShowFreeze = false;
  _isFreezingTime = true;
  _freezingTotalTime = static_cast<float>(FreezeTimeDialog::FreezeSeconds(freezeLevel));
  _freezingTime = 0;
  if (ui::Text* t = _freezeTime.Get()) t->SetText(text::Format("{0:00}", _freezingTotalTime));
  ShowFreezeCountdown(true);
  if (ui::Image* m = _freezeMask.Get()) m->fillAmount = 0;
  SetBarFrozen(true);
  Sound(19);
}

}  // namespace tt
