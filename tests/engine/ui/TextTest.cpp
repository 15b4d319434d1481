#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/ui/UIRenderPass.h"

namespace tt::ui {
namespace {

using testkit::Box;

// Advances of 10 per character, lines of 1.25 x size: font size 40 gives 50-unit lines.
class TextTest : public ::testing::Test {
 protected:
  testkit::ScopedFonts fonts;
  Engine engine;
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
  Text* MakeText(const std::string& s, Rect r = {100, 1000, 200, 300}) {
    Text* t = Box(canvas, "Label", r)->AddComponent<Text>();
    t->fontSize = 40;
    t->SetText(s);
    return t;
  }
};

TEST_F(TextTest, ColourSpansNestAndSplitRuns) {
  Text* t = MakeText("<color=#FF0000>ab<color=#00FF0080>c</color>d</color>e");
  t->color = Color(1, 1, 1, 0.5f);
  const TextLayout& L = t->Layout();
  ASSERT_EQ(L.runs.size(), 4u);
  const char* texts[] = {"ab", "c", "d", "e"};
  float xs[] = {0, 20, 30, 40};
  Color colors[] = {{1, 0, 0, 0.5f}, {0, 1, 0, 0.5f * 128 / 255.f}, {1, 0, 0, 0.5f}, {1, 1, 1, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(L.runs[i].text, texts[i]);
    EXPECT_FLOAT_EQ(L.runs[i].topLeft.x, xs[i]) << i;  // local: rect starts at x 0
    EXPECT_FLOAT_EQ(L.runs[i].topLeft.y, 300) << i;    // the rectangle's top
    EXPECT_NEAR(L.runs[i].color.r, colors[i].r, 1e-4);
    EXPECT_NEAR(L.runs[i].color.g, colors[i].g, 1e-4);
    EXPECT_NEAR(L.runs[i].color.a, colors[i].a, 1e-3) << i;
  }
  // Character indices count the tags, as link widgets need.
  ASSERT_EQ(L.glyphs.size(), 5u);
  EXPECT_EQ(L.glyphs[0].charIndex, 15);  // after "<color=#FF0000>"
  EXPECT_EQ(L.glyphs[2].charIndex, 34);  // after "ab" and the 17-character "<color=#00FF0080>"
}

TEST_F(TextTest, MalformedAndUnknownTagsShowAsText) {
  Text* t = MakeText("<colour=red>x<color=#12>y</color></color>");
  const TextLayout& L = t->Layout();
  std::string all;
  for (auto& r : L.runs) all += r.text;
  EXPECT_EQ(all, "<colour=red>x<color=#12>y");
  t->supportRichText = false;
  t->SetText("<color=#FF0000>a</color>");
  all.clear();
  for (auto& r : t->Layout().runs) all += r.text;
  EXPECT_EQ(all, "<color=#FF0000>a</color>");
}

TEST_F(TextTest, QuadsTakeTheirWidthAndSitOnTheLine) {
  Sprite coin;
  coin.name = "little_coin_redeem";
  coin.rect = {0, 0, 20, 10};
  Text::SetQuadResolver([&](std::string_view n) -> const Sprite* { return n == coin.name ? &coin : nullptr; });
  Text* t = MakeText("ab<quad name=\"little_coin_redeem\" width=44 offset=-2></quad>c<quad name=nope width=8 offset=0>d");
  const TextLayout& L = t->Layout();
  ASSERT_EQ(L.quads.size(), 2u);
  EXPECT_EQ(L.quads[0].sprite, &coin);
  EXPECT_FLOAT_EQ(L.quads[0].rect.x, 20);
  EXPECT_FLOAT_EQ(L.quads[0].rect.w, 44);
  EXPECT_FLOAT_EQ(L.quads[0].rect.h, 22);  // the sprite's aspect
  // Centred on the 50-unit line box (top 300), shifted 2 down.
  EXPECT_FLOAT_EQ(L.quads[0].rect.center().y, 300 - 25 - 2);
  EXPECT_EQ(L.quads[1].sprite, nullptr);
  ASSERT_EQ(L.runs.size(), 3u);
  EXPECT_EQ(L.runs[1].text, "c");
  EXPECT_FLOAT_EQ(L.runs[1].topLeft.x, 64);
  EXPECT_FLOAT_EQ(L.runs[2].topLeft.x, 82);

  // Drawn: one quad for the known sprite, none for the unknown one.
  testkit::RecordingRenderer r;
  UIRenderPass::Draw(r);
  auto quads = r.Of(testkit::DrawCall::Quad);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].quad[0].x, 100 + 20);  // world: the rect sits at x 100
  Text::SetQuadResolver(nullptr);
}

TEST_F(TextTest, WrapsAtSpacesBreaksLongWordsAndUnspacedScripts) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb ccc", 75, {"aaa bbb ", "ccc"}},
      {"aaa bbb ccc", 70, {"aaa bbb ", "ccc"}},  // the trailing space may hang over
      {"aaaaaaaaaa", 35, {"aaa", "aaa", "aaa", "a"}},
      {"一二三四五", 25, {"一二", "三四", "五"}},
      {"ab\ncd", 500, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    Text* t = MakeText(c.text, {0, 0, c.width, 1000});
    const TextLayout& L = t->Layout();
    std::vector<std::string> got;
    for (auto& line : L.lines) {
      std::string s;
      for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
        text::AppendUtf8(s, static_cast<char32_t>(L.glyphs[g].codepoint));
      got.push_back(s);
    }
    EXPECT_EQ(got, c.lines) << c.text << " at " << c.width;
    GameObject::DestroyImmediate(t->gameObject());
  }
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
  // 200 x 300 rectangle, two lines "ab" and "cdef" (50 units each).
  struct Case {
    TextAnchor a;
    float x0, x1, top;
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0, 300},      {TextAnchor::UpperRight, 180, 160, 300},
      {TextAnchor::MiddleCenter, 90, 80, 200}, {TextAnchor::LowerCenter, 90, 80, 100},
  };
  for (const Case& c : cases) {
    Text* t = MakeText("ab\ncdef");
    t->alignment = c.a;
    const TextLayout& L = t->Layout();
    ASSERT_EQ(L.lines.size(), 2u);
    EXPECT_FLOAT_EQ(L.lines[0].x, c.x0);
    EXPECT_FLOAT_EQ(L.lines[1].x, c.x1);
    EXPECT_FLOAT_EQ(L.lines[0].top, c.top);
    EXPECT_FLOAT_EQ(L.lines[1].top, c.top - 50);
    GameObject::DestroyImmediate(t->gameObject());
  }
}

TEST_F(TextTest, TruncationPreferredSizesAndBestFit) {
  // "one two " / "three " / "four" at 80 wide; 2 lines of 50 fit in 120.
  Text* t = MakeText("one two three four", {0, 0, 80, 120});
  EXPECT_EQ(t->Layout().lines.size(), 2u);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 150);  // all 3 lines when nothing is cut
  EXPECT_FLOAT_EQ(t->preferredWidth(), 180);
  t->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(t->Layout().lines.size(), 3u);
  t->lineSpacing = 2;
  EXPECT_FLOAT_EQ(t->preferredHeight(), 50 + 2 * 100);

  Text* fit = MakeText("abcdefghij", {0, 0, 60, 100});
  fit->bestFit = true;
  fit->minSize = 10;
  fit->maxSize = 60;
  fonts.fonts.advance = 10;
  // Wrapped in 60 units: 2 lines at any size; they fit while 2 x 1.25 x size <= 100.
  EXPECT_FLOAT_EQ(fit->Layout().fontSize, 40);
  fit->transform().sizeDelta.y = 20;  // not even one line of the smallest size
  EXPECT_FLOAT_EQ(fit->Layout().fontSize, 10);
}

TEST_F(TextTest, DrawsOneCallPerRunWithScaleAlphaAndOutline) {
  GameObject* holder = Box(canvas, "Holder", {0, 0, 1080, 1920});
  holder->AddComponent<CanvasGroup>()->alpha = 0.5f;
  holder->transform().localScale = {2, 2};
  Text* t = Box(holder, "Label", {10, 20, 200, 100})->AddComponent<Text>();
  t->fontSize = 30;
  t->SetText("hi <color=#00FF00>there</color>");
  auto* ol = t->gameObject()->AddComponent<Outline>();
  ol->effectColor = Color(0, 0, 0, 1);
  ol->effectDistance = {3, -3};
  testkit::RecordingRenderer r;
  UIRenderPass::Draw(r);
  auto texts = r.Of(testkit::DrawCall::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "hi ");
  EXPECT_EQ(texts[1].text, "there");
  // The holder doubles everything: the label's top-left (10, 120) lands at (20, 240).
  EXPECT_FLOAT_EQ(texts[0].topLeft.x, 20);
  EXPECT_FLOAT_EQ(texts[0].topLeft.y, 240);
  EXPECT_FLOAT_EQ(texts[1].topLeft.x, 20 + 2 * 30);
  EXPECT_FLOAT_EQ(texts[0].style.fontSize, 60);
  EXPECT_FLOAT_EQ(texts[0].style.outlineWidth, 6);
  EXPECT_FLOAT_EQ(texts[0].style.color.a, 0.5f);
  EXPECT_FLOAT_EQ(texts[0].style.outlineColor.a, 0.5f);
  EXPECT_EQ(texts[1].style.color.g, 1.f);
  EXPECT_EQ(texts[1].style.color.r, 0.f);
}

}  // namespace
}  // namespace tt::ui
