// The small meta dialogs in the whole game: settings, help, the rating prompt and its
// trigger, the reward popup and the level chest offer, each opened the way the game opens
// it and pressed through the input path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/audio/AudioMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/NewLinkText.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "common/ui/ViewControl.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/board/BotDialogs.h"
#include "game/board/GameView.h"
#include "game/board/MetaScreens.h"
#include "game/meta/HelpDialog.h"
#include "game/meta/LevelRewardDialog.h"
#include "game/meta/RateDialog.h"
#include "game/meta/RewardView.h"
#include "game/meta/SettingDialog.h"
#include "game/meta/RewardBoxDialogs.h"
#include "game/meta/LevelModel.h"
#include "game/meta/GameModel.h"
#include "game/meta/UserModel.h"
#include "host/ScriptedHost.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"

namespace tt {
namespace {

// Drives the meta dialogs through the whole app and records what leaves it: opened links go into
// urls and analytics into events, both in order of arrival. Tests press buttons by object path,
// let the animations run, then compare the open views, the stored prefs and these two lists.
class MetaDialogsTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // Nothing is really opened: the address is stored and true is returned, so the game sees a
    // link that opened. The function captures this fixture, which is why TearDown has to take it
    // out again.
    device::SetUrlOpener([this](const std::string& url) {
      urls.push_back(url);
      return true;
    });
    // An event is kept as "op|entrance|tab" and the last two arguments are dropped. Empty parts
    // keep their bars, so an op without entrance or tab reads "tile_rate_show||".
    testing::Faked<testing::FakeAnalytics>().upload = [this](const std::string& op, const std::string& entrance,
                                                             const std::string& tab, const std::string&,
                                                             const std::string&) {
      events.push_back(op + "|" + entrance + "|" + tab);
    };
    // The level screen is switched off so that the dialogs are tested without it. The checks let
    // the set-up pass when there is no app, no game view or no root.
    if (app && app->gameView() && app->gameView()->root()) app->gameView()->root()->SetActive(false);
  }
  void TearDown() override {
    // Comes before the harness is torn down: the recorder writes into urls, which dies with the
    // fixture, and must not be reachable afterwards.
    device::SetUrlOpener({});
    GameHarness::TearDown();
  }

  UIMgr& ui() { return *UIMgr::Instance(); }
  bool IsOpen(const char* view) { return ui().GetState(view) == EViewState::Open; }
  // A failed ASSERT here leaves this helper and not the calling test, which runs on with its next
  // line. The path is therefore added to the message, to tell which press went wrong.
  void Press(const std::string& path) {
    ASSERT_TRUE(Tap(path)) << path;
    Advance(0.5f);  // open and close animations
  }
  // Gives the text the toast view holds, or an empty string when there is no such view. It does
  // not ask whether the toast is still showing.
  std::string ToastText() {
    auto* t = ui().GetView<Toast>();
    return t ? t->message() : "";
  }
  // True when the object and all its parents are active. A path that finds nothing gives false as
  // well, so a false result alone does not prove that the object exists.
  bool Active(const std::string& path) {
    GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // Compares whole strings, so the caller must spell out all three parts of the event, bars
  // included.
  int Count(const std::string& event) { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

  // Played levels (the rating trigger counts them) through the latest level reached.
  void PlayedLevels(int n) {
    // The latest level reached is the one after the last played: PlayedLevels(5) stores chapter 1,
    // level 6.
    PlayerPrefsMgr::Instance().SetLatestChapter(1);
    PlayerPrefsMgr::Instance().SetLatestLevel(n + 1);
  }

  std::vector<std::string> urls;
  std::vector<std::string> events;
};

TEST_F(MetaDialogsTest, SettingsSwitchesAreStoredAndApplied) {
  ui().Open<SettingDialog>();
  Advance(0.5f);
  ASSERT_TRUE(IsOpen("SettingDialog"));
  EXPECT_EQ(Find("SettingDialog/Panel/title/Text")->GetComponent<ui::Text>()->text(), "Settings");
  EXPECT_EQ(Find("SettingDialog/Panel/btn_term/Text")->GetComponent<NewLinkText>()->text(),
            "<a href=0>Terms of Use</a>");
  EXPECT_FALSE(Active("SettingDialog/Panel/btn_restore")) << "restoring is not offered";
  EXPECT_EQ(Find("SettingDialog/Panel/btn_term")->transform().anchoredPosition, Vec2(-221, -236));
  EXPECT_EQ(Find("SettingDialog/Panel/btn_privacy")->transform().anchoredPosition, Vec2(221, -236));

  AudioMgr& audio = *AudioMgr::Instance();
  // Each press below flips its switch, so the expected "off" holds only if all three start on.
  ASSERT_TRUE(audio.SoundOn() && audio.MusicOn() && audio.VibrationOn());
  Press("SettingDialog/Panel/toggle_sound");
  Press("SettingDialog/Panel/toggle_music");
  Press("SettingDialog/Panel/toggle_vibration");
  EXPECT_FALSE(audio.SoundOn());
  EXPECT_FALSE(audio.MusicOn());
  EXPECT_FALSE(audio.VibrationOn());
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  EXPECT_FALSE(prefs.SoundOn() || prefs.MusicOn() || prefs.VibrationOn()) << "written to the store";
  EXPECT_TRUE((*logCapture)->Contains("OnSoundValueChanged False"));
  EXPECT_TRUE((*logCapture)->Contains("OnMusicValueChanged False"));
  // The presses above may have left sounds in the record. Clearing it here makes the check below
  // speak for the help button alone.
  ClearSounds();
  Press("SettingDialog/Panel/btn_help");
  EXPECT_TRUE(SoundsPlayed().empty()) << "sound off: the button is silent";
  ASSERT_TRUE(IsOpen("HelpDialog"));
  EXPECT_EQ(Find("HelpDialog/Panel/title/Text")->GetComponent<ui::Text>()->text(), "How to Play");
  EXPECT_FALSE(IsOpen("SettingDialog")) << "one dialog at a time";
  Press("HelpDialog/Panel/close_btn");
  EXPECT_FALSE(IsOpen("HelpDialog"));
  // Press has already waited 0.5 s for the help to close; the settings get another 0.5 s to come
  // back.
  Advance(0.5f);
  ASSERT_TRUE(IsOpen("SettingDialog")) << "closing the help goes back to the settings";

  Press("SettingDialog/Panel/btn_term");
  Press("SettingDialog/Panel/btn_privacy");
  // Comparing the whole list checks the order as well, and that neither link opened twice.
  EXPECT_EQ(urls, (std::vector<std::string>{"https://tiletrio.example.org/terms", "https://tiletrio.example.org/privacy"}));

  Press("SettingDialog/Panel/btn_close");
  EXPECT_FALSE(IsOpen("SettingDialog"));
  // Switched back elsewhere (the pause dialog), the next showing follows.
  audio.SetSoundOn(true);
  // Sound was turned on through AudioMgr while the dialog was closed, and music was left off. The
  // two toggles must now differ, which shows that they are read anew on opening.
  ui().Open<SettingDialog>();
  Advance(0.5f);
  EXPECT_TRUE(Find("SettingDialog/Panel/toggle_sound")->GetComponent<ui::Toggle>()->isOn());
  EXPECT_FALSE(Find("SettingDialog/Panel/toggle_music")->GetComponent<ui::Toggle>()->isOn());
  ClearSounds();
  Press("SettingDialog/Panel/btn_close");
  EXPECT_FALSE(SoundsPlayed().empty()) << "sound back on";
  EXPECT_FALSE(PlayerPrefsMgr::Instance().MusicOn()) << "the music stays off in the store";
}

TEST_F(MetaDialogsTest, RestorePurchasesReportsTheHostsAnswer) {
  auto* d = ui().Open<SettingDialog>();
  Advance(0.5f);
  std::function<void(bool)> answer;
  // The fake host keeps the callback instead of answering, so the test decides when the reply
  // comes and what it says.
  testing::Faked<testing::FakeFrameworkHost>().restoreNoAds = [&answer](std::function<void(bool)> done) {
    answer = std::move(done);
  };
  d->OnClickRestore();
  // Calling an empty std::function throws, so the test stops here if the click never reached the
  // host.
  ASSERT_TRUE(answer);
  answer(false);
  EXPECT_EQ(ToastText(), "Purchase failed. Please try again.");
  EXPECT_FALSE(UserModel::Instance().IsRemoveAds());
  d->OnClickRestore();
  answer(true);
  EXPECT_EQ(ToastText(), "Ads removed. Thank you!");
  EXPECT_TRUE(UserModel::Instance().IsRemoveAds());
}

TEST_F(MetaDialogsTest, TheRatingPromptComesAtItsTwoLevelsAndAtMostTwice) {
  auto& tuning = testing::Faked<testing::FakeTuning>();
  tuning.giftCardSwitch = [] { return true; };
  tuning.rateLevel1 = [] { return 5; };
  tuning.rateLevel2 = [] { return 10; };
  PlayerPrefsMgr& prefs = PlayerPrefsMgr::Instance();
  // The rows share one store, so their order matters. Five played levels open the prompt in the
  // second row, but not in the fourth, where the count is already 1. Ten open it once more, and
  // after two showings neither 10 nor 15 does.
  struct Step {
    int played;
    bool opens;
    int timesAfter;
  } steps[] = {{4, false, 0}, {5, true, 1}, {6, false, 1}, {5, false, 1}, {9, false, 1},
               {10, true, 2}, {10, false, 2}, {15, false, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.played);
    PlayedLevels(s.played);
    ViewControl::Instance().ShowRateDialog();
    Advance(0.5f);
    EXPECT_EQ(IsOpen("RateDialog"), s.opens);
    EXPECT_EQ(prefs.RateTimes(), s.timesAfter);
    // An open dialog would block the next row's prompt, and this press also produces the Close
    // events counted below.
    if (s.opens) Press("RateDialog/Panel/btn_close");
  }
  EXPECT_EQ(Count("tile_rate_show||"), 2);
  EXPECT_EQ(Count("tile_rate|FirstShow|Close"), 1);
  // Events are compared letter by letter, so the entrance has to be written just as the game sends
  // it.
  EXPECT_EQ(Count("tile_rate|SencondShow|Close"), 1);
}

TEST_F(MetaDialogsTest, TheRatingPromptWaitsForItsSwitchAnEmptyDialogLayerAndNoRating) {
  auto& tuning = testing::Faked<testing::FakeTuning>();
  tuning.rateLevel1 = [] { return 5; };
  // Five played levels match rateLevel1, so the level is not what holds the prompt back. The three
  // obstacles are then met one after the other: the switch, an open dialog, an earlier rating.
  PlayedLevels(5);
  ViewControl::Instance().ShowRateDialog();
  EXPECT_FALSE(IsOpen("RateDialog")) << "gift-card switch off";
  tuning.giftCardSwitch = [] { return true; };
  ui().Open<SettingDialog>();
  Advance(0.5f);
  ViewControl::Instance().ShowRateDialog();
  EXPECT_FALSE(IsOpen("RateDialog")) << "another dialog is up";
  Press("SettingDialog/Panel/btn_close");
  PlayerPrefsMgr::Instance().SetHasRate(true);
  ViewControl::Instance().ShowRateDialog();
  EXPECT_FALSE(IsOpen("RateDialog")) << "rated already";
  // A prompt that was held back must not use up one of the two showings.
  EXPECT_EQ(PlayerPrefsMgr::Instance().RateTimes(), 0);
}

TEST_F(MetaDialogsTest, StarsLightUpToTheChoiceAndOnlyFourOrFiveGoToTheStore) {
  auto star = [this](int i) { return Active("RateDialog/Panel/stars/Star" + std::to_string(i) + "/Image"); };
  struct Case {
    std::vector<int> presses;
    bool store;
    const char* tab;
  } cases[] = {{{5, 2}, false, "Low"}, {{3}, false, "Low"}, {{1, 4}, true, "High"}, {{5}, true, "High"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses.back());
    // The case before has submitted a rating. Without this reset the HasRate check below would
    // pass on that old value, and the cleared lists keep the counts to one case.
    PlayerPrefsMgr::Instance().SetHasRate(false);
    urls.clear();
    events.clear();
    // Opens the dialog directly, past the trigger with its level, switch and already-rated
    // conditions.
    Provider<IMetaGame>::Get().OpenRateDialog();
    Advance(0.5f);
    ASSERT_TRUE(IsOpen("RateDialog"));
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(star(i)) << "every showing starts dark";
    Press("RateDialog/Panel/submit");
    EXPECT_EQ(ToastText(), "Please choose a rating first.");
    EXPECT_TRUE(IsOpen("RateDialog")) << "no star yet: no submit";
    for (int k : c.presses) Press("RateDialog/Panel/stars/Star" + std::to_string(k));
    const int chosen = c.presses.back();
    // Stars light from the left up to the choice: after 5 and then 2, stars 1 and 2 are lit and 3
    // to 5 are dark again.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(star(i), i <= chosen) << "star " << i;
    Press("RateDialog/Panel/submit");
    EXPECT_FALSE(IsOpen("RateDialog"));
    EXPECT_TRUE(PlayerPrefsMgr::Instance().HasRate());
    EXPECT_EQ(ToastText(), "Thanks for your rating!");
    EXPECT_EQ(urls.size(), c.store ? 1u : 0u);
    if (c.store) {
      EXPECT_EQ(urls[0], "https://tiletrio.example.org/store");
    }
    EXPECT_EQ(Count(std::string("tile_rate_click||") + (c.store ? "1" : "2")), 1);
    // The entrance may be the first or the second showing, which this test leaves open. The sum
    // demands exactly one event between the two.
    EXPECT_EQ(Count(std::string("tile_rate|SencondShow|") + c.tab) + Count(std::string("tile_rate|FirstShow|") + c.tab), 1);
  }
}

TEST_F(MetaDialogsTest, TheRewardPopupShowsEachRewardAndClosesOnce) {
  int closed = 0;
  RewardView* v = RewardView::Open(CommonRewardType::infiniteLife, 0, [&closed] { ++closed; });
  ASSERT_NE(v, nullptr);
  Advance(0.5f);
  // This pointer is read again after the later openings, so the test relies on the popup keeping
  // the same icon object from one showing to the next.
  auto* icon = Find("RewardView/Panel/Content/RewardItem/icon")->GetComponent<ui::Image>();
  ASSERT_TRUE(icon->sprite);
  EXPECT_EQ(icon->sprite->name, "icon_life_all");
  EXPECT_FALSE(Active("RewardView/Panel/Content/RewardItem/value")) << "infinite lives: no amount";
  EXPECT_EQ(Find("RewardView/Panel/btn_claim/Text")->GetComponent<ui::Text>()->text(), "Claim");
  ASSERT_TRUE(Tap("RewardView/Panel/btn_claim"));
  ASSERT_TRUE(Tap("RewardView/Panel/btn_claim")) << "a second press while it closes";
  // Two presses and a back are now given before any time is advanced for the closing. All three
  // may ask to close, yet the callback must run once.
  app->engine().Module<InputModule>().QueueBack();
  Advance(0.5f);
  EXPECT_FALSE(IsOpen("RewardView"));
  EXPECT_EQ(closed, 1);

  RewardView::Open(CommonRewardType::addPPClips, 1);
  Advance(0.5f);
  EXPECT_EQ(icon->sprite->name, "collection_paypal");
  EXPECT_EQ(icon->transform().sizeDelta, Vec2(152.9f, 166.4f));
  EXPECT_EQ(Find("RewardView/Panel/Content/RewardItem/value")->GetComponent<ui::Text>()->text(), "+1");
  Press("RewardView/Panel/btn_claim");
  RewardView::Open(CommonRewardType::addCoins, 250);
  Advance(0.5f);
  EXPECT_EQ(icon->sprite->name, "tips_icon_coinheap");
  EXPECT_EQ(icon->transform().sizeDelta, Vec2(240, 242));
  EXPECT_EQ(Find("RewardView/Panel/Content/RewardItem/value")->GetComponent<ui::Text>()->text(), "+250");
  EXPECT_EQ((*logCapture)->CountAtLeast(log::Level::Error), 0);
}

TEST_F(MetaDialogsTest, TheChestOfferAsksOneVideoAtATimeAndPaysOnceOnSuccess) {
  std::vector<bool> results;
  int paid = 0;
  // The callback runs once per video answer, not once per dialog. On false it leaves the offer
  // open; on true it closes the dialog itself before it pays.
  Provider<IMetaScreens>::Get().OpenLevelRewardDialog(RewardType::Coin, [&](bool ok) {
    results.push_back(ok);
    if (!ok) return;
    Provider<IMetaScreens>::Get().CloseLevelRewardDialog();
    ++paid;
  });
  Advance(0.5f);
  ASSERT_TRUE(IsOpen("LevelRewardDialog"));
  EXPECT_EQ(Find("LevelRewardDialog/Panel/Title")->GetComponent<ui::Text>()->text(), "Treasure Chest");
  EXPECT_EQ(Find("LevelRewardDialog/Panel/btn_open/Text")->GetComponent<ui::Text>()->text(), "Open");
  EXPECT_EQ(Find("LevelRewardDialog/Panel/money_bg/icon")->GetComponent<ui::Image>()->sprite->name, "jpg_chest");

  auto* d = ui().GetView<LevelRewardDialog>();
  // Called directly, with no frame in between, so the second click surely falls while the first
  // video is unanswered.
  d->OnClickOpen();
  d->OnClickOpen();
  EXPECT_EQ(host->Count("WatchVideoBridge"), 1) << "one video while the first has not answered";
  // The reply "0" reaches the callback as false and "1" as true. After the refusal a new click may
  // ask again, which brings the number of videos to two.
  host->Respond(103, "0");
  Frames(2);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(IsOpen("LevelRewardDialog")) << "a cancelled video leaves the offer open";
  d->OnClickOpen();
  host->Respond(103, "1");
  Frames(2);
  Advance(0.5f);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(IsOpen("LevelRewardDialog"));
  EXPECT_EQ(host->Count("WatchVideoBridge"), 2);

  // The cash bag reads its own texts.
  Provider<IMetaScreens>::Get().OpenLevelRewardDialog(RewardType::Cash, [](bool) {});
  Advance(0.5f);
  EXPECT_EQ(Find("LevelRewardDialog/Panel/Title")->GetComponent<ui::Text>()->text(), "Cash Bag");
  EXPECT_EQ(Find("LevelRewardDialog/Panel/money_bg/icon")->GetComponent<ui::Image>()->sprite->name, "jpg_bagmoney");
}

TEST_F(MetaDialogsTest, HelpOpensFromTheGameScreensSeam) {
  Provider<IMetaScreens>::Get().OpenHelpDialog();
  Advance(0.5f);
  ASSERT_TRUE(IsOpen("HelpDialog"));
  EXPECT_NE(Find("HelpDialog/Panel/des")->GetComponent<ui::Text>()->text().find("Three matching tiles"), std::string::npos);
  app->engine().Module<InputModule>().QueueBack();
  Advance(0.5f);
  EXPECT_FALSE(IsOpen("HelpDialog")) << "back closes it";
}

TEST_F(MetaDialogsTest, TheBotClosesEveryOneOfThem) {
  // Each view has its own way to open, so the name picks the call. A name without a line here
  // opens nothing, and the ASSERT in the loop catches it.
  auto open = [this](const char* name) {
    if (std::string(name) == "SettingDialog") ui().Open<SettingDialog>();
    if (std::string(name) == "HelpDialog") ui().Open<HelpDialog>();
    if (std::string(name) == "RateDialog") ui().Open<RateDialog>();
    if (std::string(name) == "RewardView") RewardView::Open(CommonRewardType::addLife, 1);
    if (std::string(name) == "LevelRewardDialog") LevelRewardDialog::Open(RewardType::Coin, [](bool) {});
  };
  for (const char* name : {"SettingDialog", "HelpDialog", "RateDialog", "RewardView", "LevelRewardDialog"}) {
    SCOPED_TRACE(name);
    open(name);
    Advance(0.5f);
    ASSERT_TRUE(IsOpen(name));
    EXPECT_TRUE(BotDialogs::Unknown().empty());
    // A single Act must find the dialog and tap it through the normal input path; the half second
    // after it is all the time the dialog has to close.
    EXPECT_TRUE(BotDialogs::Act([this](Vec2 p) { TapAt(p); }));
    Advance(0.5f);
    EXPECT_FALSE(IsOpen(name));
  }
  EXPECT_EQ(host->Count("WatchVideoBridge"), 0) << "the bot declines the chest";
}

// From the fifth level the star chest's button shows only after a box is opened: the bot
// opens the free one, never one behind a video, and then takes the chest.
TEST_F(MetaDialogsTest, TheBotOpensTheFreeStarBoxAndTakesTheChest) {
  LevelModel::Instance().SetLatestLevel(13);
  for (ToolType t : kAllToolTypes) GameModel::Instance().SetToolUnlock(t);
  const int coins = UserModel::Instance().CoinCount();
  // The free box may pay in coins or in tools, so both are summed before and after. No coins and
  // one tool more gives 0 + 1, which is enough for the check at the end.
  int tools = 0;
  for (ToolType t : kAllToolTypes) tools += GameModel::Instance().GetToolCount(t);
  ASSERT_TRUE(StarRewardBoxDialog::Open(0));
  Advance(0.5f);
  // The bot may need several taps. The loop ends as soon as the dialog closes, and after 40
  // rounds, 20 s of game time, a bot that is stuck fails the check below instead of hanging the
  // test.
  for (int i = 0; i < 40 && IsOpen("StarRewardBoxDialog"); ++i) {
    EXPECT_TRUE(BotDialogs::Act([this](Vec2 p) { TapAt(p); }));
    Advance(0.5f);
  }
  EXPECT_FALSE(IsOpen("StarRewardBoxDialog"));
  EXPECT_EQ(host->Count("WatchVideoBridge"), 0) << "no box behind a video";
  int toolsNow = 0;
  for (ToolType t : kAllToolTypes) toolsNow += GameModel::Instance().GetToolCount(t);
  EXPECT_GT(UserModel::Instance().CoinCount() - coins + toolsNow - tools, 0) << "the free box paid";
}

}  // namespace
}  // namespace tt
