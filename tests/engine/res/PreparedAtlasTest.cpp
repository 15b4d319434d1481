// Atlases read and decoded on the worker thread ahead of need: the same atlas, pixels and
// failures as a load on the spot, one decode however the load and the worker meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "support/TestDir.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

// Colour and alpha vary over the picture, so a resampled, premultiplied or swapped
// channel shows.
Image Pattern(int w, int h, int seed) {
  Image img = Image::Blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + seed);
      p[1] = static_cast<uint8_t>(y * 5 + seed * 3);
      p[2] = static_cast<uint8_t>((x ^ y) + seed);
      p[3] = static_cast<uint8_t>((x + y) % 4 == 0 ? 0 : 64 + (x * y + seed) % 192);
    }
  return img;
}

struct Outcome {
  bool loaded = false;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  std::vector<std::string> sprites;
  std::vector<std::pair<log::Level, std::string>> lines;  // of the load
  int linesWhilePreparing = 0;
  Resources::AtlasLoads loads;
};

class PreparedAtlasTest : public ::testing::Test {
 protected:
  fs::path root = testing::FreshTestDir("prepared");
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& rel, const std::string& bytes) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << bytes;
  }
  void Png(const std::string& rel, const Image& img) {
    fs::create_directories((root / rel).parent_path());
    ASSERT_TRUE(img.SavePng((root / rel).string()));
  }
  void Atlas(const std::string& name, int w, int h, int seed) {
    Png("UI/Atlas/" + name + ".png", Pattern(w, h, seed));
    Write("UI/Atlas/" + name + ".json", R"({"width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) +
                                            R"(, "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 8},
                                                "b": {"x": 8, "y": 0, "w": 8, "h": 4, "border": [1, 1, 1, 1]}}})");
  }

  // One load of `path` in a fresh engine, prepared in the background first or not.
  Outcome Load(const std::string& path, bool prepare) {
    Engine engine;
    Resources& res = engine.Module<Resources>();
    res.SetRoot(root.string());
    Outcome out;
    if (prepare) {
      log::ScopedCapture cap;
      res.PrepareAtlases({path});
      res.FinishPreparing();
      out.linesWhilePreparing = static_cast<int>(cap->entries.size());
    }
    log::ScopedCapture cap;
    std::shared_ptr<tt::Atlas> atlas = res.LoadAtlas(path);
    for (auto& e : cap->entries) out.lines.emplace_back(e.level, e.text);
    out.loads = res.atlasLoads();
    if (atlas) {
      out.loaded = true;
      out.pixels = atlas->texture->image().rgba;
      out.width = atlas->texture->width();
      out.height = atlas->texture->height();
      out.sprites = atlas->SpriteNames();
      EXPECT_EQ(res.LoadAtlas(path), atlas) << "cached";
    }
    return out;
  }
};

TEST_F(PreparedAtlasTest, APreparedAtlasIsTheSameAsOneLoadedOnTheSpot) {
  Atlas("Board", 300, 200, 11);
  Outcome here = Load("UI/Atlas/Board", false);
  Outcome ready = Load("UI/Atlas/Board", true);
  ASSERT_TRUE(here.loaded);
  ASSERT_TRUE(ready.loaded);
  EXPECT_EQ(here.loads.decodedHere, 1);
  EXPECT_EQ(ready.loads.prepared, 1) << "taken from the worker";
  EXPECT_EQ(ready.loads.decodedHere, 0) << "not decoded a second time";
  EXPECT_EQ(ready.width, 300);
  EXPECT_EQ(ready.height, 200);
  EXPECT_EQ(ready.sprites, here.sprites);
  EXPECT_TRUE(ready.pixels == here.pixels) << "byte for byte";
  EXPECT_TRUE(ready.pixels == Pattern(300, 200, 11).rgba) << "the picture that was written";
  EXPECT_EQ(ready.linesWhilePreparing, 0);
  EXPECT_TRUE(ready.lines.empty());
}

// Whether the load finds the job queued (read on the spot), in hand (waited for) or done,
// it gets one atlas from one decode; rounds give the interleavings their chance (and a
// thread sanitizer something to look at).
TEST_F(PreparedAtlasTest, ALoadMeetingItsDecodeInFlightGetsTheOneResult) {
  Atlas("Big", 1024, 768, 3);
  Atlas("Other", 64, 64, 5);
  const std::vector<uint8_t> expected = Pattern(1024, 768, 3).rgba;
  Engine engine;
  Resources& res = engine.Module<Resources>();
  res.SetRoot(root.string());
  for (int round = 0; round < 12; ++round) {
    res.ClearCache();
    const Resources::AtlasLoads before = res.atlasLoads();
    res.PrepareAtlases({"UI/Atlas/Other", "UI/Atlas/Big"});
    res.PrepareAtlases({"UI/Atlas/Big"});  // asked for twice: read once
    std::shared_ptr<tt::Atlas> big = res.LoadAtlas("UI/Atlas/Big");
    ASSERT_NE(big, nullptr) << round;
    EXPECT_TRUE(big->texture->image().rgba == expected) << round;
    EXPECT_EQ(res.LoadAtlas("UI/Atlas/Big"), big) << round;
    const Resources::AtlasLoads after = res.atlasLoads();
    EXPECT_EQ(after.decodedHere - before.decodedHere + after.prepared - before.prepared, 1) << round;
  }
  // A job dropped by ClearCache while in hand finishes unheeded; the next one still works.
  res.FinishPreparing();
  EXPECT_NE(res.LoadAtlas("UI/Atlas/Other"), nullptr);
}

// A failure found in the background is found again by the load, which fails with exactly
// the lines a load on the spot logs; the worker itself logs nothing.
TEST_F(PreparedAtlasTest, ABrokenAtlasFailsAsALoadOnTheSpotDoes) {
  Png("UI/Atlas/Small.png", Pattern(16, 16, 1));
  Write("UI/Atlas/Garbage.png", "\x89PNG\r\n\x1a\n this is not a picture");
  // A valid PNG signature and IHDR claiming 100000 x 100000 pixels.
  Write("UI/Atlas/Huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 29));
  struct Case {
    const char* name;
    const char* index;  // null: no index file
    bool loads;
    const char* expected;  // a part of the lines logged
  } cases[] = {
      {"Missing", nullptr, false, "no such atlas index"},
      {"BadJson", R"({"image": )", false, "bad atlas JSON"},
      {"NoImage", R"({"image": "Nope.png", "sprites": {}})", false, "no atlas image"},
      {"NotPicture", R"({"image": "Garbage.png", "sprites": {}})", false, "cannot read atlas image"},
      {"TooLarge", R"({"image": "Huge.png", "sprites": {}})", false, "the limit is"},
      {"Outside", R"({"image": "Small.png", "sprites": {"x": {"x": 8, "y": 8, "w": 16, "h": 16}}})", false,
       "rectangle outside the 16x16 image"},
      {"WrongSize", R"({"image": "Small.png", "width": 32, "height": 16, "sprites": {}})", true,
       "index says 32x16, image is 16x16"},
  };
  for (const Case& c : cases) {
    const std::string path = std::string("UI/Atlas/") + c.name;
    if (c.index) Write(path + ".json", c.index);
    Outcome here = Load(path, false);
    Outcome ready = Load(path, true);
    EXPECT_EQ(here.loaded, c.loads) << c.name;
    EXPECT_EQ(ready.loaded, c.loads) << c.name;
    ASSERT_FALSE(here.lines.empty()) << c.name;
    bool named = false;
    for (auto& [level, text] : here.lines) named |= text.find(c.expected) != std::string::npos;
    EXPECT_TRUE(named) << c.name << ": " << here.lines.front().second;
    EXPECT_EQ(ready.lines, here.lines) << c.name;
    EXPECT_EQ(ready.linesWhilePreparing, 0) << c.name;
    EXPECT_TRUE(ready.pixels == here.pixels) << c.name;
  }
}

// What the prepared files were read under is not used once the root or the atlas changes.
TEST_F(PreparedAtlasTest, ANewRootOrAnInstalledAtlasWinsOverWhatWasPrepared) {
  Atlas("Board", 32, 32, 1);
  fs::path first = root;
  root = root / "second";
  Atlas("Board", 32, 32, 2);
  root = first;

  Engine engine;
  Resources& res = engine.Module<Resources>();
  res.SetRoot(first.string());
  res.PrepareAtlases({"UI/Atlas/Board"});
  res.FinishPreparing();
  res.SetRoot((first / "second").string());
  auto board = res.LoadAtlas("UI/Atlas/Board");
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->texture->image().rgba == Pattern(32, 32, 2).rgba) << "read under the new root";

  res.ClearCache();
  res.PrepareAtlases({"UI/Atlas/Board"});
  std::string error;
  auto made = tt::Atlas::FromJson("UI/Atlas/Board", nlohmann::json::parse(R"({"sprites": {}})"),
                                  std::make_shared<Texture>(Image::Blank(4, 4)), error);
  ASSERT_NE(made, nullptr) << error;
  res.AddAtlas(made);
  res.FinishPreparing();
  EXPECT_EQ(res.LoadAtlas("UI/Atlas/Board"), made);
}

}  // namespace
}  // namespace tt
