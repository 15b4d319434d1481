// Line breaking and centring of every script with the real fonts: no break inside a
// word of an unspaced script, Latin lines as before, measured lines as wide as drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/sdl/SdlFont.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace tt::ui {
namespace {

struct LaidLine {
  std::string text;     // its characters, trailing spaces included
  int firstByte = 0;    // where it starts in the string
  float x = 0, width = 0;
};

std::string TrimEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class TextLineBreakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FontService::SetOverride(nullptr);  // the real fonts
    ASSERT_TRUE(SdlFontService::Instance().available());
  }
  std::vector<LaidLine> Lay(const std::string& s, float width) {
    GameObject* o = GameObject::Create("Label", canvas);
    RectTransform& t = o->transform();
    t.anchorMin = t.anchorMax = {0, 0};
    t.pivot = {0, 0};
    t.anchoredPosition = {0, 0};
    t.sizeDelta = {width, 2000};
    Text* text = o->AddComponent<Text>();
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->SetText(s);
    const TextLayout& L = text->Layout();
    std::vector<LaidLine> out;
    for (const auto& line : L.lines) {
      LaidLine l;
      l.x = line.x;
      l.width = line.width;
      if (line.glyphCount > 0) l.firstByte = L.glyphs[line.firstGlyph].byteIndex;
      for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
        text::AppendUtf8(l.text, static_cast<char32_t>(L.glyphs[g].codepoint));
      out.push_back(std::move(l));
    }
    GameObject::DestroyImmediate(o);
    return out;
  }
  float Measure(const std::string& s) { return FontService::Get().MeasureWidth(s, 40, FontWeight::Bold); }

  Engine engine;
  GameObject* canvas = UIRoot::CreateCanvas("Canvas");
};

struct Sentence {
  const char* language;
  std::string text;
  std::vector<std::string> words;     // never broken inside
  std::vector<std::string> noStart;   // never at the start of a line
};

TEST_F(TextLineBreakTest, UnspacedScriptsBreakBetweenWordsAndCentredLinesAreCentred) {
  const Sentence sentences[] = {
      {"Thai", "แตะไพ่ที่เหมือนกัน 3 ใบ เมื่อลงถาดจะหายไป!", {"แตะ", "ไพ่", "ที่", "เหมือน", "ถาด", "หาย"}, {"!"}},
      {"Thai tutorial", "แตะไพ่ที่ไม่มีอะไรทับเพื่อย้ายลงถาด", {"ไพ่", "ย้าย", "ถาด", "อะไร"}, {}},
      {"Japanese", "同じタイルを3枚タップ！トレイにそろうと消えます！", {"タイル", "タップ", "トレイ", "そろう", "消えます"}, {"！"}},
      {"Chinese", "点击3个相同的方块，放进收集栏就会消除！", {}, {"，", "！"}},
  };
  for (const Sentence& s : sentences) {
    for (float width = 160; width <= 900; width += 20) {
      SCOPED_TRACE(std::string(s.language) + " at " + std::to_string(static_cast<int>(width)));
      const std::vector<LaidLine> lines = Lay(s.text, width);
      ASSERT_FALSE(lines.empty());
      std::string all;
      for (const LaidLine& l : lines) all += l.text;
      EXPECT_EQ(all, s.text) << "every character is on a line";
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const LaidLine& l = lines[k];
        // Measuring equals drawing: a line is as wide as its text drawn in one piece (SDL_ttf
        // sizes each font's piece to its ink where a glyph overhangs: a unit or two).
        EXPECT_NEAR(l.width, Measure(TrimEnd(l.text)), 2.5f) << l.text;
        EXPECT_NEAR(l.x + l.width / 2, width / 2, 0.01f) << l.text << " is not centred";
        EXPECT_LE(l.width, width + 0.5f) << l.text;
        if (k == 0) continue;
        // Narrower, a phrase may be wider than the line and break between its characters.
        if (width >= 240) {
          for (const std::string& w : s.words)
            for (std::size_t p = s.text.find(w); p != std::string::npos; p = s.text.find(w, p + 1)) {
              EXPECT_FALSE(static_cast<int>(p) < l.firstByte && l.firstByte < static_cast<int>(p + w.size()))
                  << "\"" << w << "\" broken: \"" << lines[k - 1].text << "|" << l.text << "\"";
            }
        }
        for (const std::string& n : s.noStart) EXPECT_NE(l.text.rfind(n, 0), 0u) << l.text;
      }
    }
  }
}

TEST_F(TextLineBreakTest, TheBriefsExamplesKeepTheirWords) {
  // Just too narrow for the whole text: the break falls between words.
  struct Case {
    std::string text, mustNotRead;
  } cases[] = {{"ลงถาด ลงถาด ลงถาด", "ลงถ\nาด"}, {"トレイにそろう", "トレイにそ\nろう"}};
  for (const Case& c : cases) {
    for (float width = Measure(c.text) - 1; width > 80; width -= 7) {
      std::string joined;
      for (const LaidLine& l : Lay(c.text, width)) joined += (joined.empty() ? "" : "\n") + l.text;
      EXPECT_EQ(joined.find(c.mustNotRead), std::string::npos) << joined << " at " << width;
    }
  }
}

TEST_F(TextLineBreakTest, LatinWrapsGreedilyAtSpaces) {
  const std::string s = "Tap 3 matching tiles: in the tray they vanish! Clear the board to pass the level.";
  for (float width = 260; width <= 900; width += 20) {  // every word fits
    SCOPED_TRACE(width);
    const std::vector<LaidLine> lines = Lay(s, width);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const LaidLine& l = lines[k];
      EXPECT_NEAR(l.x + l.width / 2, width / 2, 0.01f);
      EXPECT_LE(l.width, width + 0.5f) << l.text;
      if (k + 1 == lines.size()) break;
      EXPECT_EQ(l.text.back(), ' ') << "a break after a space only: " << l.text;
      // Greedy: the next word would not have fitted on this line.
      const std::string next = lines[k + 1].text.substr(0, lines[k + 1].text.find(' '));
      EXPECT_GT(Measure(l.text + next), width) << l.text << "|" << next;
    }
  }
}

}  // namespace
}  // namespace tt::ui
