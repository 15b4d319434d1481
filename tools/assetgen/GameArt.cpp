// "UI/Atlas/Game": the board background, the tray, the bars and the tool buttons.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sheet.h"

#include <cmath>

namespace tt::gen {

namespace {

// A warm tablecloth: vertical gradient, faint diamonds, a lighter middle.
Surface GameBackground(int w, int h) {
    // Three layers in a fixed order: the opaque gradient, the faint diamonds, then a wash of light
    // and shade that tints both.
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, {Hex(0xFCD9A8), Hex(0xFBE7C6), Hex(0xF9DDB3), Hex(0xF2C58F)});
    // Diamonds on a grid; every other row offset.
    const double step = 90;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    // Rows are half a step apart and the loops run up to one step past the canvas, so the pattern
    // does not stop short of an edge. At 1080 x 1920 this gives 45 rows of 13 diamonds.
    for (int row = 0; row * step / 2 < h + step; ++row)
        for (int col = 0; col * step < w + step; ++col) {
            // Even rows start at 0 and odd rows at 45, so each diamond sits between two of the row
            // above.
            const double x = col * step + (row % 2 ? step / 2 : 0);
            const double y = row * step / 2;
            cairo_move_to(cr, x, y - 16);
            cairo_line_to(cr, x + 16, y);
            cairo_line_to(cr, x, y + 16);
            cairo_line_to(cr, x - 16, y);
            cairo_close_path(cr);
        }
    // All the diamonds are collected in one path and filled together with the translucent white
    // set before the loops.
    cairo_fill(cr);
    // Soft light where the board sits, dark corners around it.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h * 0.45, w * 0.1, w / 2.0, h * 0.45,
                                                     h * 0.62);
    // At 1080 x 1920 the radii run from 108 to about 1190, so the light fades out at about 757
    // from the centre and the shade grows from there. The farthest corner is about 1186 away and
    // gets almost the full shade.
    AddStop(p, 0, Rgba{1, 1, 0.95, 0.35});
    AddStop(p, 0.6, Rgba{1, 1, 1, 0});
    AddStop(p, 1, Rgba{0.55, 0.3, 0.1, 0.25});
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the pattern; this releases the one obtained at
    // creation.
    cairo_pattern_destroy(p);
    return s;
}

// The seven-slot tray: a caramel board with sunken wells 115 apart.
Surface Tray() {
    // The size is fixed because the wells are placed for it: the outer two end at x 21 and 819 of
    // 840.
    const int w = 840, h = 150;
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    Shadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, 6, 6, w - 12, h - 14, 34); }, 0, 4, 5,
           pal::kShadow);
    RoundRect(cr, 4, 2, w - 8, h - 10, 34);
    SetColor(cr, pal::kWoodDeep);
    cairo_fill(cr);
    RoundRect(cr, 7, 5, w - 14, h - 16, 31);
    FillVertical(cr, 5, h - 11, {Hex(0xF0B070), pal::kWood, Hex(0xA9602C)});
    // Light rim on top.
    cairo_save(cr);
    RoundRect(cr, 7, 5, w - 14, h - 16, 31);
    cairo_clip(cr);
    // This outline reaches below the clipped board, so its bottom edge is cut away and the light
    // line shows only along the top and the sides.
    RoundRect(cr, 8.5, 6.5, w - 17, h, 30);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (int i = 0; i < 7; ++i) {
        // Well 3 is centred at 420 and the others lie 115 apart, from 75 to 765. With wells 108
        // wide, 7 pixels of board remain between neighbours.
        const double cx = w / 2.0 + (i - 3) * 115.0;
        const double ww = 108, wh = 114;
        const double x = cx - ww / 2, y = (h - 10) / 2.0 - wh / 2 + 2;
        auto well = [&](cairo_t* p) { RoundRect(p, x, y, ww, wh, 18); };
        well(cr);
        FillVertical(cr, y, y + wh, {Hex(0x9A5526), Hex(0xB46C36)});
        InnerShadow(cr, w, h, well, 0, 4, 6, Rgba{0.25, 0.1, 0.0, 0.7});
        // A bright lower lip of the well.
        cairo_save(cr);
        well(cr);
        cairo_clip(cr);
        // The outline starts 10 above the well, where the clip hides its top, and ends 1 above the
        // well's bottom, so the 2 wide line just fits inside the lower edge.
        RoundRect(cr, x + 1, y - 10, ww - 2, wh + 9, 18);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    return s;
}

// A caramel bar with rounded corners on one side; the flat side meets the screen edge.
Surface Bar(int w, int h, bool top) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double r = 40, sh = 12;
    auto body = [&](cairo_t* p, double inset) {
        // The flat side is made by pushing its rounded corners a full radius off the canvas. For a
        // top bar 180 high the body runs from -40 to 168, and the 12 rows left below hold the
        // shadow.
        const double y0 = top ? -r : sh + inset, y1 = top ? h - sh - inset : h + r;
        RoundRect(p, inset, y0, w - 2 * inset, y1 - y0, r - inset);
    };
    // The shadow falls away from the screen edge: downward for a top bar, upward for a bottom bar.
    Shadow(cr, w, h, [&](cairo_t* p) { body(p, 0); }, 0, top ? 5 : -5, 6, pal::kShadow);
    body(cr, 0);
    SetColor(cr, pal::kWoodDeep);
    cairo_fill(cr);
    // The inset applies to the free sides only, so the dark outline does not appear along the flat
    // side, which runs off the canvas.
    body(cr, 3);
    if (top)
        FillVertical(cr, 0, h - sh, {Hex(0xB8692E), pal::kWood, Hex(0xE0A060)});
    else
        FillVertical(cr, sh, h, {Hex(0xE8A867), pal::kWood, Hex(0xA95E28)});
    // A stitched seam parallel to the rounded edge.
    cairo_set_line_width(cr, 2);
    const double dash[] = {10, 7};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.45);
    // The seam lies 12 inside the rounded edge: at y 156 for the 180 high top bar and at y 24 for
    // a bottom bar.
    const double y = top ? h - sh - 12 : sh + 12;
    cairo_move_to(cr, 18, y);
    cairo_line_to(cr, w - 18, y);
    cairo_stroke(cr);
    return s;
}

// A tool button: a glossy rounded square with a white picture.
using Glyph = void (*)(cairo_t*, double, double, double, const Rgba&);
// Insets, radius and glyph are fractions of the size, so the 150 and 160 buttons look alike. The
// shadow shape ends lower than the button, at 142.5 against 139.5 for size 150, and is then
// shifted down by 4 more.
Surface ToolButton(int size, const ButtonColors& c, Glyph glyph) {
    Surface s = NewSurface(size, size);
    Context ctx = NewContext(s);
    cairo_t* cr = ctx.get();
    const double m = size * 0.05;
    Shadow(cr, size, size, [&](cairo_t* p) { RoundRect(p, m, m + 3, size - 2 * m, size - 2 * m - 3, size * 0.26); },
           0, 4, 5, pal::kShadow);
    GlossyRoundRect(cr, m, m * 0.6, size - 2 * m, size - 2 * m, size * 0.26, size * 0.07, c);
    // A null glyph is allowed and leaves the button blank.
    if (glyph) glyph(cr, size / 2.0, size / 2.0 - size * 0.04, size * 0.7, Rgba{1, 1, 1, 1});
    return s;
}

// Gives GlyphLock the Glyph signature. The colour passed in is ignored, so the lock stays gold and
// grey where the other tools are white.
void LockGlyph(cairo_t* cr, double cx, double cy, double s, const Rgba&) {
    art::GlyphLock(cr, cx, cy - s * 0.05, s * 0.95, Hex(0xFFC933), Hex(0xD8D8D8));
}

// Three discs, each smaller than the last, form the rings. At size 52 the radii are 24, 21 and
// 19.5, giving a white rim of 3 and a dark line of 1.5.
Surface Badge(int size, const ButtonColors& c, bool plus) {
    Surface s = NewSurface(size, size);
    Context ctx = NewContext(s);
    cairo_t* cr = ctx.get();
    const double r = size / 2.0 - 2;
    Circle(cr, size / 2.0, size / 2.0, r);
    SetColor(cr, Rgba{1, 1, 1, 1});
    cairo_fill(cr);
    Circle(cr, size / 2.0, size / 2.0, r - 3);
    SetColor(cr, c.outline);
    cairo_fill(cr);
    Circle(cr, size / 2.0, size / 2.0, r - 4.5);
    FillVertical(cr, 0, size, {c.top, c.base, c.lip});
    if (plus) art::GlyphPlus(cr, size / 2.0, size / 2.0, size * 0.62, Rgba{1, 1, 1, 1});
    return s;
}

// A dark inset pill behind the level clock and counters.
Surface Pill(int w, int h) {
    // The outline is built again for each step because a Cairo fill clears the current path. The
    // rim is stroked last so the inner shadow does not darken it.
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    auto path = [&](cairo_t* p) { RoundRect(p, 2, 2, w - 4, h - 4, (h - 4) / 2.0); };
    path(cr);
    cairo_set_source_rgba(cr, 0.36, 0.18, 0.06, 0.85);
    cairo_fill(cr);
    InnerShadow(cr, w, h, path, 0, 3, 4, Rgba{0, 0, 0, 0.5});
    path(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, 1, 0.85, 0.6, 0.55);
    cairo_stroke(cr);
    return s;
}

// The end radius is half the shape's height: at h = 32 the outer shape is 30 high with radius 15
// and the inner one 26 high with radius 13.
Surface TimeFill(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double r = h / 2.0 - 1;
    RoundRect(cr, 1, 1, w - 2, h - 2, r);
    SetColor(cr, Hex(0x1F6B10));
    cairo_fill(cr);
    RoundRect(cr, 3, 3, w - 6, h - 6, r - 2);
    FillVertical(cr, 3, h - 3, {Hex(0xC8F57A), Hex(0x6FD23C), Hex(0x3E9E22)});
    // The highlight is inset equally from both ends: at 400 x 32 it runs from 10.5 to 389.5.
    RoundRect(cr, 3 + r * 0.5, 5, w - 6 - r, (h - 6) * 0.32, (h - 6) * 0.16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    return s;
}

// An ice-blue round button with a snowflake: the freeze offer.
Surface FreezeIcon(Kit& kit, int size, std::string& why) {
    ButtonColors ice{Hex(0xD6F4FF), Hex(0x7CCBF2), Hex(0x3F8FC4), Hex(0x245F8A)};
    Surface s = art::RoundButton(size, ice);
    Surface flake = art::Emoji(kit, 0x02744, static_cast<int>(size * 0.62), why);
    // Without the snowflake there is no picture at all: the finished button is dropped, and why
    // goes back to the caller.
    if (!flake) return nullptr;
    Context c = NewContext(s);
    // The width is used for both directions, so the flake is centred correctly as long as its
    // picture is square. At size 120 it is requested at 74.
    const int fs = Width(flake);
    cairo_set_source_surface(c.get(), flake.get(), (size - fs) / 2.0, (size - fs) / 2.0 - size * 0.04);
    cairo_paint(c.get());
    return s;
}

// A generic blue payment clip: a card with a coin emblem, 153 x 166.
Surface PaymentClip() {
    // The card is tilted by -0.12 radians, about 7 degrees anticlockwise, around the canvas
    // centre. Its corners and the clip stay on the canvas; the clip reaches about 80 of the 83
    // pixels above the middle.
    const int w = 153, h = 166;
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, -0.12);
    const double cw = 118, ch = 140;
    auto card = [&](cairo_t* p) { RoundRect(p, -cw / 2, -ch / 2, cw, ch, 20); };
    // Clears the tilt before Shadow is called; it is set again afterwards for the card itself.
    cairo_identity_matrix(cr);
    Shadow(cr, w, h,
           [&](cairo_t* p) {
               // Shadow passes its own context, so the tilt has to be repeated on it. Cairo stores
               // path points already transformed, so resetting the matrix at the end leaves the
               // tilted outline in place.
               cairo_translate(p, w / 2.0, h / 2.0);
               cairo_rotate(p, -0.12);
               card(p);
               cairo_identity_matrix(p);
           },
           0, 4, 5, pal::kShadow);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, -0.12);
    card(cr);
    SetColor(cr, Hex(0x113F7E));
    cairo_fill(cr);
    RoundRect(cr, -cw / 2 + 3, -ch / 2 + 3, cw - 6, ch - 6, 17);
    FillVertical(cr, -ch / 2, ch / 2, {Hex(0x6CC4FF), Hex(0x2F7FE0), Hex(0x1A56B0)});
    // The clip at the top.
    RoundRect(cr, -22, -ch / 2 - 8, 44, 30, 8);
    // The clip is drawn in the tilted coordinates too, so it stays attached to the card, 8 above
    // its top edge.
    SetColor(cr, Hex(0x7A7A7A));
    cairo_fill(cr);
    RoundRect(cr, -19, -ch / 2 - 5, 38, 24, 6);
    FillVertical(cr, -ch / 2 - 5, -ch / 2 + 19, {Hex(0xF4F4F4), Hex(0xB8B8B8)});
    // Back to plain coordinates, so the coin stands upright on the tilted card, its centre 13
    // below the middle of the canvas.
    cairo_identity_matrix(cr);
    Surface coin = art::Coin(70);
    cairo_set_source_surface(cr, coin.get(), w / 2.0 - 35, h / 2.0 - 22);
    cairo_paint(cr);
    return s;
}

}  // namespace

// Works like BuildCommon: pictures are added in turn and success is read from the Sheet once, at
// the end.
bool BuildGame(Kit& kit, Atlas& atlas, std::string& error) {
    Sheet sh(atlas, error);
    std::string why;
    sh.Add("game_bg", GameBackground(1080, 1920));
    sh.Add("tray_bg", Tray());
    // The larger border of 56 lies on the rounded side, where the 12 of shadow room and the radius
    // of 40 take up 52; the flat side needs only 20. The bottom bar swaps the two.
    sh.Add("top_bar", Bar(240, 180, true), {60, 56, 60, 20});
    sh.Add("bottom_bar", Bar(240, 200, false), {60, 20, 60, 56});
    sh.Add("placeholder", art::TileOutline());

    const ButtonColors purple = ButtonPurple();
    sh.Add("tool_undo", ToolButton(150, ButtonBlue(), art::GlyphUndo));
    sh.Add("tool_reset", ToolButton(150, ButtonGreen(), art::GlyphShuffle));
    sh.Add("tool_match", ToolButton(150, purple, art::GlyphWand));
    sh.Add("tool_lock", ToolButton(150, ButtonGrey(), LockGlyph));
    sh.Add("tool_badge", Badge(52, ButtonRed(), false));
    sh.Add("tool_add", Badge(52, ButtonGreen(), true));
    // The tips pictures repeat the tool drawings at 160. A new glyph or colour for a tool has to
    // be changed in both rows.
    sh.Add("tips_icon_undo", ToolButton(160, ButtonBlue(), art::GlyphUndo));
    sh.Add("tips_icon_reset", ToolButton(160, ButtonGreen(), art::GlyphShuffle));
    sh.Add("tips_icon_tips", ToolButton(160, purple, art::GlyphWand));
    sh.Add("tips_icon_coin", art::Coin(160));
    sh.Add("tips_icon_love", art::HeartIcon(160));
    sh.Add("tips_icon_coinheap", art::CoinPile(200, 180));
    sh.Add("tips_icon_cash", art::Banknotes(200, 180));
    sh.Add("collection_paypal", PaymentClip());

    // BuildCommon adds this name and the next one as well, in slightly smaller sizes, so a change
    // here does not reach those pictures.
    sh.Add("icon_chest", art::Chest(120, 110, false));
    sh.Add("icon_bagmoney", art::MoneyBag(110));
    // The one picture here that needs the emoji kit and can come back null, so why is passed along
    // with it.
    sh.Add("icon_freeze", FreezeIcon(kit, 120, why), {}, why);
    // The end borders cover the pill's inset plus its radius, 2 + 40 = 42, and 40 + 40 leaves 4 of
    // the 84 rows to stretch. The two time bar pictures follow the same rule with 20 and 16.
    sh.Add("clock_bg", Pill(260, 84), {42, 40, 42, 40});
    sh.Add("time_bar_bg", Pill(400, 40), {20, 18, 20, 18});
    sh.Add("time_bar_fill", TimeFill(400, 32), {16, 14, 16, 14});
    sh.Add("star_small", art::StarGold(44));
    sh.Add("star_small_empty", art::StarEmpty(44));
    return sh.ok();
}

}  // namespace tt::gen
