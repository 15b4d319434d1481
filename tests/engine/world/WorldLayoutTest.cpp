// World scenes from layout files: nodes placed in the world, their components, and the
// one-line refusal of malformed scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WorldTestKit.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/res/Resources.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// Adds a resource folder on disk to the world fixture: SetUp fills it with a small atlas and
// points the resources at it, each test writes its scene files there, and TearDown deletes it.
class WorldLayoutTest : public test::WorldFixture {
 protected:
  // The process id and the test name keep test runs in parallel from sharing, and deleting, one
  // another's folder.
  fs::path root = fs::temp_directory_path() / ("tt_world_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Resources& res = engine.Module<Resources>();

  void SetUp() override {
    // The base fixture's set-up has to be called by hand, since this override replaces it.
    WorldFixture::SetUp();
    // The image is saved straight into this folder, so it must exist first.
    fs::create_directories(root / "World");
    auto img = test::MakeTexture(64, 32, [](int x, int) { return x < 32 ? Color(1, 0, 0) : Color(0, 0, 1); });
    ASSERT_TRUE(img->image().SavePng((root / "World/Stage.png").string()));
    // The atlas cuts the 64 x 32 image into its red left half and its blue right half.
    Write("World/Stage.json", R"({"image": "Stage.png", "width": 64, "height": 32, "sprites": {
      "red": {"x": 0, "y": 0, "w": 32, "h": 32}, "blue": {"x": 32, "y": 0, "w": 32, "h": 32}}})");
    res.SetRoot(root.string());
  }
  // Runs after failed assertions too, so no folder stays behind.
  void TearDown() override { fs::remove_all(root); }
  // Takes a path relative to the root, creates missing folders and replaces a file that is already
  // there. The stream is a temporary, so the text is flushed and the file closed before the call
  // returns and a load can follow at once.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
};

TEST_F(WorldLayoutTest, ASceneFileBuildsItsObjectsInTheWorld) {
  // The atlas named on the root lets the nodes below it call their sprites just "red" or "blue".
  Write("Scene/Stage_1.json", R"({"name": "Stage", "atlas": "World/Stage", "world": {"pos": [0, 0]},
    "children": [
      {"name": "Cam", "tag": "MainCamera", "world": {"pos": [1, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 4, "depth": 2, "clearColor": "#00FF00",
                       "cullingMask": 3, "viewport": [0, 0, 1, 1]}]},
      {"name": "Crate", "world": {"pos": [-2.5, -1, 0.5], "scale": [2, 1], "rotation": 90},
       "components": [{"type": "SpriteRenderer", "sprite": "red", "sortingOrder": 2, "sortingLayer": 1,
                       "color": "#FFFFFF80", "flipY": true, "pixelsPerUnit": 32},
                      {"type": "BoxCollider2D", "size": [1, 0.5], "offset": [0, 0.25]}],
       "children": [
         {"name": "Point", "world": {"pos": [0, 0.5, -0.1]},
          "components": [{"type": "SpriteRenderer", "sprite": "blue"},
                         {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]}]},
      {"name": "Mask", "active": false,
       "components": [{"type": "SpriteMask", "sprite": "blue", "glowScale": 1.2, "color": "#FFFF00"}]},
      {"name": "Wall", "world": {"pos": [0, 0, 5]},
       "components": [{"type": "BoxCollider2D", "overlap": true}]}]})");
  // The name is relative to the resource root and leaves out the .json ending.
  GameObject* stage = res.Instantiate("Scene/Stage_1");
  ASSERT_NE(stage, nullptr);
  Camera* c = stage->Find("Cam")->GetComponent<Camera>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->position(), Vec3(1, 0, -10));
  EXPECT_FLOAT_EQ(c->orthographicSize, 4);
  EXPECT_FLOAT_EQ(c->depth, 2);
  // The mask has one bit a layer, so 3 means layers 0 and 1.
  EXPECT_EQ(c->cullingMask, 3u);
  EXPECT_EQ(c->clearColor, Color(0, 1, 0));
  EXPECT_EQ(Camera::main(), c);

  GameObject* crate = stage->Find("Crate");
  auto* sr = crate->GetComponent<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  EXPECT_EQ(crate->transform().position(), Vec2(-2.5f, -1));
  EXPECT_FLOAT_EQ(WorldZ(*crate), 0.5f);
  EXPECT_EQ(crate->transform().localScale, Vec2(2, 1));
  EXPECT_FLOAT_EQ(crate->transform().localRotation, 90);
  EXPECT_EQ(sr->sortingOrder, 2);
  EXPECT_EQ(sr->sortingLayer, 1);
  EXPECT_TRUE(sr->flipY);
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.5.
  EXPECT_NEAR(sr->color.a, 128 / 255.f, 1e-4);
  // Local bounds leave out the node's own scale of (2, 1), so they stay one unit square.
  EXPECT_EQ(sr->localBounds(), Rect(-0.5f, -0.5f, 1, 1));  // 32 pixels at 32 a unit
  auto* box = crate->GetComponent<BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size, Vec2(1, 0.5f));
  EXPECT_FALSE(box->registered());  // a tap area only, by default
  // The wall's "overlap" flag is what makes its collider register.
  EXPECT_TRUE(stage->Find("Wall")->GetComponent<BoxCollider2D>()->registered());

  GameObject* point = stage->Find("Crate/Point");
  // Depth adds up through the parents: 0.5 - 0.1 = 0.4.
  EXPECT_FLOAT_EQ(WorldZ(*point), 0.4f);
  // (0, 0.5) in the crate's space: turned 90 degrees and scaled (2, 1) it lies 0.5 to the left.
  Vec2 p = point->transform().position();
  EXPECT_NEAR(p.x, -3, 1e-4);
  EXPECT_NEAR(p.y, -1, 1e-4);
  EXPECT_EQ(point->GetComponent<PolygonCollider2D>()->points.size(), 3u);
  // An inactive node is still built and found by name, with its fields set; it just does not count
  // as active.
  auto* mask = stage->Find("Mask")->GetComponent<SpriteMask>();
  ASSERT_NE(mask, nullptr);
  EXPECT_FLOAT_EQ(mask->glowScale, 1.2f);
  EXPECT_FALSE(mask->isActiveAndEnabled());

  // The scene's camera draws it (depth 2, over the fixture's camera): the green clear
  // and the blue point marker at world (-3, -1) -> canvas (540 + (-4) * 240, ...) is off
  // screen; the camera centre is clear green.
  Image f = Frame();
  // The centre of the 540 x 960 frame shows world (1, 0). At 120 pixels a unit the view starts at
  // x = -1.25, and the crate's sprite ends at x = -2, so it cannot cover this pixel.
  EXPECT_TRUE(test::PixelIs(f, 270, 480, Color(0, 1, 0)));
}

// Each scene has one fault, and each must yield no object, exactly one error line and no leftover
// roots.
TEST_F(WorldLayoutTest, MalformedScenesAreRefusedWithOneLineNamingTheNode) {
  struct Case {
    const char* json;
    // A part of the error line that has to appear, mostly the offending field in quotes.
    const char* says;
  };
  // The faults cover arrays of the wrong length, unknown field names, values of the wrong type or
  // out of range, a sprite the atlas does not have, and "rect" together with "world".
  const Case cases[] = {
      {R"({"name": "R", "children": [{"name": "A", "world": {"pos": [1]}}]})", "Scene/Bad: A: field 'pos'"},
      {R"({"name": "R", "children": [{"name": "A", "world": {"pos": [0, 0]}, "rect": {}}]})", "either 'rect' or 'world'"},
      {R"({"name": "R", "world": {"position": [0, 0]}})", "'position'"},
      {R"({"name": "R", "world": [0, 0]})", "field 'world': expected an object"},
      {R"({"name": "R", "components": [{"type": "Camera", "orthographicSize": 0}]})", "'orthographicSize': must be above 0"},
      {R"({"name": "R", "components": [{"type": "Camera", "cullingMask": -1}]})", "'cullingMask'"},
      {R"({"name": "R", "components": [{"type": "Camera", "viewport": [0, 0, 1]}]})", "'viewport'"},
      {R"({"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "World/Stage:green"}]})", "green"},
      {R"({"name": "R", "components": [{"type": "SpriteRenderer", "pixelsPerUnit": -5}]})", "'pixelsPerUnit'"},
      {R"({"name": "R", "components": [{"type": "SpriteRenderer", "colour": "#FFFFFF"}]})", "'colour'"},
      {R"({"name": "R", "components": [{"type": "SpriteMask", "glowScale": "big"}]})", "'glowScale'"},
      {R"({"name": "R", "components": [{"type": "BoxCollider2D", "size": [1, 2, 3]}]})", "'size'"},
      {R"({"name": "R", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 1]]}]})", "at least 3"},
      {R"({"name": "R", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, "x"], [1, 1]]}]})", "'points'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Write("Scene/Bad.json", c.json);
    // Every case reuses the same path, so without this a cached copy of the previous file could be
    // loaded instead.
    res.ClearCache();
    log::ScopedCapture cap;
    // Counted before loading, so the comparison below does not depend on how many roots the
    // fixture makes.
    std::size_t roots = engine.scenes().activeScene()->roots().size();
    EXPECT_EQ(res.Instantiate("Scene/Bad"), nullptr);
    // Exactly one: a fault deep in the tree must not be reported again by the nodes above it.
    EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 1);
    EXPECT_TRUE(cap->Contains(c.says));
    engine.Frames(1);  // the partial tree goes at the frame's end
    EXPECT_EQ(engine.scenes().activeScene()->roots().size(), roots);
  }
  // Three of the cases fail inside a Camera component, and none of those cameras may stay listed.
  EXPECT_EQ(Camera::allCameras().size(), 1u);  // only the fixture's
}

}  // namespace
}  // namespace tt
