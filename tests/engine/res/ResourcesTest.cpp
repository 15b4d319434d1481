/*
 * Tests the resource module against files on disk: a fixture gives it a fresh temporary folder as
 * its root, and the tests write small indexes, images and texts there, then load them by paths
 * without an extension. The checks cover what comes back, what stays cached and how many log lines
 * a failure leaves, so log captures open just before the calls they judge. The last test uses the
 * build's own assets instead, builds a sample layout from them and runs a few frames with it.
 */
#include "engine/res/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "support/Paths.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
 protected:
  // The process id and test name keep test processes that run at the same time out of each other's
  // folders.
  fs::path root = fs::temp_directory_path() / ("tt_res_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine;
  // Refers into the engine, so it must stay declared after it: members are initialised in
  // declaration order.
  Resources& res = engine.Module<Resources>();

  void SetUp() override {
    fs::create_directories(root);
    res.SetRoot(root.string() + "/");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a test loads it.
    std::ofstream(root / rel) << text;
  }
  void Png(const std::string& rel, int w, int h) {
    fs::create_directories((root / rel).parent_path());
    // A failed ASSERT leaves this helper only; the calling test would go on without the image.
    ASSERT_TRUE(tt::Image::Blank(w, h, Color(1, 0, 0, 1)).SavePng((root / rel).string()));
  }
};

TEST_F(ResourcesTest, AtlasesLoadOnceAndNameTheirSprites) {
  Png("UI/Atlas/Icons.png", 32, 16);
  // Sprite b leaves out pivot and border, so it serves as the unsliced case below.
  Write("UI/Atlas/Icons.json", R"({"image": "Icons.png", "width": 32, "height": 16, "sprites": {
      "a": {"x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0], "border": [1, 2, 3, 4]},
      "b": {"x": 16, "y": 4, "w": 16, "h": 12}}})");
  auto atlas = res.LoadAtlas("UI/Atlas/Icons");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(res.LoadAtlas("UI/Atlas/Icons"), atlas) << "cached";
  EXPECT_EQ(atlas->texture->width(), 32);
  EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"a", "b"}));
  auto a = atlas->GetSprite("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rect, Rect(0, 0, 16, 16));
  EXPECT_EQ(a->pivot, Vec2(0.5f, 0));
  // Borders run left, bottom, right, top, so index 1 is the bottom one, 2 here.
  EXPECT_FLOAT_EQ(a->border[1], 2);
  EXPECT_TRUE(a->sliced());
  EXPECT_EQ(a->texture, atlas->texture);
  // A sprite path is the atlas path, a colon, then the sprite name.
  auto b = res.LoadSprite("UI/Atlas/Icons:b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rect, Rect(16, 4, 16, 12));
  EXPECT_FALSE(b->sliced());

  log::ScopedCapture cap;
  EXPECT_EQ(atlas->GetSprite("c"), nullptr);
  EXPECT_TRUE(cap->Contains("UI/Atlas/Icons: no sprite 'c'"));
  EXPECT_EQ(atlas->Find("c"), nullptr);
  EXPECT_EQ(cap->entries.size(), 1u) << "Find is silent";
}

TEST_F(ResourcesTest, BrokenAtlasesGiveNullAndOneLine) {
  Png("UI/Atlas/Small.png", 8, 8);
  // Each row spoils one thing. Outside puts an 8x8 rectangle at 4,4, so it ends at 12 in an image
  // 8 wide; NoRect gives its width as the string "8", which is not accepted as a number.
  struct Case {
    const char* name;
    const char* index;  // null: no index file
    const char* expected;
  } cases[] = {
      {"Missing", nullptr, "UI/Atlas/Missing: no such atlas index"},
      {"Outside", R"({"image": "Small.png", "sprites": {"x": {"x": 4, "y": 4, "w": 8, "h": 8}}})",
       "sprite 'x': rectangle outside the 8x8 image"},
      {"NoImage", R"({"image": "Nope.png", "sprites": {}})", "no atlas image"},
      {"BadJson", R"({"image": )", "bad atlas JSON"},
      {"BadBorder", R"({"image": "Small.png", "sprites": {"x": {"x": 0, "y": 0, "w": 8, "h": 8, "border": [1, 2]}}})",
       "\"border\" must be [left, bottom, right, top]"},
      {"NoRect", R"({"image": "Small.png", "sprites": {"x": {"x": 0, "y": 0, "w": "8", "h": 8}}})",
       "\"w\" is missing or not a number"},
  };
  for (auto& c : cases) {
    std::string path = std::string("UI/Atlas/") + c.name;
    if (c.index) Write(path + ".json", c.index);
    // A new capture per row, so that the count of one error below belongs to that row alone.
    log::ScopedCapture cap;
    EXPECT_EQ(res.LoadAtlas(path), nullptr) << c.name;
    EXPECT_TRUE(cap->Contains(c.expected)) << c.name << ": " << (cap->entries.empty() ? "" : cap->entries[0].text);
    EXPECT_TRUE(cap->Contains(path)) << c.name;
    EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 1) << c.name;
  }
  // One path has no colon to split at, the other names an atlas without an index; together they
  // must log two errors.
  log::ScopedCapture cap;
  EXPECT_EQ(res.LoadSprite("no-colon"), nullptr);
  EXPECT_EQ(res.LoadSprite("UI/Atlas/Missing:x"), nullptr);
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 2);
}

TEST_F(ResourcesTest, TextPathsTryJsonThenTxtThenThePlainName) {
  // Both exists with two extensions and json wins; Text falls through to txt, and the level file
  // has no extension at all.
  Write("Data/Both.json", "json");
  Write("Data/Both.txt", "txt");
  Write("Data/Text.txt", "plain text");
  Write("Levels/Chapter_1/Level_1", "{\"layers\": []}");
  EXPECT_EQ(res.LoadText("Data/Both"), "json");
  EXPECT_EQ(res.LoadText("Data/Text"), "plain text");
  EXPECT_EQ(res.LoadText("Levels/Chapter_1/Level_1"), "{\"layers\": []}");
  log::ScopedCapture cap;
  EXPECT_EQ(res.LoadText("Data/Nope"), std::nullopt);
  EXPECT_TRUE(cap->Contains("Data/Nope"));
  EXPECT_EQ(cap->entries.size(), 1u);
}

TEST_F(ResourcesTest, ClipPathsPreferWavThenOgg) {
  // The contents are stubs: resolving returns the full path with its extension and needs no
  // playable sound.
  Write("Audio/click.wav", "RIFF");
  Write("Audio/music.ogg", "OggS");
  EXPECT_EQ(res.ResolveClipPath("Audio/click"), (root / "Audio/click.wav").string());
  EXPECT_EQ(res.ResolveClipPath("Audio/music"), (root / "Audio/music.ogg").string());
  log::ScopedCapture cap;
  EXPECT_EQ(res.ResolveClipPath("Audio/none"), std::nullopt);
  EXPECT_TRUE(cap->Contains("Audio/none"));
  EXPECT_EQ(cap->entries.size(), 1u);
}

TEST_F(ResourcesTest, ChangingTheRootDropsTheCaches) {
  Write("UI/Thing.json", R"({"name": "Thing"})");
  ASSERT_NE(res.LoadLayout("UI/Thing"), nullptr);
  // With the file gone, a second success can only come from the cache.
  fs::remove(root / "UI/Thing.json");
  EXPECT_NE(res.LoadLayout("UI/Thing"), nullptr) << "cached";
  res.SetRoot((root / "elsewhere").string());
  log::ScopedCapture cap;
  EXPECT_EQ(res.LoadLayout("UI/Thing"), nullptr);
}

// The sample layout of the widget demo loads against the build's real atlases.
TEST(DemoLayout, WidgetsLayoutBuildsFromTheBuildAssets) {
  Engine engine;
  Resources& res = engine.Module<Resources>();
  res.SetRoot(::tt::testing::AssetsDir());
  GameObject* canvas = ui::UIRoot::CreateCanvas("Canvas");
  // Opened after the canvas exists, so the warning count below covers the instantiation alone.
  log::ScopedCapture cap;
  GameObject* demo = res.Instantiate("Demo/Widgets", canvas);
  ASSERT_NE(demo, nullptr) << (cap->entries.empty() ? "" : cap->entries.back().text);
  EXPECT_EQ(cap->CountAtLeast(log::Level::Warning), 0);
  engine.Frames(3);
}

}  // namespace
}  // namespace tt
