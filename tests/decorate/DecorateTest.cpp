// The decorating mode played through the whole game: taps on the room and the screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/config/ConfigMgr.h"
#include "common/core/Provider.h"
#include "common/host/AppFace.h"
#include "common/prefs/CommonPrefsMgr.h"
#include "common/time/TimeMgr.h"
#include "common/ui/Toast.h"
#include "common/ui/UIMgr.h"
#include "decorate/DecorateCfg.h"
#include "decorate/Furniture.h"
#include "decorate/GamePrefs.h"
#include "decorate/LanguageMgr.h"
#include "decorate/UIFurniture.h"
#include "decorate/Util.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "game/meta/TitleActions.h"
#include "game/meta/UserModel.h"
#include "support/FakeSeams.h"
#include "support/GameHarness.h"
#include "game/meta/TitleView.h"
#include "game/shell/StartUp.h"

namespace tt {
namespace {

using decorate::FurnitureItem;
using decorate::FurnitureMgr;
using decorate::GamePrefs;
using decorate::UIAlbum;
using decorate::UIFurnitureMain;
using decorate::UIGetMorePalette;
using decorate::Util;

// Ends in a slash so that a child name can be appended directly. It is a plain character pointer,
// so it has to be wrapped in std::string before anything is added to it.
constexpr const char* kPanel = "UIFurnitureMain/Panel/ColorChangePanel/AnimPanel/";

// Videos answer as the test says; analytics uploads are recorded.
class ScriptedFace : public common::AppFace {
 public:
  // The answer the next video gives; it is read at the moment of the request, so a test can flip
  // it between two taps.
  bool videoSucceeds = true;
  // Counts requests, not rewards: a video that fails is counted too.
  int videosAsked = 0;
  SystemLanguage language = SystemLanguage::English;
  SystemLanguage GetLanguage() override { return language; }
  std::vector<std::string> uploads;
  // The callback runs before this returns, so the caller gets its result in the same call, with no
  // waiting for a video. An empty callback is allowed.
  void WatchVideo(std::function<void(bool)> cb, const std::string&) override {
    ++videosAsked;
    if (cb) cb(videoSucceeds);
  }
  void Upload(const std::string& code, const std::string& entrance, const std::string& tab,
              const std::string& remark) override {
    // One string per upload lets a test count whole records with std::count. An empty field leaves
    // two bars side by side: code "c", entrance "1", no tab and remark "1" give "c|1||1".
    uploads.push_back(code + "|" + entrance + "|" + tab + "|" + remark);
  }
};

// The tolerance is below one step of an 8-bit channel (1/255 is about 0.0039), so rounding passes
// but colours a single level apart still differ. Alpha is compared as well.
bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.003f && std::abs(a.g - b.g) < 0.003f && std::abs(a.b - b.b) < 0.003f &&
         std::abs(a.a - b.a) < 0.003f;
}

// Shared steps for tests that boot the whole game and act through taps. Most helpers go through
// the singletons on each call, because entering the mode or booting again can leave a test with a
// different manager.
class DecorateTest : public GameHarness {
 protected:
  void TearDown() override {
    // The installed face is a member of this fixture, so the global pointer has to be cleared
    // before the fixture is destroyed. Clearing it is done for tests that installed nothing as
    // well.
    common::AppFace::AssembleAppFace(nullptr);
    GameHarness::TearDown();
  }

  // Enters through the same interface the title uses, then lets a second pass for the room and its
  // panel to come up. The result can be null, which is why callers assert on it before use.
  FurnitureMgr* EnterMode() {
    Provider<ITitleActions>::Get().EnterDecorate();
    Advance(1.0f);
    return FurnitureMgr::Instance();
  }
  // Optional: only tests that need videos, uploads or a chosen language install it, and they do so
  // before the code that asks for them runs.
  void UseScriptedFace() { common::AppFace::AssembleAppFace(&face); }

  // Searches only the room that is loaded now and returns null for an id from another room. The
  // mode must have been entered, as the manager is used unchecked. After a change of room, look
  // the piece up again instead of keeping the old pointer.
  FurnitureItem* Piece(int id) const {
    for (FurnitureItem* i : FurnitureMgr::Instance()->allItems)
      if (i->id == id) return i;
    return nullptr;
  }
  static int CostOf(int id) {
    for (const auto* c : ConfigMgr::Instance().GetAllConfig<decorate::DecorateStuffCfg>())
      if (c->stuff == id) return c->cost;
    // A missing row gives -1, so a check for a cost above 0 catches both a forgotten row and a
    // free piece.
    return -1;
  }
  bool TapPiece(FurnitureItem* item) {
    // The manager supplies a point for this piece, since its centre may be covered by another one.
    // No point means the piece cannot be tapped, and the helper reports false without touching the
    // screen.
    auto p = FurnitureMgr::TapPoint(*item);
    if (!p) return false;
    TapAt(*p);
    Advance(0.6f);
    return true;
  }
  // Plays one full choice: tap the piece, tap a swatch to preview it, then confirm. Swatches count
  // from 0 and match the index in styleHexs, so swatch 1 shows styleHexs[1]. True means only that
  // every tap landed; whether the colour was bought is for the caller to check. Passing "NoBt" as
  // the last argument cancels the preview instead.
  bool Choose(FurnitureItem* item, int swatch, const char* confirm = "YesBt") {
    if (!TapPiece(item)) return false;
    if (!Tap(std::string(kPanel) + "Layout/Item (" + std::to_string(swatch) + ")")) return false;
    Advance(0.6f);
    if (!Tap(std::string(kPanel) + confirm)) return false;
    Advance(0.7f);
    return true;
  }
  // Null when the view does not exist or is of another type. Callers that use the result directly
  // rely on the mode having been entered.
  UIFurnitureMain* Main() const {
    return dynamic_cast<UIFurnitureMain*>(UIMgr::Current()->FindView(UIFurnitureMain::ViewName));
  }
  // Compares with the one state Open, so a view in any other state counts as not open. Let time
  // pass after a tap before asking.
  bool IsOpen(const char* view) const { return UIMgr::Current()->GetState(view) == EViewState::Open; }
  // Reads the message the toast view holds, without asking whether it is still on screen; an empty
  // string means there is no toast view.
  std::string ToastText() const {
    auto* t = dynamic_cast<Toast*>(UIMgr::Current()->FindView(Toast::ViewName));
    return t ? t->message() : "";
  }
  std::string TextAt(const std::string& path) const {
    GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    // The path is put in the result so that a failed comparison names the object that was not
    // found, instead of crashing or showing an empty text.
    return t ? t->text() : "<missing " + path + ">";
  }

  ScriptedFace face;
};

TEST_F(DecorateTest, ColouringCostsPalettesOnceAndRecolouringIsFree) {
  FurnitureMgr* mgr = EnterMode();
  ASSERT_NE(mgr, nullptr);
  ASSERT_EQ(mgr->GetRoom(), 1);
  ASSERT_GE(mgr->allItems.size(), 8u);
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetPaletteCount(10);
  FurnitureItem* sofa = Piece(106);
  ASSERT_NE(sofa, nullptr);
  // Taken from the config table rather than written as a number, so the test survives a change of
  // price as long as the cost is at most the 10 palettes granted above.
  const int cost = CostOf(106);
  ASSERT_GT(cost, 0);
  EXPECT_TRUE(Near(sofa->GetSprite()->color, Color::White())) << "uncoloured pieces are white";

  ASSERT_TRUE(Choose(sofa, 1));
  EXPECT_EQ(prefs.PaletteCount(), 10 - cost);
  EXPECT_TRUE(sofa->IsSetColor());
  EXPECT_EQ(prefs.FurnitureItemIndex(1, 106), 1);
  // The live sprite is checked apart from the stored index above, because either could change
  // without the other.
  EXPECT_TRUE(Near(sofa->GetSprite()->color, Util::HexToColor(sofa->styleHexs[1])));
  ASSERT_FALSE(sofa->GetStuffItems().empty());
  // stuffHexs is indexed by style first and by part second, so [1][0] is the colour of the first
  // part in style 1.
  EXPECT_TRUE(Near(sofa->GetStuffItems()[0]->color, Util::HexToColor(sofa->stuffHexs[1][0]))) << "the cushions too";
  EXPECT_EQ(TextAt("UIFurnitureMain/Panel/Top/Layou/Palette/Text"), std::to_string(10 - cost));

  // Recolouring: free, even with no palettes left, and no get-more dialog.
  prefs.SetPaletteCount(0);
  // With a balance of 0, a charge of any size would make this choice fail, so success shows that
  // the piece is paid for only once.
  ASSERT_TRUE(Choose(sofa, 2));
  EXPECT_EQ(prefs.PaletteCount(), 0);
  EXPECT_EQ(prefs.FurnitureItemIndex(1, 106), 2);
  EXPECT_FALSE(IsOpen(UIGetMorePalette::ViewName));
  EXPECT_TRUE(Near(sofa->point->color, Color(1, 1, 1, 0))) << "a coloured piece never shows its marker";

  // A preview that is cancelled puts the saved style back.
  ASSERT_TRUE(Choose(sofa, 3, "NoBt"));
  // Swatch 3 was only previewed, so the store must still hold 2 from the choice before.
  EXPECT_EQ(prefs.FurnitureItemIndex(1, 106), 2);
  EXPECT_TRUE(Near(sofa->GetSprite()->color, Util::HexToColor(sofa->styleHexs[2])));
}

TEST_F(DecorateTest, TooFewPalettesSaySoAndOfferMore) {
  FurnitureMgr* mgr = EnterMode();
  ASSERT_NE(mgr, nullptr);
  GamePrefs::Instance().SetPaletteCount(0);
  FurnitureItem* rug = Piece(107);
  ASSERT_NE(rug, nullptr);
  ASSERT_TRUE(TapPiece(rug));
  // The price is shown as soon as the panel opens, before a swatch is picked.
  EXPECT_EQ(TextAt(std::string(kPanel) + "NeedPalette/Count"), "x" + std::to_string(CostOf(107)));
  ASSERT_TRUE(Tap(std::string(kPanel) + "Layout/Item (0)"));
  Advance(0.3f);
  // The shortage is noticed on confirming, not on previewing: the swatch tap above is accepted
  // with no palettes at all.
  ASSERT_TRUE(Tap(std::string(kPanel) + "YesBt"));
  Advance(0.7f);
  EXPECT_EQ(ToastText(), "Not enough palettes!");
  EXPECT_TRUE(IsOpen(UIGetMorePalette::ViewName));
  EXPECT_FALSE(rug->IsSetColor());
  EXPECT_TRUE(Near(rug->GetSprite()->color, Color::White())) << "the preview is undone";
}

// A tap where pieces overlap reaches the one drawn on top; a part reaches its piece.
TEST_F(DecorateTest, TapsReachThePieceDrawnOnTop) {
  FurnitureMgr* mgr = EnterMode();
  ASSERT_NE(mgr, nullptr);
  Camera* cam = mgr->cam->GetCamera();
  // Drops the depth, since only the place on the screen matters here.
  auto worldOf = [](GameObject* o) {
    const Vec2 p = o->transform().position();
    return Vec3{p.x, p.y, 0};
  };
  struct Case {
    const char* path;  // below the room scene
    float dx;          // world units right of its centre
    int want;
  } cases[] = {
      {"Sofa", 0, 106},           // over the wall
      {"Sofa/CushionL", 0, 106},  // a part of the sofa
      {"Rug", 0, 108},            // the coffee table stands on the rug's middle
      {"Rug", -7, 107},           // the rug's end: over the floor, a part of the wall
      {"Wall/Floor", 0, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GameObject* o = mgr->scene->Find(c.path);
    ASSERT_NE(o, nullptr);
    // The offset is added in world units and then projected, so the tap hits the same spot of the
    // room whatever the screen size.
    const Vec3 s = cam->WorldToScreenPoint(worldOf(o) + Vec3{c.dx, 0, 0});
    TapAt({s.x, s.y});
    Advance(0.6f);
    // The piece the colour panel was opened for, which tells which of the overlapping pieces took
    // the tap.
    FurnitureItem* open = Main()->obj();
    ASSERT_NE(open, nullptr) << "a panel opened";
    EXPECT_EQ(open->id, c.want);
    // Cancels so that the next case starts with the panel closed and nothing coloured.
    ASSERT_TRUE(Tap(std::string(kPanel) + "NoBt"));
    Advance(0.7f);
  }
}

TEST_F(DecorateTest, AFinishedRoomsPhotoShowsInTheAlbumAfterARestart) {
  FurnitureMgr* mgr = EnterMode();
  ASSERT_NE(mgr, nullptr);
  GamePrefs& prefs = GamePrefs::Instance();
  EXPECT_FALSE(prefs.Tex_RoomFurniture(1).empty()) << "the first entry takes a first photo";
  EXPECT_FALSE(Find("UIFurnitureMain/Panel/Top/AlbumBt")->activeSelf()) << "no album before a room is finished";
  // Enough to pay for every piece in the room; a shortage would leave one uncoloured and the
  // finish button would not be there.
  prefs.SetPaletteCount(100);
  for (FurnitureItem* item : mgr->allItems) ASSERT_TRUE(Choose(item, 0)) << item->id;
  ASSERT_TRUE(Find("UIFurnitureMain/Panel/FinishBt")->activeInHierarchy());
  // A copy, taken before finishing overwrites the stored photo.
  const std::string firstPhoto = prefs.Tex_RoomFurniture(1);

  ASSERT_TRUE(Tap("UIFurnitureMain/Panel/FinishBt"));
  // Five seconds in all, enough for the sixteen characters of the caption to be typed; reading it
  // sooner could find only part of it.
  Advance(1.0f + 0.2f * 20);
  EXPECT_TRUE(prefs.FurnitureRoomIsFinish(1));
  EXPECT_TRUE(prefs.PD_IsFinish());
  EXPECT_NE(prefs.Tex_RoomFurniture(1), firstPhoto) << "finishing replaces the photo";
  // Decoding the stored text shows that it is a real picture and not merely a different string.
  auto photo = GamePrefs::Base64ToTexture(prefs.Tex_RoomFurniture(1));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->width, 360);
  EXPECT_EQ(TextAt("UIFinish/Panel/PhotoFrame/Text"), "Cosy Living Room") << "the caption typed out";
  // The stored room number moves on while the finish screen is still up; the room itself is
  // replaced only after the tap below.
  EXPECT_EQ(prefs.CurRoomNum(), 2);
  ASSERT_TRUE(Tap("UIFinish/Panel/TapBt"));
  Advance(1.5f);
  EXPECT_EQ(mgr->GetRoom(), 2) << "the next room loads after the photo";

  // Must be set before Boot, so that the new run starts from the saved data. Objects from the
  // first run, the manager pointer included, are not used after this.
  keepStore = true;
  ASSERT_TRUE(Boot());
  ASSERT_NE(EnterMode(), nullptr);
  EXPECT_EQ(FurnitureMgr::Instance()->GetRoom(), 2);
  ASSERT_TRUE(Tap("UIFurnitureMain/Panel/Top/AlbumBt"));
  Advance(1.0f);
  auto* album = dynamic_cast<UIAlbum*>(UIMgr::Current()->FindView(UIAlbum::ViewName));
  ASSERT_NE(album, nullptr);
  ASSERT_EQ(album->PhotoCount(), 2) << "room 1 finished, room 2 entered";
  // Photos are in room order here, so the first entry is room 1.
  GameObject* first = album->photoItems[0].Get();
  auto* caption = first->Find("Text")->GetComponent<ui::Text>();
  EXPECT_EQ(caption->text(), "Cosy Living Room");
  EXPECT_TRUE(Near(caption->color, Color(0.19f, 0.19f, 0.19f, 1))) << "a finished room's caption is dark";
  auto* img = first->Find("Photo")->GetComponent<ui::Image>();
  ASSERT_TRUE(img->sprite);
  // The same width as the decoded photo above: the album shows the picture at its stored size.
  EXPECT_EQ(img->sprite->rect.w, 360);

  // A photo tap goes to that room.
  TapAt(first->transform().worldRect().center());
  Advance(1.0f);
  EXPECT_EQ(FurnitureMgr::Instance()->GetRoom(), 1);
  EXPECT_TRUE(Find("UIFurnitureMain/Panel/RedecorateBt")->activeInHierarchy()) << "a finished room offers redecorating";
}

// The last room finished: it stays, offers redecorating, and redecorating whitens every
// piece without giving palettes back.
TEST_F(DecorateTest, TheLastRoomStaysFinishedUntilRedecorated) {
  ASSERT_NE(EnterMode(), nullptr);
  GamePrefs& prefs = GamePrefs::Instance();
  // With one argument this call reads the flag; with true as the second argument it stores the
  // third. Rooms 1 and 2 are marked finished this way to reach the last room without playing them.
  prefs.FurnitureRoomIsFinish(1, true, true);
  prefs.FurnitureRoomIsFinish(2, true, true);
  FurnitureMgr::Instance()->ChangeScene(3);
  Advance(1.0f);
  // Fetched after the change of room, so the piece list read below is that of room 3.
  FurnitureMgr* mgr = FurnitureMgr::Instance();
  ASSERT_EQ(mgr->GetRoom(), 3);
  prefs.SetPaletteCount(100);
  for (FurnitureItem* item : mgr->allItems) ASSERT_TRUE(Choose(item, 3)) << item->id;
  // Read after all the purchases, so any later difference could only come from redecorating.
  const int left = prefs.PaletteCount();
  ASSERT_TRUE(Tap("UIFurnitureMain/Panel/FinishBt"));
  Advance(2.0f);
  ASSERT_TRUE(Tap("UIFinish/Panel/TapBt"));
  Advance(1.5f);
  // All three rooms are finished by now, so there is no next room to load and the tap leaves room
  // 3 in place.
  EXPECT_EQ(mgr->GetRoom(), 3);
  EXPECT_EQ(prefs.CurRoomNum(), 3);
  EXPECT_TRUE(Find("UIFurnitureMain/Panel/RedecorateBt")->activeInHierarchy());
  EXPECT_FALSE(Find("UIFurnitureMain/Panel/FinishBt")->activeInHierarchy());

  ASSERT_TRUE(Tap("UIFurnitureMain/Panel/RedecorateBt"));
  Advance(0.8f);
  // The first tap only opens a dialog; this second one, on the button inside it, does the
  // resetting.
  ASSERT_TRUE(Tap("UIRedecorateThisRoom/Panel/RedecorateBt"));
  Advance(0.8f);
  EXPECT_FALSE(prefs.FurnitureRoomIsFinish(3));
  EXPECT_EQ(prefs.PaletteCount(), left) << "no refund";
  for (FurnitureItem* item : mgr->allItems) {
    SCOPED_TRACE(item->id);
    // The piece in the scene and its stored flag are checked separately: a flag left behind would
    // bring the colour back on the next load.
    EXPECT_FALSE(item->IsSetColor());
    EXPECT_FALSE(prefs.FurnitureItemIsSetColor(3, item->id));
    EXPECT_TRUE(Near(item->GetSprite()->color, Color::White()));
  }
  EXPECT_FALSE(Find("UIFurnitureMain/Panel/RedecorateBt")->activeInHierarchy());
  EXPECT_FALSE(prefs.Tex_RoomFurniture(3).empty()) << "redecorating keeps the photo";
}

TEST_F(DecorateTest, PalettesForCoinsCostMoreEachTimeThatDayAndVideosGiveOne) {
  UseScriptedFace();
  ASSERT_NE(EnterMode(), nullptr);
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetPaletteCount(0);
  // Chosen to allow exactly two purchases: 260 - 100 = 160, then 160 - 150 = 10, which cannot pay
  // the third price of 200.
  UserModel::Instance().SetCoinCount(260);
  // A failed ASSERT inside this lambda leaves only the lambda, not the test, so the checks after a
  // call still run and may fail in turn.
  auto openDialog = [this] {
    ASSERT_TRUE(Tap("UIFurnitureMain/Panel/Top/Layou/Palette"));
    Advance(0.6f);
    ASSERT_TRUE(IsOpen(UIGetMorePalette::ViewName));
  };
  const std::string price = "UIGetMorePalette/Panel/Layou/GoodsBt/Text";
  openDialog();
  EXPECT_EQ(TextAt(price), "100");
  EXPECT_EQ(TextAt("UIGetMorePalette/Panel/NeedImg/Text"), "x3");
  ASSERT_TRUE(Tap("UIGetMorePalette/Panel/Layou/GoodsBt"));
  Advance(0.6f);
  EXPECT_EQ(UserModel::Instance().CoinCount(), 160);
  EXPECT_EQ(prefs.PaletteCount(), 3);
  EXPECT_FALSE(IsOpen(UIGetMorePalette::ViewName));
  EXPECT_EQ(TextAt("UIFurnitureMain/Panel/Top/Layou/Palette/Text"), "3");

  openDialog();
  EXPECT_EQ(TextAt(price), "150") << "the second purchase of the day costs more";
  ASSERT_TRUE(Tap("UIGetMorePalette/Panel/Layou/GoodsBt"));
  Advance(0.6f);
  EXPECT_EQ(UserModel::Instance().CoinCount(), 10);
  EXPECT_EQ(prefs.PaletteCount(), 6);

  openDialog();
  EXPECT_EQ(TextAt(price), "200");
  ASSERT_TRUE(Tap("UIGetMorePalette/Panel/Layou/GoodsBt"));
  Advance(0.6f);
  // The refused purchase leaves the dialog open, and the video button is tapped below without
  // opening it again.
  EXPECT_EQ(ToastText(), "Not enough coins!");
  EXPECT_EQ(UserModel::Instance().CoinCount(), 10) << "nothing changes";
  EXPECT_EQ(prefs.PaletteCount(), 6);

  face.videoSucceeds = false;
  ASSERT_TRUE(Tap("UIGetMorePalette/Panel/Layou/AdBt"));
  Advance(0.6f);
  EXPECT_EQ(prefs.PaletteCount(), 6) << "a failed video grants nothing";
  EXPECT_TRUE(IsOpen(UIGetMorePalette::ViewName));
  face.videoSucceeds = true;
  Advance(1.0f);  // the button's cool-down
  ASSERT_TRUE(Tap("UIGetMorePalette/Panel/Layou/AdBt"));
  Advance(0.6f);
  EXPECT_EQ(prefs.PaletteCount(), 7);
  EXPECT_FALSE(IsOpen(UIGetMorePalette::ViewName));
  // One failed and one completed video.
  EXPECT_EQ(face.videosAsked, 2);
  // The tab is empty, hence the double bar. The record with 1 is expected twice, as many times as
  // a video was asked for, and the one with 2 once, as often as a video succeeded.
  EXPECT_EQ(std::count(face.uploads.begin(), face.uploads.end(), "decorate_palette_get|1||1"), 2);
  EXPECT_EQ(std::count(face.uploads.begin(), face.uploads.end(), "decorate_palette_get|2||1"), 1);

  // The next day of the game clock starts at the first price again.
  clock->AdvanceSeconds(24 * 3600);
  // TimeMgr's own time is moved as well as the harness clock. The check needs only a different
  // day, not an exact number of hours.
  TimeMgr::Instance().SyncTime(TimeMgr::Instance().NowTime().AddDays(1));
  Advance(1.0f);
  openDialog();
  EXPECT_EQ(TextAt(price), "100");
}

TEST_F(DecorateTest, TheSettingChoosesTheWaysToGetPalettes) {
  ASSERT_NE(EnterMode(), nullptr);
  // The value "1" leaves only videos, "2" only coins and "0" both.
  struct Case {
    const char* value;
    bool coins, video;
  } cases[] = {{"1", false, true}, {"2", true, false}, {"0", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Changes the loaded table in place, so the setting takes effect without touching the config
    // data on disk.
    for (auto* row : ConfigMgr::Instance().EditAllConfig<decorate::DecorateSystemCfg>())
      if (row->id == 1) row->value = c.value;
    // Removes the dialog left from the case before, so the next tap builds a new one under the
    // changed setting.
    UIMgr::Current()->DelView<UIGetMorePalette>();
    ASSERT_TRUE(Tap("UIFurnitureMain/Panel/Top/Layou/Palette"));
    Advance(0.6f);
    // Looks at the button's own flag; a hidden button is still found by its path.
    EXPECT_EQ(Find("UIGetMorePalette/Panel/Layou/GoodsBt")->activeSelf(), c.coins);
    EXPECT_EQ(Find("UIGetMorePalette/Panel/Layou/AdBt")->activeSelf(), c.video);
    ASSERT_TRUE(Tap("UIGetMorePalette/Panel/CloseBt"));
    Advance(0.6f);
  }
}

TEST_F(DecorateTest, TheFirstUseGrantsPalettesOnce) {
  CommonPrefsMgr& store = CommonPrefsMgr::Instance();
  // Has to come before the first use of GamePrefs, because that first use makes the grant this
  // flag guards.
  ASSERT_FALSE(store.GetBool("IsInitPalette")) << "a new installation";
  GamePrefs& prefs = GamePrefs::Instance();
  EXPECT_EQ(prefs.PaletteCount(), 5) << "setting 5";
  // A count unlike the granted 5 makes a second grant visible, whether it would add to the count
  // or reset it.
  prefs.SetPaletteCount(2);
  EXPECT_EQ(GamePrefs::Instance().PaletteCount(), 2) << "later accesses grant nothing";
  // The gold task's palettes go to the module's count.
  Provider<ITitleActions>::Get().AddPalettes(5);
  // 2 left plus the 5 just added.
  EXPECT_EQ(prefs.PaletteCount(), 7);
  keepStore = true;
  ASSERT_TRUE(Boot());
  // The flag is stored along with the count, so with the store kept the new run finds the grant
  // already made; another one would not leave 7.
  EXPECT_EQ(GamePrefs::Instance().PaletteCount(), 7) << "nor does a restart";
}

TEST_F(DecorateTest, TheTestPhotoIsAlsoAPictureFile) {
  ASSERT_NE(EnterMode(), nullptr);
  // An empty folder path turns saving off, and the result must be a plain false and not a file in
  // the working directory.
  GamePrefs::persistentDataPath.clear();
  EXPECT_FALSE(GamePrefs::SavePng(Image::Blank(4, 4, Color::White()), 1, "Test")) << "no folder, no file";
  const std::string dir = ::testing::TempDir() + "decorate_png";
  std::filesystem::create_directories(dir);
  GamePrefs::persistentDataPath = dir;
  // Makes sure the picture read below comes from TestPhoto and not from an earlier run.
  EXPECT_FALSE(GamePrefs::GetPng(1, "Test")) << "none yet";
  Main()->TestPhoto();
  auto png = GamePrefs::GetPng(1, "Test");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 360);
  // The file name joins the tag and the room number: "Test" and room 1 give RoomTest_1.png.
  EXPECT_TRUE(std::filesystem::exists(dir + "/RoomTest_1.png"));
  std::filesystem::remove_all(dir);
  // The path is static and outlives the test, so it is cleared to keep later tests from writing
  // into the removed folder.
  GamePrefs::persistentDataPath.clear();
}

// The module's table has nine columns: every Chinese shows tw, unlisted languages en.
TEST_F(DecorateTest, TextsFollowTheDisplayLanguage) {
  UseScriptedFace();
  struct Case {
    SystemLanguage lang;
    const char* want;
  } cases[] = {
      {SystemLanguage::English, "Not enough coins!"},     {SystemLanguage::French, "Pas assez de pièces !"},
      {SystemLanguage::German, "Nicht genug Münzen!"},    {SystemLanguage::Japanese, "コインが足りません！"},
      {SystemLanguage::Portuguese, "Moedas insuficientes!"}, {SystemLanguage::Russian, "Недостаточно монет!"},
      {SystemLanguage::Spanish, "¡No tienes suficientes monedas!"}, {SystemLanguage::Thai, "เหรียญไม่พอ!"},
      {SystemLanguage::ChineseSimplified, "金幣不足！"},   {SystemLanguage::ChineseTraditional, "金幣不足！"},
      {SystemLanguage::Chinese, "金幣不足！"},             {SystemLanguage::Unknown, "Not enough coins!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SystemLanguageName(c.lang));
    // The language changes between two calls with no reload, so GetWord has to follow the current
    // language each time and may not keep its first answer.
    face.language = c.lang;
    EXPECT_EQ(decorate::LanguageMgr::Instance().GetWord(30002), c.want);
  }
  // Empties the log so that the count below covers only the unknown key.
  logCapture->sink().Clear();
  EXPECT_EQ(decorate::LanguageMgr::Instance().GetWord(4242), "") << "an unknown key shows nothing";
  EXPECT_GE(logCapture->sink().Count("4242"), 1) << "and says so";
}

TEST_F(DecorateTest, NextRoomIsTheFirstUnfinishedOne) {
  // The first case shows that the search starts at room 1 and not at the stored room: nothing
  // finished and 3 stored gives 1. The last shows that with everything finished the result is room
  // 3 even when 2 was stored.
  struct Case {
    std::vector<int> finished;
    int stored, want;
  } cases[] = {
      {{}, 3, 1},
      {{1, 3}, 1, 2},
      {{1}, 1, 2},
      {{1, 2, 3}, 3, 3},  // nowhere to go: it stays
      {{1, 2, 3}, 2, 3},
  };
  ASSERT_NE(EnterMode(), nullptr);
  GamePrefs& prefs = GamePrefs::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
    // Writes all three flags, false ones included, so rooms finished in one case do not carry over
    // into the next.
    for (int n = 1; n <= 3; ++n)
      prefs.FurnitureRoomIsFinish(n, true, std::find(c.finished.begin(), c.finished.end(), n) != c.finished.end());
    prefs.SetCurRoomNum(c.stored);
    FurnitureMgr::Instance()->NextRoom();
    EXPECT_EQ(prefs.CurRoomNum(), c.want);
  }
}

TEST(DecorateUtil, HexToColorReadsTheTableForms) {
  struct Case {
    const char* hex;
    Color want;
    bool bad;
  } cases[] = {
      {"#FF000080", {1, 0, 0, 128 / 255.f}, false},
      {"0x00FF00", {0, 1, 0, 1}, false},
      {"336699", {0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1}, false},
      {"#ffffff", {1, 1, 1, 1}, false},
      {"#12", {0x12 / 255.f, 0, 0, 1}, true},       // too short: the missing digits read 0
      {"zz8000", {0, 0x80 / 255.f, 0, 1}, true},    // not hexadecimal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    // A new capture for each case keeps the warnings of one colour out of the count of another.
    log::ScopedCapture capture;
    EXPECT_TRUE(Near(Util::HexToColor(c.hex), c.want));
    // Exactly one warning per bad text, even when several digits are missing, as in "#12".
    EXPECT_EQ(capture.sink().Count("is not a colour"), c.bad ? 1 : 0);
  }
}

// The room camera shows the whole bounds on any portrait screen, tight on one side.
TEST_F(DecorateTest, TheCameraFitsTheRoomOnPortraitScreens) {
  struct Screen {
    int w, h;
  } screens[] = {{1080, 1920}, {1080, 2400}, {720, 1280}, {1440, 3200}, {1080, 1620}, {1536, 2048}};
  // The two heights make different sides decide. A 1080 x 1920 screen that is 22 wide shows 22 *
  // 1920 / 1080 = 39.1 in height. That is too little for 44.48, so height decides and the view
  // grows to about 25 wide; it is more than 27.8, so there the width of 22 decides.
  for (float height : {44.48f, 27.8f}) {
    for (const Screen& sc : screens) {
      SCOPED_TRACE(::testing::Message() << sc.w << " x " << sc.h << ", bounds height " << height);
      GameObject* o = GameObject::Create("FitCamera");
      auto* cam = o->AddComponent<Camera>();
      // A blank texture of the wanted size gives the camera its proportions, so many screens can
      // be tried without resizing the game. It must be set before the fit is worked out.
      cam->targetTexture = std::make_shared<Texture>(Image::Blank(sc.w, sc.h));
      auto* fit = o->AddComponent<decorate::CameraMgr>();
      fit->cam_Main = cam;
      fit->SetBounds_y(height);
      const Rect view = cam->worldView();
      // The small allowance is for float rounding only.
      EXPECT_GE(view.w, 22 - 1e-3f);
      EXPECT_GE(view.h, height - 1e-3f);
      EXPECT_TRUE(std::abs(view.w - 22) < 1e-3f || std::abs(view.h - height) < 1e-3f) << "no more room than needed";
      // Destroyed at once, so cameras from earlier screens do not pile up during the loop.
      GameObject::DestroyImmediate(o);
    }
  }
}

// A stored photo or piece state that cannot be read: one warning, dropped, the room shows
// uncoloured, the other rooms keep theirs.
TEST_F(DecorateTest, ABrokenStoredPhotoOrPieceIsDroppedAndTheRestKept) {
  ASSERT_NE(EnterMode(), nullptr);  // room 1: its first photo
  GamePrefs& prefs = GamePrefs::Instance();
  FurnitureMgr::Instance()->ChangeScene(2);
  Advance(1.0f);  // room 2's first photo
  // Kept to show later that dropping room 1's photo leaves this one unchanged to the last
  // character.
  const std::string room2 = prefs.Tex_RoomFurniture(2);
  ASSERT_FALSE(room2.empty());
  prefs.Tex_RoomFurniture(1, true, "bm90IGEgcGhvdG8=");  // Base64, but of no image
  prefs.FurnitureItemIndex(1, 106, true, 57);          // no such style
  prefs.FurnitureItemIsSetColor(1, 106, true, true);
  // A valid style on another piece of the same room, as a control: it must survive while the
  // sofa's bad one is dropped.
  prefs.FurnitureItemIndex(1, 104, true, 1);
  prefs.FurnitureItemIsSetColor(1, 104, true, true);

  logCapture->sink().Clear();
  Main()->album->SetActive(true);  // no room finished: the album button is shown by hand
  ASSERT_TRUE(Tap("UIFurnitureMain/Panel/Top/AlbumBt"));
  Advance(1.0f);
  auto* album = dynamic_cast<UIAlbum*>(UIMgr::Current()->FindView(UIAlbum::ViewName));
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->PhotoCount(), 1) << "only room 2's photo shows";
  EXPECT_EQ(logCapture->sink().Count("the stored photo cannot be read"), 1);
  // The decoder's own message must not reach the log as well, or one bad photo would be reported
  // twice.
  EXPECT_EQ(logCapture->sink().Count("Image:"), 0) << "one warning, nothing more";
  EXPECT_TRUE(prefs.Tex_RoomFurniture(1).empty()) << "dropped";
  EXPECT_EQ(prefs.Tex_RoomFurniture(2), room2) << "kept";

  logCapture->sink().Clear();
  album->PhotoClick(2);
  // Loading room 1 again is what makes the pieces read their stored state, so the warning about
  // the style appears only after this.
  FurnitureMgr::Instance()->ChangeScene(1);
  Advance(1.0f);
  FurnitureItem* sofa = Piece(106);
  ASSERT_NE(sofa, nullptr);
  EXPECT_FALSE(sofa->IsSetColor());
  EXPECT_TRUE(Near(sofa->GetSprite()->color, Color::White()));
  EXPECT_EQ(logCapture->sink().Count("is not a style"), 1);
  // Dropped from the store too, so the next load does not meet the same bad value again.
  EXPECT_FALSE(prefs.FurnitureItemIsSetColor(1, 106)) << "the bad state is dropped";
  FurnitureItem* shelf = Piece(104);
  EXPECT_TRUE(shelf->IsSetColor()) << "the other pieces keep their colours";
  EXPECT_TRUE(Near(shelf->GetSprite()->color, Util::HexToColor(shelf->styleHexs[1])));
}

// Every room as shipped: enough pieces, each with a marker, one to four styles whose part
// colours fit its parts, a palette cost, and an id no other room uses.
TEST_F(DecorateTest, EveryRoomIsCompleteContent) {
  // Collected across all rooms and checked before each id is added, so a repeat inside one room is
  // caught as well as one between rooms.
  std::vector<int> ids;
  for (int room = 1; room <= FurnitureMgr::roomMaxCount; ++room) {
    SCOPED_TRACE(::testing::Message() << "room " << room);
    // The scene is created straight from resources, without entering the mode, so finished flags
    // and saved colours play no part.
    GameObject* scene = Resources::Get().Instantiate("Scene/FurnitureScene_" + std::to_string(room));
    ASSERT_NE(scene, nullptr);
    int pieces = 0;
    for (const auto& ch : scene->children()) {
      auto* item = ch->GetComponent<FurnitureItem>();
      // A room may hold children that are not furniture; they are skipped and do not count towards
      // the eight.
      if (!item) continue;
      ++pieces;
      SCOPED_TRACE(ch->name());
      EXPECT_EQ(std::count(ids.begin(), ids.end(), item->id), 0) << "ids are unique";
      ids.push_back(item->id);
      EXPECT_NE(ch->Find("Point"), nullptr);
      EXPECT_NE(ch->GetComponent<SpriteRenderer>(), nullptr);
      const auto styles = decorate::DecorateStyleCfg::GetIDAllData(item->id);
      EXPECT_GE(styles.styleHexs.size(), 1u);
      EXPECT_LE(styles.styleHexs.size(), 4u);
      // A part is any direct child whose name does not contain "Point". A piece with a marker and
      // two other children has two parts.
      const size_t parts = std::count_if(ch->children().begin(), ch->children().end(), [](const auto& c) {
        return c->name().find("Point") == std::string::npos;
      });
      // An empty list is allowed and means the style gives no part colours. Otherwise there must
      // be one colour for each part, since the two are matched by position.
      for (const auto& colours : styles.stuffHexs) EXPECT_TRUE(colours.empty() || colours.size() == parts);
      EXPECT_GT(CostOf(item->id), 0);
    }
    EXPECT_GE(pieces, 8);
    // Removed before the next room is created, so only one room exists at a time.
    GameObject::DestroyImmediate(scene);
  }
}

// Starts from the splash and the title instead of from a game already booted, to cover the way in
// and out that the other tests skip.
class DecorateFromTitleTest : public GameHarness {
 protected:
  void SetUp() override {
    // Both switches are set before the base SetUp runs. With automatic booting off, the test calls
    // Boot itself.
    autoBoot = false;
    splash = true;
    GameHarness::SetUp();
  }
  bool IsOpen(const char* view) const { return UIMgr::Current()->GetState(view) == EViewState::Open; }
  bool AdvanceUntil(const std::function<bool()>& pred, float seconds) {
    // Counts 60 frames to the second, so 30 seconds is at most 1800 frames. The condition is
    // tested before each frame, so nothing advances if it already holds; it is evaluated once more
    // for the result and should have no side effects.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Frames(1);
    return pred();
  }
};

TEST_F(DecorateFromTitleTest, TheTitleButtonOpensTheModeAndLeavingReturnsToTheTitle) {
  ASSERT_TRUE(Boot());
  // Answers the time request at once from the harness clock, so the start does not depend on a
  // network.
  testing::Faked<testing::FakeNetworkTime>().requestNetWorkTime = [this](std::function<void(int64_t)> done) {
    done(clock->NowUnixMs());
  };
  ASSERT_TRUE(AdvanceUntil([this] { return IsOpen(TitleView::ViewName); }, 30));
  Advance(1.2f);
  EXPECT_TRUE(Find("TitleView/Panel/btn_decoratton/Image")->activeSelf()) << "5 palettes pay for a piece: the red dot";
  ASSERT_TRUE(Tap("TitleView/Panel/btn_decoratton/btn"));
  Advance(1.0f);
  ASSERT_TRUE(IsOpen(UIFurnitureMain::ViewName));
  EXPECT_FALSE(IsOpen(TitleView::ViewName));
  ASSERT_NE(FurnitureMgr::Instance(), nullptr);
  EXPECT_TRUE(FurnitureMgr::Instance()->IsOpen());

  ASSERT_TRUE(Tap("UIFurnitureMain/Panel/Top/CloseBt"));
  Advance(1.0f);
  EXPECT_FALSE(IsOpen(UIFurnitureMain::ViewName));
  EXPECT_TRUE(IsOpen(TitleView::ViewName));
  // The manager itself outlives the mode, so leaving is seen from IsOpen and not from a null
  // instance.
  EXPECT_FALSE(FurnitureMgr::Instance()->IsOpen()) << "the room is gone";
  EXPECT_TRUE(Camera::allCameras().empty()) << "and its camera";

  GamePrefs::Instance().SetPaletteCount(0);
  // The count was changed behind the title's back, so the view is opened again to make it work out
  // the dot anew.
  UIMgr::Current()->FindView(TitleView::ViewName)->Open();
  Advance(0.5f);
  EXPECT_FALSE(Find("TitleView/Panel/btn_decoratton/Image")->activeSelf()) << "no palettes, no dot";
}

}  // namespace
}  // namespace tt
