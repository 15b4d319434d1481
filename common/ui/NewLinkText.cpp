/*
 * Turns link markup into coloured labels, underlines and tap areas. Rewrite replaces each link
 * span by its label and notes the label's character range in the output. RefreshBoxes matches
 * those ranges against the laid-out glyphs to get the rectangles that both underlining and tap
 * handling use. The rectangles are rebuilt on each request, so they follow changes of text or
 * size. The ranges fit the glyphs only while the layout works on the same string that Rewrite
 * produces, so DisplayText and GetOutputText must pass it the same colour settings.
 */
#include "common/ui/NewLinkText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <regex>

#include "engine/core/GameObject.h"
#include "engine/res/LayoutLoader.h"
#include "engine/text/Utf8.h"

namespace tt {
namespace {

// Group 1 the target, group 2 the label; a label may span lines.
const std::regex& HrefRegex() {
  // The lazy label group stops at the first closing tag, so two links in one text stay two
  // matches. An empty target, or one with whitespace in it, does not match and the markup stays as
  // plain text.
  static const std::regex r(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");
  return r;
}

int Channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

std::string HexRGBA(Color c) {
  // Room for eight hex digits and the terminator: the clamp in Channel keeps each value within 0
  // to 255, two digits. A channel of 0.18 gives 45.9, rounds to 46 and prints as 2E.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  return buf;
}

// Label ranges count UTF-16 units, not bytes: a Chinese character of three UTF-8 bytes is usually
// one unit.
int Units(const std::string& s) { return static_cast<int>(text::Utf16Length(s)); }

// Besides space and tab, the ideographic space (0x3000) and the no-break space (0xA0) count as
// blank.
bool IsBlank(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

}  // namespace

void NewLinkText::SetNeedUnderLineAndTextColor(bool needTextColor, bool needLine) {
  needLinkTextColor = needTextColor;
  needUnderLine = needLine;
}

std::string NewLinkText::Rewrite(const std::string& text, bool needColor, Color color, std::vector<HrefInfo>* infos) {
  std::string out;
  if (infos) infos->clear();
  const std::string colorTag = needColor ? "<color=#" + HexRGBA(color) + ">" : "";
  // Marks the end of the last match, so text between and after the links is copied unchanged.
  auto copyFrom = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), HrefRegex()), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(copyFrom, m[0].first);
    std::string label = m[2].str();
    bool lower = false;
    if (label.find(kAddUnderLineDistance) != std::string::npos) {
      // The marker stands at the label's start.
      label.erase(0, std::char_traits<char>::length(kAddUnderLineDistance));
      lower = true;
    }
    // Must come before the range is measured, because the tag's characters count in the output.
    // With 3 characters before the link, the 17-character colour tag and the label "here", l is 20
    // and n is 4: characters 20 to 23, vertices 80 to 95. An empty label ends one before its start
    // and so matches no glyph.
    out += colorTag;
    if (infos) {
      const int l = Units(out), n = Units(label);
      HrefInfo info;
      info.startIndex = 4 * l;
      info.endIndex = 4 * (l + n) - 1;
      info.charStartIndex = l;
      info.charEndIndex = l + n - 1;
      info.name = m[1].str();
      info.isAddUnderLineDistance = lower;
      infos->push_back(std::move(info));
    }
    out += label;
    if (needColor) out += "</color>";
    copyFrom = m[0].second;
  }
  out.append(copyFrom, text.cend());
  return out;
}

std::string NewLinkText::GetOutputText(const std::string& text) {
  m_OutputText = Rewrite(text, needLinkTextColor, linkTextColor, &m_HrefInfos);
  return m_OutputText;
}

// The null list keeps this const method from touching m_HrefInfos.
std::string NewLinkText::DisplayText() const { return Rewrite(text_, needLinkTextColor, linkTextColor, nullptr); }

int NewLinkText::GetLineEndPosition(const ui::TextLayout& layout, int line) {
  const int lines = static_cast<int>(layout.lines.size());
  if (line < 0 || line >= lines) return -1;
  // If the next line starts at glyph 12, this one ends at 11. An empty line ends before its own
  // first glyph, so a loop over it does nothing.
  if (line + 1 < lines) return layout.lines[static_cast<std::size_t>(line) + 1].firstGlyph - 1;
  return static_cast<int>(layout.glyphs.size()) - 1;
}

void NewLinkText::RefreshBoxes() {
  // Rebuilding the spans also drops their old boxes; without it the boxes appended below would
  // pile up with each call.
  GetOutputText(text_);
  if (!gameObject() || m_HrefInfos.empty()) return;
  const ui::TextLayout& L = Layout();
  // One box per span and line: from the first to the last visible character of the
  // label on that line (spaces at the ends excluded), the height of the line box. Lines
  // cut off by the rectangle have no glyphs and so no boxes.
  for (std::size_t li = 0; li < L.lines.size(); ++li) {
    const ui::TextLayout::Line& line = L.lines[li];
    const int last = GetLineEndPosition(L, static_cast<int>(li));
    for (HrefInfo& info : m_HrefInfos) {
      float x0 = 0, x1 = 0;
      bool any = false;
      for (int g = line.firstGlyph; g <= last; ++g) {
        const ui::TextLayout::Glyph& glyph = L.glyphs[static_cast<std::size_t>(g)];
        if (glyph.charIndex < info.charStartIndex || glyph.charIndex > info.charEndIndex) continue;
        if (IsBlank(glyph.codepoint)) continue;
        if (!any) x0 = glyph.topLeft.x;
        // Only visible characters move the right edge, so blanks inside a label are covered and
        // trailing ones are not. Glyphs at x 10 and x 23, each 8 wide with a blank between, give a
        // box from 10 to 31.
        x1 = glyph.topLeft.x + glyph.advance;
        any = true;
      }
      if (any) info.boxes.push_back(Rect{x0, line.top - line.height, x1 - x0, line.height});
    }
  }
}

const std::vector<HrefInfo>& NewLinkText::HrefInfos() {
  RefreshBoxes();
  return m_HrefInfos;
}

std::vector<Rect> NewLinkText::UnderlineRects() {
  std::vector<Rect> out;
  if (!needUnderLine) return out;
  RefreshBoxes();
  const float size = Layout().fontSize;  // best fit may have shrunk it
  for (const HrefInfo& info : m_HrefInfos) {
    // At font size 30 with the default offset of -5 the shift is -5, or -5 - 6.15 = -11.15 for a
    // marked label; the default bar is 0.15 * 30 = 4.5 thick.
    const float shift = info.isAddUnderLineDistance ? underLineOffset - 0.205f * size : underLineOffset;
    for (const Rect& b : info.boxes) out.push_back(Rect{b.x, b.y + shift, b.w, underLineWidth * size});
  }
  return out;
}

void NewLinkText::Draw(ui::UIDrawContext& ctx) {
  ui::Text::Draw(ctx);
  if (!needUnderLine || color.a * ctx.alpha <= 0) return;
  const std::vector<Rect> lines = UnderlineRects();
  if (lines.empty()) return;
  const Affine m = transform().localToWorld();
  Color c = needLinkTextColor ? linkTextColor : color;
  if (needLinkTextColor) c.a *= color.a;  // fades reach the underline too
  c = c * stateTint;
  c.a *= ctx.alpha;
  const DrawState st = ctx.StateFor(*this);
  for (const Rect& r : lines) {
    // Each corner is transformed on its own, so the bar follows the widget's rotation and scale.
    const Vec2 q[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                       m.Apply({r.xMax(), r.yMin()})};
    ctx.renderer.DrawQuad(nullptr, Rect{}, q, c, st);  // no texture: a solid bar
  }
}

void NewLinkText::OnPointerClick(PointerEventData& e) {
  // The boxes are in widget space, so the tap position is brought there before the test.
  const Vec2 local = transform().InverseTransformPoint(e.position);
  RefreshBoxes();
  for (const HrefInfo& info : m_HrefInfos)
    for (const Rect& b : info.boxes)
      if (b.Contains(local)) {
        if (m_OnHrefClick) {
          auto cb = m_OnHrefClick;  // the handler may replace itself
          cb(info.name);
        }
        // One tap reports at most one link, even where boxes overlap.
        return;
      }
}

void RegisterLinkTextLayoutComponent() {
  static std::once_flag once;
  std::call_once(once, [] {
    using Json = nlohmann::json;
    LayoutComponentRegistry::Register("NewLinkText", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {"color", "raycastTarget", "grey", "text", "fontSize", "fontStyle", "alignment",
                        "horizontalOverflow", "verticalOverflow", "lineSpacing", "richText", "bestFit", "minSize",
                        "maxSize", "linkTextColor", "needLinkTextColor", "needUnderLine", "underLineWidth",
                        "underLineOffset"}))
        return false;
      auto* x = o.AddComponent<NewLinkText>();
      if (!LayoutTextFields(*x, j, c) || !c.ColorValue(j, "linkTextColor", x->linkTextColor) ||
          !c.Bool(j, "needLinkTextColor", x->needLinkTextColor) || !c.Bool(j, "needUnderLine", x->needUnderLine) ||
          !c.Float(j, "underLineWidth", x->underLineWidth) || !c.Float(j, "underLineOffset", x->underLineOffset))
        return false;
      // A negative width would give underline rectangles of negative height.
      if (x->underLineWidth < 0) return c.Fail("field 'underLineWidth': must not be negative");
      return true;
    });
  });
}

}  // namespace tt
