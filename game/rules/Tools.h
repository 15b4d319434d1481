#pragma once
// What the player's tools do to the board and the tray. The callers animate the result
// (the game) or apply it at once (the level tools), and draw their tiles themselves.
//  - Undo: the most recently tapped tile still in the tray goes back to its board place
//    (Tray::Undo).
//  - Reset: the kinds of all board tiles (not the tray) are shuffled among them; the gold
//    mark moves to the last of those tiles holding the gold kind.
//  - Match: see PlanMatch.
//  - Revive: the loss is lifted (Tray::Revive) and kReviveUndos tiles are taken back.
// Once the loss is decided no tool is used, and none is charged, until revive.
#include <vector>

#include "game/rules/RandomSource.h"
#include "game/rules/Tray.h"
#include "common/core/ToolType.h"

namespace tt::rules {

// Whether a tool may be used on this tray now.
inline bool ToolAllowed(const Tray& tray) { return !tray.lost(); }

struct MatchPlan {
  enum class Kind { Refused, DrawFromBoard, OfKind };
  Kind what = Kind::Refused;
  int kind = -1;   // OfKind: the kind to tap
  int needed = 0;  // tiles to tap
};

// Empty tray: three tiles of the kind of a uniformly drawn board tile. Else the first pair
// from the left needs one more; else with six or more tiles it is refused (not spent);
// else the leftmost tile's kind needs two more. The tiles are then drawn uniformly from the
// board tiles of that kind, covered or not, and tapped.
MatchPlan PlanMatch(const Tray& tray);

// Shuffles `kinds` (the board tiles' kinds, in board order) as RandomList does. goldIndex
// (an index into kinds, or -1) follows the gold kind to the last tile holding it.
void ReshuffleKinds(std::vector<int>& kinds, int& goldIndex, RandomSource& random);

}  // namespace tt::rules
