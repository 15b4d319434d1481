// Nothing of a level outlives it: a triple or a loss still pending when the player
// restarts touches neither the new board nor its result.
#include <algorithm>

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

// A triple has vanished and the tray waits its 0.2 s to close up when the player leaves the
// level: neither the close-up nor the win check that follows it reaches what comes next.
// The triple is the board's last, so a stray win check would find an empty board.
class VanishExitTest : public LevelExitTest {
 protected:
  struct Left {
    bool left = false;     // the level was left
    bool pending = false;  // in the frame before, the triple had vanished and the close-up waited
    std::size_t notices = 0;  // GameProgress notices seen up to then
  };

  // Plays the 3-tile board's triple, lets delayFrames pass, taps the pause dialog's button
  // and reports the old level as it was in the frame before left() turned true.
  Left TripleThenLeave(int delayFrames, const char* button, const std::function<bool()>& left) {
    Left out;
    std::vector<Ref<Tile>> three;
    for (int i = 0; i < 3; ++i) three.emplace_back(TileAt(0, i));
    for (int i = 0; i < 3; ++i) TapTile(0, i);
    Frames(delayFrames);
    if (!Tap("GameView/Panel/Top/btn_pause")) return out;
    Frames(1);
    if (!Tap(button)) return out;
    for (int f = 0; f < 120; ++f) {
      // Vanished tiles lie in the tray layer, shrunk to nothing, until the close-up.
      bool waiting = CountProgress(kMatch) > matchesBefore;
      for (const Ref<Tile>& r : three) {
        Tile* t = r.Get();
        waiting &= t && t->gameObject()->parent() == GameControl::Instance().BoxLayer.Get() &&
                   t->transform().localScale.x == 0;
      }
      const std::size_t notices = progress().size();
      Frames(1);
      if (left()) {
        out.left = true;
        out.pending = waiting;
        out.notices = notices;
        return out;
      }
    }
    return out;
  }

  bool LoadTriple() {
    if (!LoadBoard({Row(0, 3)}, {1, 1, 1})) return false;
    matchesBefore = CountProgress(kMatch);
    return true;
  }

  int matchesBefore = 0;
};

TEST_F(VanishExitTest, TheCloseUpOfALeftLevelDoesNothing) {
  int homes = 0;
  testing::Faked<testing::FakeMetaScreens>().openHome = [&homes] { ++homes; };
  struct Case {
    const char* name;
    const char* button;
  };
  for (const Case& c : {Case{"restart", "PauseDialog/Panel/btn_restart"}, Case{"home", "PauseDialog/Panel/btn_home"}}) {
    SCOPED_TRACE(c.name);
    const bool home = std::string(c.name) == "home";
    int hits = 0;
    for (int delay = 0; delay < 40 && hits < 2; ++delay) {
      SCOPED_TRACE("left " + std::to_string(delay) + " frames after the taps");
      ASSERT_TRUE(LoadTriple());
      const int lives = UserModel::Instance().LifeCount(), homesBefore = homes;
      Left l = TripleThenLeave(delay, c.button, [&] {
        return home ? homes > homesBefore : UserModel::Instance().LifeCount() < lives;
      });
      ASSERT_TRUE(l.left);
      if (!l.pending) {
        Advance(1);  // outside the window: let this level end and try the next delay
        continue;
      }
      ++hits;
      if (!home) {
        ASSERT_TRUE(FramesUntil([&] { return !view().inputBlocked(); }));
        const std::vector<int> after(progress().begin() + static_cast<std::ptrdiff_t>(l.notices), progress().end());
        EXPECT_EQ(after, std::vector<int>{static_cast<int>(GameProgress::MapInit)})
            << "only the new level's own fly-in is told";
      }
      Advance(1);
      const std::vector<int> after(progress().begin() + static_cast<std::ptrdiff_t>(l.notices), progress().end());
      EXPECT_EQ(std::count(after.begin(), after.end(), static_cast<int>(GameProgress::Win)), 0)
          << "the left level's win check found an empty board";
      EXPECT_EQ(after.size(), home ? 0u : 1u) << "no notice of the left level arrives";
      if (!home) {
        EXPECT_EQ(LevelControl::Instance().TileCount(), 3) << "the new board keeps every tile";
        EXPECT_TRUE(GameControl::Instance().boxTiles().empty());
        EXPECT_FALSE(view().isGameFinish());
        // The new level still plays: its own triple vanishes and wins.
        const int wins = CountProgress(static_cast<int>(GameProgress::Win));
        ASSERT_TRUE(Triple(0, 1, 2));
        EXPECT_TRUE(FramesUntil([&] { return CountProgress(static_cast<int>(GameProgress::Win)) > wins; }));
      }
    }
    EXPECT_GE(hits, 1) << "no leaving fell between the vanishing and the close-up";
  }
}

}  // namespace
}  // namespace tt
