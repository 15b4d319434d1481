// Tools, daily allowances and themes: stored keys, announcements, the current theme.
#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "game/meta/GameModel.h"

namespace tt {
namespace {

// Checks the game model through three views of it: its getters, the raw keys it writes to the
// preference store, and the notices that registered views receive. A setter writes to the store,
// and the getters read from there, so a value changed directly in the store shows up in the model.
// Tool counts are also announced to the views after they are stored. Tools and themes outside
// their enumerations are turned away, and unusable stored themes fall back to Fruit.
class GameModelTest : public testing::MetaFixture {
 protected:
  GameModel& Model() { return GameModel::Instance(); }
};

// Per-tool and per-theme keys end in the member's name, so renaming an enumeration member would
// lose the values players have already stored.
TEST_F(GameModelTest, KeysCarryTheMemberNamesNotTheNumbers) {
  GameModel& m = Model();
  m.SetToolCount(ToolType::Undo, 5);
  m.SetToolCount(ToolType::Match, 2);
  m.SetToolUnlock(ToolType::Reset);
  m.SetWatchAdsToolTimes(ToolType::Match, 4);
  m.SetThemeUnlock(Theme::Food);
  m.SetWatchAdsThemeTimes(Theme::Christmas, 2);
  m.SetPropNoAdsTimes(3);
  m.SetDoubleLivesTimes(6);
  m.SetGameTheme(Theme::Christmas);

  CommonPrefsMgr& s = Store();
  EXPECT_TRUE(s.HasKey("_tool_count_Undo"));
  EXPECT_EQ(s.GetInt("_tool_count_Undo"), 5);
  EXPECT_EQ(s.GetInt("_tool_count_Match"), 2);
  EXPECT_TRUE(s.GetBool("_is_tool_unlock_Reset"));
  EXPECT_EQ(s.GetInt("_watchad_tool_times_Match"), 4);
  EXPECT_TRUE(s.GetBool("_is_theme_unlock_Food"));
  EXPECT_EQ(s.GetInt("_watchad_theme_times_Christmas"), 2);
  EXPECT_EQ(s.GetInt("_prop_noads_times"), 3);
  EXPECT_EQ(s.GetInt("_double_lives_times"), 6);
  // The current theme is the exception: the key is fixed and the value is the theme's number, so
  // renumbering the themes would change what a stored value means.
  EXPECT_EQ(s.GetInt("_game_theme"), 2);
  // The digit-named keys belong to the tutorial and stay untouched.
  EXPECT_FALSE(s.HasKey("_tool_count_0"));
  EXPECT_FALSE(s.HasKey("_tool_count_2"));
  EXPECT_FALSE(s.HasKey("_is_theme_unlock_1"));
  // Guide 0 can still be shown after all these writes, so none of them marked it as done.
  EXPECT_TRUE(PlayerPrefsMgr::Instance().CanShowGuide(0));

  // And they read back through the model.
  EXPECT_EQ(m.GetToolCount(ToolType::Undo), 5);
  EXPECT_EQ(m.GetToolCount(ToolType::Reset), 0);
  EXPECT_TRUE(m.IsToolUnLock(ToolType::Reset));
  EXPECT_FALSE(m.IsToolUnLock(ToolType::Undo));
  EXPECT_EQ(m.GetWatchAdsToolTimes(ToolType::Match), 4);
  EXPECT_EQ(m.GetWatchAdsToolTimes(ToolType::Undo), 0);
  EXPECT_EQ(m.GetWatchAdsThemeTimes(Theme::Christmas), 2);
  EXPECT_EQ(m.GetPropNoAdsTimes(), 3);
  EXPECT_EQ(m.GetDoubleLivesTimes(), 6);
  EXPECT_EQ(m.GameTheme(), Theme::Christmas);
}

// The notice code equals the tool's number: Undo 0, Reset 1, Match 2. Views hear each change in
// the order in which they registered.
TEST_F(GameModelTest, ToolCountsAnnounceTheToolNumberToEachViewOnceInOrder) {
  std::vector<std::string> heard;
  testing::RecordingView a("a", &heard), b("b", &heard);
  GameModel& m = Model();
  m.RegisterDataUpdate(&a);
  m.RegisterDataUpdate(&b);
  m.RegisterDataUpdate(&a);  // a second registration changes nothing
  int undoSeen = -1;
  // Reads the model from inside the notice, which works only if the count is stored before the
  // views are told.
  a.onUpdate = [&](ENotice code) {
    if (code == ENotice::UndoCount) undoSeen = GameModel::Instance().GetToolCount(ToolType::Undo);
  };
  m.SetToolCount(ToolType::Undo, 3);
  m.SetToolCount(ToolType::Reset, 1);
  // An unset count already reads as 0, so this shows that a set is announced even when the value
  // stays the same.
  m.SetToolCount(ToolType::Match, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:0", "b:0", "a:1", "b:1", "a:2", "b:2"}));
  EXPECT_EQ(undoSeen, 3) << "the new count is stored before the views hear of it";

  // Only counts are announced; flags, allowances and themes are not.
  heard.clear();
  m.SetToolUnlock(ToolType::Undo);
  m.SetWatchAdsToolTimes(ToolType::Undo, 2);
  m.DecreaseWatchAdsToolTimes(ToolType::Undo);
  m.SetGameTheme(Theme::Food);
  m.SetThemeUnlock(Theme::Christmas);
  EXPECT_TRUE(heard.empty());

  // One call is enough to remove the view although it was registered twice, since the second
  // registration added nothing.
  m.UnRegisterDataUpdate(&a);
  m.SetToolCount(ToolType::Undo, 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b:0"}));
}

// A theme counts as unlocked when its flag is set or when it is the current one. Selecting a theme
// sets no flag, so Food is locked again once Fruit is selected, while Christmas keeps the flag it
// was given.
TEST_F(GameModelTest, TheCurrentThemeIsAlwaysUnlocked) {
  GameModel& m = Model();
  EXPECT_EQ(m.GameTheme(), Theme::Fruit);
  EXPECT_TRUE(m.IsThemeUnlock(Theme::Fruit));
  EXPECT_FALSE(m.IsThemeUnlock(Theme::Food));
  EXPECT_FALSE(m.IsThemeUnlock(Theme::Christmas));

  m.SetGameTheme(Theme::Food);
  EXPECT_TRUE(m.IsThemeUnlock(Theme::Food));
  EXPECT_FALSE(m.IsThemeUnlock(Theme::Fruit)) << "Fruit counted only as the current theme; no flag was set";

  m.SetThemeUnlock(Theme::Christmas);
  EXPECT_TRUE(m.IsThemeUnlock(Theme::Christmas));
  m.SetGameTheme(Theme::Fruit);
  EXPECT_TRUE(m.IsThemeUnlock(Theme::Christmas));
  EXPECT_FALSE(m.IsThemeUnlock(Theme::Food));
}

TEST_F(GameModelTest, DailyCountersDecreaseOnlyAbove0) {
  GameModel& m = Model();
  m.SetWatchAdsToolTimes(ToolType::Reset, 2);
  m.SetPropNoAdsTimes(1);
  // Three decreases go past both counters: the tool's runs 2, 1, 0, 0 and the other 1, 0, 0, 0.
  for (int i = 0; i < 3; ++i) {
    m.DecreaseWatchAdsToolTimes(ToolType::Reset);
    m.DecreasePropNoAdsTimes();
  }
  EXPECT_EQ(m.GetWatchAdsToolTimes(ToolType::Reset), 0);
  EXPECT_EQ(m.GetPropNoAdsTimes(), 0);
  // Never below 0, and a fresh counter stays untouched (no key is written).
  m.DecreaseWatchAdsToolTimes(ToolType::Match);
  EXPECT_EQ(m.GetWatchAdsToolTimes(ToolType::Match), 0);
  EXPECT_FALSE(Store().HasKey("_watchad_tool_times_Match"));
  // Each tool has its own counter.
  m.SetWatchAdsToolTimes(ToolType::Undo, 5);
  m.DecreaseWatchAdsToolTimes(ToolType::Undo);
  EXPECT_EQ(m.GetWatchAdsToolTimes(ToolType::Undo), 4);
  EXPECT_EQ(m.GetWatchAdsToolTimes(ToolType::Reset), 0);
  // A negative stored counter is left as it is.
  m.SetPropNoAdsTimes(-2);
  m.DecreasePropNoAdsTimes();
  EXPECT_EQ(m.GetPropNoAdsTimes(), -2);
}

TEST_F(GameModelTest, ValuesOutsideTheEnumerationsAreRefused) {
  GameModel& m = Model();
  std::vector<std::string> heard;
  testing::RecordingView v("v", &heard);
  m.RegisterDataUpdate(&v);
  // 7 is chosen because it is a valid notice code but no tool, so announcing it would tell the
  // views about something else.
  const ToolType bad = static_cast<ToolType>(7);
  m.SetToolCount(bad, 4);
  m.SetToolUnlock(bad);
  EXPECT_EQ(m.GetToolCount(bad), 0);
  EXPECT_FALSE(m.IsToolUnLock(bad));
  EXPECT_TRUE(heard.empty()) << "code 7 is the life countdown, not a tool";
  EXPECT_FALSE(Store().HasKey("_tool_count_7"));
  // Exactly one line: the unlock and the two reads with the same bad tool must not log under this
  // text.
  EXPECT_EQ(Log().Count("GameModel.SetToolCount: no tool 7"), 1) << Problems();

  m.SetGameTheme(static_cast<Theme>(5));
  EXPECT_EQ(m.GameTheme(), Theme::Fruit);
  EXPECT_FALSE(m.IsThemeUnlock(static_cast<Theme>(5)));
  // A tampered stored theme reads as the first theme.
  Store().SetInt("_game_theme", 9);
  EXPECT_EQ(m.GameTheme(), Theme::Fruit);
  EXPECT_TRUE(m.IsThemeUnlock(Theme::Fruit));
  // At least one rather than exactly one, as more than one read of the bad value comes before this
  // check.
  EXPECT_GE(Log().Count("stored theme 9 is no theme"), 1) << Problems();
}

}  // namespace
}  // namespace tt
