#pragma once
// The tray: slot choice, triples, and the win and loss checks; the tools act on it too.
#include <functional>
#include <string>
#include <vector>

#include "common/core/GameTypes.h"
#include "common/core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace tt {

class Tile;

class GameControl : public Singleton<GameControl> {
 public:
  static constexpr int MaxBoxLength = 7;
  static constexpr float _recycleWait = 0.1f;
  static constexpr float wait_0_3 = 0.3f;

  Ref<GameObject> BoxLayer;

  bool MoveToBoxLayer(Tile* tile);
  bool CheckMatch() const;
  void TryRecycle(Tile* tile);
  Routine Recycle(std::vector<Tile*> tiles);
  void CheckIsWin();
  void ResetPosition(int start, int end);
  void ClearBox();
  void ResetBoxTiles();

  // Tools and revive.
  bool UseTool(ToolType type);
  bool ReturnOneStep();
  bool RandomAllType();
  bool AutoMatch();
  Routine AutoClick(std::vector<Tile*> candidates, int matchCount);
  void Revive();
  Routine AutoUndo(int times);

  const std::vector<Tile*>& boxTiles() const { return _boxTiles; }
  const std::vector<Tile*>& boxTilesQueue() const { return _boxTilesQueue; }
  int SlotOf(const Tile* tile) const;
  bool InBox(const Tile* tile) const { return SlotOf(tile) >= 0; }
  // A tile left the game (recycled or destroyed): forget it.
  void Forget(const Tile* tile);
  // Shows a message key to the player (the toast, once the view framework is up).
  std::function<void(const std::string&)> onToast;
  // The level is left or restarted: its pending work (a triple waiting to vanish, a
  // result waiting to be told, a tool's or a revive's taps) stops here.
  void EndLevel() { levelRoutines_.StopAll(); }

 private:
  std::vector<Tile*> _boxTiles;
  std::vector<Tile*> _boxTilesQueue;
  RoutineScheduler levelRoutines_;  // every routine started for the level on screen
};

}  // namespace tt
