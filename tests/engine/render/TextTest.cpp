// Text through SDL_ttf: every script of the message table shows, and what layout
// measures is what drawing produces.
#include <gtest/gtest.h>

#include "engine/render/sdl/SdlFont.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/text/Utf8.h"
#include "RenderTestUtil.h"

namespace tt {
namespace {

constexpr Color kBg = Color::Hex(0x102030);

SdlFontService& Fonts() { return SdlFontService::Instance(); }

// Draws one line at canvas (100, 1200) and returns the ink box in output pixels.
test::InkBox DrawAndFindInk(OffscreenRenderer& r, const std::string& s, const TextStyle& style,
                            Image* out = nullptr) {
  // A failed readback returns an empty box and leaves *out untouched, so callers assert that the
  // ink is not empty before they use its bounds or the image.
  r.BeginFrame(kBg);
  r.DrawText(s, {100, 1200}, style, DrawState{});
  r.EndFrame();
  auto img = r.ReadOutput();
  if (!img) return {};
  if (out) *out = *img;
  return test::FindInk(*img, kBg);
}

struct Script {
  const char* name;
  const char* text;
  // A negative value switches the position check off, as in the Mixed row, whose text needs
  // several fonts.
  int expectedFont;  // position in the bold chain
};

class ScriptTest : public ::testing::TestWithParam<Script> {};

// Checks the font chain one code point at a time first, then draws the whole line, so a missing
// glyph is reported by its code point and not just as odd ink.
TEST_P(ScriptTest, EveryCodePointHasAFontAndTheLineDrawsInk) {
  ASSERT_TRUE(Fonts().available()) << "fonts-dejavu-core, fonts-noto-cjk and fonts-thai-tlwg are needed";
  const Script& s = GetParam();
  for (char32_t cp : text::CodePoints(s.text)) {
    if (cp == ' ') continue;
    int f = Fonts().FontFor(cp, FontWeight::Bold);
    EXPECT_GE(f, 0) << s.name << ": U+" << std::hex << static_cast<uint32_t>(cp) << " would be a box";
    // ASCII is exempt from the position check, so the all-ASCII Latin row is only tested for
    // having some font.
    if (s.expectedFont >= 0 && f >= 0 && cp > 0x7F) {
      EXPECT_EQ(f, s.expectedFont) << s.name;
    }
  }
  float w = Fonts().MeasureWidth(s.text, 48, FontWeight::Bold);
  EXPECT_GT(w, 48.f);
  OffscreenRenderer r;
  TextStyle style;
  style.fontSize = 48;
  auto ink = DrawAndFindInk(r, s.text, style);
  ASSERT_FALSE(ink.empty()) << s.name;
  EXPECT_GT(ink.count, 150) << s.name;
  // Ink lies in the line box below and right of the top-left corner.
  EXPECT_GE(ink.x0, 48);
  // Canvas y grows upward and output rows grow downward, at half scale here: canvas 1200 of 1920
  // is row (1920 - 1200) / 2 = 360, less 4 px of slack. Likewise canvas x 100 is column 50, and
  // the check on x0 allows 2 px less.
  EXPECT_GE(ink.y0, (1920 - 1200) / 2 - 4);
  // LineHeight is in canvas units, so it is halved to get output pixels before the 6 px of slack
  // is added.
  EXPECT_LE(ink.y1, (1920 - 1200) / 2 + static_cast<int>(Fonts().LineHeight(48) * 0.5f) + 6);
}

// The last argument turns each row's name into a part of the test name, so names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest,
                         ::testing::Values(Script{"Latin", "Level 12 complete!", 0},
                                           Script{"Cyrillic", "Уровень пройден", 0},
                                           Script{"Chinese", "恭喜过关，获得金币", 1},
                                           Script{"Traditional", "恭喜過關，獲得金幣", 1},
                                           Script{"Japanese", "レベルクリア おめでとう", 1},
                                           Script{"Thai", "ยินดีด้วย ผ่านด่านแล้ว", 2},
                                           Script{"Mixed", "Level 5 关卡 ระดับ", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextTest, MixedScriptsSplitIntoRunsThatMeasureLikeTheirParts) {
  // Each pair of characters comes from a different font, as the FontFor checks below confirm. The
  // total must equal the sum of the parts to within half a unit, so a switch of font may add no
  // gap.
  float whole = Fonts().MeasureWidth("AB你好กข", 40, FontWeight::Bold);
  float parts = Fonts().MeasureWidth("AB", 40, FontWeight::Bold) + Fonts().MeasureWidth("你好", 40, FontWeight::Bold) +
                Fonts().MeasureWidth("กข", 40, FontWeight::Bold);
  EXPECT_NEAR(whole, parts, 0.5f);
  EXPECT_EQ(Fonts().FontFor(U'A', FontWeight::Bold), 0);
  EXPECT_EQ(Fonts().FontFor(U'你', FontWeight::Bold), 1);
  EXPECT_EQ(Fonts().FontFor(U'ก', FontWeight::Bold), 2);
}

TEST(TextTest, MetricsScaleWithTheFontSize) {
  EXPECT_GT(Fonts().LineHeight(36), Fonts().Ascent(36));
  EXPECT_GT(Fonts().Ascent(36), 20.f);
  EXPECT_NEAR(Fonts().LineHeight(72), 2 * Fonts().LineHeight(36), 1.5f);
  float w36 = Fonts().MeasureWidth("Settings", 36, FontWeight::Bold);
  // The tolerance is 6% of the smaller width, which is 3% of the doubled one.
  EXPECT_NEAR(Fonts().MeasureWidth("Settings", 72, FontWeight::Bold), 2 * w36, 0.06f * w36);
  // Fractional sizes scale smoothly instead of jumping between whole pixel sizes.
  EXPECT_GT(Fonts().MeasureWidth("Settings", 36.4f, FontWeight::Bold), w36);
  // With the check above, this pins 36.4 strictly between 36 and 37: rounding the size down would
  // fail the first, rounding it up would fail this one.
  EXPECT_LT(Fonts().MeasureWidth("Settings", 36.4f, FontWeight::Bold), Fonts().MeasureWidth("Settings", 37, FontWeight::Bold));
  EXPECT_LT(Fonts().MeasureWidth("Settings", 36, FontWeight::Regular), w36);
  EXPECT_EQ(Fonts().MeasureWidth("", 36, FontWeight::Bold), 0.f);
  EXPECT_EQ(Fonts().MeasureWidth("abc", 0, FontWeight::Bold), 0.f);
}

TEST(TextTest, BrokenUtf8AndControlCharactersAreSafe) {
  // 0xC3 opens a two-byte sequence, but 0x28 is a plain '(' and cannot continue it; 0xFF never
  // occurs in valid UTF-8. The newline and 0x01 are valid but have no glyph of their own.
  std::string bad = "ok\xC3\x28\xFF\n\x01!";
  float w = Fonts().MeasureWidth(bad, 36, FontWeight::Bold);
  EXPECT_GT(w, Fonts().MeasureWidth("ok!", 36, FontWeight::Bold));  // replacement marks take room
  OffscreenRenderer r;
  TextStyle style;
  auto ink = DrawAndFindInk(r, bad, style);
  EXPECT_FALSE(ink.empty());
}

// Drawn ink width in canvas units against MeasureWidth, at several output scales.
class MeasureDrawTest : public ::testing::TestWithParam<int> {};

TEST_P(MeasureDrawTest, DrawnWidthMatchesTheMeasuredWidth) {
  int outW = GetParam();
  // Keeps the canvas's 9:16 shape: widths 540, 1080 and 1620 give heights 960, 1920 and 2880.
  OffscreenRenderer r(outW, outW * 16 / 9);
  float k = r.pixelScale();
  TextStyle style;
  style.fontSize = 60;
  for (const char* s : {"HIHIHIHIHI", "MENU", "关卡关卡"}) {
    // Measured as Bold while the style leaves its weight unset, so the comparison depends on the
    // default weight of TextStyle being Bold.
    float measured = Fonts().MeasureWidth(s, 60, FontWeight::Bold);
    auto ink = DrawAndFindInk(r, s, style);
    ASSERT_FALSE(ink.empty()) << s;
    // Dividing by k turns output pixels into canvas units. The 2 / k below is therefore two output
    // pixels at any scale, which is 4 units when k is 0.5.
    float drawn = ink.width() / k;
    // Ink stops short of the advance by the side bearings only (a few units).
    EXPECT_LE(drawn, measured + 2 / k) << s << " at scale " << k;
    // Allows 12 units, a fifth of the font size, for the bearings at both ends together.
    EXPECT_GE(drawn, measured - 0.2f * 60) << s << " at scale " << k;
    float left = ink.x0 / k - 100;  // left bearing in canvas units
    EXPECT_GE(left, -1 / k);
    EXPECT_LT(left, 12.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, MeasureDrawTest, ::testing::Values(540, 1080, 1620));

TEST(TextTest, SameTextAtDifferentScalesCoversTheSameCanvasBox) {
  TextStyle style;
  style.fontSize = 54;
  test::InkBox boxes[3];
  int widths[3] = {540, 1080, 1620};
  for (int i = 0; i < 3; ++i) {
    OffscreenRenderer r(widths[i], widths[i] * 16 / 9);
    boxes[i] = DrawAndFindInk(r, "Play 1000", style);
    ASSERT_FALSE(boxes[i].empty());
  }
  for (int i = 1; i < 3; ++i) {
    // Both factors are output pixels per canvas unit, taken against the canvas width of 1080: 540
    // gives 0.5 and 1620 gives 1.5.
    float k0 = 0.5f, ki = widths[i] / 1080.f;
    EXPECT_NEAR(boxes[i].x0 / ki, boxes[0].x0 / k0, 4.f);
    // x1 is the last ink column, so + 1 gives the true right edge before scaling: column 99 at
    // scale 0.5 ends at canvas 200, not 198.
    EXPECT_NEAR((boxes[i].x1 + 1) / ki, (boxes[0].x1 + 1) / k0, 5.f);
    EXPECT_NEAR(boxes[i].y0 / ki, boxes[0].y0 / k0, 4.f);
  }
}

TEST(TextTest, OutlineIsDrawnAroundTheFill) {
  OffscreenRenderer r;
  TextStyle plain;
  plain.fontSize = 60;
  plain.color = Color(1, 1, 0);
  // Copied after the size and colour are set, so the two styles differ in the outline alone.
  TextStyle outlined = plain;
  outlined.outlineWidth = 6;
  outlined.outlineColor = Color(1, 0, 0);
  Image a, b;
  auto inkPlain = DrawAndFindInk(r, "OK", plain, &a);
  auto inkOutlined = DrawAndFindInk(r, "OK", outlined, &b);
  ASSERT_FALSE(inkPlain.empty());
  // The outline grows the ink by about its width (3 px here) on each side.
  EXPECT_GE(inkPlain.x0 - inkOutlined.x0, 2);
  EXPECT_GE(inkOutlined.x1 - inkPlain.x1, 2);
  EXPECT_GE(inkPlain.y0 - inkOutlined.y0, 2);
  // Only nearly pure colours are counted; smoothed pixels where outline, fill and background mix
  // fall into neither group. An outline painted over the fill would leave too few yellow ones.
  int red = 0, yellow = 0;
  for (int y = inkOutlined.y0; y <= inkOutlined.y1; ++y)
    for (int x = inkOutlined.x0; x <= inkOutlined.x1; ++x) {
      Color c = b.At(x, y);
      if (c.r > 0.9f && c.g < 0.1f && c.b < 0.1f) ++red;
      if (c.r > 0.9f && c.g > 0.9f && c.b < 0.1f) ++yellow;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(yellow, 50);  // the fill stays on top
}

TEST(TextTest, ColourAndClipApplyToText) {
  OffscreenRenderer r;
  TextStyle style;
  style.fontSize = 80;
  style.color = Color(0, 1, 0);
  DrawState clip;
  clip.hasClip = true;
  clip.clip = {0, 0, 200, 1920};  // keeps only the first ~100 canvas units of the line
  r.BeginFrame(kBg);
  r.DrawText("WWWWWW", {100, 1200}, style, clip);
  r.EndFrame();
  auto img = r.ReadOutput();
  ASSERT_TRUE(img);
  auto ink = test::FindInk(*img, kBg);
  ASSERT_FALSE(ink.empty());
  // The clip ends at canvas x 200, which is output column 100 at half scale.
  EXPECT_LE(ink.x1, 100);
  // The middle of the box can hit a stroke or the background between strokes. The limits admit
  // both, since the background has red 0.06 and blue 0.19, but not white text that ignored the
  // colour.
  Color c = img->At((ink.x0 + ink.x1) / 2, (ink.y0 + ink.y1) / 2);
  EXPECT_LT(c.r, 0.3f);
  EXPECT_LT(c.b, 0.4f);
}

class FakeFonts : public FontService {
 public:
  // Counts bytes, not code points, so results are easy to predict for ASCII: "abc" at size 10 is
  // 30.
  float MeasureWidth(std::string_view s, float size, FontWeight) override { return s.size() * size; }
  float LineHeight(float size) override { return size; }
  float Ascent(float size) override { return size * 0.5f; }
};

TEST(TextTest, FontServiceOverrideIsWhatGetReturnsUntilCleared) {
  FakeFonts fake;
  // The override points at a local object, so it must be cleared before the test returns. The
  // checks in between are EXPECT, not ASSERT, so that a failure still reaches the clearing call.
  FontService::SetOverride(&fake);
  EXPECT_EQ(&FontService::Get(), &fake);
  EXPECT_EQ(FontService::Get().MeasureWidth("abc", 10, FontWeight::Bold), 30.f);
  FontService::SetOverride(nullptr);
  EXPECT_EQ(&FontService::Get(), &SdlFontService::Instance());
}

}  // namespace
}  // namespace tt
