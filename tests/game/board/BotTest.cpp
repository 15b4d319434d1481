#include "BoardFixture.h"
#include "engine/input/Input.h"
#include "engine/res/Resources.h"
#include "game/board/AutoPlayer.h"

namespace tt {
namespace {

constexpr int kWin = static_cast<int>(GameProgress::Win);
constexpr int kLost = static_cast<int>(GameProgress::Lost);

// The bot plays every shipped level of chapter 1 through the real input path, under
// several seeds; every game ends in exactly one result and the tray never breaks its
// rules on the way.
TEST_F(BoardTest, BotPlaysEveryChapterOneLevelToExactlyOneResult) {
  int levels = 0;
  while (Resources::Get().ResolveTextPath("Levels/Chapter_1/Level_" + std::to_string(levels + 1))) ++levels;
  ASSERT_GE(levels, 5) << "chapter 1 ships with its levels";

  for (uint64_t seed : {3u, 17u, 101u}) {
    ASSERT_TRUE(Boot(seed));
    AutoPlayer* bot = app->canvas()->AddComponent<AutoPlayer>();
    bot->interval = 0.2f;
    bot->tap = [this](Vec2 p) { app->engine().Module<InputModule>().Tap(p); };
    GameView* v = &view();
    bot->canTap = [v] { return v->levelLoaded() && !v->isGameFinish() && !v->inputBlocked(); };
    int shown = 0;
    v->onResult = [&shown](GameProgress) { ++shown; };
    for (int level = 1; level <= levels; ++level) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " level 1-" + std::to_string(level));
      int wins = CountProgress(kWin), losses = CountProgress(kLost), shownBefore = shown;
      ASSERT_TRUE(PlayLevel(1, level));
      int frames = 0;
      while (!view().isGameFinish() && frames++ < 60 * 600) {
        Frames(1);
        auto tray = GameControl::Instance().boxTiles();
        // Beyond seven only while a triple waits for removal.
        ASSERT_TRUE(tray.size() <= 7 || GameControl::Instance().CheckMatch()) << tray.size() << " in the tray";
      }
      ASSERT_TRUE(view().isGameFinish()) << "the game ended";
      Advance(2);
      // The screen takes exactly one result; the board may repeat Win when two triples
      // close up together (the screen ignores the second), but never mixes Win and Lost.
      EXPECT_EQ(shown, shownBefore + 1) << "exactly one result shown";
      bool won = CountProgress(kWin) > wins, lost = CountProgress(kLost) > losses;
      EXPECT_NE(won, lost) << "one kind of result";
      if (level == 1) {
        EXPECT_EQ(view().lastResult(), 3) << "the tutorial level is won";
      }
    }
  }
}

}  // namespace
}  // namespace tt
