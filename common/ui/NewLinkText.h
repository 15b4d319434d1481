#pragma once
// A text widget that understands link spans "<a href=TARGET>LABEL</a>": each label is
// drawn in the link colour with an underline below every line it occupies, and a tap on
// a label raises onHrefClick with its target. In a layout: { "type": "NewLinkText",
// "linkTextColor": "#2E91E9", ... } with every Text field. To receive taps itself the
// widget needs raycastTarget; dialogs leave it off and let the button around it react.
#include <functional>
#include <string>
#include <vector>

#include "engine/input/PointerEvents.h"
#include "engine/ui/Text.h"

namespace tt {

// One link span of the current text.
struct HrefInfo {
  int startIndex = 0;      // first vertex of the label (4 per character)
  int endIndex = 0;        // last vertex of the label
  int charStartIndex = 0;  // first and last character of the label in the output text
  int charEndIndex = 0;    // (UTF-16 units, tags included)
  std::string name;        // the target
  bool isAddUnderLineDistance = false;
  std::vector<Rect> boxes;  // the label's area, one rectangle per line (widget space)
};

class NewLinkText : public ui::Text, public IPointerClickHandler {
 public:
  using HrefClickEvent = std::function<void(const std::string& target)>;

  // The label marker that asks for a lower underline.
  static constexpr const char* kAddUnderLineDistance = "<AddUnderLineDistance>";

  std::string m_OutputText;
  std::vector<HrefInfo> m_HrefInfos;
  HrefClickEvent m_OnHrefClick;
  float underLineWidth = 0.15f;  // a fraction of the font size
  float underLineOffset = -5;    // below the label's box, in widget units
  Color linkTextColor = Color(0.18f, 0.57f, 0.91f, 1);
  bool needLinkTextColor = true;
  bool needUnderLine = true;

  HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
  void SetNeedUnderLineAndTextColor(bool needTextColor, bool needLine);

  // The text as drawn, with the link spans rewritten; rebuilds m_HrefInfos (no boxes).
  std::string GetOutputText(const std::string& text);
  // The spans with their boxes at the current layout.
  const std::vector<HrefInfo>& HrefInfos();
  // The underline rectangles in widget space, span by span, line by line; empty with
  // needUnderLine off.
  std::vector<Rect> UnderlineRects();

  std::string DisplayText() const override;
  void Draw(ui::UIDrawContext& ctx) override;
  void OnPointerClick(PointerEventData& e) override;

  // Index of the last character of a laid-out line, as a glyph index of the layout.
  static int GetLineEndPosition(const ui::TextLayout& layout, int line);

 private:
  static std::string Rewrite(const std::string& text, bool needColor, Color color, std::vector<HrefInfo>* infos);
  void RefreshBoxes();
};

// Registers the layout component type "NewLinkText"; safe to call more than once.
void RegisterLinkTextLayoutComponent();

}  // namespace tt
