#include "BoardFixture.h"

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

}  // namespace
}  // namespace tt
