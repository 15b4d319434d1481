#include "game/board/GameControl.h"

#include <algorithm>

#include "common/notice/NoticeCenter.h"
#include "common/ui/Toast.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameView.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/board/Utils.h"
#include "game/meta/CollectControl.h"

namespace tt {
namespace {

void Publish(GameProgress p) { NoticeCenter::Instance().SentNotification(ENotice::GameProgress, p); }

// Publishes after a delay on the game clock, independent of any view.
Routine PublishLater(float seconds, GameProgress p) {
  co_await Wait(seconds);
  Publish(p);
}

}  // namespace

int GameControl::SlotOf(const Tile* tile) const {
  auto it = std::find(_boxTiles.begin(), _boxTiles.end(), tile);
  return it == _boxTiles.end() ? -1 : static_cast<int>(it - _boxTiles.begin());
}

void GameControl::Forget(const Tile* tile) {
  std::erase(_boxTiles, tile);
  std::erase(_boxTilesQueue, tile);
}

bool GameControl::MoveToBoxLayer(Tile* tile) {
  int count = static_cast<int>(_boxTiles.size());
  if (count >= MaxBoxLength && !CheckMatch()) return false;
  GameObject* box = BoxLayer.Get();
  if (!box || !tile) return false;
  tile->gameObject()->SetParent(box, true);

  int same = 0, last = -1;
  for (int i = 0; i < count; ++i)
    if (_boxTiles[static_cast<std::size_t>(i)]->Type == tile->Type) {
      ++same;
      last = i;
    }
  int slot = (same > 0 && same != 3) ? last + 1 : count;

  tile->gameObject()->SetSiblingIndex(slot);
  _boxTiles.insert(_boxTiles.begin() + slot, tile);
  _boxTilesQueue.push_back(tile);

  Ref<Tile> ref(tile);
  auto squeeze = tweens::Sequence();
  squeeze->Append(tweens::Scale(tile->transform(), 0.8f, 0.05f)->SetEase(Ease::Linear));
  squeeze->Append(tweens::Scale(tile->transform(), 1.f, 0.05f)->SetEase(Ease::Linear));
  squeeze->SetTarget(tile->gameObject());
  squeeze->OnComplete([this, ref] {
    Tile* t = ref.Get();
    if (!t) return;
    int s = SlotOf(t);
    if (s < 0) return;  // left the tray meanwhile (undone)
    t->Move({2.f * static_cast<float>(s), 0}, [this](Tile* landed) { TryRecycle(landed); });
    ResetPosition(s + 1, static_cast<int>(_boxTiles.size()));
  });
  return true;
}

void GameControl::ResetPosition(int start, int end) {
  end = std::min(end, static_cast<int>(_boxTiles.size()));
  for (int i = std::max(0, start); i < end; ++i) {
    Tile* t = _boxTiles[static_cast<std::size_t>(i)];
    t->gameObject()->SetSiblingIndex(i);
    t->Move({2.f * static_cast<float>(i), 0});
  }
}

bool GameControl::CheckMatch() const {
  for (std::size_t i = 2; i < _boxTiles.size(); ++i)
    if (_boxTiles[i - 2]->Type == _boxTiles[i]->Type && _boxTiles[i - 1]->Type == _boxTiles[i]->Type) return true;
  return false;
}

void GameControl::TryRecycle(Tile* tile) {
  int i = SlotOf(tile);
  if (i < 0) return;
  auto inQueue = [this](Tile* t) { return std::find(_boxTilesQueue.begin(), _boxTilesQueue.end(), t) != _boxTilesQueue.end(); };
  if (i >= 2) {
    Tile* a = _boxTiles[static_cast<std::size_t>(i - 1)];
    Tile* b = _boxTiles[static_cast<std::size_t>(i - 2)];
    if (a->Type == tile->Type && b->Type == tile->Type && inQueue(tile) && inQueue(a) && inQueue(b)) {
      for (Tile* t : {tile, a, b}) std::erase(_boxTilesQueue, t);
      levelRoutines_.Start(Recycle({tile, a, b}));
    }
  }
  if (static_cast<int>(_boxTiles.size()) >= MaxBoxLength && !CheckMatch() && !_boxTilesQueue.empty() &&
      _boxTilesQueue.back() == tile) {
    for (Tile* t : _boxTiles) t->SetColor(false);
    levelRoutines_.Start(PublishLater(0.3f, GameProgress::Lost));
  }
}

Routine GameControl::Recycle(std::vector<Tile*> tiles) {
  std::vector<Ref<Tile>> refs(tiles.begin(), tiles.end());
  co_await Wait(_recycleWait);
  for (auto& r : refs)
    if (!r) co_return;  // the board was cleared meanwhile
  Tile* middle = refs[1].Get();
  if (GameObject* box = BoxLayer.Get())
    Matching::Creat(middle->Type, box, middle->transform().position());
  for (std::size_t k = 0; k < refs.size(); ++k) {
    Tile* t = refs[k].Get();
    if (!t) continue;
    if (t->IsGold) {
      // The clock stands still while the gold reward dialog is open.
      if (GameView* view = GameView::Current()) view->PauseGame();
      CollectControl::Instance().OpenGoldRewardDialog(t->Type, [this] {
        if (GameView* view = GameView::Current()) view->ResumeGame();
        CheckIsWin();
      });
    }
    std::erase(_boxTiles, t);
    bool last = k + 1 == refs.size();
    t->Recycle(0.2f, last ? std::function<void()>([this] {
                 ResetPosition(0, static_cast<int>(_boxTiles.size()));
                 // An open gold reward dialog runs the win check when it closes.
                 if (!CollectControl::Instance().IsGoldRewardDialogOpen()) CheckIsWin();
               })
                          : nullptr);
  }
  Publish(GameProgress::Match);
}

void GameControl::CheckIsWin() {
  if (LevelControl::Instance().TileCount() == 0) levelRoutines_.Start(PublishLater(0.3f, GameProgress::Win));
}

void GameControl::ClearBox() {
  _boxTiles.clear();
  _boxTilesQueue.clear();
}

void GameControl::ResetBoxTiles() {
  for (Tile* t : _boxTiles) t->SetTrigger(false);
}

bool GameControl::UseTool(ToolType type) {
  switch (type) {
    case ToolType::Undo: return ReturnOneStep();
    case ToolType::Reset: return RandomAllType();
    case ToolType::Match: return AutoMatch();
  }
  return false;
}

bool GameControl::ReturnOneStep() {
  if (_boxTilesQueue.empty()) return false;
  Tile* tile = _boxTilesQueue.back();
  auto* canvas = tile->gameObject()->AddComponent<ui::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 21;
  tile->ResetPosition(canvas);
  _boxTilesQueue.pop_back();
  std::erase(_boxTiles, tile);
  ResetPosition(0, static_cast<int>(_boxTiles.size()));
  return true;
}

bool GameControl::RandomAllType() {
  LevelControl& lc = LevelControl::Instance();
  std::vector<Tile*> board;
  std::vector<int> kinds;
  for (auto& list : lc.TileLists)
    for (Tile* t : list)
      if (!InBox(t)) {
        board.push_back(t);
        kinds.push_back(t->Type);
      }
  kinds = Utils::RandomList(kinds);
  int goldKind = -1;
  for (std::size_t i = 0; i < board.size(); ++i) {
    if (board[i]->IsGold) {
      goldKind = board[i]->Type;
      board[i]->IsGold = false;
    }
    board[i]->SetType(kinds[i]);
  }
  if (goldKind >= 0)
    for (std::size_t i = kinds.size(); i-- > 0;)
      if (kinds[i] == goldKind) {
        board[i]->IsGold = true;
        board[i]->SetType(kinds[i]);
        break;
      }
  lc.ResetMap();
  return true;
}

bool GameControl::AutoMatch() {
  LevelControl& lc = LevelControl::Instance();
  int kind = -1, needed = 0;
  if (_boxTiles.empty()) {
    std::vector<Tile*> all;
    for (auto& list : lc.TileLists) all.insert(all.end(), list.begin(), list.end());
    if (all.empty()) return false;
    kind = all[static_cast<std::size_t>(Random::Range(0, static_cast<int>(all.size())))]->Type;
    needed = 3;
  } else {
    for (std::size_t i = 1; i < _boxTiles.size() && kind < 0; ++i)
      if (_boxTiles[i - 1]->Type == _boxTiles[i]->Type) {
        kind = _boxTiles[i]->Type;
        needed = 1;
      }
    if (kind < 0) {
      if (_boxTiles.size() >= 6) {
        if (onToast) onToast("vacancy_not_enough");
        else Toast::Open("vacancy_not_enough");
        return false;
      }
      kind = _boxTiles.front()->Type;
      needed = 2;
    }
  }
  std::vector<Tile*> candidates;
  for (auto& list : lc.TileLists)
    for (Tile* t : list)
      if (t->Type == kind && !InBox(t)) candidates.push_back(t);
  levelRoutines_.Start(AutoClick(candidates, needed));
  return true;
}

Routine GameControl::AutoClick(std::vector<Tile*> candidates, int matchCount) {
  std::vector<Ref<Tile>> left(candidates.begin(), candidates.end());
  for (int i = 0; i < matchCount && !left.empty(); ++i) {
    int pick = Random::Range(0, static_cast<int>(left.size()));
    Ref<Tile> t = left[static_cast<std::size_t>(pick)];
    left.erase(left.begin() + pick);
    if (i > 0) co_await Wait(wait_0_3);
    if (Tile* tile = t.Get(); tile && !InBox(tile)) tile->OnClick();
  }
}

void GameControl::Revive() {
  for (Tile* t : _boxTiles) t->SetColor(true);
  levelRoutines_.Start(AutoUndo(3));
}

Routine GameControl::AutoUndo(int times) {
  for (int i = 0; i < times; ++i) {
    co_await Wait(wait_0_3);
    ReturnOneStep();
  }
}

}  // namespace tt
