#pragma once
// Text widget: rich-text spans, inline sprites, wrapping, alignment and best fit, laid
// out with the FontService and drawn as one DrawText call per run.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Graphic.h"

namespace tt::ui {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A laid-out text in the widget's local space (y up, origin at the pivot).
struct TextLayout {
  struct Glyph {
    uint32_t codepoint = 0;
    int byteIndex = 0;  // offset of the character in the laid-out string
    int charIndex = 0;  // index in UTF-16 units of that string, tags included
    Vec2 topLeft;       // of its box on the line
    float advance = 0;
    int line = 0;
  };
  struct Run {  // characters of one colour on one line
    std::string text;
    Color color;  // as drawn before tints: the span's colour, or the widget's
    Vec2 topLeft;
    float width = 0;
    int line = 0;
    Color spanColor;  // the <color> span's own value
    bool hasSpanColor = false;
  };
  struct Quad {  // an inline sprite
    std::string name;
    const Sprite* sprite = nullptr;  // null when the resolver knows no such sprite
    Rect rect;                       // local, y up
    int line = 0;
  };
  struct Line {
    float top = 0;     // local y of the line box's top
    float height = 0;  // line box height
    float x = 0;       // local x where the line starts
    float width = 0;   // advance width (trailing spaces excluded)
    int firstGlyph = 0;
    int glyphCount = 0;
  };
  std::vector<Line> lines;
  std::vector<Run> runs;
  std::vector<Quad> quads;
  std::vector<Glyph> glyphs;  // visible characters, quads excluded
  float fontSize = 0;         // the size used (best fit may shrink it)
  float width = 0;            // widest line
  float height = 0;           // all lines kept
  float lineHeight = 0;       // one line step
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  float fontSize = 36;
  FontWeight fontStyle = FontWeight::Bold;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;  // multiple of the font's line height
  bool supportRichText = true;
  bool bestFit = false;
  float minSize = 10;
  float maxSize = 40;

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }

  // Sizes the text wants: the widest line without wrapping, and the height of the
  // text wrapped at the current width.
  float preferredWidth();
  float preferredHeight();

  // The layout at the current rectangle (cached until text or settings change).
  const TextLayout& Layout();

  void Draw(UIDrawContext& ctx) override;

  // Inline sprites of <quad name=...> tags are looked up through this hook.
  using QuadResolver = std::function<const Sprite*(std::string_view)>;
  static void SetQuadResolver(QuadResolver r);
  static const QuadResolver& quadResolver();

  // The string laid out and drawn; a derived widget may rewrite the text (link spans).
  virtual std::string DisplayText() const { return text_; }

  // Lays out an arbitrary string with this widget's settings at a given rectangle.
  TextLayout LayoutString(const std::string& s, const Rect& rect, bool wrap, bool truncate, float size) const;

 protected:
  std::string text_;

 private:
  struct CacheKey {
    std::string text;
    float fontSize, lineSpacing, minSize, maxSize, w, h;
    int alignment, hOverflow, vOverflow, weight;
    bool rich, bestFit;
    const void* fonts;
    bool operator==(const CacheKey&) const = default;
  };
  CacheKey Key() const;
  struct Preferred {
    CacheKey key{};
    float value = 0;
    bool valid = false;
  };
  Preferred prefWidth_, prefHeight_;  // layouts call these every frame
  TextLayout layout_;
  CacheKey key_{};
  bool hasLayout_ = false;
};

// Draws the text of the Text on the same object with an outline.
class Outline : public Component {
 public:
  Color effectColor = Color(0, 0, 0, 0.5f);
  Vec2 effectDistance{1, -1};  // the outline width is |x|
};

// Draws the text of the Text on the same object once more, offset, underneath.
class Shadow : public Component {
 public:
  Color effectColor = Color(0, 0, 0, 0.5f);
  Vec2 effectDistance{1, -1};
};

// Rich text parsed into characters and inline sprites (exposed for tests and widgets
// that need character positions).
struct RichChar {
  enum Kind { Char, Quad, Newline } kind = Char;
  uint32_t codepoint = 0;
  Color color;
  bool colored = false;
  int byteIndex = 0;
  int charIndex = 0;
  std::string quadName;
  float quadWidth = 0;
  float quadOffset = 0;
};
std::vector<RichChar> ParseRichText(std::string_view s, bool rich);

}  // namespace tt::ui
