// Nothing of a level outlives it: a triple or a loss still pending when the player
// restarts touches neither the new board nor its result.
#include "BoardFixture.h"
#include "common/ui/UIMgr.h"
#include "game/board/CompleteDialog.h"
#include "game/board/PauseDialog.h"

namespace tt {
namespace {

constexpr int kMatch = static_cast<int>(GameProgress::Match);
constexpr int kLost = static_cast<int>(GameProgress::Lost);

class LevelExitTest : public BoardTest {
 protected:
  // 27 tiles in one layer: three 1s first, then kinds 2 to 8 once each, then pairs.
  bool LoadLevel() {
    return LoadBoard({Row(0, 9) + Row(2, 9) + Row(4, 9)},
                     {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9});
  }

  struct Before {
    bool started = false;   // the new level began
    bool landed = false;    // every tapped tile had landed in the tray just before
    int matches = 0, losses = 0;  // notices seen up to then
  };

  // Taps the tiles of layer 0, lets delayFrames pass, then restarts through the pause
  // dialog, and reports the old level as it was in the frame before the new one began.
  Before TapThenRestart(const std::vector<int>& tiles, int delayFrames) {
    Before b;
    for (int i : tiles) TapTile(0, i);
    Frames(delayFrames);
    if (!Tap("GameView/Panel/Top/btn_pause")) return b;
    Frames(1);
    if (!Tap("PauseDialog/Panel/btn_restart")) return b;
    const int lives = UserModel::Instance().LifeCount();
    for (int f = 0; f < 120; ++f) {
      const auto& tray = GameControl::Instance().boxTiles();
      bool landed = tray.size() == tiles.size();
      for (Tile* t : tray) landed &= !tweens::IsTweening(t->gameObject());
      const int matches = CountProgress(kMatch), losses = CountProgress(kLost);
      Frames(1);
      if (UserModel::Instance().LifeCount() < lives) {
        b.started = true;
        b.landed = landed;
        b.matches = matches;
        b.losses = losses;
        return b;
      }
    }
    return b;
  }

  bool CompleteOpen() { return UIMgr::Instance()->GetState<CompleteDialog>() == EViewState::Open; }
};

// The third 1 has landed and its triple waits its 0.1 s when the level restarts: the
// new board keeps all its tiles and no match reaches it.
TEST_F(LevelExitTest, ATripleStillPendingDoesNotTouchTheNextLevel) {
  int hits = 0;
  for (int delay = 0; delay < 40 && hits < 3; ++delay) {
    SCOPED_TRACE("restart " + std::to_string(delay) + " frames after the taps");
    ASSERT_TRUE(LoadLevel());
    const int matchesBefore = CountProgress(kMatch);
    Before b = TapThenRestart({0, 1, 2}, delay);
    ASSERT_TRUE(b.started);
    if (!b.landed || b.matches != matchesBefore) {
      Advance(2);  // outside the window: let this board settle and try the next delay
      continue;
    }
    ++hits;
    ASSERT_TRUE(FramesUntil([&] { return !view().inputBlocked(); }));
    Advance(1);
    EXPECT_EQ(LevelControl::Instance().TileCount(), 27) << "the new board keeps every tile";
    EXPECT_TRUE(GameControl::Instance().boxTiles().empty());
    EXPECT_EQ(CountProgress(kMatch), matchesBefore) << "no triple reached the new level";
    EXPECT_FALSE(view().hasMatched());
    EXPECT_FALSE(view().isPlaying()) << "the clock waits for the new level's first triple";
  }
  EXPECT_GE(hits, 1) << "no restart fell between the landing and the match";
}

// Seven kinds fill the tray and the loss waits its 0.3 s when the level restarts: the
// new level is not lost.
TEST_F(LevelExitTest, ALossStillPendingDoesNotEndTheNextLevel) {
  int hits = 0;
  for (int delay = 0; delay < 40 && hits < 3; ++delay) {
    SCOPED_TRACE("restart " + std::to_string(delay) + " frames after the taps");
    ASSERT_TRUE(LoadLevel());
    const int lossesBefore = CountProgress(kLost);
    Before b = TapThenRestart({3, 4, 5, 6, 7, 8, 9}, delay);
    ASSERT_TRUE(b.started);
    if (!b.landed || b.losses != lossesBefore) {
      if (CompleteOpen()) UIMgr::Instance()->GetView<CompleteDialog>()->CloseImmediately();
      Advance(2);
      continue;
    }
    ++hits;
    ASSERT_TRUE(FramesUntil([&] { return !view().inputBlocked(); }));
    Advance(1);
    EXPECT_EQ(CountProgress(kLost), lossesBefore) << "the old level's loss reached the new one";
    EXPECT_FALSE(view().isGameFinish());
    EXPECT_FALSE(CompleteOpen());
    EXPECT_EQ(LevelControl::Instance().TileCount(), 27);
    // The new level still plays: a tap lands in its tray.
    TapTile(0, 0);
    Advance(1);
    EXPECT_EQ(GameControl::Instance().boxTiles().size(), 1u);
  }
  EXPECT_GE(hits, 1) << "no restart fell between the full tray and the loss";
}

}  // namespace
}  // namespace tt
