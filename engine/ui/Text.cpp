/*
 * Turns a string with simple markup into positioned lines, colour runs and inline sprites, and
 * draws them. ParseRichText yields one item per character, line break or quad; LayoutString
 * measures the items, breaks them into lines and aligns these in the rectangle. Layout caches that
 * result under a key of its inputs and refreshes the run colours on every call, so fades cost no
 * new layout. Draw takes the cached layout and emits shadows, then text, then quads. The preferred
 * sizes run the same LayoutString with separate caches, for use by size fitting.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/text/Strings.h"
#include "engine/text/Utf8.h"

namespace tt::ui {
namespace {

// One resolver shared by all Text widgets, created on first use so that static initialisation
// order does not matter.
Text::QuadResolver& Resolver() {
  static Text::QuadResolver r;
  return r;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Unquote(std::string_view v) {
  v = text::Trim(v);
  // Removes one pair of quotes, and only when both ends carry the same mark; a lone quote stays in
  // the value.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a few common names.
std::optional<Color> ParseColor(std::string_view v) {
  v = Unquote(v);
  if (!v.empty() && v[0] == '#') {
    std::string_view h = v.substr(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return std::nullopt;
    int d[8];
    for (std::size_t i = 0; i < h.size(); ++i)
      if ((d[i] = HexDigit(h[i])) < 0) return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    if (h.size() <= 4) {
      // Multiplying by 17 doubles the hex digit: F becomes 255 and 8 becomes 136 (0x88). "#F80"
      // gives red 1, green 0.533, blue 0, and alpha keeps its default of 1 when no fourth digit is
      // given.
      for (std::size_t i = 0; i < h.size(); ++i) c[i] = static_cast<float>(d[i] * 17) / 255.f;
    } else {
      for (std::size_t i = 0; i < h.size() / 2; ++i) c[i] = static_cast<float>(d[2 * i] * 16 + d[2 * i + 1]) / 255.f;
    }
    return Color(c[0], c[1], c[2], c[3]);
  }
  struct Named {
    const char* name;
    Color c;
  };
  static const Named names[] = {
      {"red", {1, 0, 0, 1}},      {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},   {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
  };
  for (auto& n : names)
    if (text::EqualsIgnoreCase(v, n.name)) return n.c;
  // An unknown colour makes ParseRichText show the tag as plain text.
  return std::nullopt;
}

// key=value pairs of a tag; values may be quoted.
std::vector<std::pair<std::string, std::string>> TagAttributes(std::string_view body) {
  // For example, name=Coin width="24" gives (name, Coin) and (width, 24). Keys are lowercased for
  // comparison, while values keep their case. A key without = gets an empty value, and a quote
  // that is never closed takes the rest of the body.
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t i = 0;
  while (i < body.size()) {
    while (i < body.size() && body[i] == ' ') ++i;
    std::size_t k = i;
    while (i < body.size() && body[i] != '=' && body[i] != ' ') ++i;
    std::string key(body.substr(k, i - k));
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
        char q = body[i++];
        std::size_t v = i;
        while (i < body.size() && body[i] != q) ++i;
        value = std::string(body.substr(v, i - v));
        if (i < body.size()) ++i;
      } else {
        std::size_t v = i;
        while (i < body.size() && body[i] != ' ') ++i;
        value = std::string(body.substr(v, i - v));
      }
    }
    if (!key.empty()) out.emplace_back(text::ToLower(key), value);
  }
  return out;
}

bool IsSpaceCp(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

// Scripts written without spaces between words: where a line may break inside a run of
// them is ICU's line break iterator's call (dictionary words for Thai, phrases for
// Japanese, between ideographs for Chinese).
bool Unspaced(uint32_t cp) {
  // Besides the scripts named above, the ranges cover Hangul, Lao, Myanmar, Khmer, full-width
  // forms and pictographs such as emoji.
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x0E00 && cp <= 0x0EFF) || (cp >= 0x1000 && cp <= 0x109F) ||
         (cp >= 0x1780 && cp <= 0x17FF) || (cp >= 0x1F000 && cp <= 0x1FAFF);
}

// Kana is what marks a text as Japanese; ideographs alone do not, since Chinese uses them too.
bool IsKana(uint32_t cp) { return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F); }

// Marks drawn on the letter before them: measured with it, never the start of a line.
bool IsMark(uint32_t cp) {
  // No combining mark lies below U+0300, so plain Latin text skips the ICU lookup. The zero width
  // joiner, U+200D, is added by hand because ICU files it under format characters.
  if (cp < 0x0300) return false;
  const int8_t t = u_charType(static_cast<UChar32>(cp));
  return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK || cp == 0x200D;
}

// One line break iterator per kind of text, made once (they are costly to build).
icu::BreakIterator* LineBreaker(bool japanese) {
  static std::unique_ptr<icu::BreakIterator> iters[2];
  static bool tried[2] = {false, false};
  const int k = japanese ? 1 : 0;
  // A failed creation is remembered as well: later calls return null at once and the error is
  // logged once per kind. The iterators are shared and hold the current text, so one caller must
  // finish before the next sets its own.
  if (!tried[k]) {
    tried[k] = true;
    UErrorCode status = U_ZERO_ERROR;
    // Japanese keeps its phrases (bunsetsu) together, as Japanese typesetting does.
    iters[k].reset(icu::BreakIterator::createLineInstance(icu::Locale(japanese ? "ja@lw=phrase" : "root"), status));
    if (U_FAILURE(status)) {
      log::Error(std::string("Text: no ICU line break iterator (") + u_errorName(status) +
                 "); unspaced scripts break between any two characters");
      iters[k].reset();
    }
  }
  return iters[k].get();
}

// Where ICU lets a line start: at[k] for items[k]. Japanese asks twice: phrases first,
// and where a phrase is wider than the line, the ordinary rules between its characters
// (loose), which still keep closing punctuation and small kana off a line's start.
// Empty when the text holds no unspaced script: spaced text breaks at spaces only.
struct IcuLineBreaks {
  std::vector<bool> at, loose;
};

std::vector<bool> Boundaries(icu::BreakIterator* bi, const icu::UnicodeString& u, const std::vector<int32_t>& start,
                             const std::vector<RichChar>& items) {
  // One extra entry stands for the end of the text, which ICU also reports as a boundary.
  std::vector<bool> at(items.size() + 1, false);
  if (!bi) {
    for (std::size_t i = 0; i < items.size(); ++i) at[i] = !IsMark(items[i].codepoint);
    return at;
  }
  bi->setText(u);
  std::size_t k = 0;
  // ICU counts in UTF-16 units and the layout in items, and start maps one to the other. Both
  // sequences ascend, so a single pass matches them. If an emoji of two units is item 0, item 1
  // starts at unit 2, and a boundary at 2 sets at[1].
  for (int32_t b = bi->first(); b != icu::BreakIterator::DONE; b = bi->next()) {
    while (k < items.size() && start[k] < b) ++k;
    if (start[k] == b) at[k] = true;
  }
  return at;
}

IcuLineBreaks IcuBreaks(const std::vector<RichChar>& items) {
  bool any = false, japanese = false;
  for (const RichChar& it : items)
    if (it.kind == RichChar::Char && Unspaced(it.codepoint)) {
      any = true;
      japanese = japanese || IsKana(it.codepoint);
    }
  if (!any) return {};
  icu::UnicodeString u;
  std::vector<int32_t> start(items.size() + 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    start[i] = u.length();
    const RichChar& it = items[i];
    // Each item must add something to the text or the offsets would drift apart, so a quad goes in
    // as U+FFFC, the object replacement character.
    u.append(static_cast<UChar32>(it.kind == RichChar::Quad ? 0xFFFC : it.kind == RichChar::Newline ? '\n' : it.codepoint));
  }
  start[items.size()] = u.length();
  IcuLineBreaks out;
  out.loose = Boundaries(LineBreaker(false), u, start, items);
  out.at = japanese ? Boundaries(LineBreaker(true), u, start, items) : out.loose;
  return out;
}

}  // namespace

// Colours form a stack: an opening tag pushes, a closing one pops, and each item takes the
// innermost colour. Positions refer to the source string including its markup: in "<b>A" the A has
// charIndex 3.
std::vector<RichChar> ParseRichText(std::string_view s, bool rich) {
  std::vector<RichChar> out;
  std::vector<Color> colors;
  std::size_t pos = 0;
  int charIndex = 0;
  while (pos < s.size()) {
    // A < with no > anywhere after it is ordinary text.
    if (rich && s[pos] == '<') {
      std::size_t end = s.find('>', pos);
      if (end != std::string_view::npos) {
        std::string_view body = s.substr(pos + 1, end - pos - 1);
        std::string lower = text::ToLower(body);
        bool known = true;
        RichChar quad;
        bool isQuad = false;
        if (text::StartsWith(lower, "color=")) {
          // The 6 is the length of "color=". The value is taken from body and not from lower, so
          // its original spelling is kept.
          if (auto c = ParseColor(body.substr(6))) colors.push_back(*c);
          else known = false;
        } else if (lower == "/color") {
          // A closing tag with nothing open is swallowed without effect.
          if (!colors.empty()) colors.pop_back();
        } else if (lower == "b" || lower == "/b" || lower == "i" || lower == "/i" || lower == "/size" ||
                   lower == "/quad" || text::StartsWith(lower, "size=")) {
          // Accepted and ignored: one weight per widget, one size per widget.
        } else if (text::StartsWith(lower, "quad ") || lower == "quad") {
          isQuad = true;
          quad.kind = RichChar::Quad;
          for (auto& [k, v] : TagAttributes(body.substr(4))) {
            // An unreadable number counts as 0, and a negative width is raised to 0 so a quad
            // cannot pull the text after it backwards.
            if (k == "name") quad.quadName = v;
            else if (k == "width") quad.quadWidth = std::max(0.f, text::ParseFloat(Unquote(v)).value_or(0));
            else if (k == "offset") quad.quadOffset = text::ParseFloat(Unquote(v)).value_or(0);
          }
        } else {
          known = false;
        }
        if (known) {
          // Indices advance by the tag's length in UTF-16 units, keeping charIndex aligned with
          // the source.
          int len = static_cast<int>(text::Utf16Length(s.substr(pos, end + 1 - pos)));
          if (isQuad) {
            quad.byteIndex = static_cast<int>(pos);
            quad.charIndex = charIndex;
            if (!colors.empty()) {
              quad.color = colors.back();
              quad.colored = true;
            }
            out.push_back(std::move(quad));
          }
          charIndex += len;
          pos = end + 1;
          continue;
        }
      }
    }
    // Reached for plain text and for an unrecognised tag, of which only the < is consumed here.
    // Parsing resumes right behind it, so in "a < b <b>c" the first < is shown and the later <b>
    // still works as a tag.
    std::size_t start = pos;
    char32_t cp = text::NextCodePoint(s, pos);
    // Code points from 0x10000 up take a surrogate pair, two units, in UTF-16.
    int units = cp >= 0x10000 ? 2 : 1;
    if (cp == '\r') {  // \r\n is one break; a lone \r is dropped
      charIndex += units;
      continue;
    }
    RichChar c;
    c.kind = cp == '\n' ? RichChar::Newline : RichChar::Char;
    c.codepoint = static_cast<uint32_t>(cp);
    c.byteIndex = static_cast<int>(start);
    c.charIndex = charIndex;
    if (!colors.empty()) {
      c.color = colors.back();
      c.colored = true;
    }
    out.push_back(c);
    charIndex += units;
  }
  return out;
}

void Text::SetQuadResolver(QuadResolver r) { Resolver() = std::move(r); }
const Text::QuadResolver& Text::quadResolver() { return Resolver(); }

// Works in stages: parse, measure each item, refine the widths inside unspaced runs, choose line
// breaks, drop lines that do not fit, then emit glyphs, runs and quads. The result depends on the
// arguments and the widget's fields and is not stored here, so Layout can call this repeatedly
// while searching for a size.
TextLayout Text::LayoutString(const std::string& s, const Rect& rect, bool wrap, bool truncate, float size) const {
  TextLayout L;
  L.fontSize = size;
  FontService& fonts = FontService::Get();
  std::vector<RichChar> items = ParseRichText(s, supportRichText);
  float lh = fonts.LineHeight(size);
  // step is the distance from one line's top to the next, while lh is the height of a single line;
  // lineSpacing stretches only the first.
  float step = lh * lineSpacing;
  L.lineHeight = step;

  // A letter is measured together with the marks that follow it (Thai vowels and tone
  // marks, accents): alone a mark takes room that it does not take when drawn on its
  // letter. The marks then advance 0.
  std::unordered_map<uint32_t, float> advances;
  // Both maps live for one call, so a letter that recurs in the text is measured once per layout.
  std::unordered_map<std::string, float> clusters;
  std::vector<float> adv(items.size(), 0);
  std::string buf;
  auto isMarkAt = [&](std::size_t j) { return items[j].kind == RichChar::Char && IsMark(items[j].codepoint); };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RichChar& it = items[i];
    if (it.kind == RichChar::Quad) {
      adv[i] = it.quadWidth;
    } else if (it.kind == RichChar::Char) {
      std::size_t end = i + 1;
      while (end < items.size() && isMarkAt(end)) ++end;
      if (end > i + 1) {
        buf.clear();
        for (std::size_t j = i; j < end; ++j) text::AppendUtf8(buf, static_cast<char32_t>(items[j].codepoint));
        auto f = clusters.find(buf);
        if (f == clusters.end()) f = clusters.emplace(buf, fonts.MeasureWidth(buf, size, fontStyle)).first;
        adv[i] = f->second;
        i = end - 1;  // the marks keep 0
        continue;
      }
      auto f = advances.find(it.codepoint);
      if (f == advances.end()) {
        buf.clear();
        text::AppendUtf8(buf, static_cast<char32_t>(it.codepoint));
        f = advances.emplace(it.codepoint, fonts.MeasureWidth(buf, size, fontStyle)).first;
      }
      adv[i] = f->second;
    }
  }

  // Unspaced scripts shape across letters (Thai marks stack, kana and ideographs kern):
  // within a run of them of one colour each letter advances what it adds to the run
  // drawn so far, so a line measures what it draws. Long runs restart every 64 letters.
  for (std::size_t a = 0; a < items.size();) {
    const RichChar& first = items[a];
    if (first.kind != RichChar::Char || !Unspaced(first.codepoint)) {
      ++a;
      continue;
    }
    std::size_t b = a + 1;
    // A change of colour ends the stretch because each colour is drawn by its own call, and
    // letters do not shape across two calls.
    while (b < items.size() && items[b].kind == RichChar::Char &&
           (Unspaced(items[b].codepoint) || IsMark(items[b].codepoint)) && items[b].colored == first.colored &&
           (!first.colored || items[b].color == first.color))
      ++b;
    if (b - a >= 2) {
      buf.clear();
      float before = 0;
      std::size_t inRun = 0;
      for (std::size_t j = a; j < b;) {
        std::size_t end = j + 1;  // the letter and its marks
        while (end < b && isMarkAt(end)) ++end;
        // Each step measures the whole stretch again from its start, so the cost grows with the
        // square of its length; the restart bounds that.
        if (inRun >= 64) {
          buf.clear();
          before = 0;
          inRun = 0;
        }
        for (std::size_t m = j; m < end; ++m) text::AppendUtf8(buf, static_cast<char32_t>(items[m].codepoint));
        const float upTo = fonts.MeasureWidth(buf, size, fontStyle);
        // If the first letter measures 10 and the first two together 19, the second advances 9,
        // whatever it measures alone.
        adv[j] = upTo - before;
        for (std::size_t m = j + 1; m < end; ++m) adv[m] = 0;
        before = upTo;
        inRun += end - j;
        j = end;
      }
    }
    a = b;
  }

  // Greedy line breaking: after spaces, where ICU allows it next to characters of
  // unspaced scripts, and inside a word only when the word alone is wider than the line
  // (never before a mark).
  auto isSpace = [&](std::size_t i) { return items[i].kind == RichChar::Char && IsSpaceCp(items[i].codepoint); };
  const IcuLineBreaks icu = wrap ? IcuBreaks(items) : IcuLineBreaks{};
  auto unspacedAt = [&](std::size_t j) { return items[j].kind == RichChar::Char && Unspaced(items[j].codepoint); };
  // Tells whether a line may start at item i + 1. An unspaced character is required on one side,
  // so ICU's breaks within spaced text, such as after a hyphen, are not used.
  auto icuAllows = [&](const std::vector<bool>& at, std::size_t i) {
    if (at.empty() || i + 1 >= items.size()) return false;
    return (unspacedAt(i) || unspacedAt(i + 1)) && at[i + 1];
  };
  auto breakAfter = [&](std::size_t i) {
    // A line may always break after a quad, whatever follows it.
    if (items[i].kind == RichChar::Quad) return true;
    if (isSpace(i)) return true;
    return icuAllows(icu.at, i);
  };
  struct Span {
    std::size_t begin, end;
  };
  std::vector<Span> spans;
  std::size_t start = 0;
  float x = 0;
  // The small margin stops rounding from wrapping text in a rectangle sized to its own preferred
  // width.
  const float limit = rect.w + 0.01f;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == RichChar::Newline) {
      spans.push_back({start, i});
      start = i + 1;
      x = 0;
      continue;
    }
    // A space never starts a wrap; it may hang over the edge. Requiring i > start leaves at least
    // one item on each wrapped line, so the loop moves on even when a single letter is wider than
    // the rectangle.
    if (wrap && i > start && !isSpace(i) && x + adv[i] > limit) {
      std::size_t cut = i;  // the new line starts here
      bool found = false;
      // Looks back for the latest permitted break. With letters and spaces 10 wide in a width of
      // 45, "ab cd" overflows at d; the search passes c, finds the space and starts the new line
      // at c.
      for (std::size_t j = i; j > start; --j)
        if (breakAfter(j - 1)) {
          cut = j;
          found = true;
          break;
        }
      // Second choice, when no phrase, space or quad boundary exists on the line: ICU's ordinary
      // rules.
      for (std::size_t j = i; !found && j > start + 1; --j)
        if (icuAllows(icu.loose, j - 1)) {
          cut = j;
          found = true;
        }
      // Last resort is a cut inside the word, moved back so that a mark stays with its letter.
      // Stopping at start + 1 keeps the line from becoming empty.
      if (!found)
        while (cut > start + 1 && isMarkAt(cut)) --cut;
      spans.push_back({start, cut});
      start = cut;
      x = 0;
      // The items carried over to the new line already take up room on it.
      for (std::size_t j = start; j < i; ++j) x += adv[j];
    }
    x += adv[i];
  }
  // The last line is added even when empty, so an empty string has one line, and a trailing line
  // break adds an empty one.
  spans.push_back({start, items.size()});

  std::size_t keep = spans.size();
  if (truncate && keep > 1) {
    // Lines that do not fit below the first are dropped; the first always shows.
    std::size_t fit = step > 0 ? 1 + static_cast<std::size_t>(std::max(0.f, (rect.h - lh) / step + 1e-3f)) : keep;
    keep = std::min(keep, std::max<std::size_t>(1, fit));
  }
  L.height = keep > 0 ? lh + step * static_cast<float>(keep - 1) : 0;
  int vAlign = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
  int hAlign = static_cast<int>(alignment) % 3;
  // y points up, so a line's top is its largest y and later lines subtract from it.
  float top = vAlign == 0 ? rect.yMax() : vAlign == 1 ? rect.center().y + L.height / 2 : rect.yMin() + L.height;

  const QuadResolver& resolve = Resolver();
  for (std::size_t li = 0; li < keep; ++li) {
    Span sp = spans[li];
    float width = 0, run = 0;
    for (std::size_t j = sp.begin; j < sp.end; ++j) {
      run += adv[j];
      // Trailing spaces stay out of the width, so they do not push centred or right-aligned text
      // aside.
      if (!isSpace(j)) width = run;
    }
    TextLayout::Line line;
    line.top = top - step * static_cast<float>(li);
    line.height = lh;
    line.width = width;
    line.x = hAlign == 0 ? rect.x : hAlign == 1 ? rect.x + (rect.w - width) / 2 : rect.xMax() - width;
    line.firstGlyph = static_cast<int>(L.glyphs.size());
    float cx = line.x;
    bool open = false;
    for (std::size_t j = sp.begin; j < sp.end; ++j) {
      const RichChar& it = items[j];
      if (it.kind == RichChar::Quad) {
        TextLayout::Quad q;
        q.name = it.quadName;
        q.sprite = resolve ? resolve(it.quadName) : nullptr;
        float w = it.quadWidth;
        // The height follows the sprite's proportions: width 24 with a 48x32 sprite gives 16. An
        // unresolved quad gets the line height and keeps its place in the line.
        float h = q.sprite && q.sprite->rect.w > 0 ? w * q.sprite->rect.h / q.sprite->rect.w : lh;
        float mid = line.top - lh / 2 + it.quadOffset;
        q.rect = {cx, mid - h / 2, w, h};
        q.line = static_cast<int>(li);
        L.quads.push_back(std::move(q));
        // A run is drawn in one call from its top-left corner, so text after a quad needs a new
        // run with its own start.
        open = false;
      } else {
        TextLayout::Glyph g;
        g.codepoint = it.codepoint;
        g.byteIndex = it.byteIndex;
        g.charIndex = it.charIndex;
        g.topLeft = {cx, line.top};
        g.advance = adv[j];
        g.line = static_cast<int>(li);
        L.glyphs.push_back(g);
        Color c = it.colored ? it.color : Color::White();
        // The flag is compared as well as the colour: text explicitly tagged white must stay apart
        // from untagged text, which later takes the widget's colour.
        if (!open || !(L.runs.back().spanColor == c) || L.runs.back().hasSpanColor != it.colored) {
          TextLayout::Run r;
          r.topLeft = {cx, line.top};
          r.line = static_cast<int>(li);
          r.spanColor = c;
          r.hasSpanColor = it.colored;
          L.runs.push_back(std::move(r));
          open = true;
        }
        text::AppendUtf8(L.runs.back().text, static_cast<char32_t>(it.codepoint));
        L.runs.back().width += adv[j];
      }
      cx += adv[j];
    }
    line.glyphCount = static_cast<int>(L.glyphs.size()) - line.firstGlyph;
    L.width = std::max(L.width, width);
    L.lines.push_back(line);
  }
  return L;
}

// Lists the inputs a cached layout depends on. A new field that affects measuring or placement has
// to be added here, or Layout would go on returning the old result. The widget's colour is left
// out on purpose, as Layout applies it on each call.
Text::CacheKey Text::Key() const {
  Rect r = gameObject()->transform().rect();
  return {DisplayText(), fontSize, lineSpacing, minSize, maxSize, r.w, r.h,
          static_cast<int>(alignment), static_cast<int>(horizontalOverflow), static_cast<int>(verticalOverflow),
          static_cast<int>(fontStyle), supportRichText, bestFit, &FontService::Get()};
}

// Returns a reference to the cached member, which a later call may overwrite.
const TextLayout& Text::Layout() {
  CacheKey k = Key();
  if (!hasLayout_ || !(k == key_)) {
    Rect r = gameObject()->transform().rect();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
    float size = fontSize;
    if (bestFit) {
      // The largest whole size that fits the rectangle, never below minSize.
      int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::floor(maxSize)), best = lo;
      while (lo <= hi) {
        int mid = (lo + hi) / 2;
        // Truncation is off here; with it on, surplus lines would be dropped and a size that is
        // too large could pass the height test.
        TextLayout t = LayoutString(k.text, r, wrap, false, static_cast<float>(mid));
        bool fits = t.height <= r.h + 0.01f && t.width <= r.w + 0.01f;
        if (fits) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      size = static_cast<float>(best);
    }
    layout_ = LayoutString(k.text, r, wrap, truncate, size);
    key_ = std::move(k);
    hasLayout_ = true;
  }
  // Colours follow the widget's colour without a new layout (fades, tints).
  for (auto& run : layout_.runs) {
    if (run.hasSpanColor) {
      run.color = run.spanColor;
      // A tagged run keeps its own red, green and blue but still fades with the widget.
      run.color.a *= color.a;
    } else {
      run.color = color;
    }
  }
  return layout_;
}

float Text::preferredWidth() {
  CacheKey k = Key();
  // With both sizes zeroed in the key, a fitter that changes the rectangle does not cause another
  // measurement.
  k.w = k.h = 0;  // unwrapped: the rectangle does not matter
  if (!prefWidth_.valid || !(prefWidth_.key == k)) {
    Rect r = gameObject()->transform().rect();
    prefWidth_.value = LayoutString(k.text, r, false, false, fontSize).width;
    prefWidth_.key = std::move(k);
    prefWidth_.valid = true;
  }
  return prefWidth_.value;
}

float Text::preferredHeight() {
  CacheKey k = Key();
  k.h = 0;  // wrapped at the current width, whatever the height
  if (!prefHeight_.valid || !(prefHeight_.key == k)) {
    Rect r = gameObject()->transform().rect();
    // Measured without truncation, so the height covers all lines even if the current rectangle is
    // too short. It uses fontSize, not a size found by bestFit.
    prefHeight_.value =
        LayoutString(k.text, r, horizontalOverflow == HorizontalWrapMode::Wrap, false, fontSize).height;
    prefHeight_.key = std::move(k);
    prefHeight_.valid = true;
  }
  return prefHeight_.value;
}

void Text::Draw(UIDrawContext& ctx) {
  // Leaves before Layout, so an invisible text costs no measuring.
  if (color.a * ctx.alpha <= 0) return;
  const TextLayout& L = Layout();
  if (L.runs.empty() && L.quads.empty()) return;
  const RectTransform& t = transform();
  Affine m = t.localToWorld();
  Vec2 ls = t.lossyScale();
  // Text is drawn at one uniform size, taken from the vertical scale; the absolute value keeps a
  // mirrored widget's font size positive.
  float scale = std::fabs(ls.y);
  DrawState st = ctx.StateFor(*this);
  auto finalColor = [&](Color c) {
    c = c * stateTint;
    c.a *= ctx.alpha;
    return c;
  };
  // Runs of spaces and tabs alone leave no ink, so their draw calls are skipped.
  auto blank = [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; };

  TextStyle base;
  base.fontSize = L.fontSize * scale;
  base.weight = fontStyle;
  // All shadows are drawn before any text, so one run's shadow cannot cover a neighbouring run's
  // letters. The distance goes through ApplyVector, which scales and rotates it with the widget
  // but leaves out its position.
  if (Shadow* sh = gameObject()->GetComponent<Shadow>(); sh && sh->enabled()) {
    Vec2 off = m.ApplyVector(sh->effectDistance);
    for (auto& run : L.runs) {
      if (blank(run.text)) continue;
      TextStyle s = base;
      s.color = sh->effectColor;
      // The shadow fades with its run, so it does not outlast text that is fading away.
      s.color.a *= run.color.a * ctx.alpha;
      ctx.renderer.DrawText(run.text, m.Apply(run.topLeft) + off, s, st);
    }
  }
  Outline* ol = gameObject()->GetComponent<Outline>();
  if (ol && !ol->enabled()) ol = nullptr;
  for (auto& run : L.runs) {
    if (blank(run.text)) continue;
    TextStyle s = base;
    s.color = finalColor(run.color);
    if (ol) {
      s.outlineColor = ol->effectColor;
      s.outlineColor.a *= run.color.a * ctx.alpha;
      // The width comes from the horizontal distance alone, with its sign dropped, and scales like
      // the font.
      s.outlineWidth = std::fabs(ol->effectDistance.x) * scale;
    }
    ctx.renderer.DrawText(run.text, m.Apply(run.topLeft), s, st);
  }
  for (auto& q : L.quads) {
    // An unresolved quad leaves a gap of its width.
    if (!q.sprite) continue;
    // The corners go lower left, upper left, upper right, lower right.
    Vec2 c[4] = {m.Apply({q.rect.xMin(), q.rect.yMin()}), m.Apply({q.rect.xMin(), q.rect.yMax()}),
                 m.Apply({q.rect.xMax(), q.rect.yMax()}), m.Apply({q.rect.xMax(), q.rect.yMin()})};
    // White keeps the sprite's own colours; only the widget's alpha, the state tint and the group
    // alpha act on it.
    Color tint = finalColor(Color(1, 1, 1, color.a));
    ctx.renderer.DrawQuad(q.sprite->texture.get(), q.sprite->rect, c, tint, st);
  }
}

}  // namespace tt::ui
