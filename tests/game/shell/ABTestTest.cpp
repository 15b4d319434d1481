// The host's A/B texts: whole, broken in each way, the switches' text reading, and the
// tuning values the game reads through its seam.
#include <gtest/gtest.h>

#include <string>

#include "common/seams/Tuning.h"
#include "game/meta/UserModel.h"
#include "game/shell/ABTest.h"
#include "ShellFixture.h"

namespace tt {
namespace {

// Feeds scripted host answers to the A/B objects, then checks the fields they parse and the values
// that ITuning and GlobalCfgValues give out from them. The order is the same throughout: script
// the host's answer, call Reset() so that the singleton asks again, then compare. Because the A/B
// objects are singletons, values from an earlier text stay until the next Reset(). The sample text
// gives each parameter a value other than the default in ExpectDefaults, so a field that was not
// read, or not put back, shows up.
constexpr const char* kWhole =
    R"([{"live_times":3,"live_cd":60,"live_full":7,"live_init":9,"item_max":4,"balance_max":12000,)"
    R"("interstitial_level_1":2,"interstitial_level_2":8,"rate_level_1":3,"rate_level_2":6,"freeze_level":1,)"
    R"("gold_tile_level":2,"gold_tile_rate":50,"theme_tile":"food","theme_bg":"night"}])";

class ABTestTest : public testing::ShellFixture {
 protected:
  // The answer has to be scripted before Reset(), which makes the singleton ask the host again.
  // The returned reference is to that one singleton, so a later call changes what an earlier
  // reference shows.
  GlobalABTest& Global(const std::string& text) {
    host->Answer("GetABDataByIdBridge", text);
    GlobalABTest& g = GlobalABTest::Instance();
    g.Reset();
    return g;
  }
  // These numbers repeat the defaults by hand, so a changed default must be changed here too.
  // EXPECT rather than ASSERT lets one run report all the wrong fields, with the text that caused
  // them in why.
  void ExpectDefaults(const GlobalABTest& g, const std::string& why) {
    EXPECT_EQ(g.live_times, 10) << why;
    EXPECT_EQ(g.live_cd, 300) << why;
    EXPECT_EQ(g.live_full, 5) << why;
    EXPECT_EQ(g.live_init, 15) << why;
    EXPECT_EQ(g.item_max, 10) << why;
    EXPECT_EQ(g.balance_max, 9000) << why;
    EXPECT_EQ(g.interstitial_level_1, 11) << why;
    EXPECT_EQ(g.interstitial_level_2, 30) << why;
    EXPECT_EQ(g.rate_level_1, 5) << why;
    EXPECT_EQ(g.rate_level_2, 10) << why;
    EXPECT_EQ(g.freeze_level, 5) << why;
    EXPECT_EQ(g.gold_tile_level, 6) << why;
    EXPECT_EQ(g.gold_tile_rate, 25) << why;
    EXPECT_EQ(g.theme_tile, "fruit") << why;
    EXPECT_EQ(g.theme_bg, "") << why;
  }
};

TEST_F(ABTestTest, AWholeTextSetsEveryParameterAndTheTuningReadsThem) {
  GlobalABTest& g = Global(kWhole);
  // back() looks at the latest request only, whatever was asked before it. Comparing the whole
  // argument list checks the id, its int32_t type, and that nothing else was sent.
  EXPECT_EQ(host->CallsOf("GetABDataByIdBridge").back().args, (std::vector<host::Arg>{int32_t{983}}));
  EXPECT_EQ(g.ABJson(), kWhole);
  EXPECT_EQ(g.live_times, 3);
  EXPECT_EQ(g.live_cd, 60);
  EXPECT_EQ(g.live_full, 7);
  EXPECT_EQ(g.live_init, 9);
  EXPECT_EQ(g.item_max, 4);
  EXPECT_EQ(g.balance_max, 12000);
  EXPECT_EQ(g.interstitial_level_1, 2);
  EXPECT_EQ(g.interstitial_level_2, 8);
  EXPECT_EQ(g.rate_level_1, 3);
  EXPECT_EQ(g.rate_level_2, 6);
  EXPECT_EQ(g.freeze_level, 1);
  EXPECT_EQ(g.gold_tile_level, 2);
  EXPECT_EQ(g.gold_tile_rate, 50);
  EXPECT_EQ(g.theme_tile, "food");
  EXPECT_EQ(g.theme_bg, "night");
  EXPECT_TRUE(Log().Contains(std::string("Global AB: ") + kWhole));

  // The same numbers must come out through the seam, where some names differ: item_max is read as
  // WatchAdsPropTimesInDay.
  ITuning& t = Provider<ITuning>::Get();
  EXPECT_EQ(t.LiveInit(), 9);
  EXPECT_EQ(t.LiveFull(), 7);
  EXPECT_EQ(t.LiveTimes(), 3);
  EXPECT_EQ(t.LiveCd(), 60);
  EXPECT_EQ(t.WatchAdsPropTimesInDay(), 4);
  EXPECT_EQ(t.RateLevel1(), 3);
  EXPECT_EQ(t.RateLevel2(), 6);
  EXPECT_EQ(t.FreezeLevel(), 1);
  EXPECT_EQ(t.InterstitialLevel1(), 2);
  EXPECT_EQ(t.InterstitialLevel2(), 8);
  EXPECT_EQ(GlobalCfgValues::GoldTileLevel(), 2);
  EXPECT_EQ(GlobalCfgValues::GoldTileRate(), 50);
  // balance_max is in hundredths: 12000 gives 120, and a CurrencyRate of 2.5 makes that 300. This
  // first check needs the rate to be still 1.
  EXPECT_FLOAT_EQ(GlobalCfgValues::BalanceMax(), 120.f);
  UserModel::Instance().CurrencyRate = 2.5f;
  EXPECT_FLOAT_EQ(GlobalCfgValues::BalanceMax(), 300.f) << "in the player's currency";
}

TEST_F(ABTestTest, ABrokenTextTakesEveryDefaultAtOnce) {
  // The comma before the member goes with it, so the text stays valid JSON and the missing member
  // is its one fault.
  std::string withoutBg = kWhole;
  withoutBg.replace(withoutBg.find(R"(,"theme_bg":"night")"), std::string(R"(,"theme_bg":"night")").size(), "");
  // Swaps one value in the sample text. The 3 steps over two quotes and the colon: "live_cd" has 7
  // letters, so the value 60 starts 10 characters after the opening quote. It ends at the next
  // comma or brace, which works because no value in kWhole contains either. The member must exist
  // in kWhole, as the result of find() is not checked.
  auto replaced = [](std::string member, std::string value) {
    std::string s = kWhole;
    const std::size_t at = s.find("\"" + member + "\":") + member.size() + 3;
    const std::size_t end = s.find_first_of(",}", at);
    return s.replace(at, end - at, value);
  };
  const std::string cases[] = {
      "",                                  // no A/B data (also a failed host call)
      "not json",                          //
      R"({"live_cd":60})",                 // an object, not an array
      "[]",                                //
      "[1]",                               // element 0 not an object
      withoutBg,                           // one member missing
      replaced("live_cd", R"("60")"),      // an integer as text
      replaced("live_full", "7.5"),        // not an integer
      replaced("theme_tile", "3"),         // a theme that is no text
      replaced("live_cd", "0"),            // the refill divides by it
      replaced("live_full", "-1"),         //
      replaced("balance_max", "99999999999"),  // beyond an int
  };
  for (const std::string& text : cases) {
    Global(kWhole);  // every parameter away from its default first
    // Cleared after the whole text was read, so the error line looked for below can only come from
    // the broken one.
    logCapture->sink().Clear();
    const GlobalABTest& g = Global(text);
    ExpectDefaults(g, text);
    EXPECT_TRUE(Log().Contains("json解释错误:")) << text;
    EXPECT_EQ(Provider<ITuning>::Get().LiveCd(), 300) << text;
  }
  // Reset() is called directly here, because Global() would script an answer first.
  host->Fail("GetABDataByIdBridge", "no A/B service");
  GlobalABTest::Instance().Reset();
  ExpectDefaults(GlobalABTest::Instance(), "failed host call");
}

TEST_F(ABTestTest, SwitchesAreReadAsText) {
  // One text serves both objects, since the answer is scripted for the bridge call and not for an
  // id. 1 and "1" mean on. A readable value other than that means off and not broken: "yes" turns
  // RemoveADSABTest off although its fallback is on. A missing member, or an array or object in
  // its place, gives the fallback.
  struct Case {
    const char* text;
    bool giftCard;   // GiftCardABTest: switch_norm, off when broken
    bool removeAds;  // RemoveADSABTest: start_popup, on when broken
  } cases[] = {
      {R"([{"switch_norm":"1","start_popup":"1"}])", true, true},
      {R"([{"switch_norm":1,"start_popup":0}])", true, false},  // numbers read as their text
      {R"([{"switch_norm":"0","start_popup":"0"}])", false, false},
      {R"([{"switch_norm":true,"start_popup":"yes"}])", false, false},
      {R"([{"switch_norm":"1 "}])", false, true},  // start_popup missing
      {"", false, true},
      {"[{]", false, true},
      {R"([{"switch_norm":["1"],"start_popup":{"v":"0"}}])", false, true},
  };
  // Both singletons are created before ClearCalls(), so a request made on creation is not among
  // the ids collected below.
  GiftCardABTest::Instance();
  RemoveADSABTest::Instance();
  host->ClearCalls();
  for (const Case& c : cases) {
    host->Answer("GetABDataByIdBridge", std::string(c.text));
    GiftCardABTest::Instance().Reset();
    RemoveADSABTest::Instance().Reset();
    EXPECT_EQ(GiftCardABTest::Instance().bSwitch, c.giftCard) << c.text;
    EXPECT_EQ(RemoveADSABTest::Instance().bSwitch, c.removeAds) << c.text;
    EXPECT_EQ(Provider<ITuning>::Get().GiftCardSwitch(), c.giftCard) << c.text;
    EXPECT_EQ(Provider<ITuning>::Get().RemoveAdsSwitch(), c.removeAds) << c.text;
  }
  std::vector<int> ids;
  for (const auto& call : host->CallsOf("GetABDataByIdBridge")) ids.push_back(std::get<int32_t>(call.args[0]));
  // Two requests for each text, 16 for the eight rows. Their order is that of the Reset() calls in
  // the loop, gift card first.
  EXPECT_EQ(ids.size(), 2 * std::size(cases));
  EXPECT_EQ(ids[0], 842);
  EXPECT_EQ(ids[1], 1053);
}

TEST_F(ABTestTest, TheHostsChangeNoticeRereadsOnlyTheGiftCardTest) {
  host->Answer("GetABDataByIdBridge", std::string(R"([{"switch_norm":"0"}])"));
  GiftCardABTest::Instance().Reset();
  GlobalABTest::Instance().Reset();
  ASSERT_FALSE(Provider<ITuning>::Get().GiftCardSwitch());
  host->Answer("GetABDataByIdBridge", std::string(R"([{"switch_norm":"1"}])"));
  // With the calls cleared here, a count of 1 with id 842 proves that the notice asks for neither
  // 983 nor 1053 again.
  host->ClearCalls();
  EXPECT_EQ(Provider<ITuning>::Get().ResetGiftCardABTest(), R"([{"switch_norm":"1"}])");
  EXPECT_TRUE(Provider<ITuning>::Get().GiftCardSwitch());
  ASSERT_EQ(host->Count("GetABDataByIdBridge"), 1);
  EXPECT_EQ(host->CallsOf("GetABDataByIdBridge")[0].args, (std::vector<host::Arg>{int32_t{842}}));
}

}  // namespace
}  // namespace tt
