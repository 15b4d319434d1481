// "UI/Atlas/Complete" (the level result dialog) and "UI/Atlas/Store" (the shop).
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sheet.h"

#include <cmath>

namespace tt::gen {

namespace {

// A white picture with a soft dark outline, for the icon slot of a text button.
using Glyph = void (*)(cairo_t*, double, double, double, const Rgba&);
// Draws the glyph twice: first into a scratch surface in translucent brown, 4% of the size lower,
// which is blurred and laid down as a shade, then in opaque white on top. The glyph function
// receives a centre and a size, so it must scale everything it draws by that size.
Surface ButtonGlyph(int size, Glyph glyph) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    Surface shade = NewSurface(size, size);
    {
        // The block ends the scratch context's life before the blur works on the surface's pixels.
        Context sc = NewContext(shade);
        glyph(sc.get(), size / 2.0, size / 2.0 + size * 0.04, size, Rgba{0.2, 0.1, 0.02, 0.6});
    }
    Blur(shade.get(), size * 0.04);
    cairo_set_source_surface(c.get(), shade.get(), 0, 0);
    cairo_paint(c.get());
    glyph(c.get(), size / 2.0, size / 2.0, size, Rgba{1, 1, 1, 1});
    return s;
}

// Two play triangles at 80% size, one left and one right of the centre. GlyphPlay reaches from
// -0.18 to +0.28 of its size, so they cover about -0.26 to +0.10 and +0.02 to +0.38 of s and
// overlap slightly; a translucent colour is painted twice in that overlap.
void NextGlyph(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    art::GlyphPlay(cr, cx - s * 0.12, cy, s * 0.8, c);
    art::GlyphPlay(cr, cx + s * 0.16, cy, s * 0.8, c);
}

void VideoGlyph(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    // A camera body and its lens wedge.
    RoundRect(cr, cx - s * 0.4, cy - s * 0.22, s * 0.55, s * 0.44, s * 0.09);
    // The body ends at +0.15 s and the lens starts at +0.18 s, which leaves a thin gap between
    // them. Each fill consumes its path, but the source colour stays set for the second one.
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_move_to(cr, cx + s * 0.18, cy - s * 0.04);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.2);
    cairo_line_to(cr, cx + s * 0.18, cy + s * 0.04);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// GlyphRestart strokes its own translucent black rim, so this icon has a rim as well as the
// blurred shade.
void RestartGlyph(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    art::GlyphRestart(cr, cx, cy, s, c);
}

// Soft sun rays behind the stars of a win.
Surface Rays(int size) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cx = size / 2.0;
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        // With 16 rays the step is 22.5 degrees; a ray takes 90% of half a step, about 10.1
        // degrees, and leaves a gap of about 12.4.
        const double a0 = i * 2 * M_PI / n, a1 = a0 + M_PI / n * 0.9;
        cairo_move_to(cr, cx, cx);
        cairo_arc(cr, cx, cx, cx, a0, a1);
        cairo_close_path(cr);
    }
    // All wedges are one path filled once by this gradient. Its alpha falls to zero exactly at the
    // wedge radius, so the rays fade out before their curved ends could show.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cx, 0, cx, cx, cx);
    AddStop(p, 0, Rgba{1, 0.98, 0.8, 0.85});
    AddStop(p, 0.5, Rgba{1, 0.9, 0.5, 0.35});
    AddStop(p, 1, Rgba{1, 0.85, 0.4, 0});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Blur(s.get(), 3);
    return s;
}

// A badge with bold text drawn in (used where the picture itself says "MAX").
Surface TextBadge(Kit& kit, int w, int h, const ButtonColors& c, const char* text) {
    Surface s = NewSurface(w, h);
    Context ctx = NewContext(s);
    GlossyRoundRect(ctx.get(), 2, 2, w - 4, h - 4, h * 0.4, h * 0.08, c);
    // The text point lies 5% of the height above the middle: in a 70-pixel badge the text is 35
    // pixels in size and placed at y 31.5.
    kit.bold.Draw(ctx.get(), text, w / 2.0, h / 2.0 - h * 0.05, h * 0.5, Rgba{1, 1, 1, 1},
                  c.outline, h * 0.05);
    return s;
}

// Theme decorations laid over the top edge of a theme button.
Surface SnowCap(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    // A wavy snow band with drips, then holly leaves and berries at the left.
    cairo_move_to(cr, 6, h * 0.15);
    cairo_line_to(cr, w - 6, h * 0.15);
    const int drips = 7;
    for (int i = drips; i >= 0; --i) {
        // The path returns from right to left, with x as the middle of each drip. Odd drips hang
        // lower than even ones: at height 80 their control points are at y 54 and 43.6, which
        // bends the inner drips down to about 47.5 and 39.7.
        const double x = 6 + (w - 12) * i / double(drips);
        const double y = h * (i % 2 ? 0.55 : 0.42);
        cairo_curve_to(cr, x + 8, y + 10, x - 8, y + 10, x - (w - 12) / (2.0 * drips), h * 0.35);
    }
    cairo_close_path(cr);
    SetColor(cr, Hex(0xB9D8EE));
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    // The gradient covers the inner half of the 3-pixel stroke, so a rim of 1.5 pixels remains
    // outside the snow.
    FillVertical(cr, 0, h * 0.6, {Hex(0xFFFFFF), Hex(0xE6F3FC)});
    // Two pointed holly leaves fanning from the berries.
    for (double angle : {M_PI * 1.12, M_PI * 1.88}) {
        cairo_save(cr);
        // Each leaf is traced along its own x axis from the shared base. The two angles are mirror
        // images, about 22 degrees above the horizontal to the left and to the right.
        cairo_translate(cr, h * 0.58, h * 0.5);
        cairo_rotate(cr, angle);
        const double L = h * 0.5, W = h * 0.16;
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, L * 0.3, -W, L * 0.7, -W, L, 0);
        cairo_curve_to(cr, L * 0.7, W, L * 0.3, W, 0, 0);
        cairo_close_path(cr);
        // The path keeps its rotated shape after the restore, while the gradient that follows runs
        // straight down the picture and not along the leaf.
        cairo_restore(cr);
        SetColor(cr, Hex(0x1F6B2A));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke_preserve(cr);
        FillVertical(cr, 0, h, {Hex(0x6CCB5F), Hex(0x2E8A26)});
    }
    // Offsets are fractions of the height. The berries come after the leaves to hide where these
    // meet, and each dark disc shows as a rim of 2% of the height around the red one.
    for (auto [dx, dy] : {std::pair{-0.07, 0.0}, std::pair{0.07, 0.0}, std::pair{0.0, 0.12}}) {
        Circle(cr, h * (0.58 + dx), h * (0.5 + dy), h * 0.1);
        SetColor(cr, Hex(0x8E1010));
        cairo_fill(cr);
        Circle(cr, h * (0.58 + dx), h * (0.5 + dy), h * 0.08);
        SetColor(cr, Hex(0xE8302A));
        cairo_fill(cr);
    }
    return s;
}

Surface ChocolateDrip(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    cairo_move_to(cr, 6, h * 0.1);
    cairo_line_to(cr, w - 6, h * 0.1);
    const int drips = 6;
    for (int i = drips; i > 0; --i) {
        const double x1 = 6 + (w - 12) * i / double(drips);
        const double x0 = 6 + (w - 12) * (i - 1) / double(drips);
        // A drip is three curves: down its right side, round a 16-pixel-wide tip, and up to x0,
        // which is the x1 of the next drip, so the edge stays unbroken. At height 80 the depth is
        // 60 for odd drips and 40 for even ones.
        const double mid = (x0 + x1) / 2, depth = h * (i % 2 ? 0.75 : 0.5);
        cairo_curve_to(cr, x1, h * 0.4, mid + 10, h * 0.3, mid + 8, depth - 8);
        cairo_curve_to(cr, mid + 8, depth + 6, mid - 8, depth + 6, mid - 8, depth - 8);
        cairo_curve_to(cr, mid - 10, h * 0.3, x0, h * 0.4, x0, h * 0.35);
    }
    cairo_close_path(cr);
    SetColor(cr, Hex(0x3E1F0C));
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    FillVertical(cr, 0, h, {Hex(0x8A4E2A), Hex(0x5E3015)});
    // Sprinkles.
    const Rgba colors[] = {Hex(0xFF6FA8), Hex(0xFFE066), Hex(0x7DD3FF), Hex(0x9BEA5E),
                           Hex(0xFFFFFF)};
    for (int i = 0; i < 14; ++i) {
        // The remainders scatter the sprinkles in a fixed way, so every run draws the same
        // picture. For i = 1 at 300 by 80 this gives x 118.7 and y 21.7; y stays between 0.18 and
        // 0.32 of the height, in the solid band above the tips.
        const double x = 18 + (w - 36) * ((i * 37) % 97) / 97.0;
        const double y = h * (0.18 + 0.16 * ((i * 53) % 7) / 7.0);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, i * 1.3);
        RoundRect(cr, -6, -2, 12, 4, 2);
        cairo_restore(cr);
        SetColor(cr, colors[i % 5]);
        cairo_fill(cr);
    }
    return s;
}

// A wide cream card for store rows.
Surface StoreRow(int w, int h) {
    // With radius 36 the panel's corners end about 42.5 pixels from the left and right edges,
    // inside the 60-pixel border that BuildStore passes.
    return art::Panel(w, h, 36, pal::kCream, pal::kCreamEdge, 6);
}

}  // namespace

// Draws each picture and hands it to one Sheet, which also gets the error string. The result is
// asked for once, after the last Add. The kit is unused because nothing here needs a font.
bool BuildComplete(Kit& kit, Atlas& atlas, std::string& error) {
    (void)kit;
    Sheet sh(atlas, error);
    sh.Add("title_bg_red", art::Ribbon(720, 170, ButtonRed()), {160, 0, 160, 0});
    sh.Add("title_bg_gary", art::Ribbon(720, 170, ButtonGrey()), {160, 0, 160, 0});
    const ButtonColors gold{Hex(0xFFEC7A), Hex(0xFFBE1C), Hex(0xD08500), Hex(0x8F5400)};
    const ButtonColors dusk{Hex(0xB9C8E0), Hex(0x7E93B8), Hex(0x55698E), Hex(0x3A4A68)};
    sh.Add("win_banner", art::Ribbon(820, 200, gold), {180, 0, 180, 0});
    sh.Add("lose_banner", art::Ribbon(820, 200, dusk), {180, 0, 180, 0});
    sh.Add("icon_star_normal", art::StarEmpty(170));
    sh.Add("icon_star_light", art::StarGold(170));
    sh.Add("icon_star_gary", art::StarGrey(170));
    sh.Add("star_effect", art::Glow(300, Hex(0xFFD84D), 12));
    sh.Add("rays", Rays(640));
    sh.Add("icon_restart", ButtonGlyph(72, RestartGlyph));
    sh.Add("icon_next", ButtonGlyph(72, NextGlyph));
    sh.Add("icon_video", ButtonGlyph(72, VideoGlyph));
    sh.Add("icon_chest", art::Chest(120, 110, false));
    sh.Add("icon_bagmoney", art::MoneyBag(110));
    sh.Add("icon_coin", art::Coin(80));
    sh.Add("coin_pile", art::CoinPile(200, 160));
    // A frame of 0 makes Panel skip its inner face, so just the edge colour is seen and the fill
    // argument has no effect.
    sh.Add("progress_bg", art::Panel(600, 64, 30, Hex(0x8A5230), Hex(0x8A5230), 0), {32, 30, 32, 30});
    return sh.ok();
}

// Works like BuildComplete, but needs the kit for the bold text of the two badges.
bool BuildStore(Kit& kit, Atlas& atlas, std::string& error) {
    Sheet sh(atlas, error);
    // Button's 40-pixel corners end 42 pixels from the sides, 41 from the top and 45.8 from the
    // bottom, where the shadow strip adds to them, so all lie inside these borders.
    const std::array<int, 4> longBorder{50, 50, 50, 46};
    sh.Add("btn_bg_green_long", art::Button(500, 116, 40, ButtonGreen()), longBorder);
    sh.Add("btn_bg_yellow_long", art::Button(500, 116, 40, ButtonYellow()), longBorder);
    sh.Add("btn_bg_gary_long", art::Button(500, 116, 40, ButtonGrey()), longBorder);
    {
        Surface ad = art::RoundButton(72, ButtonOrange());
        Context c = NewContext(ad);
        // The mark goes straight onto the finished button, in its pixels. It sits above the middle
        // at 36 because RoundButton raises its face a little.
        art::GlyphPlay(c.get(), 38, 33, 44, Rgba{1, 1, 1, 1});
        // The surface is given away here, so nothing after this may use it.
        sh.Add("icon_ad", std::move(ad));
    }
    sh.Add("chris_decoration", SnowCap(300, 80));
    sh.Add("food_decoration", ChocolateDrip(300, 80));
    sh.Add("img_collection_max", TextBadge(kit, 150, 70, ButtonOrange(), "MAX"));
    sh.Add("img_collection_gray_max", TextBadge(kit, 150, 70, ButtonGrey(), "MAX"));
    sh.Add("store_item_bg", StoreRow(900, 220), {60, 60, 60, 60});
    {
        Surface sel = art::RoundButton(64, ButtonGreen());
        Context c = NewContext(sel);
        art::GlyphCheck(c.get(), 32, 29, 46, Rgba{1, 1, 1, 1});
        sh.Add("icon_select", std::move(sel));
    }
    sh.Add("icon_coin", art::Coin(64));
    return sh.ok();
}

}  // namespace tt::gen
