#include "BoardFixture.h"
#include "support/TestDir.h"
#include "support/Paths.h"

namespace tt {
namespace {

// A level that cannot be built is refused with a line naming the file and the fault; the
// screen says so and stays usable; the previous board is gone.
TEST_F(BoardTest, MissingOrMalformedLevelsAreRefusedWithTheFileAndTheFault) {
  struct Case {
    const char* text;  // nullptr: no file
    const char* fault;
  } cases[] = {
      {nullptr, "no such level"},
      {"{not json", "bad JSON"},
      {R"({"MaxLevelTime":180,"Types":[3],"Count":3,"Positions":["0,0|2,x|4,0|"]})", "bad position"},
      {R"({"MaxLevelTime":180,"Types":[3],"Count":3,"Positions":["0,0|","2,0|","4,0|","6,0|","8,0|","10,0|","12,0|"]})",
       "too many layers"},
      {R"({"MaxLevelTime":180,"Types":[3],"Count":6,"Positions":["0,0|2,0|4,0|"]})", "count mismatch"},
      {R"({"MaxLevelTime":180,"Types":[2,2],"Count":4,"Positions":["0,0|2,0|4,0|6,0|"]})", "multiple of 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(PlayLevel(1, 2));  // a good board first
    ASSERT_GT(LevelControl::Instance().TileCount(), 0);
    std::optional<std::string> text;
    if (c.text) text = c.text;
    LevelControl::Instance().levelSource = [text](const std::string&) { return text; };
    logCapture->sink().Clear();
    view().Open(7, 3);
    EXPECT_FALSE(view().levelLoaded());
    EXPECT_EQ(LevelControl::Instance().TileCount(), 0) << "the old board is gone";
    bool named = false;
    for (auto& e : logCapture->sink().entries)
      named |= e.text.find("Levels/Chapter_7/Level_3") != std::string::npos &&
               e.text.find(c.fault) != std::string::npos;
    EXPECT_TRUE(named) << "a log line names the file and the fault";
    // The screen shows the message with its buttons usable, and survives frames.
    EXPECT_FALSE(view().inputBlocked());
    EXPECT_TRUE(Find("GameView/Panel/LoadError")->activeSelf());
    Advance(1);
    LevelControl::Instance().levelSource = nullptr;
  }
}

// Without the tile atlas the tiles cannot be built: the level is a failed load with the
// message card, not a board of blank tiles.
class NoTileAtlasTest : public BoardTest {
 protected:
  void SetUp() override {
    std::filesystem::path dir = testing::FreshTestDir("no-tile-atlas");
    testing::LinkTreeWithout(::tt::testing::AssetsDir(), dir, {"UI/Atlas/Tiles.png", "UI/Atlas/Tiles.json"});
    assetsDir = dir.string();
    BoardTest::SetUp();
  }
  void TearDown() override {
    BoardTest::TearDown();
    std::filesystem::remove_all(assetsDir);
  }
};

TEST_F(NoTileAtlasTest, ALevelWhoseTilesCannotBeBuiltIsAFailedLoad) {
  logCapture->sink().Clear();
  view().Open(1, 2);
  Advance(1.5f);
  EXPECT_FALSE(view().levelLoaded());
  EXPECT_EQ(LevelControl::Instance().TileCount(), 0) << "no half board";
  EXPECT_TRUE(Find("GameView/Panel/LoadError")->activeSelf());
  EXPECT_FALSE(view().inputBlocked()) << "the card's buttons take taps";
  EXPECT_TRUE(logCapture->sink().Contains("Levels/Chapter_1/Level_2: the tile atlas UI/Atlas/Tiles is missing"));
  EXPECT_EQ(CountProgress(static_cast<int>(GameProgress::MapInit)), 0) << "no board landed";
}

}  // namespace
}  // namespace tt
