/*
 * Draws win rates per level as line charts with cairo and returns the picture as PNG bytes in
 * memory. DifficultyChartPng groups the usable reports by chapter, sizes the page from the number
 * of chapters, draws the title and legend, then has Panel draw each chapter into its cell of the
 * grid. The helpers share the cairo context's state: text comes out in whatever font and colour
 * were set last, so Font and SetColour have to run before Label.
 */
#include "tools/levels/Chart.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tt::levels {

namespace {

// The game's warm palette (the art generator's colours).
struct Rgb {
  double r, g, b;
};
// Splits 0xRRGGBB into the 0 to 1 channels cairo wants: 0xFFF6E2 is 255, 246, 226 and becomes 1.0,
// 0.965, 0.886.
constexpr Rgb Hex(unsigned v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
constexpr Rgb kPage = Hex(0xFFF6E2);       // cream
constexpr Rgb kPanel = Hex(0xFFFDF7);
constexpr Rgb kPanelEdge = Hex(0xE6C796);  // cream edge
constexpr Rgb kGrid = Hex(0xF8E3BC);       // cream deep
constexpr Rgb kInk = Hex(0x5E3015);        // wood deep
constexpr Rgb kInkSoft = Hex(0x8A4B22);    // wood dark
constexpr Rgb kWinFill = Hex(0xFFF2A6);    // gold light
constexpr Rgb kWinLine = Hex(0xE09214);    // gold deep

// One line of the chart. The value function reads its share from a report, so a new curve needs
// only a new row in kSeries; panels and legend both loop over that table.
struct Series {
  const char* label;
  Rgb colour;
  double width;
  bool dashed;
  double (*value)(const LayoutReport&);
};
const Series kSeries[] = {
    {"Random bot", Hex(0x858585), 2.0, false, [](const LayoutReport& r) { return r.bots[0].noTools; }},
    {"Greedy bot", Hex(0xFF8F1F), 2.5, false, [](const LayoutReport& r) { return r.bots[1].noTools; }},
    {"Lookahead bot", Hex(0x2F8A1C), 2.5, false, [](const LayoutReport& r) { return r.bots[2].noTools; }},
    {"Lookahead bot with tools", Hex(0x2F93EC), 2.0, true, [](const LayoutReport& r) { return r.bots[2].tools; }},
};

constexpr int kWidth = 1600;
constexpr int kHeader = 120;
constexpr int kPanelW = 800, kPanelH = 400;
// Plot area inside a panel.
constexpr double kLeft = 78, kRight = 28, kTop = 52, kBottom = 54;

void SetColour(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void Font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Text placed by its anchor: ax 0 left, 0.5 centre, 1 right; the baseline at y.
void Label(cairo_t* cr, const std::string& s, double x, double y, double ax) {
  cairo_text_extents_t e;
  // Measured with the current font, so a Font call after this point would put right-aligned and
  // centred text in the wrong place.
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, std::round(x - ax * e.x_advance), std::round(y));
  cairo_show_text(cr, s.c_str());
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Starts a fresh path piece, otherwise cairo would draw a line from the current point to the
  // first arc. The arcs run clockwise from the top right corner, as y grows downwards, and cairo
  // joins them with the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Stroke(cairo_t* cr, Rgb c, double width, bool dashed) {
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  // The context's round caps add half the line width to both ends of a dash, so at width 2 the 9
  // on, 6 off pattern shows as 11 on, 4 off.
  if (dashed) {
    const double dash[] = {9, 6};
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_stroke(cr);
  // The dash pattern is context state; without this reset the next solid line would come out
  // dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Needs a list that is not empty and is sorted by level: the last entry sets the length of the x
// axis, and the curves join the points in list order.
void Panel(cairo_t* cr, double ox, double oy, int chapter, const std::vector<const LayoutReport*>& levels) {
  RoundRect(cr, ox + 10, oy + 10, kPanelW - 20, kPanelH - 20, 14);
  SetColour(cr, kPanel);
  cairo_fill_preserve(cr);
  Stroke(cr, kPanelEdge, 2, false);

  const double x0 = ox + kLeft, x1 = ox + kPanelW - kRight, y0 = oy + kPanelH - kBottom, y1 = oy + kTop;
  const int last = levels.back()->level;
  // Level 1 sits on the left edge and the last level on the right; a chapter that ends at level 1
  // has its point in the middle, which also avoids dividing by zero. With ox 0 and 11 levels,
  // level 6 lands at 78 + 694 * 5 / 10 = 425.
  auto X = [&](int level) { return last <= 1 ? (x0 + x1) / 2 : x0 + (x1 - x0) * (level - 1) / (last - 1); };
  auto Y = [&](double share) { return y0 - (y0 - y1) * std::clamp(share, 0.0, 1.0); };

  SetColour(cr, kInk);
  Font(cr, 22, true);
  Label(cr, "Chapter " + std::to_string(chapter), x0, oy + 38, 0);

  // Grid and axes.
  Font(cr, 15, false);
  for (int p = 0; p <= 100; p += 25) {
    // A line one unit wide centred on a half coordinate fills exactly one pixel row; on a whole
    // coordinate it would blur over two.
    double y = std::round(Y(p / 100.0)) + 0.5;
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    Stroke(cr, p == 0 ? kInkSoft : kGrid, p == 0 ? 1.5 : 1, false);
    SetColour(cr, kInk);
    Label(cr, std::to_string(p) + " %", x0 - 10, y + 5, 1);
  }
  for (int l = 1; l <= last; ++l) {
    double x = std::round(X(l)) + 0.5;
    // Long ticks with a number at the first level, each fifth and the last: a chapter of 12 levels
    // is labelled 1, 5, 10, 12.
    bool major = l == 1 || l % 5 == 0 || l == last;
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y0 + (major ? 8 : 4));
    Stroke(cr, kInkSoft, 1, false);
    if (major) {
      SetColour(cr, kInk);
      Label(cr, std::to_string(l), x, y0 + 26, 0.5);
    }
  }
  SetColour(cr, kInkSoft);
  Label(cr, "level", x1, y0 + 46, 1);

  // The winnable share as a filled band under its line.
  cairo_move_to(cr, X(levels.front()->level), y0);
  for (const LayoutReport* r : levels) cairo_line_to(cr, X(r->level), Y(r->Winnable()));
  cairo_line_to(cr, X(levels.back()->level), y0);
  cairo_close_path(cr);
  SetColour(cr, kWinFill, 0.85);
  cairo_fill(cr);
  for (size_t i = 0; i < levels.size(); ++i) {
    double x = X(levels[i]->level), y = Y(levels[i]->Winnable());
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  Stroke(cr, kWinLine, 3, false);

  for (const Series& s : kSeries) {
    for (size_t i = 0; i < levels.size(); ++i) {
      double x = X(levels[i]->level), y = Y(s.value(*levels[i]));
      if (i == 0) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    Stroke(cr, s.colour, s.width, s.dashed);
    // The dashed curve gets no dots, which sets it further apart from the solid ones.
    if (s.dashed) continue;
    for (const LayoutReport* r : levels) {
      cairo_arc(cr, X(r->level), Y(s.value(*r)), 3.2, 0, 2 * M_PI);
      SetColour(cr, s.colour);
      cairo_fill(cr);
    }
  }
}

void LegendEntry(cairo_t* cr, double& x, double y, const std::string& label, Rgb colour, double width, bool dashed,
                 bool band) {
  if (band) {
    cairo_rectangle(cr, x, y - 12, 34, 16);
    SetColour(cr, kWinFill, 0.85);
    cairo_fill(cr);
  }
  cairo_move_to(cr, x, y - 4);
  cairo_line_to(cr, x + 34, y - 4);
  Stroke(cr, colour, width + 0.5, dashed);
  SetColour(cr, kInk);
  cairo_text_extents_t e;
  cairo_text_extents(cr, label.c_str(), &e);
  Label(cr, label, x + 44, y + 2, 0);
  // x belongs to the caller and moves past this entry: 44 for the sample and its gap, the text's
  // width, then 36 before the next entry.
  x += 44 + e.x_advance + 36;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo hands over the PNG in pieces, so they are appended. The length is passed on because the
  // data holds zero bytes.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string DifficultyChartPng(const std::vector<LayoutReport>& reports) {
  std::map<int, std::vector<const LayoutReport*>> chapters;
  for (const LayoutReport& r : reports)
    if (r.error.empty() && r.chapter > 0 && r.level > 0 && r.deals > 0) chapters[r.chapter].push_back(&r);
  if (chapters.empty()) return {};
  for (auto& [c, list] : chapters)
    std::sort(list.begin(), list.end(), [](const LayoutReport* a, const LayoutReport* b) { return a->level < b->level; });

  const int cols = chapters.size() == 1 ? 1 : 2;
  // Rounds up, so an odd chapter gets a row of its own: 3 chapters in 2 columns give (3 + 1) / 2 =
  // 2 rows.
  const int rows = static_cast<int>((chapters.size() + cols - 1) / cols);
  const int width = cols == 1 ? kPanelW + 20 : kWidth + 20;
  const int height = kHeader + rows * kPanelH + 20;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // Fixed text rendering, so the picture does not follow the machine's font settings.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  SetColour(cr, kPage);
  cairo_paint(cr);
  SetColour(cr, kInk);
  Font(cr, 30, true);
  Label(cr, "Difficulty by chapter: share of deals won, per level", 20, 46, 0);
  Font(cr, 17, false);
  double lx = 24;
  const double ly = 96;
  LegendEntry(cr, lx, ly, "Winnable (solver)", kWinLine, 3, false, true);
  for (const Series& s : kSeries) LegendEntry(cr, lx, ly, s.label, s.colour, s.width, s.dashed, false);

  int i = 0;
  for (const auto& [c, list] : chapters) {
    double ox = 10 + (i % cols) * kPanelW, oy = kHeader + (i / cols) * kPanelH;
    Panel(cr, ox, oy, c, list);
    ++i;
  }
  cairo_destroy(cr);
  std::string png;
  cairo_surface_flush(surface);
  // A failed write may leave part of a picture behind; it is dropped, so the caller gets either a
  // whole PNG or an empty string.
  if (cairo_surface_write_to_png_stream(surface, Append, &png) != CAIRO_STATUS_SUCCESS) png.clear();
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace tt::levels
