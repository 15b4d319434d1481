/*
 * Draws the basic pieces that the asset generator's pictures are built from, on Cairo image
 * surfaces. The shape functions only append to the context's current path, and the caller then
 * fills, strokes or clips it. The shadow functions replay a path callback into a scratch layer,
 * run the blur on that layer's raw pixels, and composite the result pixel for pixel, whatever
 * transform the caller has set. The glossy buttons stack shapes and vertical gradients from back
 * to front, so the order of their fills decides what stays visible.
 */
#include "tools/assetgen/Gfx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tt::gen {

// Each byte is divided by 255 to reach Cairo's 0 to 1 range, so 0xFF8F1F becomes about 1.0, 0.56,
// 0.12. Bits above the lowest 24 are ignored; opacity comes only from a.
Rgba Hex(unsigned rgb, double a) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
// t = 0 gives x and t = 1 gives y. t is not clamped, so values outside that range extrapolate.
Rgba Mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}
// The target colour borrows c's own alpha, so mixing changes the brightness and leaves the opacity
// alone.
Rgba Lighter(const Rgba& c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
Rgba Darker(const Rgba& c, double t) { return Mix(c, {0, 0, 0, c.a}, t); }

void SetColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
void AddStop(cairo_pattern_t* p, double offset, const Rgba& c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

Surface NewSurface(int w, int h) {
    // Zero or negative sizes become one pixel, so a degenerate request still gives a drawable
    // surface.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)));
    return s;  // image surfaces start fully transparent
}
Context NewContext(const Surface& s) {
    // The context holds its own reference to the surface, so the two owners may be released in
    // either order.
    Context c(cairo_create(s.get()));
    cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_BEST);
    return c;
}
int Width(const Surface& s) { return cairo_image_surface_get_width(s.get()); }
int Height(const Surface& s) { return cairo_image_surface_get_height(s.get()); }

namespace {

// One box pass along a line of n pixels (4 channels), reading with the given step.
void BoxLine(uint8_t* base, int n, int step, int r, std::vector<uint32_t>& tmp) {
    // Results go to tmp first because the running sum must later subtract original values, which
    // writing in place would already have replaced. The caller passes the same vector each time to
    // avoid an allocation per line.
    tmp.resize(static_cast<size_t>(n) * 4);
    const int window = 2 * r + 1;
    for (int ch = 0; ch < 4; ++ch) {
        uint32_t sum = 0;
        // Edges read as transparent so shapes fade out instead of smearing.
        for (int i = 0; i <= r && i < n; ++i) sum += base[static_cast<size_t>(i) * step + ch];
        for (int i = 0; i < n; ++i) {
            // The divisor is the full window even near the ends, which is how missing neighbours
            // count as transparent. Half the window is added to round to nearest: with r = 1, a
            // lone 255 gives (255 + 1) / 3 = 85 on itself and on each neighbour.
            tmp[static_cast<size_t>(i) * 4 + ch] = (sum + window / 2) / window;
            const int add = i + r + 1;
            const int sub = i - r;
            if (add < n) sum += base[static_cast<size_t>(add) * step + ch];
            if (sub >= 0) sum -= base[static_cast<size_t>(sub) * step + ch];
        }
    }
    // An average of bytes still fits a byte. All four channels get the same kernel and rounding,
    // so premultiplied colour never ends up above its alpha.
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 4; ++ch)
            base[static_cast<size_t>(i) * step + ch] =
                static_cast<uint8_t>(tmp[static_cast<size_t>(i) * 4 + ch]);
}

}  // namespace

void Blur(cairo_surface_t* s, double radius) {
    if (radius < 0.5) return;
    // Cairo must finish pending drawing before the bytes are touched directly, and must be told
    // afterwards that they changed; the mark_dirty call at the end is the other half of this pair.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Three boxes of width ~ sigma * sqrt(12 / 3) give a near-Gaussian kernel.
    const double sigma = radius / 2.0;
    // This works out as half the radius, rounded, but at least 1. A radius of 10 gives r = 5, an
    // 11 pixel window, and a reach of 15 pixels after three passes.
    const int r = std::max(1, static_cast<int>(std::lround(sigma * std::sqrt(12.0 / 3.0) / 2.0)));
    std::vector<uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        // Rows step 4 bytes per pixel and columns step one stride. The stride comes from Cairo
        // because rows may be padded beyond w * 4.
        for (int y = 0; y < h; ++y) BoxLine(data + static_cast<size_t>(y) * stride, w, 4, r, tmp);
        for (int x = 0; x < w; ++x) BoxLine(data + static_cast<size_t>(x) * 4, h, stride, r, tmp);
    }
    cairo_surface_mark_dirty(s);
}

void Shadow(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur,
            const Rgba& color) {
    Surface layer = NewSurface(w, h);
    {
        Context c = NewContext(layer);
        // The callback runs on a fresh context, so its coordinates are layer pixels, moved only by
        // this offset.
        cairo_translate(c.get(), dx, dy);
        path(c.get());
        SetColor(c.get(), color);
        cairo_fill(c.get());
    }
    Blur(layer.get(), blur);
    cairo_save(cr);
    // The layer was drawn without the caller's transform, so it is painted back without it too.
    // The caller's clip still applies.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Glow(cairo_t* cr, int w, int h, const PathFn& path, double blur, const Rgba& color) {
    Shadow(cr, w, h, path, 0, 0, blur, color);
}

void InnerShadow(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur,
                 const Rgba& color) {
    // Everything outside the path, shifted and blurred, clipped back to the path.
    Surface layer = NewSurface(w, h);
    {
        Context c = NewContext(layer);
        // With the even-odd rule, the big rectangle plus the path inside it fills everything
        // except the path, leaving a hole.
        cairo_set_fill_rule(c.get(), CAIRO_FILL_RULE_EVEN_ODD);
        // Added before the translation, so only the hole moves. With blur 8 it starts at -74 and
        // ends at w + 74, well beyond the layer on each side.
        cairo_rectangle(c.get(), -blur * 3 - 50, -blur * 3 - 50, w + blur * 6 + 100,
                        h + blur * 6 + 100);
        // Shifting the hole down (positive dy) uncovers colour along the top inside edge, and a
        // positive dx does so on the left.
        cairo_translate(c.get(), dx, dy);
        path(c.get());
        SetColor(c.get(), color);
        cairo_fill(c.get());
    }
    Blur(layer.get(), blur);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // The callback runs a second time here, so it must build the same path on each call. The
    // context should have no pending path, since that would join the clip.
    path(cr);
    cairo_clip(cr);
    cairo_set_source_surface(cr, layer.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side: 100 by 40 with r = 30 uses 20, giving a pill
    // shape.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, the first arc would be joined by a line to whatever point came
    // before. Cairo draws the straight sides itself, as lines between consecutive arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation, double roundness) {
    const int n = points * 2;
    std::vector<std::pair<double, double>> v(n);
    for (int i = 0; i < n; ++i) {
        // Corners alternate between outer and inner radius, starting straight up because y grows
        // downwards. Five points give ten corners, 36 degrees apart.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double rr = (i % 2 == 0) ? outer : inner;
        v[i] = {cx + rr * std::cos(a), cy + rr * std::sin(a)};
    }
    cairo_new_sub_path(cr);
    if (roundness <= 0) {
        for (int i = 0; i < n; ++i) cairo_line_to(cr, v[i].first, v[i].second);
        cairo_close_path(cr);
        return;
    }
    // Rounded tips: cut each corner and bend through it with a quadratic-like curve.
    for (int i = 0; i < n; ++i) {
        const auto& p = v[i];
        const auto& prev = v[(i + n - 1) % n];
        const auto& next = v[(i + 1) % n];
        // t is the share of each edge cut away at this corner, halved for inner corners. Roundness
        // 0.3 removes 30% and 15%, leaving 55% straight; above 2/3 the cuts would overlap.
        const double t = (i % 2 == 0) ? roundness : roundness * 0.5;
        const double ax = p.first + (prev.first - p.first) * t;
        const double ay = p.second + (prev.second - p.second) * t;
        const double bx = p.first + (next.first - p.first) * t;
        const double by = p.second + (next.second - p.second) * t;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        cairo_curve_to(cr, p.first, p.second, p.first, p.second, bx, by);
    }
    cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double s) {
    // s is the full width; the point sits at cy + 0.45 s.
    cairo_new_sub_path(cr);
    // Starts at the bottom point, goes up the left side to the notch at cy - 0.26 s, then mirrors
    // the same two curves down the right.
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.08 * s, cy + 0.36 * s, cx - 0.5 * s, cy + 0.12 * s, cx - 0.5 * s,
                   cy - 0.15 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy - 0.42 * s, cx - 0.12 * s, cy - 0.52 * s, cx,
                   cy - 0.26 * s);
    cairo_curve_to(cr, cx + 0.12 * s, cy - 0.52 * s, cx + 0.5 * s, cy - 0.42 * s, cx + 0.5 * s,
                   cy - 0.15 * s);
    cairo_curve_to(cr, cx + 0.5 * s, cy + 0.12 * s, cx + 0.08 * s, cy + 0.36 * s, cx,
                   cy + 0.45 * s);
    cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, std::initializer_list<Rgba> colors,
                  bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    const size_t n = colors.size();
    size_t i = 0;
    // Three colours land at 0, 0.5 and 1. A single colour sits at 0, which avoids dividing by
    // zero.
    for (const Rgba& c : colors) AddStop(p, n > 1 ? double(i++) / double(n - 1) : 0.0, c);
    cairo_set_source(cr, p);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    // This drops only our reference; the context keeps the gradient as its source until another is
    // set.
    cairo_pattern_destroy(p);
}

void DrawFitted(cairo_t* cr, cairo_surface_t* src, double x, double y, double w, double h) {
    const double sw = cairo_image_surface_get_width(src);
    const double sh = cairo_image_surface_get_height(src);
    // The smaller ratio makes both sides fit: a 200 by 100 picture in a 100 by 100 box is halved
    // and moved down 25.
    const double k = std::min(w / sw, h / sh);
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * k) / 2, y + (h - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
    cairo_paint(cr);
    cairo_restore(cr);
}

ButtonColors ButtonGreen() {
    return {Hex(0x9BEA5E), Hex(0x4DBE2E), Hex(0x2F8A1C), Hex(0x22600F)};
}
ButtonColors ButtonOrange() {
    return {Hex(0xFFC65C), Hex(0xFF8F1F), Hex(0xCC5E08), Hex(0x8E3C05)};
}
ButtonColors ButtonBlue() {
    return {Hex(0x7DD3FF), Hex(0x2F93EC), Hex(0x1B5FB5), Hex(0x113F7E)};
}
ButtonColors ButtonRed() {
    return {Hex(0xFF8A78), Hex(0xEC4338), Hex(0xB0241D), Hex(0x7A1410)};
}
ButtonColors ButtonGrey() {
    return {Hex(0xE4E4E4), Hex(0xB2B2B2), Hex(0x858585), Hex(0x5E5E5E)};
}
ButtonColors ButtonYellow() {
    return {Hex(0xFFEC7A), Hex(0xFFC21C), Hex(0xD08D00), Hex(0x8F5C00)};
}
ButtonColors ButtonPurple() {
    return {Hex(0xD7A2FF), Hex(0x9B55E8), Hex(0x6A2FB0), Hex(0x47197E)};
}

void GlossyRoundRect(cairo_t* cr, double x, double y, double w, double h, double r, double lip,
                     const ButtonColors& c) {
    const double o = 2.5;  // outline width
    // Outline and lip: the whole body in the dark colours.
    RoundRect(cr, x, y, w, h, r);
    SetColor(cr, c.outline);
    cairo_fill(cr);
    RoundRect(cr, x + o, y + o, w - 2 * o, h - 2 * o, r - o);
    SetColor(cr, c.lip);
    cairo_fill(cr);
    // Face above the lip.
    const double fx = x + o, fy = y + o, fw = w - 2 * o, fh = h - 2 * o - lip;
    // The face ends lip pixels short of the body, and that uncovered strip is the visible lip.
    // With h = 60 and lip = 8 the face is 47 high.
    RoundRect(cr, fx, fy, fw, fh, r - o);
    FillVertical(cr, fy, fy + fh, {c.top, c.base, Darker(c.base, 0.06)});
    // Gloss: a lighter band across the upper half.
    const double gi = std::max(4.0, r * 0.22);
    RoundRect(cr, fx + gi, fy + 3, fw - 2 * gi, fh * 0.46, std::max(2.0, r - o - gi * 0.7));
    FillVertical(cr, fy + 3, fy + 3 + fh * 0.46, {Rgba{1, 1, 1, 0.55}, Rgba{1, 1, 1, 0.08}});
    // A thin light rim along the top edge of the face.
    cairo_save(cr);
    RoundRect(cr, fx, fy, fw, fh, r - o);
    cairo_clip(cr);
    // Reaching 10 pixels past the face puts the bottom line outside the clip, so no light line
    // crosses above the lip.
    RoundRect(cr, fx + 1, fy + 1.2, fw - 2, fh + 10, r - o - 1);
    cairo_set_line_width(cr, 2.0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void GlossyCircle(cairo_t* cr, double cx, double cy, double radius, double lip,
                  const ButtonColors& c) {
    const double o = 2.5;
    Circle(cr, cx, cy, radius);
    SetColor(cr, c.outline);
    cairo_fill(cr);
    Circle(cr, cx, cy, radius - o);
    SetColor(cr, c.lip);
    cairo_fill(cr);
    // The face is a slightly smaller circle raised by the lip.
    const double fr = radius - o - lip / 2;
    const double fcy = cy - lip / 2;
    Circle(cr, cx, fcy, fr);
    FillVertical(cr, fcy - fr, fcy + fr, {c.top, c.base, Darker(c.base, 0.06)});
    cairo_save(cr);
    cairo_translate(cr, cx, fcy - fr * 0.42);
    cairo_scale(cr, fr * 0.72, fr * 0.45);
    Circle(cr, 0, 0, 1);
    // The path keeps its ellipse shape after the restore, while the gradient below is measured in
    // unscaled coordinates.
    cairo_restore(cr);
    FillVertical(cr, fcy - fr * 0.87, fcy, {Rgba{1, 1, 1, 0.55}, Rgba{1, 1, 1, 0.05}});
}

}  // namespace tt::gen
