// The composition root: which seams get a provider, that they reach the host, and the
// null objects' answers where nothing is installed.
#include <gtest/gtest.h>

#include "common/core/Singleton.h"
#include "common/ui/ViewControl.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "game/meta/TitleActions.h"
#include "host/ScriptedHost.h"
#include "runtime/Root.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"
#include "support/Paths.h"

namespace tt {
namespace {

// Checks the game's wiring through Provider<T>, whose Get() answers even with nothing installed,
// by falling back to a null object. The RootTest cases take a built game, its recording host and
// the log capture from GameHarness. They look at which providers are installed, follow calls
// through them to the host, then compare a game made by BuildGame with one constructed directly.
// The Seams case uses no fixture, so it empties the singleton registry itself before reading the
// fallbacks.
class RootTest : public GameHarness {};

// The harness builds the game through runtime::BuildGame, as the desktop runtime does.
TEST_F(RootTest, TheRootInstallsTheProvidersThatExistAndLeavesTheRestNull) {
  // Installed() is asked rather than Get(), since a null object would answer Get() just as well.
  EXPECT_TRUE(Provider<ITuning>::Installed());
  EXPECT_TRUE(Provider<IAnalytics>::Installed());
  EXPECT_TRUE(Provider<IFrameworkHost>::Installed());
  EXPECT_TRUE(Provider<INetworkTime>::Installed());
  EXPECT_TRUE(Provider<IAdvertisements>::Installed());
  EXPECT_TRUE(Provider<IRewards>::Installed());
  EXPECT_TRUE(Provider<IMetaGame>::Installed());
  EXPECT_TRUE(Provider<IMetaScreens>::Installed());
  EXPECT_TRUE(Provider<ITitleActions>::Installed());
  EXPECT_TRUE(Provider<IMetaScreens>::Get().HasHome()) << "home is the title screen";
  // Built by the features still to come.
  EXPECT_FALSE(Provider<IApplication>::Installed());
}

TEST_F(RootTest, FrameworkCallsReachTheHostThroughTheProviders) {
  // Forgets the calls recorded so far, so the size check below counts this upload alone.
  host->ClearCalls();
  Provider<IAnalytics>::Get().Upload("tile_x", "ent", "tab", "rem", "obj");
  const auto uploads = host->CallsOf("Upload103Bridge");
  ASSERT_EQ(uploads.size(), 1u);
  std::vector<std::string> texts;
  for (const auto& a : uploads[0].args) texts.push_back(host::ArgText(a));
  // The bridge takes the arguments in another order than Upload: "obj", passed last, arrives
  // second, right after "tile_x".
  EXPECT_EQ(texts, (std::vector<std::string>{"tile_x", "obj", "ent", "tab", "rem"}));

  ViewControl::Instance().WatchVideo([](bool) {}, "revive");
  EXPECT_EQ(host->Count("WatchVideoBridge"), 1);
  // The table's allowance, not the null object's 0.
  EXPECT_EQ(Provider<ITuning>::Get().NoAdsPropTimesInDay(), 3);
  EXPECT_EQ(Provider<IRewards>::Get().CashGetType(), "None");
}

TEST_F(RootTest, AGameWithoutAHostGetsAScriptedOneFromTheRootAndFailsWithoutTheRoot) {
  // The harness's game is destroyed before the next one is built, as is the rooted game before the
  // bare one, so no two games are alive together.
  app.reset();
  GameAppConfig cfg;
  cfg.assetsDir = ::tt::testing::AssetsDir();
  cfg.startServices = false;
  auto rooted = runtime::BuildGame(std::move(cfg));
  EXPECT_TRUE(rooted->Boot());
  rooted.reset();

  GameAppConfig bare;
  bare.assetsDir = ::tt::testing::AssetsDir();
  bare.startServices = false;
  // Constructed directly with no host in its config, so nothing supplies one and Boot() returns
  // false.
  GameApp unrooted(std::move(bare));
  EXPECT_FALSE(unrooted.Boot());
  EXPECT_TRUE(logCapture->sink().Contains("HostBridge: no host to install"));
}

TEST(Seams, NullObjectsGiveTodaysFallbacksAndAResetDropsProviders) {
  SingletonRegistry::ResetAll();
  ITuning& t = Provider<ITuning>::Get();
  EXPECT_EQ(t.LiveInit(), 15);
  EXPECT_EQ(t.LiveFull(), 5);
  EXPECT_EQ(t.LiveTimes(), 10);
  EXPECT_EQ(t.WatchAdsPropTimesInDay(), 10);
  EXPECT_EQ(t.NoAdsPropTimesInDay(), 0);
  EXPECT_FALSE(t.GiftCardSwitch());
  EXPECT_EQ(t.RateLevel1(), -1);
  EXPECT_EQ(t.RateLevel2(), -1);
  EXPECT_EQ(t.FreezeLevel(), 5);
  EXPECT_EQ(t.InterstitialLevel1(), 11);
  EXPECT_EQ(t.InterstitialLevel2(), 30);
  EXPECT_EQ(t.ResetGiftCardABTest(), "");
  EXPECT_FALSE(Provider<IRewards>::Get().CanRewardCash());
  EXPECT_EQ(Provider<IRewards>::Get().CashGetType(), "None");
  EXPECT_EQ(Provider<IRewards>::Get().GetCashReward(), 0);
  EXPECT_EQ(Provider<IMetaGame>::Get().TotalPlayedLevelCount(), 0);
  EXPECT_FALSE(Provider<IMetaScreens>::Get().HasHome());
  // A list rather than a single flag: it must equal {false}, so a callback that never ran, or ran
  // twice, fails too.
  std::vector<bool> videos;
  Provider<IFrameworkHost>::Get().WatchVideo([&videos](bool ok) { videos.push_back(ok); });
  EXPECT_EQ(videos, std::vector<bool>{false}) << "no host: a video fails at once";

  // Fills one slot only: LiveInit turns from 15 to 3, while LiveFull keeps its 5.
  testing::Faked<testing::FakeTuning>().liveInit = [] { return 3; };
  EXPECT_EQ(Provider<ITuning>::Get().LiveInit(), 3);
  EXPECT_EQ(Provider<ITuning>::Get().LiveFull(), 5) << "unset slots forward to the null object";
  // Drops the fake along with its provider, so LiveInit is back at 15.
  SingletonRegistry::ResetAll();
  EXPECT_FALSE(Provider<ITuning>::Installed());
  EXPECT_EQ(Provider<ITuning>::Get().LiveInit(), 15);
  SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace tt
