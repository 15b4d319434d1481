/*
 * Drives the input module through a running engine with UI canvases and checks which object hears
 * each press, release, click and drag. A test builds boxes and images under a canvas, queues
 * pointer events or calls Tap, and steps the engine, which delivers what was queued. Probe
 * components and button listeners keep running totals, so expected numbers build on the earlier
 * taps of the same test. Checks in the middle of a gesture need a step between its events. Later
 * tests swap the raycaster, query it directly, and cover the back key and objects destroyed during
 * a press.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "../ui/UiTestKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIRenderPass.h"
#include "engine/ui/Widgets.h"

namespace tt {
namespace {

using namespace tt::ui;
using testkit::Box;
using testkit::ImageBox;

// Counts the pointer events an object receives.
class Probe : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  // Totals are not reset between taps, so a count that stays the same shows that a tap went
  // elsewhere.
  int downs = 0, ups = 0, clicks = 0;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  int begins = 0, drags = 0, ends = 0;
  // Written by OnDrag alone; begin and end leave it as it was.
  Vec2 last;
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& e) override {
    ++drags;
    last = e.position;
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
};

class InputTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are built in declaration order, and both the module
  // reference and the canvas below need a living engine.
  Engine engine;
  InputModule& input = engine.Module<InputModule>();
  GameObject* canvas = UIRoot::CreateCanvas("Canvas", 0);

  // A full-size image with a click probe.
  Probe* Target(GameObject* parent, const std::string& name, Rect r = {0, 0, 1080, 1920}) {
    // The image makes the object hittable and the probe sits on that same object, so a hit finds
    // its handler without bubbling.
    return ImageBox(parent, name, r)->gameObject()->AddComponent<Probe>();
  }
  void Tap(Vec2 p) {
    input.Tap(p);
    // One step delivers both the down and the up, so click counts can be read as soon as this
    // returns.
    engine.Step();
  }
};

TEST_F(InputTest, SortingOrderBeatsDrawingOrderAndLaterSiblingsAreOnTop) {
  GameObject* high = UIRoot::CreateCanvas("High", 5);
  GameObject* low = UIRoot::CreateCanvas("Low", 0);  // later in the scene, lower order
  // Both probes fill their canvases and overlap at the tapped point, which leaves the sorting
  // order alone to decide: 5 beats 0 although Low was created later.
  Probe* a = Target(high, "A");
  Probe* b = Target(low, "B");
  Tap({500, 500});
  EXPECT_EQ(a->clicks, 1);
  EXPECT_EQ(b->clicks, 0);

  // Changing the order of a live canvas counts from the next tap on: Low at 10 now beats High at
  // 5.
  low->GetComponent<Canvas>()->sortingOrder = 10;
  Tap({500, 500});
  EXPECT_EQ(b->clicks, 1);
  EXPECT_EQ(a->clicks, 1);

  // Same canvas: the later sibling draws over the earlier one, a child over its parent.
  Probe* first = Target(canvas, "First", {0, 0, 200, 200});
  Probe* second = Target(canvas, "Second", {0, 0, 200, 200});
  // These two full-size canvases sort at 10 and 5, above the shared canvas at 0, and would take
  // the taps meant for the siblings.
  low->SetActive(false);
  high->SetActive(false);
  Tap({100, 100});
  EXPECT_EQ(second->clicks, 1);
  EXPECT_EQ(first->clicks, 0);
  Probe* child = Target(first->gameObject(), "Child", {0, 0, 50, 50});
  // Second was drawn after First and everything under it, so it covered Child too. Moving First to
  // the end brings its whole subtree on top, and the tap at (20, 20) lands on Child.
  first->gameObject()->SetAsLastSibling();
  Tap({20, 20});
  EXPECT_EQ(child->clicks, 1);
  EXPECT_EQ(first->clicks, 0);  // the child has its own handler
  EXPECT_EQ(second->clicks, 1);
}

TEST_F(InputTest, ZeroScaleBlockerLetsTapsThroughFullScaleOneSwallowsThem) {
  auto* button = Box(canvas, "Button", {400, 400, 200, 100});
  button->AddComponent<ui::Image>();
  int clicks = 0;
  button->AddComponent<Button>()->AddListener([&] { ++clicks; });
  GameObject* overlay = UIRoot::CreateCanvas("Overlay", 10);
  GameObject* blocker = ImageBox(overlay, "Blocker", {0, 0, 1080, 1920})->gameObject();
  blocker->GetComponent<ui::Image>()->color = Color::Clear();  // invisible still blocks

  struct Case {
    Vec2 scale;
    // Running total after this case's tap. Full scale blocks (0), zero scale lets the tap through
    // (1), zero on one axis is enough (2), and full scale blocks again (still 2).
    int clicksAfter;
  } cases[] = {{{1, 1}, 0}, {{0, 0}, 1}, {{0, 1}, 2}, {{1, 1}, 2}};
  for (const Case& c : cases) {
    blocker->transform().localScale = c.scale;
    // The middle of the button, which spans 400 to 600 across and 400 to 500 down.
    Tap({500, 450});
    EXPECT_EQ(clicks, c.clicksAfter) << "blocker scale " << c.scale.x << "," << c.scale.y;
  }
}

TEST_F(InputTest, AddedOverrideSortingCanvasLiftsAnObjectAboveABlocker) {
  auto* button = Box(canvas, "Button", {400, 400, 200, 100});
  button->AddComponent<ui::Image>();
  int clicks = 0;
  button->AddComponent<Button>()->AddListener([&] { ++clicks; });
  GameObject* overlay = UIRoot::CreateCanvas("Guide", 20);
  ImageBox(overlay, "Mask", {0, 0, 1080, 1920});

  Tap({500, 450});
  EXPECT_EQ(clicks, 0);

  // The button gets a canvas of its own while staying where it is in the tree. With
  // overrideSorting on, its order 21 is compared with the mask's canvas at 20, instead of the
  // button going along with its parent canvas at 0.
  Canvas* lift = button->AddComponent<Canvas>();
  lift->overrideSorting = true;
  lift->sortingOrder = 21;
  Tap({500, 450});
  EXPECT_EQ(clicks, 1);
  // It also draws above the mask now.
  auto batches = CollectCanvasBatches();
  ASSERT_FALSE(batches.empty());
  // Batches come in drawing order, so the last one is painted on top.
  EXPECT_EQ(batches.back().canvas, lift);

  lift->SetEnabled(false);  // a disabled canvas hides its content and takes no taps
  Tap({500, 450});
  EXPECT_EQ(clicks, 1);
  GameObject::Destroy(lift);
  // Destroy does its work by the end of a step, so the canvas must be gone before the tap that
  // expects the button back at its parent's order.
  engine.Step();
  Tap({500, 450});
  EXPECT_EQ(clicks, 1);  // back under the mask
}

TEST_F(InputTest, TapsBubbleToTheFirstEnabledHandler) {
  // Only Leaf has an image, so it alone can be hit. From there the tap climbs through Mid to
  // Parent, and the boxes nest (100, 300, 500) so that (50, 50) lies in all three.
  GameObject* parentObj = Box(canvas, "Parent", {0, 0, 500, 500});
  Probe* parent = parentObj->AddComponent<Probe>();
  GameObject* mid = Box(parentObj, "Mid", {0, 0, 300, 300});
  Button* midButton = mid->AddComponent<Button>();
  int midClicks = 0;
  midButton->AddListener([&] { ++midClicks; });
  ImageBox(mid, "Leaf", {0, 0, 100, 100});  // the target: no handler of its own

  Tap({50, 50});
  EXPECT_EQ(midClicks, 1);
  EXPECT_EQ(parent->clicks, 0);

  // A disabled button component is no handler: the tap goes on to the parent.
  midButton->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(midClicks, 1);
  EXPECT_EQ(parent->clicks, 1);
  // The down bubbles by the same rule as the click. It is 1 and not 2 because the first tap's down
  // stopped at Mid.
  EXPECT_EQ(parent->downs, 1);

  // A non-interactable button still takes the tap, and does not click.
  midButton->SetEnabled(true);
  midButton->SetInteractable(false);
  Tap({50, 50});
  EXPECT_EQ(midClicks, 1);
  EXPECT_EQ(parent->clicks, 1);

  // A CanvasGroup switching interaction off does the same.
  midButton->SetInteractable(true);
  // The group sits on Parent, yet it switches off the button one level further down.
  parentObj->AddComponent<CanvasGroup>()->interactable = false;
  Tap({50, 50});
  EXPECT_EQ(midClicks, 1);

  // A hit with no handler anywhere above it is swallowed: nothing below hears it.
  Probe* under = Target(canvas, "Under", {600, 600, 200, 200});
  GameObject* cover = ImageBox(canvas, "Cover", {600, 600, 200, 200})->gameObject();
  Tap({700, 700});
  EXPECT_EQ(under->clicks, 0);
  EXPECT_EQ(under->downs, 0);
  // Cover stays visible but is no longer a target, so the search goes on to Under beneath it.
  cover->GetComponent<ui::Image>()->raycastTarget = false;
  Tap({700, 700});
  EXPECT_EQ(under->clicks, 1);
}

TEST_F(InputTest, DisabledEventTriggerLetsTheTapBubbleOn) {
  GameObject* parentObj = Box(canvas, "Parent", {0, 0, 500, 500});
  Probe* parent = parentObj->AddComponent<Probe>();
  GameObject* tile = Box(parentObj, "Tile", {0, 0, 100, 100});
  tile->AddComponent<ui::Image>();
  auto* trigger = tile->AddComponent<EventTrigger>();
  int taps = 0, downs = 0;
  trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { ++taps; });
  // Both event types are registered so that one tap shows the trigger taking the whole press, not
  // just the click.
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
  Tap({50, 50});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(parent->clicks, 0);
  trigger->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(parent->clicks, 1);
}

TEST_F(InputTest, TargetsThatDoNotCountAreSkipped) {
  // Lies beneath each case's cover. Its count rises only when the setup has made that cover stop
  // counting as a target.
  Probe* under = Target(canvas, "Under", {0, 0, 400, 400});
  struct Case {
    const char* what;
    std::function<void(GameObject* over, ui::Image* img)> setup;
  };
  const Case cases[] = {
      {"inactive object", [](GameObject* o, ui::Image*) { o->SetActive(false); }},
      {"disabled graphic", [](GameObject*, ui::Image* i) { i->SetEnabled(false); }},
      {"raycastTarget off", [](GameObject*, ui::Image* i) { i->raycastTarget = false; }},
      {"zero width", [](GameObject* o, ui::Image*) { o->transform().sizeDelta.x = 0; }},
      {"zero scale parent", [](GameObject* o, ui::Image*) { o->parent()->transform().localScale = {0, 0}; }},
      {"group blocks no raycasts", [](GameObject* o, ui::Image*) { o->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"parent group blocks no raycasts",
       [](GameObject* o, ui::Image*) { o->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"outside the mask",
       [](GameObject* o, ui::Image*) {
         o->parent()->AddComponent<RectMask2D>();
         o->transform().anchoredPosition = {150, 150};  // half outside; we tap the outside half
       }},
  };
  int expected = 0;
  for (const Case& c : cases) {
    // The holder is smaller than its child on purpose: x = 250 is past the holder's edge at 200
    // but within Over's 400, which the mask case relies on. Without a mask, a child can be hit
    // outside its parent.
    GameObject* holder = Box(canvas, "Holder", {0, 0, 200, 200});
    GameObject* over = Box(holder, "Over", {0, 0, 400, 400});
    ui::Image* img = over->AddComponent<ui::Image>();
    over->AddComponent<Probe>();
    // Shows that Over really takes taps before the setup; otherwise a case could pass without its
    // setup doing anything.
    Tap({180, 180});
    EXPECT_EQ(under->clicks, expected) << c.what << ": the cover takes it before the setup";
    c.setup(over, img);
    Tap({250, 250});
    // Each case adds exactly one click, so the total after the first case is 1, after the second
    // 2, and so on.
    EXPECT_EQ(under->clicks, ++expected) << c.what;
    // The holder goes away with everything the setup changed, leaving Under uncovered for the next
    // case.
    GameObject::Destroy(holder);
    engine.Step();
  }
}

TEST_F(InputTest, GroupWithIgnoreParentGroupsRestoresRaycasts) {
  GameObject* outer = Box(canvas, "Outer", {0, 0, 400, 400});
  outer->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  GameObject* inner = Box(outer, "Inner", {0, 0, 400, 400});
  auto* g = inner->AddComponent<CanvasGroup>();
  Probe* p = Target(inner, "P", {0, 0, 100, 100});
  Tap({50, 50});
  EXPECT_EQ(p->clicks, 0);
  // Until now the outer group's blocksRaycasts = false reached P through the inner group. This
  // flag cuts the inner group off from those above, so its own setting decides.
  g->ignoreParentGroups = true;
  Tap({50, 50});
  EXPECT_EQ(p->clicks, 1);
}

TEST_F(InputTest, ClickNeedsDownAndUpOnTheSameHandlerWithinTheDragThreshold) {
  Probe* a = Target(canvas, "A", {0, 0, 500, 500});
  // A and B share the edge at x = 500, which lets a very short move cross from one handler to the
  // other.
  Probe* b = Target(canvas, "B", {500, 0, 500, 500});

  input.QueuePointer(0, PointerPhase::Down, {100, 100});
  input.QueuePointer(0, PointerPhase::Move, {108, 100});
  input.QueuePointer(0, PointerPhase::Up, {108, 100});
  engine.Step();
  EXPECT_EQ(a->clicks, 1) << "8 units is a tap";

  input.QueuePointer(0, PointerPhase::Down, {100, 100});
  input.QueuePointer(0, PointerPhase::Move, {112, 100});
  // The pointer ends exactly where it started, so the distance at release is 0. The click stays
  // cancelled because the press remembers having gone too far.
  input.QueuePointer(0, PointerPhase::Move, {100, 100});
  input.QueuePointer(0, PointerPhase::Up, {100, 100});
  engine.Step();
  EXPECT_EQ(a->clicks, 1) << "moving 12 units cancels the click even when coming back";
  EXPECT_EQ(a->ups, 2);

  // From 495 to 503 is 8 units, the distance accepted as a tap above, so the change of handler is
  // the only reason for no click.
  input.QueuePointer(0, PointerPhase::Down, {495, 100});
  input.QueuePointer(0, PointerPhase::Up, {503, 100});
  engine.Step();
  EXPECT_EQ(a->clicks, 1) << "released over another handler";
  EXPECT_EQ(b->clicks, 0);
  EXPECT_EQ(a->ups, 3) << "the pressed object always hears its up";
  EXPECT_EQ(b->downs, 0);
}

TEST_F(InputTest, DragGoesToTheDragHandlerAndReleasesThePressedButton) {
  GameObject* list = Box(canvas, "List", {0, 0, 600, 600});
  // List has a drag handler but no image. The press hits Item and goes to its button, while the
  // drag handler is looked up further along the parents.
  DragProbe* drag = list->AddComponent<DragProbe>();
  GameObject* item = Box(list, "Item", {0, 0, 200, 100});
  item->AddComponent<ui::Image>();
  Button* button = item->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });

  input.QueuePointer(0, PointerPhase::Down, {100, 50});
  engine.Step();
  EXPECT_TRUE(button->isPressed());
  // Only 5 units from the press: still a possible tap, so no drag begins and the button stays
  // pressed.
  input.QueuePointer(0, PointerPhase::Move, {100, 55});
  engine.Step();
  EXPECT_EQ(drag->begins, 0);
  // Now 30 units from the press. This single move gives both the begin and the first drag call.
  input.QueuePointer(0, PointerPhase::Move, {100, 80});
  engine.Step();
  EXPECT_EQ(drag->begins, 1);
  EXPECT_EQ(drag->drags, 1);
  EXPECT_FALSE(button->isPressed()) << "a drag releases the pressed button";
  input.QueuePointer(0, PointerPhase::Move, {100, 120});
  input.QueuePointer(0, PointerPhase::Up, {100, 120});
  engine.Step();
  // The second call comes from the move to 120; the release ends the drag without adding another.
  EXPECT_EQ(drag->drags, 2);
  EXPECT_EQ(drag->last, Vec2(100, 120));
  EXPECT_EQ(drag->ends, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstPointerCounts) {
  Probe* a = Target(canvas, "A", {0, 0, 500, 500});
  Probe* b = Target(canvas, "B", {500, 0, 500, 500});
  input.multiTouchEnabled = false;
  input.QueuePointer(0, PointerPhase::Down, {100, 100});
  // Pointer 0 is still down, so the whole press of pointer 1 is ignored, its up included.
  input.QueuePointer(1, PointerPhase::Down, {700, 100});
  input.QueuePointer(1, PointerPhase::Up, {700, 100});
  engine.Step();
  EXPECT_EQ(b->downs, 0);
  EXPECT_EQ(b->clicks, 0);
  input.QueuePointer(0, PointerPhase::Up, {100, 100});
  engine.Step();
  EXPECT_EQ(a->clicks, 1);
  // Once the first is up, any pointer may start the next press.
  input.Tap({700, 100}, 1);
  engine.Step();
  EXPECT_EQ(b->clicks, 1);

  input.multiTouchEnabled = true;
  input.QueuePointer(0, PointerPhase::Down, {100, 100});
  // The two presses overlap and are released in the opposite order, so each pointer needs its own
  // press state for both clicks to arrive.
  input.QueuePointer(1, PointerPhase::Down, {700, 100});
  input.QueuePointer(1, PointerPhase::Up, {700, 100});
  input.QueuePointer(0, PointerPhase::Up, {100, 100});
  engine.Step();
  EXPECT_EQ(a->clicks, 2);
  EXPECT_EQ(b->clicks, 2);
}

TEST_F(InputTest, TapsOnNoWidgetGoToTheWorldHandler) {
  Target(canvas, "Widget", {0, 0, 100, 100});
  std::vector<std::pair<PointerPhase, Vec2>> world;
  input.SetWorldTapHandler([&](Vec2 p, PointerPhase ph) {
    world.push_back({ph, p});
    return true;
  });
  Tap({50, 50});
  EXPECT_TRUE(world.empty());
  input.QueuePointer(0, PointerPhase::Down, {500, 500});
  // A move of 20 units is more than a tap allows on a widget, yet the world handler still gets the
  // move and the release.
  input.QueuePointer(0, PointerPhase::Move, {520, 500});
  input.QueuePointer(0, PointerPhase::Up, {50, 50});  // released over a widget: still the world's press
  engine.Step();
  ASSERT_EQ(world.size(), 3u);
  EXPECT_EQ(world[0].first, PointerPhase::Down);
  EXPECT_EQ(world[0].second, Vec2(500, 500));
  EXPECT_EQ(world[1].first, PointerPhase::Move);
  EXPECT_EQ(world[2].first, PointerPhase::Up);
}

// Input knows no widget: what is under a point is the registered raycaster's answer.
class FixedRaycaster : public IRaycaster {
 public:
  GameObject* hit = nullptr;
  // Gives the same answer for whatever point is asked; with hit left null the list stays empty,
  // which means nothing was hit.
  void RaycastAll(Vec2, std::vector<RaycastResult>& out) const override {
    if (hit) out.push_back({hit, nullptr, 0});
  }
};

TEST_F(InputTest, TheRegisteredRaycasterDecidesWhatIsHit) {
  Probe* widget = Target(canvas, "Widget");
  ASSERT_NE(input.raycaster(), nullptr) << "a canvas brings up the UI's raycaster";
  const IRaycaster* ui = input.raycaster();
  GameObject* other = GameObject::Create("NotAWidget");
  Probe* elsewhere = other->AddComponent<Probe>();
  FixedRaycaster fixed;
  fixed.hit = other;
  input.SetRaycaster(&fixed);
  Tap({50, 50});
  EXPECT_EQ(widget->clicks, 0);
  EXPECT_EQ(elsewhere->clicks, 1);

  int worldTaps = 0;
  // The comma operator adds one for a down and then returns true. Counting downs only makes a tap
  // count once, not again for its up.
  input.SetWorldTapHandler([&](Vec2, PointerPhase ph) { return worldTaps += ph == PointerPhase::Down, true; });
  input.SetRaycaster(nullptr);  // nothing answers: every tap is the world's
  Tap({50, 50});
  EXPECT_EQ(worldTaps, 1);
  EXPECT_EQ(widget->clicks, 0);

  input.SetRaycaster(ui);
  Tap({50, 50});
  EXPECT_EQ(widget->clicks, 1);
}

TEST_F(InputTest, RaycastAllListsTargetsTopmostFirst) {
  GameObject* top = UIRoot::CreateCanvas("Top", 3);
  ImageBox(canvas, "Back", {0, 0, 300, 300});
  ImageBox(canvas, "Front", {0, 0, 300, 300});
  ImageBox(top, "Over", {0, 0, 300, 300});
  // Over wins by its canvas order of 3; Front and Back share a canvas, so the later sibling comes
  // first.
  auto hits = input.RaycastAll({10, 10});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name(), "Over");
  EXPECT_EQ(hits[0].sortingOrder, 3);
  EXPECT_EQ(hits[1].gameObject->name(), "Front");
  EXPECT_EQ(hits[2].gameObject->name(), "Back");
  EXPECT_TRUE(input.RaycastAll({400, 400}).empty());
}

TEST_F(InputTest, RotatedTargetsAreHitInsideTheirTurnedRectangle) {
  GameObject* o = Box(canvas, "Bar", {0, 0, 400, 40});
  o->AddComponent<ui::Image>();
  RectTransform& t = o->transform();
  t.pivot = {0.5f, 0.5f};
  t.anchoredPosition = {540, 960};
  t.localRotation = 90;  // now 40 wide and 400 tall
  // Unturned, the bar would reach from 340 to 740 across and this point would hit. Turned by 90
  // degrees it covers only 520 to 560.
  EXPECT_TRUE(input.RaycastAll({540 + 150, 960}).empty());
  EXPECT_FALSE(input.RaycastAll({540, 960 + 150}).empty());
}

class BackProbe : public Component {
 public:
  std::vector<bool> seen;
  // Adds one entry per frame, so the index in the list is the number of the step.
  void Update() override { seen.push_back(Engine::Get().Module<InputModule>().backPressed()); }
};

TEST_F(InputTest, BackKeyIsPressedForOneFrame) {
  auto* probe = GameObject::Create("Probe", canvas)->AddComponent<BackProbe>();
  engine.Step();
  // Queued between the first and second steps: the second frame sees the key and the third no
  // longer does, without any release being sent.
  input.QueueBack();
  engine.Step();
  engine.Step();
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, HandlersDestroyedMidPressAreLeftAlone) {
  Probe* a = Target(canvas, "A", {0, 0, 200, 200});
  input.QueuePointer(0, PointerPhase::Down, {50, 50});
  engine.Step();
  EXPECT_EQ(a->downs, 1);
  GameObject::Destroy(a->gameObject());
  engine.Step();
  // The press began on an object that is gone by now. The up must still clear the pointer's state,
  // which the check below reads.
  input.QueuePointer(0, PointerPhase::Up, {50, 50});
  engine.Step();  // nothing to deliver to, nothing breaks
  EXPECT_FALSE(input.IsPointerDown(0));

  // A click that destroys its own button and everything under it.
  GameObject* panel = Box(canvas, "Panel", {0, 0, 300, 300});
  GameObject* bo = Box(panel, "Close", {0, 0, 100, 100});
  bo->AddComponent<ui::Image>();
  // Turns false once the panel is destroyed, which the raw pointer could not show.
  Ref<GameObject> panelRef(panel);
  // Destroys at once, while the click is still being delivered, so the button running this
  // listener goes too. The module must not touch the handler after the call.
  bo->AddComponent<Button>()->AddListener([panel] { GameObject::DestroyImmediate(panel); });
  Tap({50, 50});
  EXPECT_FALSE(panelRef);
}

}  // namespace
}  // namespace tt
