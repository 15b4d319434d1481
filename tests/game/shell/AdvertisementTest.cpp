// When level openings ask the host for an interstitial.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "game/meta/LevelModel.h"
#include "game/shell/AdvertisementManager.h"
#include "support/FakeSeams.h"

namespace tt::testing {
namespace {

class AdvertisementTest : public ShellFixture {
 protected:
  // n (played levels + 1) is the number of the latest level counted over all chapters.
  void SetN(int n) {
    LevelModel& levels = LevelModel::Instance();
    int chapter = 1, level = n;
    while (chapter < levels.ChapterCount() && level > levels.LevelCount(chapter)) level -= levels.LevelCount(chapter++);
    PlayerPrefsMgr::Instance().SetLatestChapter(chapter);
    PlayerPrefsMgr::Instance().SetLatestLevel(level);
    ASSERT_EQ(levels.GetTotalPlayedLevelCount() + 1, n);
  }
  // The openings (1-based, within this run) that asked for an advertisement.
  std::vector<int> Openings(int count) {
    std::vector<int> asked;
    for (int i = 1; i <= count; ++i) {
      const int before = host->Count("PlayAdsBridge");
      AdvertisementManager::ShowFullAdvertisement("level_open");
      if (host->Count("PlayAdsBridge") > before) asked.push_back(i);
    }
    return asked;
  }
};

TEST_F(AdvertisementTest, OpeningsThatAskDependOnTheTwoLevels) {
  struct Case {
    int n, level1, level2;
    std::vector<int> asked;
  } cases[] = {
      {5, 11, 30, {}},                          // before the first level: never
      {10, 11, 30, {}},
      {11, 11, 30, {3, 5, 7}},                  // every other opening from the third
      {29, 11, 30, {3, 5, 7}},
      {30, 11, 30, {2, 3, 4, 5, 6, 7, 8}},      // every opening from the second
      {20, 3, 12, {2, 3, 4, 5, 6, 7, 8}},
      {1, 1, 25, {3, 5, 7}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Boot());
    HostBridge::Install(host);
    host->ClearCalls();
    testing::FakeTuning& tuning = testing::Faked<testing::FakeTuning>();
    tuning.interstitialLevel1 = [l = c.level1] { return l; };
    tuning.interstitialLevel2 = [l = c.level2] { return l; };
    SetN(c.n);
    EXPECT_EQ(Openings(8), c.asked) << "n=" << c.n << " L1=" << c.level1 << " L2=" << c.level2;
    EXPECT_EQ(AdvertisementManager::playedLevelCount(), 8);
  }
}

TEST_F(AdvertisementTest, TheRequestNamesTheLatestLevelAndTheEntrance) {
  SetN(30);  // the A/B defaults: 11 and 30
  const int chapter = LevelModel::Instance().LatestChapter(), level = LevelModel::Instance().LatestLevel();
  Openings(1);
  EXPECT_TRUE(host->calls().empty());
  Log().Clear();
  AdvertisementManager::ShowFullAdvertisement("restart");
  ASSERT_EQ(host->Count("PlayAdsBridge"), 1);
  EXPECT_EQ(host->CallsOf("PlayAdsBridge")[0].args,
            (std::vector<host::Arg>{int32_t{chapter}, int32_t{level}, std::string("restart")}));
  EXPECT_TRUE(Log().Contains("广告调用情况2"));
  EXPECT_EQ(AdvertisementManager::lastAdShownLevelCount(), 2);
}

TEST_F(AdvertisementTest, CrossingTheSecondLevelInARunSpeedsUpAtOnce) {
  SetN(11);
  EXPECT_EQ(Openings(3), std::vector<int>{3});  // requested at the third opening
  SetN(30);  // the player won up to level 30 meanwhile
  EXPECT_EQ(Openings(2), (std::vector<int>{1, 2}));
  SetN(12);  // below the second level again (a store put back)
  EXPECT_EQ(Openings(4), (std::vector<int>{2, 4}));
}

TEST_F(AdvertisementTest, CountsStartAtZeroInEveryRun) {
  SetN(30);
  Openings(5);
  ASSERT_TRUE(Boot());
  HostBridge::Install(host);
  host->ClearCalls();
  SetN(30);
  EXPECT_EQ(AdvertisementManager::playedLevelCount(), 0);
  EXPECT_EQ(Openings(2), std::vector<int>{2});
}

}  // namespace
}  // namespace tt::testing
