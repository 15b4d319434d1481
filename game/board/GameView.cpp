#include "game/board/GameView.h"

#include "common/audio/AudioMgr.h"
#include "common/config/ConfigMgr.h"
#include "common/notice/NoticeCenter.h"
#include "common/res/ResMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/board/GameControl.h"
#include "game/board/LevelControl.h"

namespace tt {
namespace {

void Sound(int id) {
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayClipById(id);
}

void SetLabel(GameObject* root, const char* path, const std::string& value) {
  if (GameObject* o = root->Find(path))
    if (auto* t = o->GetComponent<ui::Text>()) t->SetText(value);
}

void OnButton(GameObject* root, const char* path, std::function<void()> fn) {
  if (GameObject* o = root->Find(path))
    if (auto* b = o->GetComponent<ui::Button>()) b->AddListener(std::move(fn));
}

}  // namespace

GameView* GameView::Instance() {
  UIMgr* ui = UIMgr::Instance();
  return ui ? ui->GetView<GameView>() : nullptr;
}

void GameView::Init() {
  GameObject* go = root();
  _blank = go->Find("Blank");
  _result = go->Find("Panel/Result");
  if (GameObject* l = go->Find("Panel/Top/level")) _lbLevel = l->GetComponent<ui::Text>();
  LevelControl& lc = LevelControl::Instance();
  for (int i = 0; i < LevelControl::LayersLength; ++i)
    lc.Layers[static_cast<std::size_t>(i)] = go->Find("Panel/PlayGame/Layer" + std::to_string(i + 1));
  GameControl::Instance().BoxLayer = go->Find("Panel/Pallet/Layer");
  SetLabel(go, "Panel/Result/Card/btn_again/Text", ConfigMgr::Instance().GetMessage("retry"));
  SetLabel(go, "Panel/Result/Card/btn_next/Text", ConfigMgr::Instance().GetMessage("next"));
  OnButton(go, "Panel/Result/Card/btn_again", [this] { RestartLevel(); });
  OnButton(go, "Panel/Result/Card/btn_next", [this] { NextLevel(); });
}

void GameView::OnShow() {
  if (!_registered) {
    NoticeCenter::Instance().Register(ENotice::GameProgress, NoticeHandler::Of(this, &GameView::OnNotice));
    _registered = true;
  }
  _shown = true;
  StartLevel(_chapter, _level);
  if (AudioMgr* a = AudioMgr::Instance()) a->PlayBGM(3);
}

void GameView::OnClose() {
  _shown = false;
  if (!_registered) return;
  if (NoticeCenter::Exists())
    NoticeCenter::Instance().Remove(ENotice::GameProgress, NoticeHandler::Of(this, &GameView::OnNotice));
  _registered = false;
}

bool GameView::inputBlocked() const { return _blank && _blank->transform().localScale.x != 0; }

void GameView::Block(bool on) {
  if (_blank) _blank->transform().localScale = on ? Vec2{1, 1} : Vec2{0, 0};
}

void GameView::Open(int chapter, int level, const std::string& /*entrance*/) {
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
  if (!NextOf(c, l)) c = l = 1;  // after the last level the journey starts over
  Open(c, l, "NextLevelInGame");
}

void GameView::StartLevel(int chapter, int level) {
  Block(true);
  if (_result) _result->SetActive(false);
  _chapter = chapter;
  _level = level;
  _hasMatched = false;
  _isGameFinish = false;
  _lastResult = 0;
  const GameLevel* lv = LevelControl::Instance().LoadLevel(chapter, level);
  _loaded = lv != nullptr;
  if (_lbLevel) _lbLevel->SetText(ConfigMgr::Instance().GetMessageFormat("level_title", chapter, level));
  if (!lv) {
    ShowLoadError();
    return;
  }
  _tileGroups = lv->Count / 3;
}

void GameView::ShowLoadError() {
  _isGameFinish = true;
  if (!_result) return;
  _result->SetActive(true);
  SetLabel(_result, "Card/Title", ConfigMgr::Instance().GetMessage("failed"));
  SetLabel(_result, "Card/Info", ConfigMgr::Instance().GetMessage("level_load_failed"));
  Block(false);
}

void GameView::ShowResult(bool won) {
  if (!_result) return;
  _result->SetActive(true);
  ConfigMgr& cfg = ConfigMgr::Instance();
  SetLabel(_result, "Card/Title", cfg.GetMessage(won ? "victory" : "failed"));
  SetLabel(_result, "Card/Info", won ? cfg.GetMessageFormat("level_cleared", _chapter, _level) : cfg.GetMessage("tray_full"));
  Block(false);
}

void GameView::OnNotice(ENotice, const std::any& payload) {
  const GameProgress* p = std::any_cast<GameProgress>(&payload);
  if (!p) return;
  switch (*p) {
    case GameProgress::Match:
      Block(false);
      Sound(13);
      _hasMatched = true;
      break;
    case GameProgress::Win:
    case GameProgress::Lost: {
      if (_isGameFinish) return;
      _isGameFinish = true;
      Block(true);
      bool won = *p == GameProgress::Win;
      _lastResult = won ? 3 : -1;
      Sound(won ? 4 : 5);
      ShowResult(won);
      if (onResult) onResult(*p);
      break;
    }
    case GameProgress::TileReset:
    case GameProgress::MapInit:
      Block(false);
      break;
    case GameProgress::TileClick:
      break;
  }
}

}  // namespace tt
