// TEMPORARY: screenshots of the game screen's dialogs (not part of the suite).
#include <cstdlib>

#include "BoardFixture.h"
#include "game/board/AutoPlayer.h"
#include "common/ui/UIHooks.h"
#include "common/ui/UIMgr.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/audio/Audio.h"
#include "game/board/CompleteDialog.h"
#include "game/board/FreezeTimeDialog.h"
#include "game/board/PauseDialog.h"

namespace tt {
namespace {

// Plays one headless run of the game and saves a picture at each stop: a finished level, a toast,
// the pause dialog, then the freeze-time offer and dialog on a hand-made board. It runs only when
// TT_SHOTS is set, and the same variable names the folder for the pictures. BootShots replaces the
// harness's app with one that draws through the platform's headless renderer, which Shot then
// reads. The steps share that app, so each starts from the screen the one before it left and their
// order matters.
class Shots : public BoardTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so Shot never builds a
    // path from a null TT_SHOTS.
    if (!std::getenv("TT_SHOTS")) GTEST_SKIP();
    autoBoot = false;
    GameHarness::SetUp();
  }
  bool BootShots() {
    app.reset();
    store = std::make_shared<store::MemoryStore>();
    GameAppConfig cfg;
    cfg.assetsDir = TT_ASSETS_DIR;
    cfg.seed = 5;
    cfg.store = store;
    auto r = Platform::InitHeadless();
    // The raw pointer is taken before r is moved from. Ownership passes to the app's config, so
    // Shot needs a living app.
    renderer = r.get();
    cfg.renderer = std::move(r);
    app = std::make_unique<GameApp>(std::move(cfg));
    if (!app->Boot()) return false;
    UserModel::Instance().SetLifeCount(20);
    face = std::make_unique<BoardAppFace>();
    common::AppFace::AssembleAppFace(face.get());
    return true;
  }
  void Shot(const std::string& n) { renderer->SaveScreenshot(std::string(std::getenv("TT_SHOTS")) + "/" + n + ".png"); }
  IRenderer* renderer = nullptr;
};

TEST_F(Shots, Dialogs) {
  ASSERT_TRUE(BootShots());
  UIHooks::Get().watchVideo = [](UIHooks::ResultCallback d) { d(true); };
  ASSERT_TRUE(PlayLevel(1, 6));
  // win 3 stars
  int n = 0;
  // At most 4000 turns of 12 frames, 48,000 in all, so a level that never finishes cannot hang the
  // run.
  while (!view().isGameFinish() && n++ < 4000) {
    if (!view().inputBlocked()) if (Tile* t = AutoPlayer::Choose()) TapAt(AutoPlayer::TapPoint(t));
    Frames(12);
  }
  Advance(4);
  Shot("win_done");
  view().Open(1, 8);
  Advance(0.3f);
  Shot("toast");
  // pause dialog
  ASSERT_TRUE(PlayLevel(1, 7));
  Shot("l7");
  printf("tiles %d blocked %d\n", LevelControl::Instance().TileCount(), (int)view().inputBlocked());
  Tap("GameView/Panel/Top/btn_pause");
  Frames(3);
  Shot("pause0");
  Advance(1);
  printf("tiles %d active %d\n", LevelControl::Instance().TileCount(), (int)TileAt(0,0)->gameObject()->activeInHierarchy());
  Shot("pause");
  Tap("PauseDialog/Panel/btn_continue");
  Advance(1);
  {
    bool ok = LoadBoard({Row(0, 9) + Row(2, 9) + Row(4, 9)},
      {1,1,1,2,3,4,5,6,7, 2,2,3,3,4,4,5,5,6, 6,7,7,8,8,8,9,9,9}, 1, 9);
    for (auto& e : logCapture->sink().entries) if (e.text.find("LoadLevel") != std::string::npos) printf("%s\n", e.text.c_str());
    printf("ok %d loaded %d blocked %d tiles %d\n", ok, view().levelLoaded(), view().inputBlocked(), LevelControl::Instance().TileCount());
  }
  printf("before load: blocked %d loaded %d lives %d\n", (int)view().inputBlocked(), (int)view().levelLoaded(), UserModel::Instance().LifeCount());
  // 27 tiles in three rows of nine, with kinds 1 to 9 three times each, so every kind makes a
  // triple.
  ASSERT_TRUE(LoadBoard({Row(0, 9) + Row(2, 9) + Row(4, 9)},
      {1,1,1,2,3,4,5,6,7, 2,2,3,3,4,4,5,5,6, 6,7,7,8,8,8,9,9,9}, 1, 9));
  TapTile(0, 0); TapTile(0, 1); TapTile(0, 2); Advance(2);
  Advance(25);
  Shot("freeze_offer");
  Tap("GameView/Panel/FreezeTime");
  Advance(1);
  Shot("freeze_dialog");
  Tap("FreezeTimeDialog/Panel/btn_free");
  Advance(2);
  Shot("freezing");
  for (int i = 0; i < 6; ++i) TapTile(0, i);
  TapTile(0, 18);
  Advance(2);
  Shot("lost");
}

}  // namespace
}  // namespace tt
