// Image coding and the CPU pixel work behind the cached sprite path.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/log/Log.h"
#include "engine/render/Lru.h"
#include "engine/render/Resample.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

TEST(ImageTest, PngKeepsEveryPixelAndAlpha) {
  auto tex = test::MakeTexture(7, 5, [](int x, int y) { return Color(x / 6.f, y / 4.f, 0.5f, (x + y) / 10.f); });
  std::string path = test::TempPath("img.png");
  ASSERT_TRUE(tex->image().SavePng(path));
  auto back = Image::Load(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->rgba, tex->image().rgba);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto decoded = Image::Decode(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba, tex->image().rgba);
  std::remove(path.c_str());
}

TEST(ImageTest, UnreadableInputGivesNothingAndALogLine) {
  log::ScopedCapture cap;
  EXPECT_FALSE(Image::Load("/nonexistent/none.png"));
  EXPECT_FALSE(Image::Decode({}));
  EXPECT_FALSE(Image::Decode({0x89, 'P', 'N', 'G', 1, 2, 3}));
  EXPECT_FALSE(Image{}.SavePng(test::TempPath("empty.png")));
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 4);
}

// A small file whose header claims a huge picture is refused before the decoder
// allocates for it; so is a JPEG frame header of the same claim.
TEST(ImageTest, HugeDimensionsInTheHeaderAreRefusedBeforeDecoding) {
  auto tex = test::MakeTexture(4, 4, [](int, int) { return Color(1, 0, 0, 1); });
  std::string path = test::TempPath("huge.png");
  ASSERT_TRUE(tex->image().SavePng(path));
  std::vector<uint8_t> png;
  {
    std::ifstream in(path, std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(png.size(), 24u);
  for (int i : {16, 20}) {  // IHDR width and height: 30000 each
    png[i] = 0;
    png[i + 1] = 0;
    png[i + 2] = 30000 >> 8;
    png[i + 3] = 30000 & 0xFF;
  }
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  log::ScopedCapture cap;
  EXPECT_FALSE(Image::Load(path));
  EXPECT_FALSE(Image::Decode(png));
  EXPECT_EQ(cap->Count("30000 x 30000 pixels; the limit is"), 2);
  std::remove(path.c_str());

  // SOI, then a baseline frame header of 30000 x 30000.
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x75, 0x30, 0x75, 0x30, 0x03,
                               0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
  EXPECT_FALSE(Image::Decode(jpeg));
  EXPECT_EQ(cap->Count("30000 x 30000 pixels; the limit is"), 3);
}

TEST(ImageTest, AtReadsStraightColourAndIsClearOutside) {
  Image img = Image::Blank(2, 2, Color(1, 0, 0, 0.5f));
  EXPECT_NEAR(img.At(1, 1).r, 1.f, 1e-6f);
  EXPECT_NEAR(img.At(1, 1).a, 128 / 255.f, 1e-6f);
  EXPECT_EQ(img.At(2, 0), Color::Clear());
  EXPECT_EQ(img.At(-1, 0), Color::Clear());
  EXPECT_TRUE(Image::Blank(0, 3).empty());
}

TEST(ResampleTest, TransparentPixelsDoNotDarkenEdges) {
  // Opaque red next to transparent black: the average is red with half alpha, not maroon.
  Image img = Image::Blank(2, 1, Color(0, 0, 0, 0));
  img.rgba[0] = 255;
  img.rgba[3] = 255;
  Image out = ResampleArea(img, 0, 0, 2, 1, 1, 1);
  ASSERT_EQ(out.width, 1);
  EXPECT_EQ(out.rgba[0], 255);
  EXPECT_EQ(out.rgba[1], 0);
  EXPECT_NEAR(out.rgba[3], 128, 1);
}

TEST(ResampleTest, OneToOneIsAnExactCopyAndUpscalingInterpolates) {
  auto tex = test::MakeTexture(4, 1, [](int x, int) { return Color(x / 3.f, 0, 0); });
  Image same = ResampleArea(tex->image(), 0, 0, 4, 1, 4, 1);
  EXPECT_EQ(same.rgba, tex->image().rgba);
  Image sub = ResampleArea(tex->image(), 1, 0, 2, 1, 2, 1);
  EXPECT_EQ(sub.rgba[0], tex->image().rgba[4]);
  Image up = ResampleArea(tex->image(), 0, 0, 4, 1, 8, 1);
  for (int x = 1; x < 8; ++x) EXPECT_GE(up.rgba[x * 4], up.rgba[(x - 1) * 4]);  // a ramp stays a ramp
  EXPECT_TRUE(ResampleArea(tex->image(), 0, 0, 4, 1, 0, 5).empty());
}

TEST(ResampleTest, TintAndGreyAndComposite) {
  Image a = Image::Blank(1, 1, Color(1, 0.5f, 0, 1));
  TintInPlace(a, Rgba8{128, 255, 255, 128});
  EXPECT_EQ(a.rgba[0], 128);
  EXPECT_EQ(a.rgba[1], 128);
  EXPECT_EQ(a.rgba[3], 128);
  Image g = Image::Blank(1, 1, Color(0, 1, 0));
  MakeGrey(g);
  EXPECT_EQ(g.rgba[0], g.rgba[2]);
  EXPECT_NEAR(g.rgba[0], 150, 1);
  Image dst = Image::Blank(1, 1, Color(0, 0, 1, 1));
  CompositeOver(dst, Image::Blank(1, 1, Color(1, 0, 0, 0.5f)));
  EXPECT_NEAR(dst.rgba[0], 128, 1);
  EXPECT_NEAR(dst.rgba[2], 127, 1);
  EXPECT_EQ(dst.rgba[3], 255);
}

}  // namespace
}  // namespace tt

namespace tt {
namespace {

TEST(LruCacheTest, EvictsTheLeastRecentlyUsedToStayInBudget) {
  std::vector<int> evicted;
  LruCache<int, int> c(100, [&](int& v) { evicted.push_back(v); });
  c.Insert(1, 10, 40);
  c.Insert(2, 20, 40);
  ASSERT_TRUE(c.Find(1));  // 1 is now the most recent
  c.Insert(3, 30, 40);     // over budget: 2 goes
  EXPECT_EQ(evicted, std::vector<int>{20});
  EXPECT_FALSE(c.Find(2));
  EXPECT_EQ(*c.Find(1), 10);
  EXPECT_EQ(c.bytes(), 80u);
  c.Insert(4, 40, 500);  // bigger than the budget alone: stays, everything else goes
  EXPECT_EQ(c.size(), 1u);
  EXPECT_EQ(*c.Find(4), 40);
  c.Insert(4, 41, 10);  // replacing releases the old value
  EXPECT_EQ(evicted.back(), 40);
  EXPECT_EQ(c.bytes(), 10u);
  c.Clear();
  EXPECT_EQ(evicted.back(), 41);
  EXPECT_EQ(c.size(), 0u);
}

}  // namespace
}  // namespace tt
