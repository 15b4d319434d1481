#include "game/board/GameView.h"

#include <algorithm>
#include <optional>
#include <type_traits>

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
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/board/AnimateToast.h"
#include "game/board/Advertisements.h"
#include "game/board/CompleteDialog.h"
#include "game/board/FreezeTimeDialog.h"
#include "game/board/GameControl.h"
#include "game/board/GuideCfg.h"
#include "game/board/LevelChoice.h"
#include "game/board/LevelControl.h"
#include "game/board/MetaScreens.h"
#include "game/board/PauseDialog.h"
#include "game/board/Utils.h"
#include "game/meta/CollectControl.h"
#include "game/meta/GameModel.h"
#include "game/meta/LevelModel.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/Rewards.h"
#include "game/meta/UserModel.h"

namespace tt {
namespace {

void Sound(int id) {
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(id);
}

void SetLabel(GameObject* root, const char* path, const std::string& value) {
  if (auto* t = Utils::Find<ui::Text>(root, path)) t->SetText(value);
}

bool LevelExists(int chapter, int level) {
  std::string path = "Levels/Chapter_" + std::to_string(chapter) + "/Level_" + std::to_string(level);
  if (LevelControl::Instance().levelSource) return LevelControl::Instance().levelSource(path).has_value();
  return Resources::Get().ResolveTextPath(path).has_value();
}

// Draws a widget tree as it shows at rest; the root itself may be hidden.
void DrawAtRest(GameObject* o, ui::UIDrawContext& ctx) {
  const Vec2 scale = o->transform().localScale;
  if (scale.x == 0 || scale.y == 0) return;
  for (auto& c : o->components())
    if (auto* g = dynamic_cast<ui::Graphic*>(c.get()); g && g->enabled()) g->Draw(ctx);
  for (std::size_t i = 0; i < o->childCount(); ++i)
    if (GameObject* child = o->GetChild(i); child && child->activeSelf()) DrawAtRest(child, ctx);
}

// The level dialogs are built before they first open and what they draw at rest is made
// ready in the renderer, so their opening frames neither load nor rasterise nor resample.
template <class T>
void WarmDialog(UIMgr& mgr, int tileGroups = 0, int star = 3) {
  T* d = mgr.GetView<T>();
  if (!d || !d->Preload() || !Engine::Current()) return;
  IRenderer* r = Engine::Get().Module<RenderModule>().backend();
  GameObject* root = d->root();
  if (!r || !root || root->activeSelf()) return;  // a dialog on screen is left as it is
  if constexpr (std::is_same_v<T, CompleteDialog>) d->DressForWarming(tileGroups, star);
  if constexpr (std::is_same_v<T, StarRewardBoxDialog>) d->DressForWarming();
  r->Warm([root](IRenderer& out) {
    ui::UIDrawContext ctx{out, 1, false, {}};
    DrawAtRest(root, ctx);
  });
  if constexpr (std::is_same_v<T, StarRewardBoxDialog>) d->EndWarming();
}

// A dialog whose code lives above the board, known here by its name only: built and drawn
// at rest as it stands, with nothing dressed.
void WarmNamedDialog(UIMgr& mgr, std::string_view name) {
  if (!UIMgr::IsRegistered(name)) return;
  auto* d = dynamic_cast<BaseView*>(mgr.GetView(name));
  if (!d || !d->Preload() || !Engine::Current()) return;
  IRenderer* r = Engine::Get().Module<RenderModule>().backend();
  GameObject* root = d->root();
  if (!r || !root || root->activeSelf()) return;
  r->Warm([root](IRenderer& out) {
    ui::UIDrawContext ctx{out, 1, false, {}};
    DrawAtRest(root, ctx);
  });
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

const std::vector<std::string>& GameView::Atlases() {
  static const std::vector<std::string> atlases{"UI/Atlas/Game", "UI/Atlas/Common", "UI/Atlas/Tiles",
                                                "UI/Atlas/Complete", "UI/Atlas/RewardBox"};
  return atlases;
}

namespace {

// Once the game screen has been shown, its own opening has made everything ready.
bool GameScreenShown() {
  UIMgr* mgr = UIMgr::Current();
  return !mgr || mgr->GetState(GameView::ViewName) == EViewState::Open;
}

// The objects of a tree that show at rest, in drawing order (as DrawAtRest walks them).
void ShownAtRest(GameObject* o, std::vector<Ref<GameObject>>& out) {
  const Vec2 scale = o->transform().localScale;
  if (scale.x == 0 || scale.y == 0) return;
  out.emplace_back(o);
  for (std::size_t i = 0; i < o->childCount(); ++i)
    if (GameObject* child = o->GetChild(i); child && child->activeSelf()) ShownAtRest(child, out);
}

// One object's own graphics drawn at rest, into the renderer's caches.
void WarmObject(IRenderer& r, GameObject* o) {
  r.Warm([o](IRenderer& out) {
    ui::UIDrawContext ctx{out, 1, false, {}};
    for (auto& c : o->components())
      if (auto* g = dynamic_cast<ui::Graphic*>(c.get()); g && g->enabled()) g->Draw(ctx);
  });
}

bool CoversScreen(GameObject& o) {
  const Rect r = o.transform().worldRect();
  return r.w * r.h >= 0.75f * 1080.f * 1920.f;
}

// A frame's share of the preparation: a few objects, or what fits in a few milliseconds.
constexpr int kObjectsPerFrame = 6;
constexpr double kSecondsPerFrame = 0.004;

// What the game screen makes ready when it is built, made ready instead while an earlier
// screen shows: once the atlases are in (so no frame decodes or waits for one), each level
// dialog is built, dressed as the game screen dresses it and drawn at rest a few objects a
// frame; then the game screen itself is built hidden (its own making ready of the dialogs
// finds their copies made) and drawn at rest the same way. Once it shows this stops.
Routine PrepareLevelScreen() {
  while (Resources::Get().AtlasesPending()) co_await NextFrame();
  for (int which = 0; which < 5; ++which) {
    co_await NextFrame();
    UIMgr* mgr = UIMgr::Instance();
    if (!mgr || GameScreenShown()) co_return;
    if (which == 3 && !(Provider<IRewards>::Get().CanRewardCash() && UIMgr::IsRegistered("BalanceDialog"))) continue;
    BaseView* d = which == 0   ? static_cast<BaseView*>(mgr->GetView<CompleteDialog>())
                  : which == 1 ? static_cast<BaseView*>(mgr->GetView<PauseDialog>())
                  : which == 2 ? static_cast<BaseView*>(mgr->GetView<StarRewardBoxDialog>())
                  : which == 3 ? dynamic_cast<BaseView*>(mgr->GetView("BalanceDialog"))
                               : static_cast<BaseView*>(GameView::Instance());
    if (!d || !d->Preload() || !d->root() || d->root()->activeSelf()) continue;
    Ref<GameObject> root(d->root());
    if (which == 0) static_cast<CompleteDialog*>(d)->DressForWarming();
    if (which == 2) static_cast<StarRewardBoxDialog*>(d)->DressForWarming();
    std::vector<Ref<GameObject>> objects;
    ShownAtRest(root.Get(), objects);
    std::size_t next = 0;
    while (next < objects.size()) {
      co_await NextFrame();
      IRenderer* r = Engine::Get().Module<RenderModule>().backend();
      if (GameScreenShown() || !root || root.Get()->activeSelf() || !r) break;
      const double start = Time::realtimeSinceStartup();
      for (int n = 0; n < kObjectsPerFrame && next < objects.size(); ++n, ++next) {
        GameObject* o = objects[next].Get();
        // The game screen's full-screen picture is one copy too large for a frame's share;
        // the screen's first frame makes it, as before.
        if (o && which == 4 && CoversScreen(*o)) continue;
        if (o) WarmObject(*r, o);
        if (Time::realtimeSinceStartup() - start >= kSecondsPerFrame) {
          ++next;
          break;
        }
      }
    }
    if (which == 2 && root && !GameScreenShown()) static_cast<StarRewardBoxDialog*>(d)->EndWarming();
  }
}

}  // namespace

void GameView::PrepareAssets() {
  Resources::Get().PrepareAtlases(Atlases());
  UIMgr* mgr = UIMgr::Instance();
  if (!mgr || _shown || _preparing.running()) return;
  _preparing = StartRoutine(mgr->gameObject(), PrepareLevelScreen());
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
  chest_.Bind(*this);
  // A paid tool blocks input until the notice that ends its effect (TileReset, MapInit, Match).
  tools_.Bind(*this, [this] { Block(true); });
  clock_.Bind(*this);
  SetLabel(go, "Panel/FreezeTime/Text", ConfigMgr::Instance().GetMessage("freeze_item"));
  if (UIButton* b = Find<UIButton>("Panel/FreezeTime")) b->OnClick([this](UIButton*) { OnClickFreezeTime(); });

  SetLabel(go, "Panel/LoadError/Card/btn_again/Text", ConfigMgr::Instance().GetMessage("retry"));
  SetLabel(go, "Panel/LoadError/Card/btn_next/Text", ConfigMgr::Instance().GetMessage("next"));
  if (UIButton* b = Find<UIButton>("Panel/LoadError/Card/btn_again")) b->OnClick([this](UIButton*) { RestartLevel(); });
  if (UIButton* b = Find<UIButton>("Panel/LoadError/Card/btn_next")) b->OnClick([this](UIButton*) { NextLevel(); });

  // The Match tool's refusal reaches the player as a toast.
  GameControl::Instance().onToast = [](const std::string& key) { Toast::Open(key); };

  if (UIMgr* mgr = UIMgr::Instance()) {
    WarmDialog<CompleteDialog>(*mgr);
    WarmDialog<PauseDialog>(*mgr);
    // The star chest opens over the result card when the star bar fills.
    WarmDialog<StarRewardBoxDialog>(*mgr);
    // A full bar or a chest box pays cash through the balance dialog over the card.
    if (Provider<IRewards>::Get().CanRewardCash()) WarmNamedDialog(*mgr, "BalanceDialog");
  }
}

void GameView::OnShow() {
  tools_.RefreshAll();
  GameModel::Instance().RegisterDataUpdate(this);
  if (!_registered) {
    NoticeCenter::Instance().Register(ENotice::GameProgress, NoticeHandler::Of(this, &GameView::OnNotice));
    NoticeCenter::Instance().Register(ENotice::BoardPause, NoticeHandler::Of(this, &GameView::OnNotice));
    NoticeCenter::Instance().Register(ENotice::LevelChoice, NoticeHandler::Of(this, &GameView::OnLevelChoice));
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
    NoticeCenter::Instance().Remove(ENotice::LevelChoice, NoticeHandler::Of(this, &GameView::OnLevelChoice));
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
    tools_.UnlockOnFirstPlay(chapter, level);
  }
  // The view stays open from level to level; the store may have changed the tools.
  tools_.SetLevel(chapter, level);
  tools_.RefreshAll();
  chest_.ShowFor(chapter, level);

  UserModel& user = UserModel::Instance();
  user.SetLifeCount(std::max(0, user.LifeCount() - 1));
  AnimateToast::Open(AnimateType::minusLives, 1, false);

  PauseGame();
  const GameLevel* lv = LevelControl::Instance().LoadLevel(chapter, level);
  _loaded = lv != nullptr;
  _tileGroups = lv ? lv->Count / 3 : 0;

  clock_.ResetForLevel(chapter, level);
  _hasMatched = false;
  if (ui::Text* t = _lbLevel.Get()) t->SetText(ConfigMgr::Instance().GetMessageFormat("level_title", chapter, level));
  _isGameFinish = false;
  _lastResult = 0;
  _resultsWarmed = 0;
  if (!lv) ShowLoadError();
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
    // The level is left: nothing of it may act while the title screen shows.
    GameControl::Instance().EndLevel();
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

// ---- tools, pause

void GameView::RefreshTool(int toolType) { tools_.RefreshTool(toolType); }

void GameView::RefreshToolCount(int toolType) { tools_.RefreshToolCount(toolType); }

void GameView::UpdateData(ENotice code) {
  int c = static_cast<int>(code);
  if (ToolBar::IsToolNumber(c)) RefreshToolCount(c);
}

void GameView::OnClickPause() {
  PauseGame();
  Utils::Upload("tile_subui_show", "Game_Pause", "PauseDialog");
  if (UIMgr* mgr = UIMgr::Instance()) mgr->Open<PauseDialog>();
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
        clock_.AddTimeBonus();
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
      OnGuideTrigger(*p);
      break;
    case GameProgress::TileClick:
      OnGuideTrigger(*p);
      break;
  }
}

void GameView::OnResult(GameProgress p) {
  if (_isGameFinish) return;
  _isGameFinish = true;
  PauseGame();
  Block(true);
  const bool won = p == GameProgress::Win;
  const int result = won ? clock_.levelStar() : -1;
  _lastResult = result;
  Utils::Upload("tile_results", text::Format("{0:F2}", clock_.gameInterval()), std::to_string(result), "",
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

void GameView::OnGuideTrigger(GameProgress when) {
  if (std::optional<int> step = GuideCfg::StepAt(_chapter, _level, when, chest_.shown()))
    if (onGuide) onGuide(*step);
}

void GameView::OnLevelChoice(ENotice, const std::any& payload) {
  const LevelChoice* c = std::any_cast<LevelChoice>(&payload);
  if (!c) return;
  switch (c->kind) {
    case LevelChoice::Kind::Resume: ResumeGame(); break;
    case LevelChoice::Kind::Restart:
      if (c->chapter > 0) Open(c->chapter, c->level, c->entrance);
      else RestartLevel(c->entrance);
      break;
    case LevelChoice::Kind::Next: NextLevel(); break;
    case LevelChoice::Kind::Revive: Revive(); break;
    case LevelChoice::Kind::Home: GoHome(); break;
  }
}

void GameView::Revive() {
  _isGameFinish = false;
  clock_.ResetForRevive();
  GameControl::Instance().Revive();
  Utils::Upload("tile_revive", "", "", "", Utils::LevelLabel(_chapter, _level));
  clock_.RefillAfterRevive();
  if (_hasMatched) ResumeGame();
}

// ---- the level clock

void GameView::ResumeGame() {
  if (!_hasMatched || _isGameFinish) return;
  clock_.Start(root());
}

void GameView::PauseGame() { clock_.Stop(); }

void GameView::UpdateFrame() {
  clock_.UpdateFrame(Time::deltaTime());
  WarmNextResult();
}

// What the result dialog shows for a result of this level (the coins differ by stars and
// level) is laid out and drawn once ahead, so the frame that ends the level opens it with
// nothing new to rasterise. One result a frame, once the board waits for taps (not in the
// frames that load and deal it).
void GameView::WarmNextResult() {
  if (_resultsWarmed >= kResultsToWarm || !_loaded || _isGameFinish || inputBlocked()) return;
  UIMgr* mgr = UIMgr::Instance();
  if (!mgr || mgr->GetState(CompleteDialog::ViewName) == EViewState::Open) return;
  WarmDialog<CompleteDialog>(*mgr, _tileGroups, _resultsWarmed);
  ++_resultsWarmed;
}

void GameView::OnClickFreezeTime() {
  if (clock_.hasFreezeTime()) return;
  PauseGame();
  Utils::Upload("tile_subui_show", "Game_TimeFreeze", "FreezeDialog");
  // The freeze granted lasts as its level was before the video raised it.
  const int freezeLevel = FreezeTimeDialog::CurrentLevel();
  FreezeTimeDialog::Open([this, freezeLevel](bool watched) { OnFreezeDialogClosed(watched, freezeLevel); });
}

void GameView::OnFreezeDialogClosed(bool watched, int freezeLevel) {
  ResumeGame();
  if (!watched) return;
  Utils::Upload("tile_freeze", std::to_string(clock_.levelStar()), std::to_string(freezeLevel), "",
                Utils::LevelLabel(_chapter, _level));
  clock_.GrantFreeze(freezeLevel);
}

}  // namespace tt
