/*
 * Turns the tray into a match plan without changing it, and shuffles the board's kinds in place
 * while keeping track of the gold one.
 */
#include "game/rules/Tools.h"

#include "game/rules/Deal.h"

namespace tt::rules {

MatchPlan PlanMatch(const Tray& tray) {
  MatchPlan p;
  if (tray.empty()) {
    p.what = MatchPlan::Kind::DrawFromBoard;
    p.needed = 3;
    return p;
  }
  for (int i = 1; i < tray.size(); ++i)
    if (tray[i - 1].kind == tray[i].kind) {
      p.what = MatchPlan::Kind::OfKind;
      p.kind = tray[i].kind;
      p.needed = 1;
      return p;
    }
  // With six tiles two more would make eight, past the seven slots, so p keeps its default,
  // Refused.
  if (tray.size() >= Tray::kSlots - 1) return p;  // refused
  p.what = MatchPlan::Kind::OfKind;
  p.kind = tray[0].kind;
  p.needed = 2;
  return p;
}

void ReshuffleKinds(std::vector<int>& kinds, int& goldIndex, RandomSource& random) {
  // The kind is read before the shuffle, after which the old index may point at another kind.
  int goldKind = goldIndex >= 0 && goldIndex < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(goldIndex)] : -1;
  kinds = RandomList(kinds, random);
  goldIndex = goldKind >= 0 ? GoldIndex(kinds, goldKind) : -1;
}

}  // namespace tt::rules
