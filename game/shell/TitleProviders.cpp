#include "game/shell/TitleProviders.h"

#include "common/Settings.h"
#include "game/board/GameView.h"
#include "game/shell/GameToHost.h"

namespace tt {

void ShellTitleHooks::OpenLevel(int chapter, int level, const std::string& entrance) {
  if (GameView* v = GameView::Instance()) v->Open(chapter, level, entrance);
}

void ShellTitleHooks::OpenBonusDetail() { GameToHost::OpenDetail(); }

void ShellTitleHooks::BuyRemoveAds(std::function<void(bool)> done) {
  GameToHost::Pay(Settings::GetString("host.removeAdsSku"), std::move(done));
}

}  // namespace tt
