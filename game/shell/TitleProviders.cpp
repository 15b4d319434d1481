/*
 * Forwards the title screen's requests to the game view, the host bridge and the decorating mode.
 * Requests that need a view or a furniture manager do nothing when none is obtained.
 */
#include "game/shell/TitleProviders.h"

#include "common/Settings.h"
#include "decorate/Furniture.h"
#include "decorate/GamePrefs.h"
#include "game/board/GameView.h"
#include "game/shell/GameToHost.h"

namespace tt {

void ShellTitleActions::OpenLevel(int chapter, int level, const std::string& entrance) {
  if (GameView* v = GameView::Instance()) v->Open(chapter, level, entrance);
}

void ShellTitleActions::PrepareLevelScreen() {
  if (GameView* v = GameView::Instance()) v->PrepareAssets();
}

void ShellTitleActions::OpenBonusDetail() { GameToHost::OpenDetail(); }

// The result comes back through done, which is handed on to the host's pay call.
void ShellTitleActions::BuyRemoveAds(std::function<void(bool)> done) {
  GameToHost::Pay(Settings::GetString("host.removeAdsSku"), std::move(done));
}

void ShellTitleActions::EnterDecorate() {
  if (decorate::FurnitureMgr* mgr = decorate::FurnitureMgr::Create()) mgr->Enter(nullptr, true);
}

void ShellTitleActions::AddPalettes(int count) {
  // Reads the count and writes back the sum: 3 held plus 2 gives 5.
  decorate::GamePrefs& prefs = decorate::GamePrefs::Instance();
  prefs.SetPaletteCount(prefs.PaletteCount() + count);
}

bool ShellTitleActions::DecorateRedPoint() { return decorate::FurnitureMgr::PDRedPoint(); }

}  // namespace tt
