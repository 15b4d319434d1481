// The game screen around the board: lives and the level start, the pause dialog, the
// chest button, the layouts of the screen and its dialogs, and the shared helpers.
#include <algorithm>

#include "BoardFixture.h"
#include "common/audio/AudioMgr.h"
#include "common/res/ResMgr.h"
#include "engine/ui/Widgets.h"
#include "common/Settings.h"
#include "common/config/ConfigMgr.h"
#include "common/prefs/PlayerPrefsMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "engine/device/Device.h"
#include "game/board/AnimateToast.h"
#include "game/board/CompleteDialog.h"
#include "game/board/FreezeTimeDialog.h"
#include "game/board/PauseDialog.h"
#include "game/board/Utils.h"
#include "game/meta/LevelModel.h"

namespace tt {
namespace {

// Drives the game screen through taps and timed frames and reads the outcome from the models, the
// view manager and recorded side effects. SetUp swaps the hooks for the lives dialog,
// advertisements and analytics for lambdas that write into the fixture, so a test can count what
// the screen asked for. LoadBoard starts a level and thereby adds records of its own, so tests
// clear them before the part they measure. After a tap, time must be advanced before a dialog's
// effect is checked, since its action runs once closing has finished. The tests at the end work on
// the board helpers without this fixture.
class GameScreenTest : public BoardTest {
 protected:
  // The base SetUp runs first and the hooks are laid over it. The lambdas capture the fixture, so
  // the counters they fill belong to the running test alone.
  void SetUp() override {
    BoardTest::SetUp();
    testing::Faked<testing::FakeMetaScreens>().openLivesDialog = [this] { ++livesDialogs; };
    testing::Faked<testing::FakeAdvertisements>().showFullAdvertisement = [this](const std::string& entrance) {
      ads.push_back(entrance);
    };
    // The hook receives the objects last, while Upload stores them right after the operation, so
    // the initialiser reorders them. Events that BoardEvent rejects are dropped, which keeps
    // uploads[0] and uploads.back() meaningful in the tests.
    testing::Faked<testing::FakeAnalytics>().upload = [this](const std::string& op, const std::string& entrance,
                                                              const std::string& tab, const std::string& remark,
                                                              const std::string& objects) {
      if (BoardEvent(op)) uploads.push_back({op, objects, entrance, tab, remark});
    };
  }
  int Lives() { return UserModel::Instance().LifeCount(); }
  bool PauseOpen() { return UIMgr::Instance()->GetState<PauseDialog>() == EViewState::Open; }
  // The same toast view serves lives and coins: a level start makes it read "-1", a chest paid in
  // coins makes it read "+" and the amount.
  AnimateToast* LifeToast() { return UIMgr::Instance()->GetView<AnimateToast>(); }

  // One recorded analytics event. The field order must match the brace initialiser in SetUp,
  // because all five are strings and a swap would still compile.
  struct Upload {
    std::string op, objects, entrance, tab, remark;
  };
  int livesDialogs = 0;
  std::vector<std::string> ads;
  std::vector<Upload> uploads;
};

// Plays the same level twice, first as the newest level and then as one the player has passed, and
// compares the first event of each start.
TEST_F(GameScreenTest, StartingALevelSpendsALifeCountsThePlayAndAsksForAnAd) {
  UserModel::Instance().SetLifeCount(4);
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 1));
  // Starting costs exactly one life: 4 before the load, 3 after it.
  EXPECT_EQ(Lives(), 3);
  EXPECT_EQ(PlayerPrefsMgr::Instance().GetPlayTimes(1, 1), 1);
  EXPECT_EQ(ads.size(), 1u);
  ASSERT_FALSE(uploads.empty());
  EXPECT_EQ(uploads[0].op, "tile_live_cost");
  // The entrance carries the number of the play, so it is "1" here and "2" after the second start
  // below.
  EXPECT_EQ(uploads[0].entrance, "1");
  EXPECT_EQ(uploads[0].tab, "LatestLevel");
  EXPECT_EQ(uploads[0].objects, "1-1");
  EXPECT_EQ(LifeToast()->text(), "-1");
  EXPECT_EQ(LevelModel::Instance().GetStars(1, 1), 0) << "started once: 0 stars stored";
  EXPECT_EQ(TextOf("GameView/Panel/Top/level"), ConfigMgr::Instance().GetMessageFormat("level_title", 1, 1));

  // A level already won counts as cleared.
  LevelModel::Instance().SetLatestLevel(3);
  // Without clearing, uploads[0] would still be the event of the first start.
  uploads.clear();
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 1));
  EXPECT_EQ(uploads[0].entrance, "2");
  EXPECT_EQ(uploads[0].tab, "ClearedLevel");
}

// The check for a life has to come before anything else in opening a level: a refused start may
// not touch the play count, the events, the advertisement or the board already on screen.
TEST_F(GameScreenTest, WithNoLifeTheLivesPathOpensAndNothingStarts) {
  ASSERT_TRUE(LoadBoard({Row(0, 6)}, {1, 2, 3, 1, 2, 3}));
  // The life count is set to zero only after the load, since LoadBoard itself needs a life to
  // start. The two lists are cleared next for the same reason: the load has just filled them.
  UserModel::Instance().SetLifeCount(0);
  ads.clear();
  uploads.clear();
  const int tiles = LevelControl::Instance().TileCount();
  // Asks for level 4 while level 1 is showing, so the level number checked below tells a refused
  // start from a started one.
  view().Open(1, 4, "Title");
  EXPECT_EQ(livesDialogs, 1);
  EXPECT_TRUE(ads.empty()) << "no advertisement";
  EXPECT_TRUE(uploads.empty()) << "no play reported";
  EXPECT_EQ(PlayerPrefsMgr::Instance().GetPlayTimes(1, 4), 0);
  EXPECT_EQ(view().level(), 1) << "the board on screen stays";
  EXPECT_EQ(LevelControl::Instance().TileCount(), tiles);
  EXPECT_EQ(Lives(), 0);

  // Without a lives dialog the player is told so.
  testing::Faked<testing::FakeMetaScreens>().openLivesDialog = nullptr;
  // Restarting goes through the same life check as Open. With no hook to call, it falls back to
  // the plain toast.
  view().RestartLevel();
  EXPECT_EQ(UIMgr::Instance()->GetView<Toast>()->message(), ConfigMgr::Instance().GetMessage("no_lives"));
}

TEST_F(GameScreenTest, PauseStopsTheClockAndItsButtonsAct) {
  ASSERT_TRUE(LoadBoard({Row(0, 9)}, {1, 1, 1, 2, 2, 2, 3, 3, 3}));
  // A match is made before the first pause so that hasMatched is set, which gives the restart
  // further down something to clear.
  ASSERT_TRUE(Triple(0, 1, 2));
  ASSERT_TRUE(view().isPlaying());

  // Continue: the clock stood still while paused and runs again.
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  EXPECT_FALSE(view().isPlaying());
  EXPECT_EQ(uploads.back().entrance, "Game_Pause");
  EXPECT_EQ(uploads.back().tab, "PauseDialog");
  Advance(1);
  ASSERT_TRUE(PauseOpen());
  // The time is read after the dialog has had a second to open, and five more seconds must leave
  // it unchanged. It counts down, so running again shows as a smaller value than this one.
  int paused = view().currentLevelTime();
  Advance(5);
  EXPECT_EQ(view().currentLevelTime(), paused);
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_continue"));
  Advance(0.5f);
  EXPECT_FALSE(PauseOpen());
  EXPECT_TRUE(view().isPlaying());
  EXPECT_LT(view().currentLevelTime(), paused);

  // Restart: another life and the lost-life toast again, once the dialog has closed.
  const int lives = Lives();
  const int plays = PlayerPrefsMgr::Instance().GetPlayTimes(99, 1);
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Advance(1);
  // Keeps the toast of the first start, to prove later that the restart brings this same object to
  // the front again.
  AnimateToast* toast = LifeToast();
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_restart"));
  // The tap only begins the closing. The restart follows it, so a life taken at this point would
  // mean the action ran too early.
  EXPECT_EQ(Lives(), lives) << "it acts when its closing has finished";
  Advance(0.5f);
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_EQ(PlayerPrefsMgr::Instance().GetPlayTimes(99, 1), plays + 1);
  EXPECT_EQ(UIMgr::Instance()->GetLast(EViewType::Toast), toast) << "the toast shows again";
  // A finished toast rests at kEnd. A content position still below it shows that the movement
  // began again from its start.
  EXPECT_LT(toast->content()->transform().localPosition().y, AnimateToast::kEnd.y) << "and rises anew";
  EXPECT_FALSE(view().hasMatched());
  // An exact match is possible because the new clock has not ticked yet.
  EXPECT_EQ(view().currentLevelTime(), GameView::kMaxLevelTime);

  // Restart with no life left: the lives path, and the dialog stays.
  ASSERT_TRUE(FramesUntil([&] { return !view().inputBlocked(); }));
  // The wait above matters here: a board that is still landing blocks input, and the pause button
  // would not react.
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Advance(1);
  // The last life is taken away while the dialog is already open, so the check has to happen when
  // restart is pressed and not when the dialog opens.
  UserModel::Instance().SetLifeCount(0);
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_restart"));
  Advance(0.5f);
  EXPECT_EQ(livesDialogs, 1);
  // Here the dialog must not close, unlike in the restart above, because the player still needs a
  // way to go on.
  EXPECT_TRUE(PauseOpen());
}

// The two switches start in opposite positions and each is tapped once, so a toggle wired to the
// wrong setting would show up in one of the checks.
TEST_F(GameScreenTest, PauseSwitchesSoundAndMusic) {
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}));
  // Set before the dialog opens, so the music toggle has a stored state to pick up that differs
  // from the sound toggle's.
  AudioMgr::Instance()->SetMusicOn(false);
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Advance(1);
  auto* sound = Find("PauseDialog/Panel/toggle_sound")->GetComponent<ui::Toggle>();
  auto* music = Find("PauseDialog/Panel/toggle_music")->GetComponent<ui::Toggle>();
  EXPECT_TRUE(sound->isOn());
  EXPECT_FALSE(music->isOn()) << "shows the stored switch";
  ASSERT_TRUE(Tap("PauseDialog/Panel/toggle_sound"));
  EXPECT_FALSE(AudioMgr::Instance()->SoundOn());
  ASSERT_TRUE(Tap("PauseDialog/Panel/toggle_music"));
  EXPECT_TRUE(AudioMgr::Instance()->MusicOn());
}

TEST_F(GameScreenTest, HomeLeavesForTheTitleOrPlaysTheLevelAgain) {
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}));
  // No title screen yet: home starts the level again.
  int lives = Lives();
  // The openHome hook is not set for this first half, which is what makes the home button fall
  // back to starting the level again.
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Advance(1);
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_home"));
  Advance(0.5f);
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_EQ(UIMgr::Instance()->GetState<GameView>(), EViewState::Open);
  // With one: the game screen closes and the title opens, for no further life.
  int homes = 0;
  testing::Faked<testing::FakeMetaScreens>().openHome = [&homes] { ++homes; };
  // The restart above has dropped a new board, and the pause button can be tapped only once that
  // board has landed and input is free.
  ASSERT_TRUE(FramesUntil([&] { return !view().inputBlocked(); }));
  // Read again because the first half spent a life. Comparing with the old value would fail for
  // the wrong reason.
  lives = Lives();
  ASSERT_TRUE(Tap("GameView/Panel/Top/btn_pause"));
  Advance(1);
  ASSERT_TRUE(Tap("PauseDialog/Panel/btn_home"));
  Advance(0.5f);
  EXPECT_EQ(homes, 1);
  EXPECT_EQ(Lives(), lives);
  EXPECT_EQ(UIMgr::Instance()->GetState<GameView>(), EViewState::Close);
}

// The test plays the part of the chest dialog: the hook keeps the callback, and the test answers
// it first with a failure and then with success.
TEST_F(GameScreenTest, TheChestButtonOffersTheLevelsChestForAVideo) {
  std::vector<RewardType> offered;
  IMetaScreens::ResultCallback accept;
  int boxes = 0, closed = 0;
  testing::FakeMetaScreens& h = testing::Faked<testing::FakeMetaScreens>();
  h.openLevelRewardDialog = [&](RewardType t, IMetaScreens::ResultCallback cb) {
    offered.push_back(t);
    // Holding the callback instead of calling it leaves the offer open, so the state between the
    // offer and the answer can be checked.
    accept = std::move(cb);
  };
  h.closeLevelRewardDialog = [&closed] { ++closed; };
  h.openRewardBoxDialog = [&boxes] { ++boxes; };
  std::vector<int> guides;
  view().onGuide = [&guides](int i) { guides.push_back(i); };

  // Level 4 has no chest; level 5 a coin chest, and the tutorial step that shows it.
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 4));
  EXPECT_FALSE(Find("GameView/Panel/Top/reward")->activeSelf());
  // The guide index is one below the level number here: level 4 reports step 3, and level 5
  // reports step 4.
  EXPECT_EQ(guides, (std::vector<int>{3}));
  guides.clear();
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 5));
  ASSERT_TRUE(Find("GameView/Panel/Top/reward")->activeSelf());
  EXPECT_EQ(guides, (std::vector<int>{4}));
  EXPECT_EQ(Find("GameView/Panel/Top/reward/btn_chest")->GetComponent<ui::Image>()->sprite,
            ResMgr::Instance().LoadSpriteWithAtlas("UI/Atlas/Game", "icon_chest"));

  ASSERT_TRUE(Tap("GameView/Panel/Top/reward/btn_chest"));
  ASSERT_EQ(offered, (std::vector<RewardType>{RewardType::Coin}));
  // The chest's event names the reward box as its target, although the dialog that opens first is
  // the level reward one.
  EXPECT_EQ(uploads.back().entrance, "Game_Chest");
  EXPECT_EQ(uploads.back().tab, "RewardBoxDialog");
  accept(false);  // the video failed: still on offer
  EXPECT_EQ(boxes, 0);
  EXPECT_TRUE(Find("GameView/Panel/Top/reward")->activeSelf());
  EXPECT_EQ(LevelModel::Instance().GetChestType(1, 5), RewardType::Coin);
  // The same callback is answered a second time, so a failed video must not use it up or drop the
  // offer.
  accept(true);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(Find("GameView/Panel/Top/reward")->activeSelf());
  // The stored type changes as well as the button. That is what keeps the chest away on the next
  // start of the level.
  EXPECT_EQ(LevelModel::Instance().GetChestType(1, 5), RewardType::None) << "opened for good";

  // Opened once, the chest is gone on the next play, and level 5's tutorial step with it.
  guides.clear();
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 5));
  EXPECT_FALSE(Find("GameView/Panel/Top/reward")->activeSelf());
  EXPECT_TRUE(guides.empty());
}

// No level reward hook is set in this test, so the button goes straight to the video. The fake
// video reports success at once, and so the payment can be checked right after the tap.
TEST_F(GameScreenTest, WithoutAChestDialogTheVideoOpensTheChestAndPaysCoins) {
  testing::Faked<testing::FakeFrameworkHost>().watchVideo = [](std::function<void(bool)> done) { done(true); };
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}, 1, 10));
  const int coins = UserModel::Instance().CoinCount();
  ASSERT_TRUE(Tap("GameView/Panel/Top/reward/btn_chest"));
  // The expected amount comes from the constant of the fallback, so changing that constant does
  // not break the test.
  EXPECT_EQ(UserModel::Instance().CoinCount(), coins + NullMetaScreens::kFallbackBoxCoins);
  EXPECT_FALSE(Find("GameView/Panel/Top/reward")->activeSelf());
  EXPECT_EQ(LifeToast()->text(), "+" + std::to_string(NullMetaScreens::kFallbackBoxCoins));
}

// Every object the screen and its dialogs name is in their layouts, and they load
// without a complaint.
TEST_F(GameScreenTest, TheLayoutsHoldEveryNamedObject) {
  ASSERT_TRUE(LoadBoard({Row(0, 3)}, {1, 1, 1}));
  // Opened as a defeat, with -1 stars. The layout holds the parts of every outcome, hidden or not,
  // and the search below also has to reach those that a defeat does not show.
  CompleteDialog::Open(1, 2, 3, -1);
  Advance(0.5f);
  UIMgr::Instance()->Open<PauseDialog>();
  Advance(0.5f);
  FreezeTimeDialog::Open(nullptr);
  AnimateToast::Open(AnimateType::addCoin, 5, true);
  Advance(0.5f);
  // These paths are the names the code looks up. Renaming an object in a layout breaks its lookup
  // at run time, and this list turns that into a failing test that prints the path.
  const char* paths[] = {
      "GameView/Blank", "GameView/Panel/Pallet/Layer", "GameView/Panel/Top/btn_pause", "GameView/Panel/Top/reward",
      "GameView/Panel/Top/reward/btn_chest", "GameView/Panel/Top/progress/fg", "GameView/Panel/Top/level",
      "GameView/Panel/FreezeTime/Mask", "GameView/Panel/FreezeTime/Freezing/Time", "GameView/Panel/FreezeTime/Text",
      "CompleteDialog/Panel/btn_close", "CompleteDialog/Panel/btn_left/icon", "CompleteDialog/Panel/btn_left/Text",
      "CompleteDialog/Panel/btn_right/icon", "CompleteDialog/Panel/btn_right/Text", "CompleteDialog/Panel/btn_long/icon",
      "CompleteDialog/Panel/btn_long/Text", "CompleteDialog/Panel/btn_double/Text", "CompleteDialog/Panel/popup_tips/Text",
      "CompleteDialog/Panel/Title/Text", "CompleteDialog/Panel/money_bg/progress/mask",
      "CompleteDialog/Panel/money_bg/progress/Text", "CompleteDialog/Panel/money_bg/icon",
      "CompleteDialog/Panel/money_bg/Text", "CompleteDialog/Panel/Coin/Text", "CompleteDialog/Panel/Level",
      "PauseDialog/Panel/btn_close", "PauseDialog/Panel/btn_continue/Text", "PauseDialog/Panel/btn_restart/Text",
      "PauseDialog/Panel/btn_tip/Text", "PauseDialog/Panel/btn_home", "PauseDialog/Panel/toggle_sound",
      "PauseDialog/Panel/toggle_music", "PauseDialog/Panel/title/Text", "FreezeTimeDialog/Panel/title/btn_close",
      "FreezeTimeDialog/Panel/title/Text", "FreezeTimeDialog/Panel/btn_free/Text", "FreezeTimeDialog/Panel/icon/Text",
      "FreezeTimeDialog/Panel/Slider/Text", "FreezeTimeDialog/Panel/desc", "FreezeTimeDialog/Panel/Slider/mask/fg",
      "AnimateToast/Content/icon", "AnimateToast/Content/Text"};
  for (const char* p : paths) EXPECT_NE(Find(p), nullptr) << p;
  for (int i = 1; i <= 6; ++i) EXPECT_NE(Find("GameView/Panel/PlayGame/Layer" + std::to_string(i)), nullptr);
  for (int i = 1; i <= 3; ++i) {
    std::string n = std::to_string(i);
    EXPECT_NE(Find("GameView/Panel/Top/progress/star" + n + "/icon"), nullptr);
    EXPECT_NE(Find("CompleteDialog/Panel/Stars/star" + n), nullptr);
    EXPECT_NE(Find("CompleteDialog/Panel/Star" + n), nullptr);
  }
  // The three tool buttons share one inner structure, the plus sign and the count under tips, so
  // one loop covers them.
  for (const char* b : {"btn_undo", "btn_reset", "btn_match"}) {
    EXPECT_NE(Find(std::string("GameView/Panel/Bottom/") + b + "/tips/add"), nullptr);
    EXPECT_NE(Find(std::string("GameView/Panel/Bottom/") + b + "/tips/Text"), nullptr);
  }
  // A dialog is mask, panel and blank.
  for (const char* d : {"CompleteDialog", "PauseDialog", "FreezeTimeDialog"}) {
    GameObject* root = Find(d);
    ASSERT_NE(root, nullptr) << d;
    EXPECT_EQ(root->childCount(), 3u) << d;
  }
  // A failed lookup is logged and returns null rather than stopping the program, so a wrong path
  // could pass unseen. The first two texts are those Utils::Find writes for a missing object and a
  // missing component.
  for (auto& e : logCapture->sink().entries) {
    EXPECT_EQ(e.text.find("找不到"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("没有组件"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("could not be built"), std::string::npos) << e.text;
  }
}

// Runs with an engine and a log capture of its own. The object tree is just a root with one
// labelled child, enough for a found object, a missing object and a missing component.
TEST(BoardUtils, FindNamesWhatIsMissingAndUploadPutsTheObjectSecond) {
  log::ScopedCapture capture;
  Engine engine;
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("Label", root);
  child->AddComponent<ui::Outline>();
  // A second outline on the same object, because changing the colour must reach both and not stop
  // at the first one found.
  child->AddComponent<ui::Outline>();
  auto* text = child->AddComponent<ui::Text>();
  EXPECT_EQ(Utils::Find<ui::Text>(root, "Label"), text);
  EXPECT_EQ(Utils::Find<ui::Text>(root, "Nope"), nullptr);
  EXPECT_EQ(Utils::Find<ui::Image>(root, "Label"), nullptr);
  // Compares whole lines, so the name of the missing object or component has to be part of the
  // message exactly as expected.
  auto logged = [&capture](const std::string& line) {
    for (auto& e : capture.sink().entries)
      if (e.text == line) return true;
    return false;
  };
  EXPECT_TRUE(logged("找不到改控件! Nope"));
  EXPECT_TRUE(logged("没有组件! <Image>"));

  Utils::ChangeOutlineColor(text, Color(0.1f, 0.2f, 0.3f, 1));
  for (const auto& c : child->components())
    if (auto* o = dynamic_cast<ui::Outline*>(c.get())) {
      EXPECT_EQ(o->effectColor, Color(0.1f, 0.2f, 0.3f, 1));
    }

  std::vector<std::string> sent;
  testing::Faked<testing::FakeAnalytics>().upload = [&sent](const std::string& op, const std::string& entrance,
                                                            const std::string& tab, const std::string& remark,
                                                            const std::string& objects) {
    sent = {op, objects, entrance, tab, remark};
  };
  // The object is passed last and also arrives last in the hook; the vector lists it second. Each
  // argument has its own value, so two swapped strings would be noticed.
  Utils::Upload("tile_results", "35.50", "-1", "r", "3-12");
  EXPECT_EQ(sent, (std::vector<std::string>{"tile_results", "3-12", "35.50", "-1", "r"}));
  // There is no board fixture to clean up here, so the test resets the singletons itself, while
  // the local engine is still alive.
  SingletonRegistry::ResetAll();
}

TEST(BoardUtils, TheMakersPagesOpenFromTheSettings) {
  log::ScopedCapture capture;
  std::vector<std::string> opened;
  // The replacement opener records the address and reports success, so no browser is started.
  device::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // Settings are shared by the whole test process. The complete links group is kept here and
  // written back at the end, so later tests find their own values.
  const nlohmann::json saved = Settings::GetJson("links");
  Settings::Set("links.storePage", "https://example.org/store");
  Settings::Set("links.termsOfUse", "https://example.org/terms");
  Settings::Set("links.privacyPolicy", "");
  Utils::GotoRate();
  Utils::TermsOfUse();
  Utils::PricacyPolicy();  // no address: logged, nothing opened
  // The opener refers to a local vector and has to be removed before that vector goes out of
  // scope.
  device::SetUrlOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store", "https://example.org/terms"}));
  bool logged = false;
  // Looks for the settings key anywhere in a line, so the wording around it may change as long as
  // the log says which link is absent.
  for (auto& e : capture.sink().entries) logged |= e.text.find("links.privacyPolicy") != std::string::npos;
  EXPECT_TRUE(logged);
  Settings::Set("links", saved);
}

}  // namespace
}  // namespace tt
