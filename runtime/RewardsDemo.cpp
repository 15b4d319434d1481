/*
 * Walks the reward screens one after another for screenshots, first putting the shared models and
 * prefs into the state each screen should show. Views are opened through UIMgr or the dialogs' own
 * open functions, and the shot helper lets engine time pass before it saves the picture. The
 * level, tool unlocks, coins and check-in prefs set here stay changed when the run ends. A missing
 * view manager is the one case that returns 1; a dialog that reports it did not open is skipped.
 */
#include "runtime/RewardsDemo.h"

#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "game/board/GameView.h"
#include "game/meta/CollectionDialog.h"
#include "game/meta/DailyRewardDialog.h"
#include "game/meta/GameModel.h"
#include "game/meta/GoldRewardDialog.h"
#include "game/meta/LevelModel.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/Store.h"
#include "game/meta/ThemeStoreDialog.h"
#include "game/meta/UserModel.h"
#include "game/shell/ABTest.h"
#include "game/shell/GameApp.h"

namespace tt::runtime {

int RunRewardsDemo(GameApp& app, IRenderer* renderer, const std::string& shotsDir) {
  UIMgr* mgr = UIMgr::Instance();
  if (!mgr) {
    log::Error("demo rewards: no view manager");
    return 1;
  }
  if (app.gameView() && app.gameView()->root()) app.gameView()->root()->SetActive(false);
  Engine& e = app.engine();
  // Advances the engine by settle seconds even when shotsDir is empty, so the screens go through
  // the same timing with or without pictures. A failed save is logged and the run goes on.
  auto shot = [&](const std::string& name, float settle = 1.5f) {
    e.Advance(settle);
    if (!shotsDir.empty() && !renderer->SaveScreenshot(shotsDir + "/" + name + ".png"))
      log::Warning("screenshot failed: " + name);
  };
  // A player past the first levels, so the chests hold three boxes; the third tool is still
  // locked (the tool store shows a locked row).
  LevelModel::Instance().SetLatestLevel(13);
  GameModel& gm = GameModel::Instance();
  gm.SetToolUnlock(ToolType::Undo);
  gm.SetToolUnlock(ToolType::Reset);
  UserModel::Instance().SetCoinCount(2400);

  if (StarRewardBoxDialog::Open(0)) {
    auto* d = mgr->GetView<StarRewardBoxDialog>();
    shot("rewards_star_closed", 3.f);  // every box shaking
    if (!d->boxes().empty()) d->OnBoxClick(d->boxes()[0].Get());
    shot("rewards_star_opened", 4.f);
    d->OnContinue();
    shot("rewards_star_reveal", 1.5f);
    // This dialog gets no CloseImmediately; the reveal is given two more seconds before the next
    // one opens.
    e.Advance(2.f);
  }
  if (RewardBoxDialog::OpenDialog()) {
    shot("rewards_level_chest", 3.f);
    mgr->GetView<RewardBoxDialog>()->CloseImmediately();
  }
  if (SigninRewardBoxDialog::Open(3, [](bool) {})) {
    shot("rewards_signin_boxes", 4.f);  // continue grows in after 3 s
    mgr->GetView<SigninRewardBoxDialog>()->CloseImmediately();
  }

  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  for (bool cash : {false, true}) {
    GiftCardABTest::Instance().bSwitch = cash;
    for (int day : {1, 3, 7}) {
      // The check-in prefs are rewritten before each opening, so no picture depends on what the
      // previous pass left. Two switch values and three days give six pictures, for example
      // rewards_calendar_day3_cash.
      prefs.SetCheckInTime(0);
      prefs.SetCheckInDay(day);
      prefs.SetIsTodayCheckIn(false);
      mgr->Open<DailyRewardDialog>();
      shot(std::string("rewards_calendar_day") + std::to_string(day) + (cash ? "_cash" : ""));
      mgr->GetView<DailyRewardDialog>()->CloseImmediately();
    }
  }
  GiftCardABTest::Instance().bSwitch = false;

  // One tool for sale, one sold out for today, one locked.
  gm.SetWatchAdsToolTimes(ToolType::Undo, 3);
  // Zero views left today is what makes this unlocked tool show as sold out.
  gm.SetWatchAdsToolTimes(ToolType::Reset, 0);
  Store::OpenDialog();
  if (Store* s = mgr->GetView<Store>()) {
    shot("rewards_tool_store");
    s->CloseImmediately();
  }
  mgr->Open<ThemeStoreDialog>();
  shot("rewards_theme_store");
  mgr->GetView<ThemeStoreDialog>()->CloseImmediately();
  mgr->Open<CollectionDialog>();
  shot("rewards_collection");
  mgr->GetView<CollectionDialog>()->CloseImmediately();
  if (GoldRewardDialog::Open(1, [] {})) shot("rewards_gold_reward", 2.5f);
  return 0;
}

}  // namespace tt::runtime
