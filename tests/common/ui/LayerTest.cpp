// The view manager's canvases and layers: replace, order and history, the back key,
// DelView, greying, the safe area and the show report.
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "common/ui/DontDestroyBehaviour.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace tt::testing {
namespace {

// Drives the view manager through probe views and checks what it did from three sides: the
// counters in each view's calls, the manager's own layer lists and states, and what the host
// interface recorded. A test usually gets a view with GetView, sets fields such as type or
// sortOrder while it is still unloaded, and only then opens it, because canvas and position are
// settled when it is shown. Closing, replacing and deleting are kept apart: a close on the Main
// layer may bring back an earlier screen, whereas DelView does not. Effects that wait for the
// engine, such as object destruction, delayed callbacks, key presses and dialog animations, need a
// Step, Frames or Advance before they are checked.
class LayerTest : public UIFixture {};

// Walks the canvases from bottom to top and requires each sorting order to exceed the one before.
// Starting from -1 means the lowest canvas may use 0 but nothing negative, and two canvases may
// not share an order.
TEST_F(LayerTest, TenCanvasesUnderTheUiCanvasSortBottomToTop) {
  GameObject* uiCanvas = mgr_->gameObject()->Find("UICanvas");
  ASSERT_NE(uiCanvas, nullptr);
  EXPECT_EQ(mgr_->gameObject()->scene(), &engine_->scenes().persistentScene());
  const EViewType bottomToTop[] = {EViewType::Ground,     EViewType::InGame, EViewType::Main,
                                   EViewType::Middle,     EViewType::SubDialog, EViewType::Dialog,
                                   EViewType::Guide,      EViewType::Transition, EViewType::Other,
                                   EViewType::Toast};
  int previous = -1;
  for (EViewType t : bottomToTop) {
    GameObject* c = mgr_->GetCanvas(t);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), uiCanvas);
    EXPECT_EQ(c->name(), std::string(EViewTypeName(t)) + "Canvas");
    auto* canvas = c->GetComponent<ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // Without the override a nested canvas would sort with its parent, and the orders compared
    // below would have no effect.
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_GT(canvas->sortingOrder, previous) << EViewTypeName(t);
    EXPECT_LT(canvas->sortingOrder, UIMgr::kAboveAllSortingOrder);
    previous = canvas->sortingOrder;
  }
  // An unknown type lands on the Main canvas; taps are single-pointer.
  EXPECT_EQ(mgr_->GetCanvas(static_cast<EViewType>(42)), mgr_->GetCanvas(EViewType::Main));
  EXPECT_FALSE(Input().multiTouchEnabled);
  // The manager is one per engine.
  EXPECT_EQ(UIMgr::Instance(), mgr_);
}

// The keeper and the doomed object start out alike except for the component, so the load itself
// has to tell them apart. The manager and its open screen must come through with their state, not
// merely stay allocated.
TEST_F(LayerTest, ViewsSurviveSceneLoads) {
  engine_->scenes().Register("Main", [](Scene&) {});
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->AddComponent<DontDestroyBehaviour>();
  GameObject* doomed = GameObject::Create("Doomed");
  // The refs turn false once their object is destroyed, so survival can be tested without touching
  // a dead pointer. keeper itself is dereferenced only after its ref has been asserted.
  Ref<GameObject> keeperRef(keeper), doomedRef(doomed);
  ScreenA* screen = mgr_->Open<ScreenA>();
  ASSERT_TRUE(engine_->scenes().LoadScene("Main"));
  engine_->Frames(2);
  EXPECT_EQ(engine_->scenes().activeScene()->name(), "Main");
  EXPECT_FALSE(doomedRef);
  ASSERT_TRUE(keeperRef);
  EXPECT_EQ(keeper->scene(), &engine_->scenes().persistentScene());
  EXPECT_EQ(UIMgr::Current(), mgr_);
  EXPECT_TRUE(Shown(screen));
  EXPECT_EQ(mgr_->GetLast(EViewType::Main), screen);
}

// Follows one view from creation to reuse. GetView only makes the view object: the state is None
// and root is null until the first Open loads the widget tree. Init and OnLanguage belong to that
// load, OnShow to each showing.
TEST_F(LayerTest, ViewIsCreatedOnceAndLoadedOnFirstOpenUnderItsCanvas) {
  View1* v = mgr_->GetView<View1>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(mgr_->GetView<View1>(), v);
  EXPECT_EQ(mgr_->GetView("View1"), v);
  EXPECT_EQ(v->ClassName(), "View1");
  EXPECT_EQ(v->Path(), "UI/View1");
  EXPECT_EQ(mgr_->GetState<View1>(), EViewState::None);
  EXPECT_EQ(v->root(), nullptr);

  // Set before the first Open, so that the root is created under the InGame canvas instead of the
  // default Other one.
  v->type = EViewType::InGame;
  v->Open();
  ASSERT_NE(v->root(), nullptr);
  EXPECT_EQ(v->root()->parent(), mgr_->GetCanvas(EViewType::InGame));
  EXPECT_EQ(mgr_->GetState<View1>(), EViewState::Open);
  EXPECT_EQ(v->calls.init, 1);
  EXPECT_EQ(v->calls.language, 1);
  EXPECT_EQ(v->calls.show, 1);

  // Kept to prove that closing only hides the tree: the second Open must give the same root, with
  // init still at 1 while show goes from 1 to 2.
  GameObject* root = v->root();
  v->Close();
  EXPECT_EQ(mgr_->GetState<View1>(), EViewState::Close);
  v->Open();
  EXPECT_EQ(v->root(), root);  // reused, not reloaded
  EXPECT_EQ(v->calls.init, 1);
  EXPECT_EQ(v->calls.show, 2);
  EXPECT_EQ(v->calls.close, 1);

  // A name nobody registered.
  EXPECT_EQ(mgr_->GetView("NoSuchView"), nullptr);
  EXPECT_TRUE(Log().Contains("NoSuchView"));
}

// Show expects a tree that Open has loaded. Called first, it logs once and stops before the layer,
// OnShow and the host report, so no half-shown view is left in the list.
TEST_F(LayerTest, ShowingAViewThatWasNeverOpenedLogsAndShowsNothing) {
  View1* v = mgr_->GetView<View1>();
  v->Show();
  EXPECT_EQ(Count("请使用Open()"), 1);
  EXPECT_EQ(v->calls.show, 0);
  EXPECT_EQ(mgr_->GetLast(EViewType::Other), nullptr);
  EXPECT_TRUE(face_.Entrances("all_interface_show").empty());
}

// The view object exists before its layout is dropped, so the failure comes from loading the tree
// and not from an unknown name. A failed load leaves the state at None and runs no callbacks.
TEST_F(LayerTest, MissingWidgetTreeIsLoggedAndNothingOpens) {
  View3* v = mgr_->GetView<View3>();
  Resources::Get().ClearCache();  // drops the test layouts: UI/View3 is gone
  v->Open();
  EXPECT_EQ(v->root(), nullptr);
  EXPECT_EQ(v->calls.init, 0);
  EXPECT_EQ(v->calls.show, 0);
  EXPECT_TRUE(Log().Contains("View3"));
  EXPECT_EQ(mgr_->GetState<View3>(), EViewState::None);
}

// The Transition layer holds one view at a time. Opening b closes a first, and unlike the Main
// layer nothing is remembered: once b closes, the layer is empty and a stays hidden.
TEST_F(LayerTest, ReplaceLayerHidesThePreviousViewAndKeepsOne) {
  View1* a = mgr_->GetView<View1>();
  View2* b = mgr_->GetView<View2>();
  a->type = b->type = EViewType::Transition;
  a->Open();
  b->Open();
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(a->calls.close, 1);
  EXPECT_TRUE(Shown(b));
  CanvasLayer* layer = mgr_->GetLayer(EViewType::Transition);
  ASSERT_EQ(layer->views().size(), 1u);
  EXPECT_EQ(layer->GetLast(), b);

  // Adding straight to the full layer is refused and changes nothing.
  EXPECT_EQ(layer->Add(a), nullptr);
  ASSERT_EQ(layer->views().size(), 1u);
  EXPECT_EQ(layer->GetLast(), b);

  // Showing the top view again keeps it.
  b->Open();
  EXPECT_TRUE(Shown(b));
  EXPECT_EQ(b->calls.close, 0);
  b->Close();
  EXPECT_EQ(layer->GetLast(), nullptr);
}

// Views are opened with orders 10, 5, 10 and must be listed as 5, 10, 10. The sibling index has to
// follow the list, since siblings are drawn in that order and a later one covers an earlier one.
TEST_F(LayerTest, OrderLayerSortsByOrderInListAndDrawingOrder) {
  View1* ten = mgr_->GetView<View1>();
  View2* five = mgr_->GetView<View2>();
  View3* tenToo = mgr_->GetView<View3>();
  ten->sortOrder = 10;
  five->sortOrder = 5;
  tenToo->sortOrder = 10;
  ten->Open();
  five->Open();
  tenToo->Open();
  CanvasLayer* layer = mgr_->GetLayer(EViewType::Other);
  ASSERT_EQ(layer->views().size(), 3u);
  EXPECT_EQ(layer->views()[0], five);
  EXPECT_EQ(layer->views()[1], ten);
  EXPECT_EQ(layer->views()[2], tenToo);  // equal orders keep their showing order
  EXPECT_LT(five->root()->GetSiblingIndex(), ten->root()->GetSiblingIndex());
  EXPECT_LT(ten->root()->GetSiblingIndex(), tenToo->root()->GetSiblingIndex());
  EXPECT_TRUE(Shown(ten) && Shown(five) && Shown(tenToo));  // nobody is hidden

  // Shown again from below the top: listed once, still in its place by order.
  five->Open();
  ASSERT_EQ(layer->views().size(), 3u);
  EXPECT_EQ(layer->views()[0], five);
  EXPECT_LT(five->root()->GetSiblingIndex(), ten->root()->GetSiblingIndex());

  // Removing the middle entry closes the gap without disturbing its neighbours, so the last view
  // is still the second one with order 10.
  ten->Close();
  ASSERT_EQ(layer->views().size(), 2u);
  EXPECT_EQ(layer->GetLast(), tenToo);
}

// The Main layer keeps a stack of view names. It goes from ScreenA to ScreenA, ScreenB, and
// closing ScreenB pops it and shows ScreenA again. OpenFromView names the screen a view was opened
// over, BackFromView the one whose closing brought it back.
TEST_F(LayerTest, HistoryReopensThePreviousFullScreen) {
  ScreenA* a = mgr_->GetView<ScreenA>();
  ScreenB* b = mgr_->GetView<ScreenB>();
  a->Open();
  EXPECT_EQ(a->OpenFromView(), "");
  b->Open();
  EXPECT_FALSE(Shown(a));
  EXPECT_TRUE(Shown(b));
  EXPECT_EQ(b->OpenFromView(), "ScreenA");
  EXPECT_EQ(b->BackFromView(), "");

  b->Close();
  EXPECT_FALSE(Shown(b));
  EXPECT_TRUE(Shown(a));
  EXPECT_EQ(a->BackFromView(), "ScreenB");
  // The return counts as a real showing: OnShow ran once for the first Open and once more when
  // ScreenB closed.
  EXPECT_EQ(a->calls.show, 2);
  EXPECT_EQ(mgr_->GetLast(EViewType::Main), a);
  auto* history = dynamic_cast<RecordCanvasLayer*>(mgr_->GetLayer(EViewType::Main));
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->recordStack(), std::vector<std::string>{"ScreenA"});

  // The only entry closes without bringing anything back.
  a->Close();
  EXPECT_FALSE(Shown(a));
  EXPECT_EQ(mgr_->GetLast(EViewType::Main), nullptr);
}

// A view whose IsHome is true clears the stack when it opens, leaving itself as the sole entry.
// That is why closing it brings back neither ScreenA nor ScreenB, although both were opened
// before.
TEST_F(LayerTest, HomeScreenEmptiesTheHistory) {
  ScreenA* a = mgr_->GetView<ScreenA>();
  ScreenB* b = mgr_->GetView<ScreenB>();
  HomeScreen* home = mgr_->GetView<HomeScreen>();
  a->Open();
  b->Open();
  home->Open();
  // Home counts as a place one goes back to, so the screen it replaced is reported through
  // BackFromView even though home was opened directly.
  EXPECT_EQ(home->BackFromView(), "ScreenB");
  EXPECT_FALSE(Shown(b));
  auto* history = dynamic_cast<RecordCanvasLayer*>(mgr_->GetLayer(EViewType::Main));
  EXPECT_EQ(history->recordStack(), std::vector<std::string>{"HomeScreen"});

  home->Close();
  EXPECT_FALSE(Shown(home));
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(b));
  // One showing only, from its own Open: closing home did not bring ScreenA up, even briefly.
  EXPECT_EQ(a->calls.show, 1);

  // From home to a screen and back: home returns.
  home->Open();
  a->Open();
  EXPECT_EQ(a->OpenFromView(), "HomeScreen");
  a->Close();
  EXPECT_TRUE(Shown(home));
  EXPECT_EQ(history->recordStack(), std::vector<std::string>{"HomeScreen"});
}

// Each showing passes the view's ShowBanner answer on to the host, so the two opens give false,
// then true. The flag is set before Open because it is read during the showing.
TEST_F(LayerTest, FullScreenAsksForTheBannerItWants) {
  ScreenA* a = mgr_->GetView<ScreenA>();
  ScreenB* b = mgr_->GetView<ScreenB>();
  b->banner = true;
  a->Open();
  b->Open();
  EXPECT_EQ(face_.banners, (std::vector<bool>{false, true}));
}

// The history holds names and not pointers, so it outlives the view object. Closing ScreenB looks
// up ScreenA by name, creates it anew and loads it.
TEST_F(LayerTest, HistoryReopensAViewThatWasDeletedMeanwhile) {
  mgr_->Open<ScreenA>();
  ScreenB* b = mgr_->Open<ScreenB>();
  mgr_->DelView<ScreenA>();  // not shown: only destroyed and forgotten
  // FindView looks up existing views without creating one, so null here proves that the old
  // instance is forgotten. GetView would have made a new one and hidden the difference.
  EXPECT_EQ(mgr_->FindView("ScreenA"), nullptr);
  b->Close();
  auto* again = dynamic_cast<ScreenA*>(mgr_->FindView("ScreenA"));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(Shown(again));
  EXPECT_EQ(again->calls.init, 1);
  EXPECT_EQ(again->BackFromView(), "ScreenB");
}

// One view on every canvas; the back key reaches them top to bottom, one per press.
TEST_F(LayerTest, BackKeyGoesToTheTopmostLayerOnly) {
  // backs points straight at the view's counter because calls lives in the Probe template, out of
  // reach of a plain IView pointer.
  struct Slot {
    EViewType type;
    IView* view;
    int* backs;
  };
  View1* other = mgr_->GetView<View1>();
  View2* transition = mgr_->GetView<View2>();
  View3* guide = mgr_->GetView<View3>();
  other->type = EViewType::Other;
  transition->type = EViewType::Transition;
  guide->type = EViewType::Guide;
  DialogA* dialog = mgr_->GetView<DialogA>();
  DialogB* sub = mgr_->GetView<DialogB>();
  sub->type = EViewType::SubDialog;
  ScreenA* main = mgr_->GetView<ScreenA>();

  // Views of their own classes on InGame, Middle, Ground and Toast.
  static constexpr char kInGame[] = "InGameProbe", kMiddle[] = "MiddleProbe", kGround[] = "GroundProbe",
                        kToast[] = "ToastProbe";
  for (const char* n : {kInGame, kMiddle, kGround, kToast}) AddViewLayout(n);
  // The array is the template argument, so each name gives a separate view class with its own
  // entry in the manager. The layouts were added first, or these opens would find no widget tree.
  auto* inGame = mgr_->GetView<TestView<kInGame>>();
  auto* middle = mgr_->GetView<TestView<kMiddle>>();
  auto* ground = mgr_->GetView<TestView<kGround>>();
  auto* toast = mgr_->GetView<TestView<kToast>>();
  inGame->type = EViewType::InGame;
  middle->type = EViewType::Middle;
  ground->type = EViewType::Ground;
  toast->type = EViewType::Toast;

  for (IView* v : std::vector<IView*>{ground, toast, middle, inGame, main, sub, dialog, guide, transition, other})
    v->Open();
  Advance(1);  // the dialogs finish opening

  // The order in which layers are asked, which is not quite the drawing order: Middle draws above
  // Main and InGame but is asked after both.
  const std::vector<Slot> order = {
      {EViewType::Other, other, &other->calls.back},       {EViewType::Transition, transition, &transition->calls.back},
      {EViewType::Guide, guide, &guide->calls.back},       {EViewType::Dialog, dialog, &dialog->calls.back},
      {EViewType::SubDialog, sub, &sub->calls.back},       {EViewType::Main, main, &main->calls.back},
      {EViewType::InGame, inGame, &inGame->calls.back},    {EViewType::Middle, middle, &middle->calls.back},
  };
  // Each round expects one count on layer i and zero elsewhere, so a press that leaks to a lower
  // layer fails. The top view is then removed and its counter cleared, which keeps the expectation
  // the same for later rounds. Dialogs are closed immediately, since an ordinary Close would still
  // be animating at the next press.
  for (std::size_t i = 0; i < order.size(); ++i) {
    PressBack();
    for (std::size_t j = 0; j < order.size(); ++j)
      EXPECT_EQ(*order[j].backs, j == i ? 1 : 0) << "press " << i << ", layer " << EViewTypeName(order[j].type);
    // Take the view away so the next press goes one layer down.
    if (auto* d = dynamic_cast<Dialog*>(order[i].view)) d->CloseImmediately();
    else order[i].view->Close();
    *order[i].backs = 0;
  }
  // Only Ground and Toast views remain: they are never asked, and nothing else happens.
  PressBack();
  EXPECT_EQ(ground->calls.back, 0);
  EXPECT_EQ(toast->calls.back, 0);
  EXPECT_TRUE(Shown(ground) && Shown(toast));
}

// Updates depend on NeedUpdate and on being in the layer. Three frames give exactly three updates,
// and after Close two more frames leave the count at 3.
TEST_F(LayerTest, LayersUpdateTheViewsThatAskForIt) {
  View1* busy = mgr_->GetView<View1>();
  View2* idle = mgr_->GetView<View2>();
  busy->needUpdate = true;
  busy->Open();
  idle->Open();
  engine_->Frames(3);
  EXPECT_EQ(busy->calls.update, 3);
  EXPECT_EQ(idle->calls.update, 0);
  busy->Close();
  engine_->Frames(2);
  EXPECT_EQ(busy->calls.update, 3);
}

// Deleting an open view runs OnClose and then OnDispose, takes it out of its layer and cancels its
// pending work. The tree itself goes at the end of the frame, hence the Step before the ref is
// checked.
TEST_F(LayerTest, DelViewClosesDestroysAndForgetsTheView) {
  ScreenA* a = mgr_->Open<ScreenA>();
  ScreenB* b = mgr_->Open<ScreenB>();
  Ref<GameObject> root(b->root());
  int fired = 0;
  // Due after half a second, well inside the full second advanced below, so a count of 0 means the
  // callback was cancelled and not merely early.
  b->WaitForSeconds(0.5f, [&fired] { ++fired; });

  mgr_->DelView<ScreenB>();
  EXPECT_EQ(b->calls.close, 1);  // it was open
  EXPECT_EQ(b->calls.dispose, 1);
  EXPECT_EQ(mgr_->GetState<ScreenB>(), EViewState::None);
  EXPECT_EQ(mgr_->GetLast(EViewType::Main), nullptr);
  EXPECT_FALSE(Shown(a));  // no history handling: the screen before stays hidden
  engine_->Step();
  EXPECT_FALSE(root);  // destroyed at the end of the frame
  Advance(1);
  EXPECT_EQ(fired, 0);  // its delayed work went with it

  // A fresh instance next time, loaded afresh.
  ScreenB* again = mgr_->GetView<ScreenB>();
  EXPECT_EQ(again->calls.init, 0);
  again->Open();
  EXPECT_EQ(again->calls.init, 1);

  // Closed views are deleted without a second OnClose; unknown or unloaded ones are left.
  again->Close();
  mgr_->DelView<ScreenB>();
  EXPECT_EQ(mgr_->GetState<ScreenB>(), EViewState::None);
  // Created but never opened, so it has no tree to destroy. DelView leaves such a view registered,
  // and FindView still returns the same pointer.
  View1* never = mgr_->GetView<View1>();
  mgr_->DelView<View1>();
  EXPECT_EQ(mgr_->FindView("View1"), never);
  mgr_->DelView("NoSuchView");
}

// The dialog deletes itself from inside its own close callback, while the manager and the dialog's
// closing code are still on the call stack. d is not touched after the close, because by then the
// view may be gone.
TEST_F(LayerTest, DelViewFromTheViewsOwnCloseIsSafe) {
  static constexpr char kSelfDeleting[] = "SelfDeletingDialog";
  struct SelfDeleting : TestDialog<kSelfDeleting> {
    void OnClose() override { UIMgr::Current()->DelView<SelfDeleting>(); }
  };
  AddDialogLayout(kSelfDeleting);
  SelfDeleting* d = mgr_->Open<SelfDeleting>();
  Advance(0.5f);
  d->Close();
  Advance(0.5f);  // the close animation ends in AfterClose -> OnClose -> DelView
  EXPECT_EQ(mgr_->GetState<SelfDeleting>(), EViewState::None);
  EXPECT_EQ(mgr_->GetLast(EViewType::Dialog), nullptr);
  // Runs some further frames so that leftover animation or layer work on the deleted dialog would
  // come to light.
  Advance(0.1f);
}

// Delayed work belongs to the scheduler and not to the view's visibility: both callbacks still run
// after Close. The frame callback comes first although it was registered second, because the other
// waits half a second. Compare DelView, which cancels such work.
TEST_F(LayerTest, ViewHelpersRunOnTheSchedulerWhileTheViewIsHidden) {
  View1* v = mgr_->Open<View1>();
  std::vector<std::string> seen;
  v->WaitForSeconds(0.5f, [&seen] { seen.push_back("seconds"); });
  v->WaitForFrame([&seen] { seen.push_back("frame"); });
  v->Close();
  engine_->Step();
  EXPECT_EQ(seen, std::vector<std::string>{"frame"});
  Advance(0.5f);
  EXPECT_EQ(seen, (std::vector<std::string>{"frame", "seconds"}));
}

// A text with an Outline component on the same object is skipped in both directions, so its grey
// flag stays as the test left it. The plain text shows that it is the outline, not the Text type,
// that decides.
TEST_F(LayerTest, GreyingSparesOutlinedTexts) {
  View1* v = mgr_->Open<View1>();
  GameObject* panel = v->Find("Panel");
  auto* image = GameObject::Create("icon", panel)->AddComponent<ui::Image>();
  GameObject* label = GameObject::Create("label", panel);
  auto* outlined = label->AddComponent<ui::Text>();
  label->AddComponent<ui::Outline>();
  auto* plain = GameObject::Create("plain", panel)->AddComponent<ui::Text>();

  for (ui::Graphic* g : std::vector<ui::Graphic*>{image, outlined, plain}) UIMgr::SetToGrey(g);
  EXPECT_TRUE(image->grey);
  EXPECT_TRUE(plain->grey);
  EXPECT_FALSE(outlined->grey);

  outlined->grey = true;  // greyed by other means: reset leaves it too
  for (ui::Graphic* g : std::vector<ui::Graphic*>{image, outlined, plain}) UIMgr::ResetGraphic(g);
  EXPECT_FALSE(image->grey);
  EXPECT_FALSE(plain->grey);
  EXPECT_TRUE(outlined->grey);
  // Null is accepted by both helpers and does nothing, so callers may pass the result of a failed
  // lookup.
  UIMgr::SetToGrey(nullptr);
  UIMgr::ResetGraphic(nullptr);
}

// The plain and the typed Find word a missing path differently, by one character, so the counts
// show which of them logged. The third message means the object exists but lacks the component:
// the test layout's Panel has no Image.
TEST_F(LayerTest, FindLogsWhatIsMissing) {
  View1* v = mgr_->Open<View1>();
  EXPECT_NE(v->Find("Panel"), nullptr);
  EXPECT_EQ(v->Find("Panel/nothing"), nullptr);
  EXPECT_EQ(Count("找不到该控件! Panel/nothing"), 1);
  EXPECT_EQ(v->Find<ui::Image>("Panel/none"), nullptr);
  EXPECT_EQ(Count("找不到改控件! Panel/none"), 1);
  EXPECT_EQ(v->Find<ui::Image>("Panel"), nullptr);
  EXPECT_EQ(Count("没有组件! <Image>"), 1);
}

// Set before the screen opens, so that it is laid out inside the area. The area runs from y = 60
// to 60 + 1780 = 1840 on a 1920-high screen, and the stretched Panel shows the result directly.
TEST_F(LayerTest, MainViewsFitTheSafeArea) {
  ui::UIRoot::SetSafeArea({0, 60, 1080, 1780});  // 60 below, 80 above
  ScreenA* screen = mgr_->Open<ScreenA>();
  Rect area = screen->Find("Panel")->transform().worldRect();
  EXPECT_FLOAT_EQ(area.y, 60);
  EXPECT_FLOAT_EQ(area.y + area.h, 1840);
  EXPECT_FLOAT_EQ(area.x, 0);
  EXPECT_FLOAT_EQ(area.w, 1080);

  View1* other = mgr_->Open<View1>();  // not a Main view: untouched
  Rect full = other->Find("Panel")->transform().worldRect();
  EXPECT_FLOAT_EQ(full.y, 0);
  EXPECT_FLOAT_EQ(full.h, 1920);
}

// Compares three records of the same showings. The host hears of all of them, while ShowHandler
// misses the home screen. ScreenA appears in closed without an explicit Close because opening the
// home screen replaced it.
TEST_F(LayerTest, EveryShowIsReportedAndHandled) {
  std::vector<std::string> shown, closed;
  mgr_->ShowHandler = [&](IView* v) { shown.push_back(v->ClassName()); };
  mgr_->CloseHandler = [&](IView* v) { closed.push_back(v->ClassName()); };
  mgr_->Open<ScreenA>();
  mgr_->Open<HomeScreen>();
  View1* v = mgr_->Open<View1>();
  v->Close();
  EXPECT_EQ(face_.Entrances("all_interface_show"), (std::vector<std::string>{"ScreenA", "HomeScreen", "View1"}));
  for (auto& u : face_.uploads) {
    EXPECT_EQ(u.tab, "");
    EXPECT_EQ(u.remark, "");
  }
  // The home screen goes through ShowHome, which reports but does not call the handler.
  EXPECT_EQ(shown, (std::vector<std::string>{"ScreenA", "View1"}));
  EXPECT_EQ(closed, (std::vector<std::string>{"ScreenA", "View1"}));
}

}  // namespace
}  // namespace tt::testing
