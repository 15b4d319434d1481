// The remote level table names how many kinds a level deals; a row past the tile atlas'
// pictures is refused and the level plays with its own kinds.
#include <gtest/gtest.h>

#include "game/board/GameView.h"
#include "network/WebConfigControl.h"
#include "support/GameHarness.h"

namespace tt {
namespace {

class RemoteKindsTest : public GameHarness {
 protected:
  void SetUp() override {
    autoBoot = false;
    GameHarness::SetUp();
  }
};

TEST_F(RemoteKindsTest, ARowPastTheAtlasIsRefusedAndTheLevelPlaysWithItsOwnKinds) {
  for (const char* kinds : {"2000000000", "50"}) {
    SCOPED_TRACE(kinds);
    ASSERT_TRUE(Boot());
    WebConfigControl::Instance().m_datas["level_config"] =
        std::string(R"([{"key": 1, "chapter": 1, "level": 2, "type": )") + kinds + "}]";
    (*logCapture)->Clear();
    ASSERT_TRUE(PlayLevel(1, 2)) << "the level did not load";
    EXPECT_TRUE((*logCapture)->Contains(std::string("asks ") + kinds + " kinds"));
    EXPECT_TRUE((*logCapture)->Contains("row refused"));
  }
}

}  // namespace
}  // namespace tt
