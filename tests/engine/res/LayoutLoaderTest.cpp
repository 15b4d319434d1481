/*
 * Checks how JSON layouts become trees of game objects, and how bad ones are refused. Each test
 * hands layout text to Resources, either as a file under a temporary root or in memory through
 * AddLayout, then calls Instantiate and looks at the tree or at the captured log. Templates and
 * atlases are found by name relative to that root, so the fixture writes the atlas and sets the
 * root before a test body runs. The failure tests expect a null result, a located message in the
 * log and, where they count objects, nothing left in the scene. Component types registered by a
 * test go through the static LayoutComponentRegistry, not through the fixture.
 */
#include "engine/res/LayoutLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../ui/UiTestKit.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace tt {
namespace {

namespace fs = std::filesystem;
using namespace tt::ui;

// A temporary assets folder with one 64 x 64 atlas "UI/Atlas/Test" (sprites "btn",
// 9-sliced, and "dot").
class LayoutLoaderTest : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // folder. current_test_info() is set by now because gtest constructs the fixture while the test
  // is running.
  fs::path root = fs::temp_directory_path() / ("tt_layout_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine;
  // Bound to a module inside engine, so engine has to stay declared above it: members are
  // initialised in declaration order.
  Resources& res = engine.Module<Resources>();
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");

  // A failed ASSERT here makes gtest skip the test body, so no test goes on without its atlas
  // image.
  void SetUp() override {
    fs::create_directories(root / "UI/Atlas");
    ASSERT_TRUE(tt::Image::Blank(64, 64, Color::White()).SavePng((root / "UI/Atlas/Test.png").string()));
    // The four border values all differ, so a swapped order would show. "dot" is 8 x 6 rather than
    // square for the same reason: exchanged width and height would be noticed.
    Write("UI/Atlas/Test.json", R"({"image": "Test.png", "width": 64, "height": 64, "sprites": {
      "btn": {"x": 0, "y": 0, "w": 30, "h": 30, "pivot": [0.5, 0.5], "border": [10, 11, 12, 13]},
      "dot": {"x": 40, "y": 40, "w": 8, "h": 6}}})");
    // Layouts and atlases are named from here on relative to this folder and without ".json": the
    // file UI/Board.json is asked for as "UI/Board".
    res.SetRoot(root.string());
  }
  // gtest calls this before it destroys the fixture, so engine and res still exist while the
  // folder goes away.
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, closed at the end of its statement, so the text is on disk when
  // Write returns. Opening truncates an existing file, which lets one test write the same path
  // again and again.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
};

// Hostile layouts built here: nesting that would exhaust the stack, and too many nodes.
TEST_F(LayoutLoaderTest, DeepOrHugeLayoutsAreRefusedNamingTheLimit) {
  // The first letter of says also picks the layout name in the loop, 'd' for Deep and anything
  // else for Wide, so rewording it can change the name.
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  std::string deep;
  // Every opening here is matched by one "]}" below, so the text is well-formed JSON and can't be
  // refused for its syntax. It also holds 60,001 nodes, more than the wide layout, yet the depth
  // limit is the one that must be named.
  for (int i = 0; i < 60000; ++i) deep += R"({"name": "n", "children": [)";
  deep += R"({"name": "leaf"})";
  for (int i = 0; i < 60000; ++i) deep += "]}";
  std::string wide = R"({"name": "Wide", "children": [)";
  // The comma is left out for i = 0 only, which keeps the list valid. With the root this makes
  // 30,001 nodes but just two levels, so depth can't be the cause of the refusal.
  for (int i = 0; i < 30000; ++i) wide += std::string(i ? "," : "") + R"({"name": "c"})";
  wide += "]}";
  const Case cases[] = {{"60,000 levels deep", deep, "depth limit"}, {"30,000 children", wide, "node limit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened before AddLayout, so the message counts whether the limit is noticed when the text is
    // added or when it is built. That is also why the result of AddLayout goes unchecked.
    log::ScopedCapture cap;
    const std::string name = std::string("UI/Hostile") + (c.says[0] == 'd' ? "Deep" : "Wide");
    res.AddLayout(name, c.text);
    EXPECT_EQ(res.Instantiate(name, nullptr), nullptr);
    EXPECT_TRUE(cap->Contains(c.says));
  }
}

// One large layout sets fields on many component types, and the checks below follow it node by
// node. A new field can be covered by adding it to a node here and a matching check below.
TEST_F(LayoutLoaderTest, EveryFieldLandsOnItsComponent) {
  // The layout itself stays in memory, while its atlas is read from the files SetUp wrote. Naming
  // the atlas at the root is what lets Panel use the bare sprite name "btn"; Bar spells out atlas
  // and sprite instead.
  ASSERT_TRUE(res.AddLayout("UI/Round", R"({
    "name": "Round", "atlas": "UI/Atlas/Test",
    "rect": {"stretch": true},
    "components": [{"type": "Canvas", "sortingOrder": 7, "overrideSorting": true},
                   {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false}],
    "children": [
      {"name": "Panel", "active": false, "layer": 3, "tag": "dialog",
       "rect": {"anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.8], "pivot": [0, 1], "pos": [5, -6],
                "size": [-10, 20], "scale": 0.5, "rotation": 15},
       "components": [{"type": "Image", "sprite": "btn", "imageType": "Sliced", "color": "#FF800040",
                       "raycastTarget": false, "grey": true, "fillCenter": false},
                      {"type": "RectMask2D"}]},
      {"name": "Bar", "components": [{"type": "Image", "sprite": "UI/Atlas/Test:dot", "imageType": "Filled",
          "fillMethod": "Radial360", "fillOrigin": "Top", "fillAmount": 0.25, "fillClockwise": false,
          "preserveAspect": true, "nativeSize": true}]},
      {"name": "Label", "components": [
          {"type": "Text", "text": "Hi <color=#ff0000>there</color>", "fontSize": 48, "fontStyle": "Regular",
           "alignment": "MiddleCenter", "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow",
           "lineSpacing": 1.5, "richText": false, "bestFit": true, "minSize": 12, "maxSize": 50,
           "color": [0, 0.5, 1, 1]},
          {"type": "Outline", "effectColor": "#00000080", "effectDistance": [2, -2]},
          {"type": "Shadow", "effectDistance": 3, "enabled": false}]},
      {"name": "Go", "components": [
          {"type": "Image"},
          {"type": "Button", "interactable": false, "transition": "None", "pressedColor": "#808080",
           "targetGraphic": "Face"}],
       "children": [{"name": "Face", "components": [{"type": "Image"}]}]},
      {"name": "Tabs", "components": [{"type": "ToggleGroup", "allowSwitchOff": true}],
       "children": [
         {"name": "A", "components": [{"type": "Toggle", "isOn": true, "graphic": "Check", "group": ".."}],
          "children": [{"name": "Check", "components": [{"type": "Image"}]}]},
         {"name": "B", "components": [{"type": "Toggle", "graphic": "Check", "group": "/Tabs"}],
          "children": [{"name": "Check", "components": [{"type": "Image"}]}]}]},
      {"name": "Volume", "rect": {"size": [400, 40]},
       "components": [{"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "wholeNumbers": true,
                       "direction": "BottomToTop", "fillRect": "Fill", "handleRect": "Area/Knob"}],
       "children": [{"name": "Fill", "rect": {"stretch": true}},
                    {"name": "Area", "rect": {"stretch": true}, "children": [{"name": "Knob"}]}]},
      {"name": "Scroll", "components": [
          {"type": "ScrollRect", "content": "View/Content", "viewport": "View", "horizontal": false,
           "movementType": "Clamped", "elasticity": 0.2, "inertia": false, "decelerationRate": 0.5}],
       "children": [{"name": "View", "children": [{"name": "Content", "components": [
          {"type": "GridLayoutGroup", "cellSize": [120, 130], "spacing": [4, 6], "padding": [1, 2, 3, 4],
           "startCorner": "LowerRight", "startAxis": "Vertical", "constraint": "FixedRowCount",
           "constraintCount": 2, "childAlignment": "LowerCenter"},
          {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}]}]}]},
      {"name": "List", "components": [
          {"type": "VerticalLayoutGroup", "spacing": 8, "padding": 5, "childControlWidth": true},
          {"type": "LayoutElement", "ignoreLayout": true, "preferredHeight": 30},
          {"type": "EventTrigger"}]},
      {"name": "Freeze", "components": [{"type": "Animator", "defaultState": "Out", "speed": 1.5,
          "unscaledTime": true, "states": {
            "In": {"steps": [
              {"kind": "scale", "from": 0, "to": 1, "duration": 0.3, "ease": "OutBack"},
              {"kind": "fade", "target": "Icon", "from": 0, "to": 1, "duration": 0.2, "join": true},
              {"kind": "delay", "duration": 0.1},
              {"kind": "punch", "property": "rotation", "to": 10, "duration": 0.4, "vibrato": 6,
               "elasticity": 0.5},
              {"kind": "color", "target": "Icon", "to": "#FF0000", "duration": 0.1, "at": 0.05},
              {"kind": "setActive", "target": "Icon", "value": false}]},
            "Out": {"loop": true, "steps": [{"kind": "anchorPos", "to": [0, -300], "relative": true,
                                              "duration": 0.25}]}}}],
       "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}
    ]})"));
  GameObject* r = res.Instantiate("UI/Round", canvas);
  // ASSERT rather than EXPECT, since everything below dereferences r.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->parent(), canvas);
  // The root gives no anchors of its own; "stretch": true has to set them.
  EXPECT_EQ(r->transform().anchorMax, Vec2(1, 1));
  EXPECT_EQ(r->GetComponent<Canvas>()->sortingOrder, 7);
  EXPECT_TRUE(r->GetComponent<Canvas>()->overrideSorting);
  auto* cg = r->GetComponent<CanvasGroup>();
  EXPECT_FLOAT_EQ(cg->alpha, 0.5f);
  EXPECT_FALSE(cg->interactable);
  EXPECT_FALSE(cg->blocksRaycasts);

  GameObject* panel = r->Find("Panel");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(panel->layer, 3);
  EXPECT_EQ(panel->tag, "dialog");
  const RectTransform& pt = panel->transform();
  EXPECT_EQ(pt.anchorMin, Vec2(0.1f, 0.2f));
  EXPECT_EQ(pt.anchorMax, Vec2(0.9f, 0.8f));
  EXPECT_EQ(pt.pivot, Vec2(0, 1));
  EXPECT_EQ(pt.anchoredPosition, Vec2(5, -6));
  EXPECT_EQ(pt.sizeDelta, Vec2(-10, 20));
  // The layout has the single number 0.5 for scale, which must fill both axes.
  EXPECT_EQ(pt.localScale, Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(pt.localRotation, 15);
  auto* pimg = panel->GetComponent<ui::Image>();
  ASSERT_NE(pimg->sprite, nullptr);
  EXPECT_EQ(pimg->sprite->name, "btn");
  // The last entry of "border": [10, 11, 12, 13] in the atlas index, so the list keeps its order.
  EXPECT_FLOAT_EQ(pimg->sprite->border[3], 13);
  EXPECT_EQ(pimg->type, ImageType::Sliced);
  // "#FF800040" is read as red, green, blue, alpha: 0x80 is 128 for green and 0x40 is 64 for
  // alpha, each divided by 255.
  EXPECT_NEAR(pimg->color.g, 128 / 255.f, 1e-6);
  EXPECT_NEAR(pimg->color.a, 64 / 255.f, 1e-6);
  EXPECT_FALSE(pimg->raycastTarget);
  EXPECT_TRUE(pimg->grey);
  EXPECT_FALSE(pimg->fillCenter);
  EXPECT_NE(panel->GetComponent<RectMask2D>(), nullptr);

  auto* bar = r->Find("Bar")->GetComponent<ui::Image>();
  EXPECT_EQ(bar->sprite->name, "dot");
  EXPECT_EQ(bar->fillMethod, FillMethod::Radial360);
  // fillOrigin is a plain int, so the expected number comes from Origin360, the enum that goes
  // with the Radial360 method set on this image.
  EXPECT_EQ(bar->fillOrigin, static_cast<int>(Origin360::Top));
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
  EXPECT_FALSE(bar->fillClockwise);
  EXPECT_TRUE(bar->preserveAspect);
  // Bar has no "rect", so 8 x 6 can come only from the rectangle of "dot" in the atlas.
  EXPECT_EQ(bar->transform().size(), Vec2(8, 6));  // nativeSize

  GameObject* label = r->Find("Label");
  auto* text = label->GetComponent<Text>();
  // The markup stays in the stored string; richText is false in the layout and must not strip it.
  EXPECT_EQ(text->text(), "Hi <color=#ff0000>there</color>");
  EXPECT_FLOAT_EQ(text->fontSize, 48);
  EXPECT_EQ(text->fontStyle, FontWeight::Regular);
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_EQ(text->verticalOverflow, VerticalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(text->lineSpacing, 1.5f);
  EXPECT_FALSE(text->supportRichText);
  EXPECT_TRUE(text->bestFit);
  EXPECT_FLOAT_EQ(text->minSize, 12);
  EXPECT_FLOAT_EQ(text->maxSize, 50);
  EXPECT_EQ(text->color, Color(0, 0.5f, 1, 1));
  EXPECT_EQ(label->GetComponent<Outline>()->effectDistance, Vec2(2, -2));
  EXPECT_NEAR(label->GetComponent<Outline>()->effectColor.a, 128 / 255.f, 1e-6);
  // The Outline stands first on this node and has (2, -2), so (3, 3) shows that asking for Shadow
  // finds the Shadow entry and not the Outline. The single number 3 fills both axes.
  EXPECT_EQ(label->GetComponent<Shadow>()->effectDistance, Vec2(3, 3));
  EXPECT_FALSE(label->GetComponent<Shadow>()->enabled());

  auto* go = r->Find("Go")->GetComponent<Button>();
  EXPECT_FALSE(go->interactable);
  EXPECT_EQ(go->transition, Transition::None);
  EXPECT_EQ(go->pressedColor, Color::Hex(0x808080));
  // Go carries an Image as well, so this tells the named child apart from the button's own
  // graphic. The path "Face" starts at the node that holds the Button.
  EXPECT_EQ(go->targetGraphic.Get(), r->Find("Go/Face")->GetComponent<Graphic>());

  auto* group = r->Find("Tabs")->GetComponent<ToggleGroup>();
  EXPECT_TRUE(group->allowSwitchOff);
  auto* ta = r->Find("Tabs/A")->GetComponent<Toggle>();
  auto* tb = r->Find("Tabs/B")->GetComponent<Toggle>();
  EXPECT_TRUE(ta->isOn());
  EXPECT_FALSE(tb->isOn());
  // ".." climbs from the toggle's node to its parent Tabs.
  EXPECT_EQ(ta->group.Get(), group);
  // A leading slash starts at the root of the layout, not at the canvas above it, so "/Tabs"
  // reaches the same group as "..".
  EXPECT_EQ(tb->group.Get(), group);
  EXPECT_EQ(ta->graphic.Get(), r->Find("Tabs/A/Check")->GetComponent<Graphic>());
  EXPECT_FALSE(r->Find("Tabs/B/Check")->GetComponent<Graphic>()->enabled()) << "off: its mark is hidden";
  // Has to follow the isOn checks above, because it changes both toggles. allowSwitchOff is true
  // here and still must not let both stay on.
  tb->SetIsOn(true);
  EXPECT_FALSE(ta->isOn()) << "the group links them";

  GameObject* vol = r->Find("Volume");
  auto* slider = vol->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 5);
  EXPECT_FLOAT_EQ(slider->maxValue, 10);
  EXPECT_TRUE(slider->wholeNumbers);
  EXPECT_EQ(slider->direction, SliderDirection::BottomToTop);
  EXPECT_EQ(slider->fillRect.Get(), r->Find("Volume/Fill"));
  EXPECT_EQ(slider->handleRect.Get(), r->Find("Volume/Area/Knob"));
  // Value 5 in the range 0 to 10 lies halfway, and BottomToTop puts the movement on y, so the fill
  // ends and the knob sits at 0.5.
  EXPECT_FLOAT_EQ(r->Find("Volume/Fill")->transform().anchorMax.y, 0.5f);
  EXPECT_FLOAT_EQ(r->Find("Volume/Area/Knob")->transform().anchorMin.y, 0.5f);

  auto* scroll = r->Find("Scroll")->GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content.Get(), r->Find("Scroll/View/Content"));
  EXPECT_EQ(scroll->viewport.Get(), r->Find("Scroll/View"));
  EXPECT_FALSE(scroll->horizontal);
  // Not named in the layout, so the component's own default has to survive next to the
  // "horizontal": false that is named.
  EXPECT_TRUE(scroll->vertical);
  EXPECT_EQ(scroll->movementType, MovementType::Clamped);
  EXPECT_FLOAT_EQ(scroll->elasticity, 0.2f);
  EXPECT_FALSE(scroll->inertia);
  EXPECT_FLOAT_EQ(scroll->decelerationRate, 0.5f);
  auto* grid = r->Find("Scroll/View/Content")->GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->cellSize, Vec2(120, 130));
  EXPECT_EQ(grid->spacing, Vec2(4, 6));
  // "padding": [1, 2, 3, 4] begins with left and ends with bottom; checking both ends of the list
  // catches a reversed order.
  EXPECT_FLOAT_EQ(grid->padding.left, 1);
  EXPECT_FLOAT_EQ(grid->padding.bottom, 4);
  EXPECT_EQ(grid->startCorner, GridCorner::LowerRight);
  EXPECT_EQ(grid->startAxis, GridAxis::Vertical);
  EXPECT_EQ(grid->constraint, GridConstraint::FixedRowCount);
  EXPECT_EQ(grid->constraintCount, 2);
  EXPECT_EQ(grid->childAlignment, TextAnchor::LowerCenter);
  auto* fitter = r->Find("Scroll/View/Content")->GetComponent<ContentSizeFitter>();
  EXPECT_EQ(fitter->horizontalFit, FitMode::PreferredSize);
  // Left out of the layout, unlike horizontalFit, so it keeps its default.
  EXPECT_EQ(fitter->verticalFit, FitMode::Unconstrained);

  GameObject* list = r->Find("List");
  auto* vlg = list->GetComponent<VerticalLayoutGroup>();
  EXPECT_FLOAT_EQ(vlg->spacing, 8);
  // A single padding number, 5, applies to the sides alike; the top stands for them here.
  EXPECT_FLOAT_EQ(vlg->padding.top, 5);
  EXPECT_TRUE(vlg->childControlWidth);
  EXPECT_TRUE(list->GetComponent<LayoutElement>()->ignoreLayout);
  EXPECT_FLOAT_EQ(list->GetComponent<LayoutElement>()->preferredHeight, 30);
  EXPECT_NE(list->GetComponent<EventTrigger>(), nullptr);

  auto* anim = r->Find("Freeze")->GetComponent<Animator>();
  EXPECT_EQ(anim->defaultState, "Out");
  EXPECT_FLOAT_EQ(anim->speed, 1.5f);
  EXPECT_TRUE(anim->unscaledTime);
  const AnimState* in = anim->FindState("In");
  ASSERT_NE(in, nullptr);
  // Must stop the test on a mismatch, as the loop and the checks below index steps up to 5.
  ASSERT_EQ(in->steps.size(), 6u);
  // Starts: appended after everything so far, joined with the previous, or at a time.
  float starts[] = {0, 0, 0.3f, 0.4f, 0.05f, 0.8f};
  // Scale runs from 0 to 0.3 and the joined fade starts with it at 0. The delay fills 0.3 to 0.4
  // and the punch 0.4 to 0.8. The colour step is placed at 0.05 and ends at 0.15, so it doesn't
  // move the end, and setActive is appended at 0.8.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(in->steps[i].start, starts[i], 1e-6) << i;
  EXPECT_EQ(in->steps[0].ease, Ease::OutBack);
  // "to" is the one number 1 in the layout, and it must reach the second axis too.
  EXPECT_EQ(in->steps[0].to[1], 1);
  EXPECT_EQ(in->steps[3].punchOf, AnimStep::PunchOf::Rotation);
  EXPECT_EQ(in->steps[3].vibrato, 6);
  // The punch names no ease, so this is the value such a step gets.
  EXPECT_EQ(in->steps[3].ease, Ease::Linear);
  // "#FF0000" arrives as channels from 0 to 1: red 1, green 0.
  EXPECT_FLOAT_EQ(in->steps[4].to[0], 1);
  EXPECT_FLOAT_EQ(in->steps[4].to[1], 0);
  EXPECT_FALSE(in->steps[5].active);
  // The punch ends at 0.8 and the setActive step there adds no time.
  EXPECT_NEAR(in->length(), 0.8f, 1e-6);
  EXPECT_TRUE(anim->FindState("Out")->loop);
  EXPECT_TRUE(anim->IsPlaying()) << "the default state starts when the tree wakes";
  EXPECT_EQ(anim->currentState(), "Out");
}

// A component that looks at its children when it wakes.
class SeesChildren : public Component {
 public:
  // -1 means Awake hasn't run, 0 that it ran before Deep/Leaf existed, 1 that it found the leaf.
  // Being static, the value outlives a tree and has to be reset before each use.
  static inline int seen = -1;
  void Awake() override { seen = gameObject()->Find("Deep/Leaf") != nullptr ? 1 : 0; }
};

// Covers two promises together: an include becomes the node itself, with the host's additions
// merged in, and Awake waits until the whole tree stands.
TEST_F(LayoutLoaderTest, TemplatesAndRegisteredTypesBuildInPlaceAndWakeOnceComplete) {
  // The type must be registered before a layout that names it is instantiated.
  LayoutComponentRegistry::Register("SeesChildren", [](GameObject& o, const nlohmann::json& j, LayoutContext& c) {
    // The empty list means the type takes no fields of its own. "type" needn't be listed, since
    // the board below uses it and builds.
    if (!c.Fields(j, {})) return false;
    o.AddComponent<SeesChildren>();
    return true;
  });
  Write("Prefabs/Tile.json", R"({"name": "Tile", "atlas": "UI/Atlas/Test", "rect": {"size": [115, 118]},
    "components": [{"type": "Image", "sprite": "btn"}],
    "children": [{"name": "icon", "components": [{"type": "Image", "sprite": "dot"}]}]})");
  // Deep comes last in the list, after the root's component and two includes, so waking the root
  // while the tree is still being built would miss the leaf. The first include adds to its
  // template and the second uses it unchanged.
  Write("UI/Board.json", R"({"name": "Board", "components": [{"type": "SeesChildren"}], "children": [
    {"name": "Slot", "template": "Prefabs/Tile", "rect": {"pos": [10, 20]},
     "components": [{"type": "EventTrigger"}],
     "children": [{"name": "Badge"}]},
    {"template": "Prefabs/Tile"},
    {"name": "Deep", "children": [{"name": "Leaf"}]}]})");
  SeesChildren::seen = -1;
  GameObject* board = res.Instantiate("UI/Board", canvas);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(SeesChildren::seen, 1);
  GameObject* slot = board->Find("Slot");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->transform().anchoredPosition, Vec2(10, 20));
  // The include's rect has only a position, so the size still comes from the template: the two
  // rects are merged field by field.
  EXPECT_EQ(slot->transform().sizeDelta, Vec2(115, 118));
  // The board names no atlas. The bare "btn" must be resolved with the atlas that the template
  // names for itself.
  EXPECT_EQ(slot->GetComponent<ui::Image>()->sprite->name, "btn");
  EXPECT_NE(slot->GetComponent<EventTrigger>(), nullptr);
  EXPECT_NE(slot->Find("icon"), nullptr);
  EXPECT_NE(slot->Find("Badge"), nullptr);
  EXPECT_NE(board->Find("Tile/icon"), nullptr) << "an unnamed include keeps the template's name";
  // Slot, Tile and Deep: an include adds no wrapper node around its template.
  EXPECT_EQ(board->childCount(), 3u);
  // The same layout again: a second, independent tree from the cached template.
  GameObject* again = res.Instantiate("UI/Board", nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->parent(), nullptr);
  // With a null parent the new tree goes into the active scene instead of under the canvas.
  EXPECT_EQ(again->scene(), engine.scenes().activeScene());
}

// file has no extension, because it serves both for writing the text and for Instantiate. name
// only labels a failed check.
struct ErrorCase {
  const char* name;
  const char* file;
  const char* text;
  // Matched as a part of a log line, so it may stop early, as the bad colour case does after
  // "expected".
  const char* expected;
};

// Messages read as layout, node path, problem. The path leaves out the root's name, as in
// "Panel/Top/btn_pause" within GameView, but a fault on the root itself is shown under its name,
// as in "UI/A: A:".
TEST_F(LayoutLoaderTest, BrokenLayoutsFailWithFileAndNodeAndLeaveNothingBehind) {
  // The fault sits inside the template, so the message must name this file and its node first and
  // then the place that includes it.
  Write("Prefabs/Bad.json", R"({"name": "Bad", "children": [{"name": "Icon", "components": [{"type": "X"}]}]})");
  // Loop includes itself through its child Again. Building it must stop at that second inclusion
  // instead of recursing without end.
  Write("Prefabs/Loop.json", R"({"name": "Loop", "children": [{"name": "Again", "template": "Prefabs/Loop"}]})");
  const ErrorCase cases[] = {
      {"unknown type", "UI/GameView",
       R"({"name": "GameView", "children": [{"name": "Panel", "children": [{"name": "Top", "children": [
          {"name": "btn_pause", "components": [{"type": "Image"}, {"type": "Imagee"}]}]}]}]})",
       "UI/GameView: Panel/Top/btn_pause: unknown component 'Imagee'"},
      {"missing sprite", "UI/A",
       R"({"name": "A", "children": [{"name": "P", "components": [{"type": "Image", "sprite": "UI/Atlas/Test:nope"}]}]})",
       "UI/A: P: missing sprite 'UI/Atlas/Test:nope'"},
      {"missing atlas", "UI/A", R"({"name": "A", "components": [{"type": "Image", "sprite": "UI/Atlas/Gone:x"}]})",
       "UI/A: A: missing atlas 'UI/Atlas/Gone'"},
      {"sprite without atlas", "UI/A", R"({"name": "A", "components": [{"type": "Image", "sprite": "btn"}]})",
       "UI/A: A: sprite 'btn' names no atlas"},
      {"bad field type", "UI/A",
       R"({"name": "A", "children": [{"name": "L", "components": [{"type": "Text", "fontSize": "big"}]}]})",
       "UI/A: L: field 'fontSize': expected a number"},
      {"bad colour", "UI/A", R"({"name": "A", "components": [{"type": "Image", "color": "#12345"}]})",
       "UI/A: A: field 'color': expected"},
      {"bad rect", "UI/A", R"({"name": "A", "children": [{"name": "R", "rect": {"pos": [1]}}]})",
       "UI/A: R: field 'pos': expected [x, y]"},
      {"unknown field", "UI/A", R"({"name": "A", "components": [{"type": "Image", "colour": "#FFFFFF"}]})",
       "UI/A: A: unknown field 'colour'"},
      {"unknown node key", "UI/A", R"({"name": "A", "childs": []})", "UI/A: A: unknown field 'childs'"},
      {"bad enum", "UI/A", R"({"name": "A", "components": [{"type": "Text", "alignment": "Centre"}]})",
       "UI/A: A: field 'alignment': unknown value 'Centre'"},
      {"missing template", "UI/A", R"({"name": "A", "children": [{"name": "Slot", "template": "Prefabs/Nope"}]})",
       "UI/A: Slot: template 'Prefabs/Nope' not found"},
      {"error inside a template", "UI/Host", R"({"name": "Host", "children": [{"name": "Slot", "template": "Prefabs/Bad"}]})",
       "Prefabs/Bad: Icon: unknown component 'X' (in template used at UI/Host: Slot)"},
      {"template cycle", "UI/A", R"({"name": "A", "children": [{"name": "L", "template": "Prefabs/Loop"}]})",
       "Prefabs/Loop: Again: template 'Prefabs/Loop' includes itself"},
      {"missing reference", "UI/A",
       R"({"name": "A", "children": [{"name": "T", "components": [{"type": "Toggle", "graphic": "Check"}]}]})",
       "UI/A: T: field 'graphic': no object 'Check'"},
      {"reference of the wrong kind", "UI/A",
       R"({"name": "A", "children": [{"name": "T", "components": [{"type": "Toggle", "group": ".."}]}]})",
       "UI/A: T: field 'group': 'A' has no ToggleGroup"},
      {"animator target", "UI/A",
       R"({"name": "A", "components": [{"type": "Animator", "states": {"In": [{"kind": "fade", "target": "Nope", "to": 1}]}}]})",
       "UI/A: A: state 'In': no object 'Nope'"},
      {"animator ease", "UI/A",
       R"({"name": "A", "components": [{"type": "Animator", "states": {"In": [{"kind": "scale", "to": 1, "ease": "Wobbly"}]}}]})",
       "UI/A: A: state 'In': unknown ease \"Wobbly\""},
      {"node without a name", "UI/A", R"({"name": "A", "children": [{"components": []}]})",
       "UI/A: (node): a node has no \"name\""},
      {"components not a list", "UI/A", R"({"name": "A", "components": {"type": "Image"}})",
       "UI/A: A: field 'components': expected an array"},
  };
  // Counts taken once, before the first case, so a leak in one case also shows in those after it.
  std::size_t roots = engine.scenes().activeScene()->roots().size();
  std::size_t children = canvas->childCount();
  // Catches objects that were created and left alive without being attached to the scene or the
  // canvas, which the two counts above can't see.
  std::size_t live = Object::LiveCount();
  for (const ErrorCase& c : cases) {
    Write(std::string(c.file) + ".json", c.text);
    // Most cases reuse the name UI/A, so without this an earlier layout could be served from the
    // cache in place of the text just written.
    res.ClearCache();
    // A new capture for each case keeps the line count below to this case's own messages.
    log::ScopedCapture cap;
    EXPECT_EQ(res.Instantiate(c.file, canvas), nullptr) << c.name;
    EXPECT_TRUE(cap->Contains(c.expected)) << c.name << ": got "
                                           << (cap->entries.empty() ? "nothing" : cap->entries.back().text);
    // Exactly one, so a fault inside a template must not be logged again by the layout that
    // includes it.
    EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 1) << c.name << ": one line per failure";
    EXPECT_EQ(engine.scenes().activeScene()->roots().size(), roots) << c.name;
    EXPECT_EQ(canvas->childCount(), children) << c.name;
    EXPECT_EQ(Object::LiveCount(), live) << c.name;
  }
}

// These fail before there is a node to point at, so the message holds just the layout name and the
// problem.
TEST_F(LayoutLoaderTest, UnreadableFilesFailWithTheirPath) {
  Write("UI/Broken.json", R"({"name": "Broken", "children": [ )");
  // Valid JSON, but with an array at the top, so it passes the parser and must be turned down by
  // the loader.
  Write("UI/List.json", R"([1, 2])");
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {{"UI/Broken", "UI/Broken: bad JSON"},
               {"UI/List", "UI/List: the layout is not a JSON object"},
               {"UI/Missing", "UI/Missing: no such layout file"}};
  for (auto& c : cases) {
    log::ScopedCapture cap;
    EXPECT_EQ(res.Instantiate(c.path, canvas), nullptr);
    EXPECT_TRUE(cap->Contains(c.expected)) << c.path;
    EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 1) << c.path;
    // Zero is right without a baseline, because gtest builds a new fixture, and so a new canvas,
    // for each test.
    EXPECT_EQ(canvas->childCount(), 0u);
  }
  EXPECT_EQ(res.LoadLayout("UI/Missing"), nullptr);
}

TEST_F(LayoutLoaderTest, RegisteredFactoriesReportTheirOwnErrors) {
  LayoutComponentRegistry::Register("Spinner", [](GameObject& o, const nlohmann::json& j, LayoutContext& c) {
    // The value used when the layout leaves "speed" out.
    float speed = 1;
    // Fields turns down names outside the list and Float reads the value; on false from either the
    // factory stops before it adds a component.
    if (!c.Fields(j, {"speed"}) || !c.Float(j, "speed", speed)) return false;
    // Handing on the result of Fail both records the reason and makes the build fail. With speed
    // -1 the test -1 <= 0 holds and this branch is taken.
    if (speed <= 0) return c.Fail("speed must be positive");
    o.AddComponent<Component>();
    return true;
  });
  // The list has to hold the type just added as well as the built-in ones, of which Image is the
  // sample.
  auto types = LayoutComponentRegistry::Types();
  EXPECT_NE(std::find(types.begin(), types.end(), "Spinner"), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), "Image"), types.end());
  ASSERT_TRUE(res.AddLayout("UI/Spin", R"({"name": "S", "children": [{"name": "W", "components": [{"type": "Spinner", "speed": 2}]}]})"));
  EXPECT_NE(res.Instantiate("UI/Spin", canvas), nullptr);
  // Adding under the same name replaces the earlier layout without ClearCache. It succeeds even
  // with speed -1, since the factory judges the value only when the tree is built.
  ASSERT_TRUE(res.AddLayout("UI/Spin", R"({"name": "S", "children": [{"name": "W", "components": [{"type": "Spinner", "speed": -1}]}]})"));
  log::ScopedCapture cap;
  EXPECT_EQ(res.Instantiate("UI/Spin", canvas), nullptr);
  // The factory supplied just the last part; layout name and node are put in front for it.
  EXPECT_TRUE(cap->Contains("UI/Spin: W: speed must be positive"));
}

}  // namespace
}  // namespace tt
