#include "game/board/AutoPlayer.h"

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/board/BotDialogs.h"
#include "game/board/GameControl.h"
#include "game/board/GuideView.h"
#include "game/board/LevelControl.h"
#include "game/board/Tile.h"
#include "game/rules/Choice.h"

namespace tt {
namespace {

// Tiles of the layer directly below that only `t` still covers.
int Uncovers(const Tile* t, const LevelControl& lc) {
  if (t->layer() == 0) return 0;
  int n = 0;
  for (const Tile* b : lc.TileLists[static_cast<std::size_t>(t->layer() - 1)]) {
    if (b->upCount() != 1 || GameControl::Instance().InBox(b)) continue;
    Vec2 d = b->gamePosition() - t->gamePosition();
    if (std::fabs(d.x) < 2 && std::fabs(d.y) < 2) ++n;
  }
  return n;
}

}  // namespace

Tile* AutoPlayer::Choose() {
  LevelControl& lc = LevelControl::Instance();
  const rules::Tray& tray = GameControl::Instance().tray();
  int inTray[64] = {};
  for (int i = 0; i < tray.size(); ++i)
    if (!tray[i].vanishing && tray[i].kind >= 0 && tray[i].kind < 64) ++inTray[tray[i].kind];
  // Top layer first: among equals the first offered, the topmost, wins.
  std::vector<Tile*> offered;
  rules::BestChoice<> choice;
  for (int layer = LevelControl::LayersLength - 1; layer >= 0; --layer)
    for (Tile* t : lc.TileLists[static_cast<std::size_t>(layer)]) {
      if (!t->isTappable()) continue;
      int have = (t->Type >= 0 && t->Type < 64) ? inTray[t->Type] : 0;
      choice.Offer(static_cast<int>(offered.size()), rules::ChoiceKey(have, Uncovers(t, lc)));
      offered.push_back(t);
    }
  return choice.best() < 0 ? nullptr : offered[static_cast<std::size_t>(choice.best())];
}

Vec2 AutoPlayer::TapPoint(const Tile* t) {
  // A tile two layers up may lie over part of an uncovered tile: tap where this tile is
  // the topmost thing drawn, as a player would.
  Vec2 centre = t->transform().TransformPoint({0, 0});
  Engine* e = Engine::Current();
  if (!e) return centre;
  InputModule& input = e->Module<InputModule>();
  static constexpr float kSteps[] = {0, -0.3f, 0.3f, -0.6f, 0.6f, -0.85f, 0.85f};
  Rect r = t->transform().rect();
  for (float fy : kSteps)
    for (float fx : kSteps) {
      Vec2 p = t->transform().TransformPoint({fx * r.w / 2, fy * r.h / 2});
      auto hits = input.RaycastAll(p);
      if (!hits.empty() && hits.front().gameObject == t->gameObject()) return p;
    }
  return centre;
}

void AutoPlayer::Update() {
  wait_ -= Time::unscaledDeltaTime();
  if (wait_ > 0) return;
  if (BotDialogs::Act(tap)) return void(wait_ = interval);
  // A tutorial step waits for its own target, as a player would follow the pointer.
  if (GuideView* guide = GuideView::OpenGuide()) {
    GameObject* target = guide->pointTarget();
    if (!target || !tap) return;
    tap(target->transform().worldRect().center());
    ++taps_;
    wait_ = interval;
    return;
  }
  if (canTap && !canTap()) return;
  Tile* t = Choose();
  if (!t || !tap) return;
  tap(TapPoint(t));
  ++taps_;
  wait_ = interval;
}

}  // namespace tt
