// Images to PNG and JPEG bytes and Base64 text and back, and garbage refused cleanly.
#include <gtest/gtest.h>

#include "../render/RenderTestUtil.h"
#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"

namespace tt {
namespace {

// Red and green over blue and half-transparent white, split at x = 32 and y = 24; the last one
// makes a lost alpha channel visible.
Image Quadrants() {
  auto t = test::MakeTexture(64, 48, [](int x, int y) {
    if (y < 24) return x < 32 ? Color(1, 0, 0) : Color(0, 1, 0);
    return x < 32 ? Color(0, 0, 1) : Color(1, 1, 1, 0.5f);
  });
  return t->image();
}

TEST(ImageCodingTest, PngIsLosslessAndJpegKeepsTheColours) {
  Image img = Quadrants();
  auto png = img.EncodePng();
  ASSERT_TRUE(png);
  // The first bytes of the PNG signature.
  EXPECT_EQ((std::vector<uint8_t>(png->begin(), png->begin() + 4)), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
  auto back = Image::Decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->height, 48);
  EXPECT_EQ(back->rgba, img.rgba);  // alpha included

  auto jpg = img.EncodeJpeg();
  ASSERT_TRUE(jpg);
  // 0xFF 0xD8 is the marker that starts a JPEG stream.
  EXPECT_EQ((*jpg)[0], 0xFF);
  EXPECT_EQ((*jpg)[1], 0xD8);
  auto j = Image::Decode(*jpg);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->width, 64);
  EXPECT_EQ(j->height, 48);
  // JPEG is lossy, so the samples lie well inside their quadrants and are compared with a
  // tolerance of 12.
  EXPECT_TRUE(test::PixelIs(*j, 8, 8, Color(1, 0, 0), 12));
  EXPECT_TRUE(test::PixelIs(*j, 56, 8, Color(0, 1, 0), 12));
  EXPECT_TRUE(test::PixelIs(*j, 8, 40, Color(0, 0, 1), 12));
  // A lower quality gives a smaller file of the same picture.
  auto small = img.EncodeJpeg(10);
  ASSERT_TRUE(small);
  EXPECT_LT(small->size(), jpg->size());

  auto text = img.ToBase64Jpeg();
  ASSERT_TRUE(text);
  EXPECT_EQ(crypto::Base64Decode(*text), crypto::Bytes(jpg->begin(), jpg->end()));  // default quality
  auto fromText = Image::FromBase64(*text);
  ASSERT_TRUE(fromText);
  // Compared with the decoded JPEG and not with the source: the same bytes must give the same
  // pixels, but not the original ones.
  EXPECT_EQ(fromText->rgba, j->rgba);
}

TEST(ImageCodingTest, GarbageAndEmptyImagesFailWithALogLine) {
  log::ScopedCapture cap;
  std::vector<uint8_t> junk(300, 0x5A);
  auto realPng = Quadrants().EncodePng();
  ASSERT_TRUE(realPng);
  // Keeps the PNG signature but ends early, so looking at the first bytes is not enough to refuse
  // it.
  std::vector<uint8_t> cutPng(realPng->begin(), realPng->begin() + realPng->size() / 3);
  std::vector<uint8_t> jpegHead = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  for (const auto* bytes : {&junk, &cutPng, &jpegHead}) {
    // Cleared for each input, so an earlier error cannot stand in for a missing one.
    cap->Clear();
    EXPECT_FALSE(Image::Decode(*bytes).has_value());
    EXPECT_GE(cap->CountAtLeast(log::Level::Error), 1);
  }
  // "AAAA" is valid Base64 for three zero bytes, so it gets past the text stage and fails as an
  // image.
  for (const char* text : {"not base64 at all!", "", "AAAA"}) {
    SCOPED_TRACE(text);
    cap->Clear();
    EXPECT_FALSE(Image::FromBase64(text).has_value());
    EXPECT_GE(cap->CountAtLeast(log::Level::Error), 1);
  }
  cap->Clear();
  EXPECT_FALSE(Image{}.EncodePng().has_value());
  EXPECT_FALSE(Image{}.EncodeJpeg().has_value());
  // A 4 x 4 RGBA image needs 64 bytes, and this one holds 10.
  Image shortPixels{4, 4, std::vector<uint8_t>(10)};
  EXPECT_FALSE(shortPixels.ToBase64Jpeg().has_value());
  // One error for each of the three refused calls.
  EXPECT_EQ(cap->CountAtLeast(log::Level::Error), 3);
}

}  // namespace
}  // namespace tt
