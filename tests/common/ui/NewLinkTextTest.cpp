// The link text: spans rewritten with the link colour, one box and one underline per
// line a label occupies (at any scale), taps on a label reported with its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "common/ui/NewLinkText.h"
#include "engine/ui/Canvas.h"

namespace tt::testing {
namespace {

// Follows link text through its stages: the rewritten string with its recorded spans, the boxes
// and underlines in local coordinates, the quads and text runs actually drawn, and finally taps.
// The fixed metrics make the expected numbers computable by hand: ten 20-unit characters fit the
// 200-unit width, and lines go down from y = 100 in steps of 50. Tests that look at drawing switch
// the renderer's recording on and step a frame before reading its records.
constexpr Color kLink{1, 128.f / 255, 0, 1};  // written "FF8000FF"

class NewLinkTextTest : public UIFixture {
 protected:
  // A 200 x 200 widget (local -100 … 100) on its own canvas; 20 units a character, lines
  // of 1.25 x 40 = 50.
  NewLinkText* Make(const std::string& text, float scale = 1) {
    GameObject* canvas = ui::UIRoot::CreateCanvas("LinkCanvas");
    // The scale sits on the holder and not on the link, so local boxes keep the same numbers at
    // every scale while world positions change. A later Make overwrites holder_, so the previous
    // canvas must be destroyed before that if it should go.
    holder_ = GameObject::Create("Holder", canvas);
    holder_->transform().sizeDelta = {400, 400};
    holder_->transform().localScale = {scale, scale};
    GameObject* o = GameObject::Create("Link", holder_);
    o->transform().sizeDelta = {200, 200};
    auto* t = o->AddComponent<NewLinkText>();
    t->fontSize = 40;
    t->linkTextColor = kLink;
    // Differs from the link colour, so a tint alone tells a coloured label or bar from an ordinary
    // one.
    t->color = Color(0.4f, 0.2f, 0.1f, 1);
    t->SetText(text);
    return t;
  }

  // The underline bars drawn in the last frame (untextured quads in the link colour).
  std::vector<DrawRecord> Bars(Color tint) const {
    // Glyphs and images carry a texture, so texture 0 together with an exact tint singles out the
    // bars. They are returned in drawing order.
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : renderer_->records())
      if (r.kind == DrawRecord::Kind::Quad && r.texture == 0 && r.tint == tint) out.push_back(r);
    return out;
  }
  // Returns the first run that starts with the prefix, or null. The pointer leads into the
  // renderer's own records, so use it before another frame is drawn.
  const DrawRecord* TextRun(const std::string& prefix) const {
    for (const DrawRecord& r : renderer_->records())
      if (r.kind == DrawRecord::Kind::Text && r.text.rfind(prefix, 0) == 0) return &r;
    return nullptr;
  }
  // Goes through the world transform, so the holder's scale is included and callers can keep using
  // local positions. The Step delivers the queued tap.
  void TapLocal(NewLinkText* t, Vec2 local) {
    Input().Tap(t->transform().localToWorld().Apply(local));
    engine_->Step();
  }

  GameObject* holder_ = nullptr;
};

// y is the bottom edge, as the axis points up: the first line's box is y = 50, height 50, reaching
// the widget's top at 100.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.w, w);
  EXPECT_FLOAT_EQ(r.h, h);
}

// Indices refer to the output text, tags included, and the end is inclusive: "continue" has 8
// characters, 17 to 24. startIndex and endIndex count four vertices a character, so 17 x 4 = 68
// and 24 x 4 + 3 = 99.
TEST_F(NewLinkTextTest, OutputTextColoursEachLabelAndRecordsItsSpan) {
  NewLinkText* t = Make("");
  EXPECT_EQ(t->GetOutputText("<a href=0>continue</a>"), "<color=#FF8000FF>continue</color>");
  ASSERT_EQ(t->m_HrefInfos.size(), 1u);
  const HrefInfo& h = t->m_HrefInfos[0];
  EXPECT_EQ(h.name, "0");
  EXPECT_EQ(h.charStartIndex, 17) << "after the 17-character colour tag";
  EXPECT_EQ(h.charEndIndex, 24);
  EXPECT_EQ(h.startIndex, 68);
  EXPECT_EQ(h.endIndex, 99);
  EXPECT_FALSE(h.isAddUnderLineDistance);
  t->SetText("<a href=0>continue</a>");
  EXPECT_EQ(t->DisplayText(), t->m_OutputText) << "what is laid out is the output text";

  // Two spans, one with the lower-underline marker; a span may hold a line break.
  EXPECT_EQ(t->GetOutputText("a<a href=x><AddUnderLineDistance>b\nc</a>d<a href=yz>é</a>"),
            "a<color=#FF8000FF>b\nc</color>d<color=#FF8000FF>é</color>");
  ASSERT_EQ(t->m_HrefInfos.size(), 2u);
  EXPECT_TRUE(t->m_HrefInfos[0].isAddUnderLineDistance);
  EXPECT_EQ(t->m_HrefInfos[0].charStartIndex, 18);
  EXPECT_EQ(t->m_HrefInfos[0].charEndIndex, 20);
  // Counted in the output: a is 0, the tag 1 to 17, the label 18 to 20, the closing tag 21 to 28,
  // d is 29, and the second tag 30 to 46, so é stands at 47.
  EXPECT_EQ(t->m_HrefInfos[1].name, "yz");
  EXPECT_EQ(t->m_HrefInfos[1].charStartIndex, 47) << "UTF-16 units: é is one";

  // The first argument switches the label colour, the second the underline. With no tags inserted,
  // the label starts right after the four characters of "see ".
  t->SetNeedUnderLineAndTextColor(false, true);
  EXPECT_EQ(t->GetOutputText("see <a href=0>terms</a>!"), "see terms!") << "no colour: no tags";
  EXPECT_EQ(t->m_HrefInfos.at(0).charStartIndex, 4);
  EXPECT_EQ(t->GetOutputText("no links <a href=>here</a>"), "no links <a href=>here</a>") << "an empty target is no span";
  EXPECT_TRUE(t->m_HrefInfos.empty());
}

// "go buy more" would need 11 characters where 10 fit, so the label splits after "buy". Its box
// starts three characters in, at -100 + 60 = -40, and is 3 x 20 = 60 wide; "more" starts the next
// line at -100 and is 80 wide.
TEST_F(NewLinkTextTest, AWrappedLabelGetsABoxAndAnUnderlineOnEachLine) {
  // "go buy " fills line 1 (the space is not part of the box), "more now" line 2.
  NewLinkText* t = Make("go <a href=shop>buy more</a> now");
  const std::vector<HrefInfo>& spans = t->HrefInfos();
  ASSERT_EQ(spans.size(), 1u);
  ASSERT_EQ(spans[0].boxes.size(), 2u);
  ExpectRect(spans[0].boxes[0], -40, 50, 60, 50);
  ExpectRect(spans[0].boxes[1], -100, 0, 80, 50);
  std::vector<Rect> lines = t->UnderlineRects();
  ASSERT_EQ(lines.size(), 2u);
  ExpectRect(lines[0], -40, 45, 60, 6);  // 5 below the box, 0.15 x 40 thick
  ExpectRect(lines[1], -100, -5, 80, 6);

  // The marker lowers the line by 0.205 x the font size.
  t->SetText("<a href=1><AddUnderLineDistance>go</a>");
  lines = t->UnderlineRects();
  ASSERT_EQ(lines.size(), 1u);
  // That gives 50 - 5 - 8.2 = 36.8 for the bottom of the bar. The marker itself takes no room, so
  // the width is just the two characters of "go".
  ExpectRect(lines[0], -100, 50 - 5 - 0.205f * 40, 40, 6);

  t->SetText("plain text, nothing to tap");
  EXPECT_TRUE(t->HrefInfos().empty());
  EXPECT_TRUE(t->UnderlineRects().empty());
}

TEST_F(NewLinkTextTest, UnderlinesAreDrawnUnderTheLabelAtEveryScale) {
  for (float scale : {1.f, 2.5f}) {
    SCOPED_TRACE(scale);
    ASSERT_NE(Make("go <a href=shop>buy more</a> now", scale), nullptr);
    renderer_->recording = true;
    engine_->Step();
    std::vector<DrawRecord> bars = Bars(kLink);
    ASSERT_EQ(bars.size(), 2u);
    const DrawRecord* buy = TextRun("buy");
    const DrawRecord* more = TextRun("more");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(buy->style.color, kLink) << "the label is drawn in the link colour";
    const float lineH = 50 * scale;
    for (auto [bar, run, chars] : {std::tuple{bars[0], buy, 3}, std::tuple{bars[1], more, 4}}) {
      // Takes the bounds over all corners, so the check does not depend on the order in which a
      // quad lists them.
      float x0 = bar.quad[0].x, x1 = bar.quad[0].x, y0 = bar.quad[0].y, y1 = bar.quad[0].y;
      for (const Vec2& p : bar.quad) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      EXPECT_NEAR(x0, run->topLeft.x, 1e-3f) << "starts where the label starts";
      EXPECT_NEAR(x1 - x0, 20.f * chars * scale, 1e-3f) << "as wide as the label";
      EXPECT_NEAR(y0, run->topLeft.y - lineH - 5 * scale, 1e-3f) << "just below the label's line";
      EXPECT_NEAR(y1 - y0, 6 * scale, 1e-3f);
    }
    // Removes the whole canvas, the holder's parent, and steps so that it is really gone.
    // Otherwise the next scale would find the old bars as well and count 4 instead of 2.
    GameObject::Destroy(holder_->parent());
    engine_->Step();
  }
}

TEST_F(NewLinkTextTest, SwitchesTurnOffTheColourOrTheUnderline) {
  NewLinkText* t = Make("go <a href=shop>buy more</a> now");
  renderer_->recording = true;
  // Colour on, underline off; the call further down is the reverse.
  t->SetNeedUnderLineAndTextColor(true, false);
  engine_->Step();
  EXPECT_TRUE(Bars(kLink).empty()) << "no underline";
  ASSERT_NE(TextRun("buy"), nullptr);
  EXPECT_EQ(TextRun("buy")->style.color, kLink) << "still coloured";

  t->SetNeedUnderLineAndTextColor(false, true);
  engine_->Step();
  EXPECT_EQ(Bars(t->color).size(), 2u) << "underlined in the text's own colour";
  EXPECT_TRUE(Bars(kLink).empty());
  // Without colour tags nothing splits the line, so "go buy" is drawn as a single run.
  EXPECT_EQ(TextRun("go buy")->style.color, t->color) << "one run: the label is not coloured apart";
}

TEST_F(NewLinkTextTest, ATapOnALabelReportsItsTargetAndATapBesideItNothing) {
  NewLinkText* t = Make("go <a href=shop>buy more</a> <a href=help>now</a>");
  t->raycastTarget = true;
  std::vector<std::string> taps;
  t->onHrefClick() = [&taps](const std::string& target) { taps.push_back(target); };
  TapLocal(t, {-10, 75});   // "buy", line 1
  TapLocal(t, {-60, 25});   // "more", line 2
  TapLocal(t, {-80, 75});   // "go": no link
  TapLocal(t, {30, 25});    // "now"
  TapLocal(t, {80, 75});    // right of line 1: nothing there
  TapLocal(t, {-60, -60});  // below every line
  EXPECT_EQ(taps, (std::vector<std::string>{"shop", "shop", "help"}));

  // Scaled, the same label is still found.
  holder_->transform().localScale = {2, 2};
  TapLocal(t, {-10, 75});
  EXPECT_EQ(taps.back(), "shop");
  EXPECT_EQ(taps.size(), 4u);
}

// Every field set here is read back, while needLinkTextColor is left out and must keep its default
// of true. The colour is given without alpha and must come out opaque, equal to kLink.
TEST_F(NewLinkTextTest, LayoutsCreateItWithItsFields) {
  AddLayout("UI/LinkProbe", nlohmann::json::parse(R"({"name": "LinkProbe", "rect": {"stretch": true},
    "components": [{"type": "NewLinkText", "text": "<a href=0>Terms</a>", "fontSize": 30, "alignment": "MiddleCenter",
                    "linkTextColor": "#FF8000", "needUnderLine": false, "underLineOffset": -8, "underLineWidth": 0.2}]})"));
  GameObject* o = Resources::Get().Instantiate("UI/LinkProbe");
  ASSERT_NE(o, nullptr);
  auto* t = o->GetComponent<NewLinkText>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "<a href=0>Terms</a>");
  EXPECT_FLOAT_EQ(t->fontSize, 30);
  EXPECT_EQ(t->alignment, ui::TextAnchor::MiddleCenter);
  EXPECT_EQ(t->linkTextColor, kLink);
  EXPECT_FALSE(t->needUnderLine);
  EXPECT_TRUE(t->needLinkTextColor);
  EXPECT_FLOAT_EQ(t->underLineOffset, -8);
  EXPECT_FLOAT_EQ(t->underLineWidth, 0.2f);
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 0);

  // A misspelt field must reject the whole layout instead of being ignored. The single error is
  // this one, as the count was still 0 just above.
  AddLayout("UI/LinkBad", nlohmann::json::parse(R"({"name": "LinkBad",
    "components": [{"type": "NewLinkText", "linkColour": "#FF8000"}]})"));
  EXPECT_EQ(Resources::Get().Instantiate("UI/LinkBad"), nullptr);
  EXPECT_EQ(Log().CountAtLeast(log::Level::Error), 1) << "an unknown field fails the load";
}

}  // namespace
}  // namespace tt::testing
