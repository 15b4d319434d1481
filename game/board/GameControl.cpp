/*
 * Moves tapped tiles into the tray, makes triples vanish and tells when the level is won or lost.
 * The rules tray decides and this class animates: MoveToBoxLayer takes a tile, its landing calls
 * TryRecycle, Apply starts Recycle for each triple, and CloseUp closes the gaps, asks the rules
 * again and checks for the win. A tray id is an index into _ids, which ties the rules' entries to
 * the tiles on screen. The routines run in levelRoutines_, so EndLevel stops them together.
 */
#include "game/board/GameControl.h"

#include <algorithm>

#include "common/notice/NoticeCenter.h"
#include "common/ui/Toast.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/board/Utils.h"
#include "game/rules/Tools.h"
#include "game/meta/CollectControl.h"

namespace tt {
namespace {

void Publish(GameProgress p) { NoticeCenter::Instance().SentNotification(ENotice::GameProgress, p); }

// Publishes after a delay on the game clock, independent of any view.
Routine PublishLater(float seconds, GameProgress p) {
  co_await Wait(seconds);
  Publish(p);
}

// Kills a tween when the routine holding it ends, early or not.
struct KillOnExit {
  TweenPtr tween;
  ~KillOnExit() {
    if (tween) tween->Kill();
  }
};

}  // namespace

Tile* GameControl::TileOf(int id) const {
  return id >= 0 && id < static_cast<int>(_ids.size()) ? _ids[static_cast<std::size_t>(id)].Get() : nullptr;
}

// Searches the tray, not _ids: a tile that was taken and then undone still has its handle in _ids
// but gives -1 here.
int GameControl::IdOf(const Tile* tile) const {
  if (!tile) return -1;
  for (int i = 0; i < _tray.size(); ++i)
    if (TileOf(_tray[i].id) == tile) return _tray[i].id;
  return -1;
}

int GameControl::SlotOf(const Tile* tile) const {
  int id = IdOf(tile);
  return id < 0 ? -1 : _tray.SlotOf(id);
}

std::vector<Tile*> GameControl::boxTiles() const {
  std::vector<Tile*> out;
  for (int i = 0; i < _tray.size(); ++i)
    if (Tile* t = TileOf(_tray[i].id)) out.push_back(t);
  return out;
}

std::vector<Tile*> GameControl::boxTilesQueue() const {
  std::vector<Tile*> out;
  for (int i = 0; i < _tray.queueSize(); ++i)
    if (Tile* t = TileOf(_tray.queueAt(i))) out.push_back(t);
  return out;
}

bool GameControl::MoveToBoxLayer(Tile* tile) {
  GameObject* box = BoxLayer.Get();
  if (!box || !tile) return false;
  // The new id is the index the handle will get, so the handle is added only once Take has
  // accepted the tile. A refused tile leaves no entry in _ids.
  int id = static_cast<int>(_ids.size());
  int slot = _tray.Take(id, tile->Type);
  if (slot < 0) return false;
  _ids.emplace_back(tile);
  tile->gameObject()->SetParent(box, true);
  tile->gameObject()->SetSiblingIndex(slot);

  Ref<Tile> ref(tile);
  auto squeeze = tweens::Sequence();
  squeeze->Append(tweens::Scale(tile->transform(), 0.8f, 0.05f)->SetEase(Ease::Linear));
  squeeze->Append(tweens::Scale(tile->transform(), 1.f, 0.05f)->SetEase(Ease::Linear));
  squeeze->SetTarget(tile->gameObject());
  squeeze->OnComplete([this, ref] {
    Tile* t = ref.Get();
    if (!t) return;
    // The slot is looked up again because the tray may have changed during the 0.1 s squeeze.
    // Slots lie 2 units apart, so slot 3 is at x = 6.
    int s = SlotOf(t);
    if (s < 0) return;  // left the tray meanwhile (undone)
    t->Move({2.f * static_cast<float>(s), 0}, [this](Tile* landed) { TryRecycle(landed); });
    ResetPosition(s + 1, _tray.size());
  });
  return true;
}

void GameControl::ResetPosition(int start, int end) {
  end = std::min(end, _tray.size());
  for (int i = std::max(0, start); i < end; ++i) {
    Tile* t = TileOf(_tray[i].id);
    if (!t) continue;
    t->gameObject()->SetSiblingIndex(i);
    t->Move({2.f * static_cast<float>(i), 0});
  }
}

bool GameControl::CheckMatch() const { return _tray.HasTriple(); }

void GameControl::TryRecycle(Tile* tile) {
  int id = IdOf(tile);
  if (id < 0) return;
  Apply(_tray.Land(id));
}

void GameControl::Apply(const rules::Tray::Outcome& o) {
  // The ids of the triples lie back to back: triple k owns entries 3k to 3k + 2, so a second
  // triple starts at index 3.
  for (int k = 0; k < o.triples; ++k) {
    std::vector<Ref<Tile>> three;
    for (int j = 0; j < 3; ++j) three.emplace_back(TileOf(o.ids[k * 3 + j]));
    levelRoutines_.Start(Recycle(std::move(three)));
  }
  if (o.lost) {
    // Revive undoes this with SetColor(true).
    for (Tile* t : boxTiles()) t->SetColor(false);
    levelRoutines_.Start(PublishLater(0.3f, GameProgress::Lost));
  }
}

// The handles are taken by value so that the coroutine owns them across its waits.
Routine GameControl::Recycle(std::vector<Ref<Tile>> refs) {
  co_await Wait(_recycleWait);
  for (auto& r : refs)
    if (!r || IdOf(r.Get()) < 0) co_return;  // the board was cleared meanwhile
  // Safe to use unchecked: the loop above tested each handle and nothing has waited since.
  Tile* middle = refs[1].Get();
  if (GameObject* box = BoxLayer.Get())
    Matching::Creat(middle->Type, box, middle->transform().position());
  for (std::size_t k = 0; k < refs.size(); ++k) {
    Tile* t = refs[k].Get();
    if (!t) continue;
    if (t->IsGold) {
      // The clock stands still while the gold reward dialog is open.
      NoticeCenter::Instance().SentNotification(ENotice::BoardPause, true);
      CollectControl::Instance().OpenGoldRewardDialog(t->Type, [this] {
        NoticeCenter::Instance().SentNotification(ENotice::BoardPause, false);
        CheckIsWin();
      });
    }
    _tray.Remove(IdOf(t));
    t->Recycle(_vanishWait);
  }
  // The tray closes up as the three go back to the pool: a delayed call beside theirs keeps
  // its frame and its order among the frame's landings. This routine holds it, so ending
  // the level kills it.
  KillOnExit closeUp{tweens::DelayedCall(_vanishWait, [this] { CloseUp(); })};
  if (Tile* last = refs.back().Get()) closeUp.tween->SetTarget(last->gameObject());
  // GameView lifts its input block on this notice, so taps can arrive before the tray has closed
  // up.
  Publish(GameProgress::Match);
  // A plain wait: GCC 12 destroys a capturing WaitUntil predicate twice here.
  while (closeUp.tween->IsActive()) co_await NextFrame();
}

void GameControl::CloseUp() {
  ResetPosition(0, _tray.size());
  // Neighbours that met when the tray closed up may make a triple, or a full tray.
  Apply(_tray.CloseUp());
  // An open gold reward dialog runs the win check when it closes.
  if (!CollectControl::Instance().IsGoldRewardDialogOpen()) CheckIsWin();
}

void GameControl::CheckIsWin() {
  if (LevelControl::Instance().TileCount() == 0) levelRoutines_.Start(PublishLater(0.3f, GameProgress::Win));
}

void GameControl::ClearBox() {
  // Both are emptied together: ids restart at 0 with _ids, so an old id left in the tray would
  // name a different tile.
  _tray.Clear();
  _ids.clear();
}

void GameControl::ResetBoxTiles() {
  for (Tile* t : boxTiles()) t->SetTrigger(false);
}

bool GameControl::UseTool(ToolType type) {
  if (!rules::ToolAllowed(_tray)) return false;
  switch (type) {
    case ToolType::Undo: return ReturnOneStep();
    case ToolType::Reset: return RandomAllType();
    case ToolType::Match: return AutoMatch();
  }
  return false;
}

bool GameControl::ReturnOneStep() {
  if (_tray.queueSize() == 0) return false;
  Tile* tile = TileOf(_tray.Undo());
  if (tile) {
    // A canvas of its own with overrideSorting lets the returning tile sort by its own order
    // instead of its parent's.
    auto* canvas = tile->gameObject()->AddComponent<ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 21;
    tile->ResetPosition(canvas);
  }
  ResetPosition(0, _tray.size());
  return true;
}

bool GameControl::RandomAllType() {
  LevelControl& lc = LevelControl::Instance();
  std::vector<Tile*> board;
  std::vector<int> kinds;
  int gold = -1;
  for (auto& list : lc.TileLists)
    for (Tile* t : list)
      if (!InBox(t)) {
        // board and kinds grow together, so an index names the same tile in both. The size before
        // the push is this tile's index; gold stays -1 when no gold tile lies outside the tray.
        if (t->IsGold) gold = static_cast<int>(board.size());
        board.push_back(t);
        kinds.push_back(t->Type);
      }
  GameRandom random;
  rules::ReshuffleKinds(kinds, gold, random);
  for (std::size_t i = 0; i < board.size(); ++i) {
    board[i]->IsGold = false;
    board[i]->SetType(kinds[i]);
  }
  // The flag was cleared on the whole board above, so it is set again here, and SetType runs once
  // more to see the tile as gold.
  if (gold >= 0) {
    board[static_cast<std::size_t>(gold)]->IsGold = true;
    board[static_cast<std::size_t>(gold)]->SetType(kinds[static_cast<std::size_t>(gold)]);
  }
  lc.ResetMap();
  return true;
}

bool GameControl::AutoMatch() {
  LevelControl& lc = LevelControl::Instance();
  rules::MatchPlan plan = rules::PlanMatch(_tray);
  int kind = plan.kind;
  switch (plan.what) {
    case rules::MatchPlan::Kind::Refused:
      if (onToast) onToast("vacancy_not_enough");
      else Toast::Open("vacancy_not_enough");
      return false;
    case rules::MatchPlan::Kind::DrawFromBoard: {
      std::vector<Tile*> all;
      for (auto& list : lc.TileLists) all.insert(all.end(), list.begin(), list.end());
      if (all.empty()) return false;
      // Drawing a tile rather than a kind favours common kinds: with 9 tiles of one kind and 3 of
      // another, the first comes up three times in four.
      kind = all[static_cast<std::size_t>(Random::Range(0, static_cast<int>(all.size())))]->Type;
      break;
    }
    case rules::MatchPlan::Kind::OfKind: break;
  }
  std::vector<Ref<Tile>> candidates;
  for (auto& list : lc.TileLists)
    for (Tile* t : list)
      if (t->Type == kind && !InBox(t)) candidates.emplace_back(t);
  // The taps are only scheduled here, so true means that the tool has started, not that a triple
  // was made.
  levelRoutines_.Start(AutoClick(std::move(candidates), plan.needed));
  return true;
}

Routine GameControl::AutoClick(std::vector<Ref<Tile>> left, int matchCount) {
  for (int i = 0; i < matchCount && !left.empty(); ++i) {
    int pick = Random::Range(0, static_cast<int>(left.size()));
    Ref<Tile> t = left[static_cast<std::size_t>(pick)];
    // A picked tile leaves the list and cannot be drawn twice. The first tap has no wait, so three
    // taps span about 0.6 s.
    left.erase(left.begin() + pick);
    if (i > 0) co_await Wait(wait_0_3);
    // The tile may have gone or entered the tray during the wait. A skipped pick still uses up its
    // turn, so fewer than matchCount tiles may be tapped.
    if (Tile* tile = t.Get(); tile && !InBox(tile)) tile->OnClick();
  }
}

void GameControl::Revive() {
  for (Tile* t : boxTiles()) t->SetColor(true);
  _tray.Revive();
  levelRoutines_.Start(AutoUndo(rules::kReviveUndos));
}

Routine GameControl::AutoUndo(int times) {
  for (int i = 0; i < times; ++i) {
    // Unlike AutoClick, this waits before the first step too. Once no tile is left to undo,
    // ReturnOneStep returns false and the remaining turns change nothing.
    co_await Wait(wait_0_3);
    ReturnOneStep();
  }
}

}  // namespace tt
