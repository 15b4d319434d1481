#pragma once
// The tray as the player sees it: drives the board rules' tray (slot choice, triples, the
// loss) and animates what they decide; the tools act on it too. Publishes GameProgress and
// BoardPause notices; it knows no view.
#include <functional>
#include <string>
#include <vector>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "game/rules/Tray.h"

namespace tt {

class Tile;

class GameControl : public Singleton<GameControl> {
 public:
  static constexpr int MaxBoxLength = rules::Tray::kSlots;
  static constexpr float _recycleWait = 0.1f;
  // From a triple vanishing to the tray closing up.
  static constexpr float _vanishWait = 0.2f;
  static constexpr float wait_0_3 = 0.3f;

  Ref<GameObject> BoxLayer;

  bool MoveToBoxLayer(Tile* tile);
  bool CheckMatch() const;
  void TryRecycle(Tile* tile);
  Routine Recycle(std::vector<Ref<Tile>> tiles);
  void CheckIsWin();
  void ResetPosition(int start, int end);
  void ClearBox();
  void ResetBoxTiles();

  // Tools and revive. Refused (and not charged) once the loss is decided, until revive.
  bool UseTool(ToolType type);
  bool ReturnOneStep();
  bool RandomAllType();
  bool AutoMatch();
  Routine AutoClick(std::vector<Ref<Tile>> candidates, int matchCount);
  void Revive();
  Routine AutoUndo(int times);

  // The tray's tiles in slot order, and in tap order without the vanishing ones.
  std::vector<Tile*> boxTiles() const;
  std::vector<Tile*> boxTilesQueue() const;
  const rules::Tray& tray() const { return _tray; }
  int SlotOf(const Tile* tile) const;
  bool InBox(const Tile* tile) const { return SlotOf(tile) >= 0; }
  // Shows a message key to the player (the toast, once the view framework is up).
  std::function<void(const std::string&)> onToast;
  // The level is left or restarted: its pending work (a triple waiting to vanish, a
  // result waiting to be told, a tool's or a revive's taps) stops here.
  void EndLevel() { levelRoutines_.StopAll(); }

 private:
  int IdOf(const Tile* tile) const;
  Tile* TileOf(int id) const;
  // Animates what a landing or a close-up decided.
  void Apply(const rules::Tray::Outcome& o);
  // After a triple has vanished: the tray closes up, then the win check.
  void CloseUp();

  rules::Tray _tray;
  // Tray ids: the handle of each tile taken since the level began.
  std::vector<Ref<Tile>> _ids;
  RoutineScheduler levelRoutines_;  // every routine started for the level on screen
};

}  // namespace tt
