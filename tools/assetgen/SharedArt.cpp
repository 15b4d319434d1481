// Pictures that several atlases share: coins, chests, stars, hearts, buttons, ribbons, glyphs.
#include "tools/assetgen/Art.h"

#include <algorithm>
#include <cmath>

namespace tt::gen::art {

// Draws the icons, buttons, panels and small marks that the atlases are made of. Functions that
// return a Surface start from a new one and paint back to front: a soft shadow or glow, a wide
// outline stroke, a gradient fill over its inner half, then highlights. The Glyph functions paint
// on the caller's context around (cx, cy), scaled by s, and leave its colour or line settings
// changed. Most measures are fractions of the picture size, with pixel minimums to keep thin lines
// visible. The two emoji functions return an empty surface and set the error when the font yields
// no picture.
Surface Emoji(Kit& kit, char32_t cp, int size, std::string& error) {
    Surface s = kit.emoji.Fitted(cp, size);
    if (!s) error = kit.emoji.error();
    return s;
}

// Fits the emoji into a square with a margin and puts a blurred brown silhouette of it underneath.
// Fails before any drawing if the glyph cannot be had; on success the error string is left alone.
Surface EmojiIcon(Kit& kit, char32_t cp, int size, std::string& error) {
    Surface g = kit.emoji.Glyph(cp);
    if (!g) {
        error = kit.emoji.error();
        return nullptr;
    }
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    // The margin is 6% of the size but at least 3 pixels: 6 for size 100, and 3 instead of 2.4 for
    // size 40.
    const double m = std::max(3.0, size * 0.06);
    // A soft shadow of the picture itself grounds it on any panel.
    Surface shade = NewSurface(size, size);
    {
        Context sc = NewContext(shade);
        // Starting at 0.6 of the margin leaves 1.4 margins free below the picture, which is room
        // for the shadow.
        DrawFitted(sc.get(), g.get(), m, m * 0.6, size - 2 * m, size - 2 * m);
        // With this operator the brown stays just where the emoji has already left pixels, which
        // turns the picture into a flat silhouette. The paint must therefore follow the emoji and
        // come before the blur.
        cairo_set_operator(sc.get(), CAIRO_OPERATOR_IN);
        cairo_set_source_rgba(sc.get(), 0.3, 0.15, 0.05, 0.35);
        cairo_paint(sc.get());
    }
    Blur(shade.get(), size * 0.05);
    cairo_set_source_surface(c.get(), shade.get(), 0, m * 0.5);
    cairo_paint(c.get());
    DrawFitted(c.get(), g.get(), m, m * 0.6, size - 2 * m, size - 2 * m);
    return s;
}

// Strokes the current path twice, wide in the outline colour and then narrower in the main colour.
// For width 10 and ow 2 the strokes are 14 and 10, so 2 pixels of rim show on each side. An ow of
// 0 skips the rim. The path is used up, and the round caps and joins stay set on the context.
void StrokeOutlined(cairo_t* cr, double width, const Rgba& c, const Rgba& outline, double ow) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (ow > 0) {
        SetColor(cr, outline);
        cairo_set_line_width(cr, width + 2 * ow);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

namespace {

// Face of a coin at (cx, cy): rim, inner disc and an embossed star.
void CoinFace(cairo_t* cr, double cx, double cy, double r) {
    Circle(cr, cx, cy, r);
    SetColor(cr, pal::kGoldDark);
    cairo_fill(cr);
    // Two pixels less radius leaves the dark disc beneath visible as a rim.
    Circle(cr, cx, cy, r - 2);
    FillVertical(cr, cy - r, cy + r, {Hex(0xFFE985), pal::kGold, pal::kGoldDeep});
    Circle(cr, cx, cy, r * 0.74);
    // This gradient runs from dark to light, against that of the outer disc, which makes the
    // middle look sunken. It spans the full radius although the disc has 0.74 of it, so its two
    // end colours are not fully reached.
    FillVertical(cr, cy - r, cy + r, {pal::kGoldDeep, Hex(0xFFCF40), Hex(0xFFE27A)});
    Star(cr, cx, cy + r * 0.03, r * 0.48, r * 0.22, 5, 0, 0.2);
    // The final true keeps the path, so the stroke below can ink the same star.
    FillVertical(cr, cy - r * 0.5, cy + r * 0.5, {Hex(0xFFF8C8), Hex(0xFFD84D)}, true);
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    SetColor(cr, Hex(0xC98512));
    cairo_stroke(cr);
    // Shine.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.45);
    cairo_rotate(cr, -0.7);
    // A unit circle becomes a small tilted ellipse; the restore before the fill leaves the path in
    // that shape.
    cairo_scale(cr, r * 0.28, r * 0.12);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
}

// A coin lying flat, seen from the front and above: an ellipse with a thick edge.
void FlatCoin(cairo_t* cr, double cx, double cy, double rx, double thick) {
    // The height of the ellipse is 42% of its width, which sets how steeply all flat coins are
    // seen.
    const double ry = rx * 0.42;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Edge.
    cairo_save(cr);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    // With y pointing down, angles 0 to pi are the lower half: the front edge of the coin's
    // bottom, from right to left.
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, -thick);
    cairo_scale(cr, rx, ry);
    // Runs back from left to right along the lower half of the same ellipse raised by the
    // thickness. Together the two arcs enclose just the visible side of the coin.
    cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    cairo_restore(cr);
    cairo_close_path(cr);
    SetColor(cr, pal::kGoldDark);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, Hex(0x7A4204));
    cairo_stroke(cr);
    // Top.
    cairo_save(cr);
    // The face is the full ellipse at the raised height, painted after the side so that it covers
    // the side's upper edge.
    cairo_translate(cr, 0, -thick);
    cairo_scale(cr, rx, ry);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    // The gradient runs across the face from upper left to lower right, in coordinates whose
    // origin is the coin's base centre.
    cairo_pattern_t* p = cairo_pattern_create_linear(-rx, -thick - ry, rx, -thick + ry);
    AddStop(p, 0, Hex(0xFFF0A0));
    AddStop(p, 0.5, pal::kGold);
    AddStop(p, 1, pal::kGoldDeep);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1.5);
    SetColor(cr, Hex(0x9A5A06));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, -thick);
    // A ring at 62% of the face suggests the raised border.
    cairo_scale(cr, rx * 0.62, ry * 0.62);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.7, 0.4, 0.02, 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

Surface Coin(int size) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    // The 7% margin leaves room for the shadow: at size 80 the radius is 34.4 instead of 40.
    const double r = size / 2.0 - size * 0.07;
    Shadow(c.get(), size, size, [&](cairo_t* p) { Circle(p, size / 2.0, size / 2.0, r); }, 0,
           size * 0.03, size * 0.05, pal::kShadow);
    // The face is raised by 1% of the size, away from the shadow, which is moved down.
    CoinFace(c.get(), size / 2.0, size / 2.0 - size * 0.01, r);
    return s;
}

Surface CoinPile(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    // Coin width follows the picture's width and coin thickness its height. At 200 by 160 a coin
    // has radius 40 and thickness 8.8, and the pile's base is at y 137.6.
    const double rx = w * 0.2, thick = h * 0.055;
    const double base = h * 0.86;
    Shadow(cr, w, h,
           [&](cairo_t* p) {
               cairo_save(p);
               // One flat ellipse under the base serves as the ground shadow of the whole pile.
               cairo_translate(p, w / 2.0, base + rx * 0.25);
               cairo_scale(p, w * 0.44, h * 0.08);
               Circle(p, 0, 0, 1);
               cairo_restore(p);
           },
           0, 0, h * 0.04, Rgba{0.3, 0.15, 0.02, 0.4});
    // Stacks from back to front: (x centre, count, y offset).
    struct Stack {
        // Centre as a fraction of the picture's width.
        double x;
        int n;
        // Offset from the base as a fraction of the height; a negative value puts the stack higher
        // in the picture, which reads as further back.
        double y;
    };
    const Stack stacks[] = {{0.32, 5, -0.10}, {0.66, 4, -0.08}, {0.22, 2, 0.02},
                            {0.5, 3, 0.04},   {0.78, 2, 0.03}};
    // Coins go from the bottom up, each 1.05 thicknesses above the last. The remainder shifts them
    // sideways by a fixed pattern of -2, 0, 2, -1 and 1, times 0.8 pixels, so that a stack looks
    // uneven but comes out the same on each run.
    for (const Stack& st : stacks)
        for (int i = 0; i < st.n; ++i)
            FlatCoin(cr, w * st.x + ((i * 7) % 5 - 2) * 0.8, base + h * st.y - i * thick * 1.05,
                     rx, thick);
    // One coin standing at the front shows its face.
    CoinFace(cr, w * 0.62, base - h * 0.2, w * 0.15);
    return s;
}

// Closed and open chests share the body and the metal bands; the lid, the lock plate and the light
// inside depend on open. The gold flag changes the band colours and adds sparkles. What lies
// behind is painted first, so the body covers the lower parts of the lid or of the spilling coins.
Surface Chest(int w, int h, bool gold, bool open) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double m = w * 0.06;
    const double bx = m, bw = w - 2 * m;
    // The lid meets the body at 47% of the height in both states. At 120 by 110 that is y 51.7,
    // with the body's bottom at about 101.4.
    const double lidTop = h * (open ? 0.18 : 0.14), lidBottom = h * 0.47, bottom = h - m * 1.2;
    const Rgba wood = Hex(0xC26B2E), woodDark = Hex(0x8A421A), woodLight = Hex(0xE08D45);
    const Rgba band = gold ? Hex(0xFFCD3C) : Hex(0xF2B43A);
    const Rgba bandDark = gold ? Hex(0xC98512) : Hex(0xB87A14);
    const Rgba outline = Hex(0x4A2410);
    // The outline grows with the width but stays at least 2 pixels; for width 120 it is 2.64.
    const double ow = std::max(2.0, w * 0.022);
    Shadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, bx, lidTop, bw, bottom - lidTop, w * 0.08); },
           0, h * 0.03, h * 0.04, pal::kShadow);
    if (open) {
        // The lid swung back: a dark inside, then gold light spilling out.
        RoundRect(cr, bx + bw * 0.04, h * 0.02, bw * 0.92, lidBottom - h * 0.02, w * 0.08);
        SetColor(cr, outline);
        cairo_fill_preserve(cr);
        FillVertical(cr, 0, lidBottom, {woodDark, Hex(0x5A2A0E)});
        // The glow is centred on the rim. The body is painted later over its lower half, so the
        // light seems to rise from inside.
        Glow(cr, w, h,
             [&](cairo_t* p) {
                 cairo_save(p);
                 cairo_translate(p, w / 2.0, lidBottom);
                 cairo_scale(p, bw * 0.45, h * 0.12);
                 Circle(p, 0, 0, 1);
                 cairo_restore(p);
             },
             h * 0.06, Rgba{1, 0.92, 0.4, 0.95});
        // Five coins spread from 22% to 78% of the body's width, the odd ones 3% of the height
        // higher. The body then hides their lower parts.
        for (int i = 0; i < 5; ++i)
            FlatCoin(cr, bx + bw * (0.22 + 0.14 * i), lidBottom + h * 0.02 - (i % 2) * h * 0.03,
                     bw * 0.1, h * 0.025);
    } else {
        // Lid: a rounded top.
        cairo_new_path(cr);
        cairo_move_to(cr, bx, lidBottom);
        cairo_line_to(cr, bx, lidTop + h * 0.12);
        // The control points lie above lidTop, but the curve stays below them: at height 100
        // lidTop is 14, the ends are at 26, the controls at 12, and the top of the arch comes to
        // 15.5.
        cairo_curve_to(cr, bx, lidTop - h * 0.02, bx + bw, lidTop - h * 0.02, bx + bw,
                       lidTop + h * 0.12);
        cairo_line_to(cr, bx + bw, lidBottom);
        cairo_close_path(cr);
        SetColor(cr, outline);
        // Twice the outline width, because the gradient fill then covers the inner half of the
        // stroke.
        cairo_set_line_width(cr, ow * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        FillVertical(cr, lidTop, lidBottom, {woodLight, wood, woodDark});
        // Lid gloss.
        cairo_new_path(cr);
        cairo_move_to(cr, bx + bw * 0.1, lidTop + h * 0.1);
        // An open curve following the arch slightly inside it, stroked as a soft highlight.
        cairo_curve_to(cr, bx + bw * 0.25, lidTop + h * 0.02, bx + bw * 0.75, lidTop + h * 0.02,
                       bx + bw * 0.9, lidTop + h * 0.1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_set_line_width(cr, h * 0.03);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Body.
    RoundRect(cr, bx, lidBottom, bw, bottom - lidBottom, w * 0.05);
    SetColor(cr, outline);
    // The body's outline is painted over the foot of the lid and separates the two.
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
    FillVertical(cr, lidBottom, bottom, {wood, woodDark});
    // Planks.
    cairo_set_line_width(cr, std::max(1.0, w * 0.01));
    cairo_set_source_rgba(cr, 0.3, 0.12, 0.03, 0.45);
    // Two lines, at one and two thirds of the body, go into one path and are stroked once below.
    for (int i = 1; i < 3; ++i) {
        const double y = lidBottom + (bottom - lidBottom) * i / 3.0;
        cairo_move_to(cr, bx + 2, y);
        cairo_line_to(cr, bx + bw - 2, y);
    }
    cairo_stroke(cr);
    // Metal bands: the rim between lid and body and two uprights.
    auto bandRect = [&](double x, double y, double bwid, double bh) {
        // The corner radius comes from the shorter side, so the helper suits both the flat rim and
        // the tall uprights.
        RoundRect(cr, x, y, bwid, bh, std::min(bwid, bh) * 0.3);
        SetColor(cr, outline);
        cairo_set_line_width(cr, ow * 1.4);
        cairo_stroke_preserve(cr);
        FillVertical(cr, y, y + bh, {Lighter(band, 0.4), band, bandDark});
    };
    // The rim lies 3.5% of the height above and below the seam and juts out by 1% of the width on
    // each side, hiding the joint between lid and body.
    bandRect(bx - w * 0.01, lidBottom - h * 0.035, bw + w * 0.02, h * 0.07);
    const double up = bw * 0.11;
    // An open chest has no lid in front, so the upright starts at the seam; otherwise it starts
    // near the top of the lid. The height is the bottom less the same start, so both cases end at
    // the bottom, and the start must be changed in both arguments together.
    bandRect(bx + bw * 0.14, open ? lidBottom : lidTop + h * 0.03, up,
             bottom - (open ? lidBottom : lidTop + h * 0.03));
    // Mirror of the left upright: its right edge is at 86% of the width, as the other's left edge
    // is at 14%.
    bandRect(bx + bw * 0.86 - up, open ? lidBottom : lidTop + h * 0.03, up,
             bottom - (open ? lidBottom : lidTop + h * 0.03));
    if (!open) {
        // Lock plate.
        const double lw = bw * 0.2, lh = h * 0.2;
        // The plate begins 45% of its height above the seam, so it spans the lid and the body like
        // a clasp.
        const double lx = w / 2.0 - lw / 2, ly = lidBottom - lh * 0.45;
        RoundRect(cr, lx, ly, lw, lh, lw * 0.25);
        SetColor(cr, outline);
        cairo_set_line_width(cr, ow * 1.4);
        cairo_stroke_preserve(cr);
        FillVertical(cr, ly, ly + lh, {Hex(0xFFF0A0), band, bandDark});
        // The keyhole is this circle with a short stroke below it, both in the outline colour.
        Circle(cr, w / 2.0, ly + lh * 0.42, lw * 0.13);
        SetColor(cr, outline);
        cairo_fill(cr);
        cairo_move_to(cr, w / 2.0, ly + lh * 0.45);
        cairo_line_to(cr, w / 2.0, ly + lh * 0.75);
        cairo_set_line_width(cr, lw * 0.12);
        cairo_stroke(cr);
    }
    if (gold) {
        // Sparkles announce the bigger prize.
        for (auto [x, y, r] : {std::tuple{0.12, 0.12, 0.07}, std::tuple{0.88, 0.2, 0.05}}) {
            Star(cr, w * x, h * y, w * r, w * r * 0.25, 4);
            cairo_set_source_rgba(cr, 1, 1, 0.85, 1);
            cairo_fill(cr);
        }
    }
    return s;
}

// The common drawing of the star icons. With glow the star shrinks from 46% to 40% of the size to
// make room for a halo, which then takes the place of the drop shadow.
Surface StarIcon(int size, const Rgba& top, const Rgba& base, const Rgba& edge, bool glow) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cx = size / 2.0, cy = size / 2.0 + size * 0.03;
    const double R = size * (glow ? 0.4 : 0.46), r = R * 0.5;
    if (glow)
        Glow(cr, size, size, [&](cairo_t* p) { Star(p, cx, cy, R * 1.05, r * 1.1, 5, 0, 0.25); },
             size * 0.08, Rgba{1, 0.9, 0.4, 0.9});
    else
        Shadow(cr, size, size, [&](cairo_t* p) { Star(p, cx, cy, R, r, 5, 0, 0.25); }, 0,
               size * 0.025, size * 0.04, pal::kShadow);
    Star(cr, cx, cy, R, r, 5, 0, 0.25);
    SetColor(cr, edge);
    cairo_set_line_width(cr, std::max(2.0, size * 0.045));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke keeps the path so that the gradient can fill the same star and cover the inner
    // half of the line.
    cairo_stroke_preserve(cr);
    FillVertical(cr, cy - R, cy + R, {top, base});
    // Upper facets lighter: an inner star offset upwards.
    cairo_save(cr);
    // The fill has used up the path, so the star is traced again as a clip. It holds the lighter
    // inner star and the shine within the outline.
    Star(cr, cx, cy, R, r, 5, 0, 0.25);
    cairo_clip(cr);
    Star(cr, cx, cy - R * 0.08, R * 0.62, r * 0.6, 5, 0, 0.3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    cairo_save(cr);
    // The inner save keeps this tilted scale apart from the clip: its restore undoes the transform
    // before the fill, while the outer one lifts the clip.
    cairo_translate(cr, cx - R * 0.2, cy - R * 0.35);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, R * 0.18, R * 0.08);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    cairo_restore(cr);
    return s;
}

// The three star variants pass the same geometry and differ in colours alone, so at equal size one
// covers another exactly. None of them asks for the halo.
Surface StarGold(int size) {
    return StarIcon(size, Hex(0xFFF08A), Hex(0xFFB81C), Hex(0xB86A06), false);
}
Surface StarGrey(int size) {
    return StarIcon(size, Hex(0xDCDCDC), Hex(0x9E9E9E), Hex(0x6E6E6E), false);
}
Surface StarEmpty(int size) {
    // An unlit star: a dull, sunken tan shape that a lit star covers.
    return StarIcon(size, Hex(0xC9A57A), Hex(0xA67C52), Hex(0x7A5230), false);
}

Surface HeartIcon(int size) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    // The heart takes 84% of the size and sits 2% below the middle; the rest is room for the
    // outline and the shadow.
    const double cx = size / 2.0, cy = size / 2.0 + size * 0.02, hs = size * 0.84;
    Shadow(cr, size, size, [&](cairo_t* p) { Heart(p, cx, cy, hs); }, 0, size * 0.03,
           size * 0.04, pal::kShadow);
    Heart(cr, cx, cy, hs);
    SetColor(cr, Hex(0x8E1020));
    cairo_set_line_width(cr, std::max(2.0, size * 0.045));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // Three colours run from bright at the top to dark at the bottom, over the inner half of the
    // outline just stroked.
    FillVertical(cr, cy - hs * 0.5, cy + hs * 0.45, {Hex(0xFF7C8C), Hex(0xF0304A), Hex(0xC8142E)});
    cairo_save(cr);
    // The shine lies on the upper left lobe, a unit circle turned and flattened as on the coins.
    cairo_translate(cr, cx - hs * 0.22, cy - hs * 0.2);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, hs * 0.12, hs * 0.07);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    return s;
}

// Paints a round halo and, if rays is above zero, a star of thin rays over it. With 0 or less just
// the halo remains.
Surface Glow(int size, const Rgba& color, int rays) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cx = size / 2.0, r = size / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cx, 0, cx, cx, r);
    AddStop(p, 0, Rgba{1, 1, 1, 0.95});
    AddStop(p, 0.18, Rgba{color.r, color.g, color.b, 0.75});
    AddStop(p, 0.5, Rgba{color.r, color.g, color.b, 0.22});
    // Transparency is reached at half the size, and the gradient keeps its last stop beyond that,
    // so the corners of the square stay clear.
    AddStop(p, 1, Rgba{color.r, color.g, color.b, 0});
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    if (rays > 0) {
        // The rays get a layer of their own so that the blur softens them without touching the
        // halo.
        Surface layer = NewSurface(size, size);
        {
            Context lc = NewContext(layer);
            // Long and short rays alternate, a sparkle rather than a wheel.
            for (int i = 0; i < rays; ++i) {
                const double a = i * 2 * M_PI / rays;
                // For size 300 with 12 rays there is one every 30 degrees, in turn 142.5 and 90
                // pixels long. An even count is needed for the turns to work all the way round; an
                // odd one puts two long rays side by side.
                const double len = r * (i % 2 == 0 ? 0.95 : 0.6);
                const double wid = r * (i % 2 == 0 ? 0.09 : 0.06);
                cairo_save(lc.get());
                cairo_translate(lc.get(), cx, cx);
                cairo_rotate(lc.get(), a);
                // A ray is a triangle with its base across the centre and its tip at the full
                // length.
                cairo_move_to(lc.get(), 0, -wid);
                cairo_line_to(lc.get(), len, 0);
                cairo_line_to(lc.get(), 0, wid);
                cairo_close_path(lc.get());
                cairo_restore(lc.get());
            }
            cairo_pattern_t* rp = cairo_pattern_create_radial(cx, cx, 0, cx, cx, r);
            AddStop(rp, 0, Rgba{1, 1, 1, 1});
            AddStop(rp, 0.6, Rgba{color.r, color.g, color.b, 0.7});
            AddStop(rp, 1, Rgba{color.r, color.g, color.b, 0});
            cairo_set_source(lc.get(), rp);
            // All rays are in one path by now, so this single fill does not paint their overlap at
            // the centre several times.
            cairo_fill(lc.get());
            cairo_pattern_destroy(rp);
        }
        // Must follow the block above, in which the layer's context lives and the rays are filled.
        Blur(layer.get(), size * 0.012);
        cairo_set_source_surface(cr, layer.get(), 0, 0);
        cairo_paint(cr);
    }
    return s;
}

Surface Button(int w, int h, int radius, const ButtonColors& c) {
    Surface s = NewSurface(w, h);
    Context ctx = NewContext(s);
    // The strip left for the shadow under the button: 5% of the height but at least 3 pixels, so
    // 5.8 for a height of 116.
    const double shadow = std::max(3.0, h * 0.05);
    Shadow(ctx.get(), w, h,
           [&](cairo_t* p) { RoundRect(p, 3, 3, w - 6, h - 3 - shadow, radius); }, 0, shadow * 0.8,
           shadow * 0.8, pal::kShadow);
    // The face starts one pixel from the top and ends one shadow strip above the bottom: at height
    // 116 it covers y 1 to 110.2. Nine-slice borders chosen by callers depend on this and on the
    // radius.
    GlossyRoundRect(ctx.get(), 2, 1, w - 4, h - 1 - shadow, radius, std::max(5.0, h * 0.085), c);
    return s;
}

Surface RoundButton(int size, const ButtonColors& c) {
    Surface s = NewSurface(size, size);
    Context ctx = NewContext(s);
    // The disc takes 90% of the size, and the remaining margin holds the shadow.
    const double r = size / 2.0 - size * 0.05;
    Shadow(ctx.get(), size, size, [&](cairo_t* p) { Circle(p, size / 2.0, size / 2.0, r); }, 0,
           size * 0.03, size * 0.035, pal::kShadow);
    // The face is raised by 1.5% of the size, so a mark centred on it belongs slightly above the
    // picture's middle.
    GlossyCircle(ctx.get(), size / 2.0, size / 2.0 - size * 0.015, r, size * 0.07, c);
    return s;
}

// Draws a banner in three layers: the shadow, the two forked tails with their folds, and the band
// across the front. Tail and band heights follow h alone, so w just changes the length of the
// band; it must be well above two tail widths, 1.4 times h.
Surface Ribbon(int w, int h, const ButtonColors& c) {
    Surface s = NewSurface(w, h);
    Context ctx = NewContext(s);
    cairo_t* cr = ctx.get();
    const double tail = h * 0.7;     // width of each folded tail
    const double drop = h * 0.22;    // how far the tails sit lower than the band
    // With height 200 the band covers y 16 to 140 and the tails y 60 to 184, leaving the last 16
    // pixels for the shadow.
    const double bandH = h * 0.62;
    const double top = h * 0.08;
    const double ow = std::max(2.0, h * 0.025);
    auto tailPath = [&](cairo_t* p, bool left) {
        // x0 is the outer edge of the tail and dir points inwards, so one list of points serves
        // both sides as mirror images.
        const double x0 = left ? 0 : w;
        const double dir = left ? 1 : -1;
        cairo_new_sub_path(p);
        // The inset of ow matches half of the stroke of twice ow made later, so the outline ends
        // at the picture's edge and is not cut.
        cairo_move_to(p, x0 + dir * ow, top + drop);
        // The tail runs a quarter of the height further in than the band's end, so that the band
        // overlaps it without a gap.
        cairo_line_to(p, x0 + dir * (tail + h * 0.25), top + drop);
        cairo_line_to(p, x0 + dir * (tail + h * 0.25), top + drop + bandH);
        cairo_line_to(p, x0 + dir * ow, top + drop + bandH);
        // Pulls the middle of the outer end inwards by 35% of the tail width, which makes the
        // fork.
        cairo_line_to(p, x0 + dir * tail * 0.35, top + drop + bandH / 2);
        cairo_close_path(p);
    };
    auto bandPath = [&](cairo_t* p) { RoundRect(p, tail, top, w - 2 * tail, bandH, h * 0.06); };
    Shadow(cr, w, h,
           [&](cairo_t* p) {
               tailPath(p, true);
               tailPath(p, false);
               bandPath(p);
           },
           0, h * 0.04, h * 0.05, pal::kShadow);
    for (bool left : {true, false}) {
        tailPath(cr, left);
        SetColor(cr, c.outline);
        cairo_set_line_width(cr, ow * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        FillVertical(cr, top + drop, top + drop + bandH, {c.base, c.lip});
        // The fold: a dark triangle where the tail turns under the band.
        const double x = left ? tail : w - tail;
        const double dir = left ? 1 : -1;
        // The triangle goes from the band's lower corner down to the lower edge of the tail and
        // looks like cloth folded back behind the band.
        cairo_move_to(cr, x, top + bandH);
        cairo_line_to(cr, x + dir * h * 0.25, top + drop + bandH);
        cairo_line_to(cr, x, top + drop + bandH);
        cairo_close_path(cr);
        SetColor(cr, Darker(c.lip, 0.35));
        cairo_fill(cr);
    }
    // The band comes after both tails to cover their inner ends.
    bandPath(cr);
    SetColor(cr, c.outline);
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
    FillVertical(cr, top, top + bandH, {c.top, c.base, c.lip});
    // Stitched lines along the band.
    cairo_set_line_width(cr, std::max(1.5, h * 0.015));
    // Dash and gap scale with the height: 12 on and 9 off at height 200.
    const double dash[] = {h * 0.06, h * 0.045};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_move_to(cr, tail + h * 0.08, top + bandH * 0.14);
    cairo_line_to(cr, w - tail - h * 0.08, top + bandH * 0.14);
    cairo_move_to(cr, tail + h * 0.08, top + bandH * 0.86);
    cairo_line_to(cr, w - tail - h * 0.08, top + bandH * 0.86);
    cairo_stroke(cr);
    // The dash pattern belongs to the context and would apply to any later stroke, so it is
    // cleared.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Gloss on the upper half of the band.
    RoundRect(cr, tail + h * 0.05, top + bandH * 0.2, w - 2 * tail - h * 0.1, bandH * 0.25,
              bandH * 0.1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
    return s;
}

// Builds a framed card from nested rounded rectangles: a shadow, a dark base, the coloured edge,
// and an inset face in the fill colour. With frame at 0 the inner face is left out and fill has no
// effect.
Surface Panel(int w, int h, int radius, const Rgba& fill, const Rgba& edge, double frame) {
    Surface s = NewSurface(w, h);
    Context ctx = NewContext(s);
    cairo_t* cr = ctx.get();
    // The margin that the shadow needs grows with the corner radius: 10.8 pixels for radius 36,
    // and never under 4.
    const double sh = std::max(4.0, radius * 0.3);
    Shadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, sh, sh, w - 2 * sh, h - 2 * sh, radius); }, 0,
           sh * 0.5, sh * 0.8, pal::kShadow);
    // The card sits high in its canvas, since the shadow falls downwards. For radius 36 it leaves
    // about 6.5 pixels at each side, 4.3 above and 10.8 below.
    const double x = sh * 0.6, y = sh * 0.4, pw = w - 2 * sh * 0.6, ph = h - sh * 1.4;
    RoundRect(cr, x, y, pw, ph, radius);
    SetColor(cr, Darker(edge, 0.45));
    cairo_fill(cr);
    // Shrinking by 2 on each side, with the radius reduced by the same 2, leaves an even dark rim
    // even round the corners.
    RoundRect(cr, x + 2, y + 2, pw - 4, ph - 4, radius - 2);
    FillVertical(cr, y, y + ph, {Lighter(edge, 0.25), edge, Darker(edge, 0.12)});
    if (frame > 0) {
        // Kept as a function because the same outline is needed twice: for the face and again for
        // the inner shadow.
        auto inner = [&](cairo_t* p) {
            RoundRect(p, x + frame, y + frame, pw - 2 * frame, ph - 2 * frame,
                      std::max(4.0, radius - frame * 0.6));
        };
        inner(cr);
        SetColor(cr, Darker(edge, 0.3));
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        FillVertical(cr, y + frame, y + ph - frame, {Lighter(fill, 0.3), fill});
        // Must come after the face has been filled, which would otherwise cover it.
        InnerShadow(cr, w, h, inner, 0, 3, 6, Rgba{0.45, 0.25, 0.08, 0.35});
    }
    // Bright rim along the top of the outer edge.
    cairo_save(cr);
    RoundRect(cr, x + 2, y + 2, pw - 4, ph - 4, radius - 2);
    cairo_clip(cr);
    // This rectangle is 20 pixels taller than the card, so its bottom line falls outside the clip.
    // The highlight shows along the top and sides and not along the bottom.
    RoundRect(cr, x + 3.5, y + 3.5, pw - 7, ph + 20, radius - 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    return s;
}

// Both strokes of the cross go into one path, so the translucent outline is not doubled where they
// meet. With line width and rim the mark reaches about 0.41 s from the centre. No new path is
// started, so the caller must not leave one pending.
void GlyphClose(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double d = s * 0.3;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    StrokeOutlined(cr, s * 0.16, c, Rgba{0, 0, 0, 0.25}, s * 0.03);
}

void GlyphPlus(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double d = s * 0.32;
    cairo_move_to(cr, cx - d, cy);
    cairo_line_to(cr, cx + d, cy);
    cairo_move_to(cr, cx, cy - d);
    cairo_line_to(cr, cx, cy + d);
    StrokeOutlined(cr, s * 0.17, c, Rgba{0, 0, 0, 0.25}, s * 0.03);
}

// One open line of three points, so the elbow gets the round join that StrokeOutlined sets.
void GlyphCheck(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_move_to(cr, cx - s * 0.3, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
    cairo_line_to(cr, cx + s * 0.32, cy - s * 0.22);
    StrokeOutlined(cr, s * 0.16, c, Rgba{0, 0, 0, 0.25}, s * 0.03);
}

// All x offsets are multiplied by dir, so the left arrow is an exact mirror image of the right
// one.
void GlyphArrow(cairo_t* cr, double cx, double cy, double s, const Rgba& c, bool left) {
    const double dir = left ? -1 : 1;
    cairo_move_to(cr, cx - dir * s * 0.3, cy);
    // The shaft stops just short of the tip at 0.3 s, so its round end does not stick out beyond
    // the head.
    cairo_line_to(cr, cx + dir * s * 0.28, cy);
    cairo_move_to(cr, cx + dir * s * 0.02, cy - s * 0.27);
    cairo_line_to(cr, cx + dir * s * 0.3, cy);
    cairo_line_to(cr, cx + dir * s * 0.02, cy + s * 0.27);
    StrokeOutlined(cr, s * 0.15, c, Rgba{0, 0, 0, 0.25}, s * 0.03);
}

namespace {
// A filled arrow head pointing along angle a at (x, y).
void ArrowHead(cairo_t* cr, double x, double y, double a, double len) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    // The point (x, y) lies inside the head, near its centre of mass: the tip is 0.65 of the
    // length ahead and the base 0.35 behind. Nothing is painted here, so callers can collect
    // several heads before filling.
    cairo_move_to(cr, len * 0.65, 0);
    cairo_line_to(cr, -len * 0.35, -len * 0.55);
    cairo_line_to(cr, -len * 0.35, len * 0.55);
    cairo_close_path(cr);
    cairo_restore(cr);
}
// Outlines and fills the current path and uses it up. The stroke is twice ow wide, and the fill
// covers its inner half, so ow is what remains visible with an opaque colour.
void FillOutlined(cairo_t* cr, const Rgba& c, const Rgba& outline, double ow) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, outline);
    cairo_set_line_width(cr, ow * 2);
    cairo_stroke_preserve(cr);
    SetColor(cr, c);
    cairo_fill(cr);
}
}  // namespace

void GlyphUndo(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    // A hook: an arc over the top turning back to the left, with its head.
    const Rgba o{0, 0, 0, 0.28};
    cairo_new_path(cr);
    // From -153 to 99 degrees, clockwise on screen because y points down: it starts at the upper
    // left, goes over the top and ends just past the bottom.
    cairo_arc(cr, cx + s * 0.05, cy + s * 0.05, s * 0.24, -M_PI * 0.85, M_PI * 0.55);
    StrokeOutlined(cr, s * 0.13, c, o, s * 0.035);
    const double a0 = -M_PI * 0.85;
    const double hx = cx + s * 0.05 + s * 0.24 * std::cos(a0);
    const double hy = cy + s * 0.05 + s * 0.24 * std::sin(a0);
    // A quarter turn back from the start angle is the tangent that leaves the arc there; the extra
    // 0.25 radians, about 14 degrees, tilts the head a little further round.
    ArrowHead(cr, hx - s * 0.02, hy + s * 0.04, a0 - M_PI / 2 + 0.25, s * 0.3);
    FillOutlined(cr, c, o, s * 0.035);
}

void GlyphRestart(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const Rgba o{0, 0, 0, 0.28};
    cairo_new_path(cr);
    // The arc covers 324 degrees, from -63 to 261, which leaves a 36-degree opening near the top.
    cairo_arc(cr, cx, cy, s * 0.26, -M_PI * 0.35, M_PI * 1.45);
    StrokeOutlined(cr, s * 0.13, c, o, s * 0.035);
    const double a = -M_PI * 0.35;
    // The head sits at the start angle of the arc, so this value must change along with the one
    // above.
    ArrowHead(cr, cx + s * 0.26 * std::cos(a), cy + s * 0.26 * std::sin(a) + s * 0.02,
              a + M_PI / 2, s * 0.3);
    FillOutlined(cr, c, o, s * 0.035);
}

void GlyphShuffle(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    // Two crossing curved arrows, both heading right.
    const Rgba o{0, 0, 0, 0.28};
    // The curves start at x0 and end at x1, each swinging from one height to the other, so they
    // cross near the middle as mirror images.
    const double x0 = cx - s * 0.34, x1 = cx + s * 0.2, d = s * 0.2;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, cy + d);
    cairo_curve_to(cr, cx - s * 0.05, cy + d, cx - s * 0.02, cy - d, x1, cy - d);
    cairo_move_to(cr, x0, cy - d);
    cairo_curve_to(cr, cx - s * 0.05, cy - d, cx - s * 0.02, cy + d, x1, cy + d);
    // Both curves are stroked as one path, so the translucent outline does not darken at the
    // crossing.
    StrokeOutlined(cr, s * 0.11, c, o, s * 0.035);
    // The two heads are collected first and then filled together. They point along angle 0, to the
    // right, and their tips reach about 0.43 s.
    ArrowHead(cr, x1 + s * 0.06, cy - d, 0, s * 0.26);
    ArrowHead(cr, x1 + s * 0.06, cy + d, 0, s * 0.26);
    FillOutlined(cr, c, o, s * 0.035);
}

void GlyphWand(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const Rgba o{0, 0, 0, 0.3};
    // The stick, dark with a white tip, then a sparkle at the tip.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.3, cy + s * 0.3);
    cairo_line_to(cr, cx + s * 0.08, cy - s * 0.08);
    // The stick has a fixed purple; the caller's colour goes to the tip and the two small stars.
    StrokeOutlined(cr, s * 0.12, Hex(0x4A2A6A), o, s * 0.035);
    cairo_move_to(cr, cx + s * 0.0, cy + s * 0.0);
    cairo_line_to(cr, cx + s * 0.08, cy - s * 0.08);
    // An outline of 0 skips the rim, so the light tip lies over the stick, whose rim is already
    // there.
    StrokeOutlined(cr, s * 0.12, c, o, 0);
    Star(cr, cx + s * 0.16, cy - s * 0.16, s * 0.2, s * 0.07, 4);
    FillOutlined(cr, Hex(0xFFF2A0), o, s * 0.03);
    Star(cr, cx - s * 0.18, cy - s * 0.24, s * 0.08, s * 0.03, 4);
    SetColor(cr, c);
    cairo_fill(cr);
    Star(cr, cx + s * 0.3, cy + s * 0.12, s * 0.07, s * 0.025, 4);
    // Uses the colour still set from the star before it.
    cairo_fill(cr);
}

// A triangle that reaches 0.18 s to the left but 0.28 s to the right, which puts its centre of
// mass near cx. Off-centre edges are therefore expected.
void GlyphPlay(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.18, cy - s * 0.26);
    cairo_line_to(cr, cx + s * 0.28, cy);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.26);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, c);
    // A stroke in the fill's own colour with round joins rounds the corners and enlarges the
    // triangle by 0.04 s all round.
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// The bars lie at equal distances from the centre with a gap of 0.14 s, and share one path so that
// they are outlined and filled together.
void GlyphPause(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    RoundRect(cr, cx - s * 0.22, cy - s * 0.26, s * 0.15, s * 0.52, s * 0.05);
    RoundRect(cr, cx + s * 0.07, cy - s * 0.26, s * 0.15, s * 0.52, s * 0.05);
    FillOutlined(cr, c, Rgba{0, 0, 0, 0.25}, s * 0.025);
}

void GlyphInfinity(cairo_t* cr, double cx, double cy, double s, const Rgba& c, double lw) {
    // A lemniscate through the centre.
    cairo_new_path(cr);
    const int n = 96;
    // The last step repeats the starting point at a full turn. At t = 0 the point is (0.45 s, 0)
    // from the centre, and at a quarter turn d is 2 and both offsets are 0, the crossing. The
    // figure is 0.9 s wide and about 0.32 s high.
    for (int i = 0; i <= n; ++i) {
        const double t = i * 2 * M_PI / n;
        const double d = 1 + std::sin(t) * std::sin(t);
        const double x = cx + s * 0.45 * std::cos(t) / d;
        const double y = cy + s * 0.45 * std::sin(t) * std::cos(t) / d;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    // The line width comes from the caller and is not tied to s; the rim follows it at 22%.
    StrokeOutlined(cr, lw, c, Rgba{0.45, 0.05, 0.1, 0.8}, lw * 0.22);
}

void GlyphLock(cairo_t* cr, double cx, double cy, double s, const Rgba& body, const Rgba& shackle) {
    const Rgba o = Hex(0x4A3010);
    cairo_new_path(cr);
    // The upper half of a circle, from left to right over the top; the next line adds the right
    // leg.
    cairo_arc(cr, cx, cy - s * 0.08, s * 0.2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.2, cy + s * 0.02);
    // The left leg is a separate piece that runs up to where the arc began.
    cairo_move_to(cr, cx - s * 0.2, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.2, cy - s * 0.08);
    StrokeOutlined(cr, s * 0.1, shackle, o, s * 0.03);
    // The body starts above the ends of the legs and is painted after them, so it hides their
    // round tips.
    RoundRect(cr, cx - s * 0.3, cy - s * 0.02, s * 0.6, s * 0.42, s * 0.08);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, o);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke_preserve(cr);
    FillVertical(cr, cy - s * 0.02, cy + s * 0.4, {Lighter(body, 0.4), body, Darker(body, 0.2)});
    Circle(cr, cx, cy + s * 0.15, s * 0.06);
    SetColor(cr, o);
    cairo_fill(cr);
    // The lower part of the keyhole. Its round ends come from the cap setting that StrokeOutlined
    // left on the context.
    cairo_move_to(cr, cx, cy + s * 0.17);
    cairo_line_to(cr, cx, cy + s * 0.29);
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
}

Surface MoneyBag(int size) {
    // Drawn rather than an emoji so the sack matches the chests beside it.
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cx = size / 2.0;
    // The sack and its gathered top are two closed figures that meet at 30% of the size. Being a
    // function, the outline serves both the shadow and the drawing.
    auto bag = [&](cairo_t* p) {
        cairo_new_sub_path(p);
        cairo_move_to(p, cx - size * 0.12, size * 0.3);
        cairo_curve_to(p, cx - size * 0.45, size * 0.45, cx - size * 0.45, size * 0.92, cx,
                       size * 0.92);
        cairo_curve_to(p, cx + size * 0.45, size * 0.92, cx + size * 0.45, size * 0.45,
                       cx + size * 0.12, size * 0.3);
        cairo_close_path(p);
        // The gathered neck and the flared top.
        cairo_new_sub_path(p);
        cairo_move_to(p, cx - size * 0.12, size * 0.3);
        cairo_curve_to(p, cx - size * 0.3, size * 0.08, cx - size * 0.12, size * 0.1, cx,
                       size * 0.16);
        cairo_curve_to(p, cx + size * 0.12, size * 0.1, cx + size * 0.3, size * 0.08,
                       cx + size * 0.12, size * 0.3);
        cairo_close_path(p);
    };
    Shadow(cr, size, size, bag, 0, size * 0.03, size * 0.04, pal::kShadow);
    bag(cr);
    SetColor(cr, Hex(0x5A3A12));
    cairo_set_line_width(cr, size * 0.045);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    // The inner circle is moved to the left and upwards, so the sack looks lit from that side.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - size * 0.1, size * 0.5, size * 0.05, cx,
                                                     size * 0.6, size * 0.45);
    AddStop(p, 0, Hex(0xF4D58A));
    AddStop(p, 0.6, Hex(0xD9A655));
    AddStop(p, 1, Hex(0xA8742E));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The tie.
    RoundRect(cr, cx - size * 0.16, size * 0.27, size * 0.32, size * 0.07, size * 0.03);
    SetColor(cr, Hex(0x5A3A12));
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xE8423A));
    cairo_fill(cr);
    // A green banknote sign.
    Circle(cr, cx, size * 0.62, size * 0.17);
    SetColor(cr, Hex(0x2E8A26));
    cairo_fill(cr);
    cairo_set_line_width(cr, size * 0.05);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // An S through a bar: the money sign drawn with curves.
    cairo_new_path(cr);
    cairo_move_to(cr, cx + size * 0.07, size * 0.55);
    cairo_curve_to(cr, cx + size * 0.02, size * 0.51, cx - size * 0.09, size * 0.52,
                   cx - size * 0.07, size * 0.59);
    cairo_curve_to(cr, cx - size * 0.05, size * 0.64, cx + size * 0.08, size * 0.61,
                   cx + size * 0.07, size * 0.68);
    cairo_curve_to(cr, cx + size * 0.05, size * 0.74, cx - size * 0.05, size * 0.73,
                   cx - size * 0.08, size * 0.69);
    // The curve is stroked before the bar because the two have different widths, 5% and 3% of the
    // size.
    cairo_stroke(cr);
    cairo_move_to(cr, cx, size * 0.48);
    cairo_line_to(cr, cx, size * 0.76);
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - size * 0.2, size * 0.52);
    cairo_rotate(cr, -0.8);
    // A tilted, flattened circle as in the other icons, here at half opacity for a duller shine.
    cairo_scale(cr, size * 0.08, size * 0.04);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    return s;
}

Surface Banknotes(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // The notes fan out around the middle. The first is turned about 10 degrees anticlockwise
        // and lies 8% of the height lower, the second is straight, and the third is turned the
        // other way and lies higher. Later notes cover earlier ones.
        cairo_translate(cr, w / 2.0, h / 2.0 + (1 - i) * h * 0.08);
        cairo_rotate(cr, (i - 1) * 0.18);
        const double nw = w * 0.78, nh = h * 0.46;
        // Centred on the origin, so the rotation turns the note about its own middle.
        auto note = [&](cairo_t* p) { RoundRect(p, -nw / 2, -nh / 2, nw, nh, nh * 0.1); };
        note(cr);
        SetColor(cr, Hex(0x1F6B2A));
        cairo_set_line_width(cr, std::max(2.0, h * 0.03));
        cairo_stroke_preserve(cr);
        // The gradient uses the note's own coordinates, so the shading tilts with the paper.
        FillVertical(cr, -nh / 2, nh / 2, {Hex(0xA9E79A), Hex(0x5DBB63)});
        // The printed frame is inset by 12% of the note's height on all four sides.
        RoundRect(cr, -nw / 2 + nh * 0.12, -nh / 2 + nh * 0.12, nw - nh * 0.24, nh * 0.76,
                  nh * 0.06);
        cairo_set_source_rgba(cr, 0.1, 0.4, 0.15, 0.5);
        cairo_set_line_width(cr, std::max(1.0, h * 0.015));
        cairo_stroke(cr);
        Circle(cr, 0, 0, nh * 0.26);
        cairo_set_source_rgba(cr, 0.12, 0.45, 0.18, 0.8);
        cairo_fill(cr);
        // Drops this note's shift and turn, so that they do not add up over the loop.
        cairo_restore(cr);
    }
    return s;
}

}  // namespace tt::gen::art
