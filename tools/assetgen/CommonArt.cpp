// "UI/Atlas/Common": buttons, panels, bars, switches and the icons every view shares.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sheet.h"

#include <cmath>

namespace tt::gen {

namespace {

// Painting with no path covers the whole surface, so the colour, alpha included, reaches every
// pixel right to the edge.
Surface Plain(int w, int h, const Rgba& c) {
    Surface s = NewSurface(w, h);
    Context cr = NewContext(s);
    SetColor(cr.get(), c);
    cairo_paint(cr.get());
    return s;
}

// A round accent button carrying a white glyph.
using GlyphFn = void (*)(cairo_t*, double, double, double, const Rgba&);
// The glyph goes onto the finished button through a second context on the same surface. Its centre
// is lifted by 5% of the size: at 96 it lands on (48, 43.2) with a glyph size of 69.12. Any
// function with the GlyphFn signature can be passed.
Surface GlyphButton(int size, const ButtonColors& c, GlyphFn glyph) {
    Surface s = art::RoundButton(size, c);
    Context cr = NewContext(s);
    glyph(cr.get(), size / 2.0, size / 2.0 - size * 0.05, size * 0.72, Rgba{1, 1, 1, 1});
    return s;
}

// The letter i in two pieces: a filled dot above the centre and a stroked stem below it. The fill
// uses up the dot's path, so the later stroke outlines the stem alone.
void GlyphInfo(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    Circle(cr, cx, cy - s * 0.24, s * 0.085);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - s * 0.06);
    cairo_line_to(cr, cx, cy + s * 0.28);
    art::StrokeOutlined(cr, s * 0.15, c, Rgba{0, 0, 0, 0.2}, s * 0.02);
}

// A plain function pointer cannot carry the extra direction flag of GlyphArrow, so this wrapper
// fixes it to true and gives GlyphButton the signature it needs.
void GlyphBack(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    art::GlyphArrow(cr, cx, cy, s, c, true);
}

// An inset groove: the track of bars and sliders.
Surface Track(int w, int h) {
    // Both rectangles have a radius of half their height, which makes the ends full half circles.
    // At h = 56 the outer shape is 54 high with radius 27 and the groove 50 high with radius 25;
    // changing an inset means changing its radius too.
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double r = h / 2.0 - 1;
    auto path = [&](cairo_t* p) { RoundRect(p, 1, 1, w - 2, h - 2, r); };
    path(cr);
    SetColor(cr, Hex(0x6B3A1A));
    cairo_fill(cr);
    RoundRect(cr, 3, 3, w - 6, h - 6, r - 2);
    FillVertical(cr, 3, h - 3, {Hex(0x8A5230), Hex(0xA86A40)});
    // The shadow takes the same outline as the groove fill, so it darkens the groove and leaves
    // the 2 pixel rim alone.
    InnerShadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, 3, 3, w - 6, h - 6, r - 2); }, 0, 3, 4,
                Rgba{0.2, 0.08, 0.0, 0.6});
    return s;
}

// A glossy rounded fill for bars and sliders.
Surface Fill(int w, int h, const ButtonColors& c) {
    // Uses the same insets as Track, so the ends stay half circles here too: at h = 48 the radii
    // are 23 and 21.
    Surface s = NewSurface(w, h);
    Context ctx = NewContext(s);
    cairo_t* cr = ctx.get();
    const double r = h / 2.0 - 1;
    RoundRect(cr, 1, 1, w - 2, h - 2, r);
    SetColor(cr, c.outline);
    cairo_fill(cr);
    RoundRect(cr, 3, 3, w - 6, h - 6, r - 2);
    FillVertical(cr, 3, h - 3, {c.top, c.base, c.lip});
    // The highlight is inset equally on both sides. For 300 x 48, r is 23, so it starts at 14.5
    // and is 271 wide, ending 14.5 short of the right edge.
    RoundRect(cr, 3 + r * 0.5, 5, w - 6 - r, (h - 6) * 0.35, (h - 6) * 0.17);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    return s;
}

// Both states share one canvas size and one body shape; only the colours and the knob position
// differ, so swapping the pictures moves nothing else.
Surface Toggle(bool on) {
    const int w = 150, h = 84;
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const ButtonColors col = on ? ButtonGreen() : ButtonGrey();
    Shadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, 4, 6, w - 8, h - 12, (h - 12) / 2.0); }, 0, 3,
           4, pal::kShadow);
    RoundRect(cr, 4, 4, w - 8, h - 12, (h - 12) / 2.0);
    SetColor(cr, col.outline);
    cairo_fill(cr);
    RoundRect(cr, 7, 7, w - 14, h - 18, (h - 18) / 2.0);
    // The gradient runs lip, base, top, the reverse of the order in Fill, which together with the
    // inner shadow makes the groove look sunken instead of raised.
    FillVertical(cr, 7, h - 11, {col.lip, col.base, col.top});
    InnerShadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, 7, 7, w - 14, h - 18, (h - 18) / 2.0); },
                0, 3, 4, Rgba{0, 0, 0, 0.35});
    // The knob sits right when on.
    const double kr = (h - 12) / 2.0 - 1;
    // With kr = 35 the knob centre is at 110 when on and at 40 when off, each 35 from the middle
    // of the 150 wide canvas. The extra 1 keeps the knob just inside the body's edge.
    const double kx = on ? w - 4 - kr - 1 : 4 + kr + 1;
    const double ky = 4 + (h - 12) / 2.0;
    Shadow(cr, w, h, [&](cairo_t* p) { Circle(p, kx, ky, kr); }, 0, 3, 3, Rgba{0, 0, 0, 0.35});
    Circle(cr, kx, ky, kr);
    SetColor(cr, Hex(0x8C7A66));
    cairo_fill(cr);
    // The face is 2.5 smaller in radius than the brown disc below it, and what remains of that
    // disc is the knob's rim.
    Circle(cr, kx, ky, kr - 2.5);
    FillVertical(cr, ky - kr, ky + kr, {Hex(0xFFFFFF), Hex(0xF2E8DA), Hex(0xDCCBB4)});
    return s;
}

// The radius stops 5 short of the canvas edge to leave room for the soft shadow, which falls 3
// lower. At size 64 the radius is 27.
Surface Knob(int size) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double r = size / 2.0 - 5;
    Shadow(cr, size, size, [&](cairo_t* p) { Circle(p, size / 2.0, size / 2.0, r); }, 0, 3, 4,
           Rgba{0, 0, 0, 0.4});
    Circle(cr, size / 2.0, size / 2.0 - 1, r);
    SetColor(cr, pal::kOutline);
    cairo_fill(cr);
    Circle(cr, size / 2.0, size / 2.0 - 1, r - 3);
    FillVertical(cr, 0, size, {Hex(0xFFFFFF), Hex(0xF7EAD2), Hex(0xE2C69C)});
    Circle(cr, size / 2.0, size / 2.0 - 1, r * 0.4);
    // The gradient still spans the whole canvas, so the small centre spot shows only the middle
    // part of it: at size 64 it covers about y 20 to 42.
    FillVertical(cr, 0, size, {Hex(0xE8A050), Hex(0xFFC878)});
    return s;
}

// The surface stays translucent, so whatever lies behind the toast shows through both the fill and
// the rim.
Surface ToastBg() {
    const int w = 600, h = 110;
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    RoundRect(c.get(), 2, 2, w - 4, h - 4, (h - 4) / 2.0);
    cairo_set_source_rgba(c.get(), 0.24, 0.13, 0.06, 0.82);
    // Preserving the path lets the stroke follow the same outline. The line is 3 wide on a path
    // inset by 2, so it reaches from 0.5 to 3.5 and is not cut by the canvas edge.
    cairo_fill_preserve(c.get());
    cairo_set_line_width(c.get(), 3);
    cairo_set_source_rgba(c.get(), 1, 0.9, 0.7, 0.5);
    cairo_stroke(c.get());
    return s;
}

// A sunken cream slot with a caramel rim, for items and rewards.
Surface ItemFrame(int size) {
    // Three nested shapes, inset by 2, 4 and 11, with radii that shrink along with the insets so
    // the rim keeps an even look round the corners. The innermost radius is size * 0.2 - 8, so the
    // size has to stay above 40.
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double r = size * 0.2;
    RoundRect(cr, 2, 2, size - 4, size - 4, r);
    SetColor(cr, Hex(0xC98A4B));
    cairo_fill(cr);
    RoundRect(cr, 4, 4, size - 8, size - 8, r - 2);
    FillVertical(cr, 4, size - 4, {Hex(0xF0B877), Hex(0xD9934F)});
    auto inner = [&](cairo_t* p) { RoundRect(p, 11, 11, size - 22, size - 22, r - 8); };
    inner(cr);
    FillVertical(cr, 11, size - 11, {Hex(0xF6E1BC), Hex(0xFFF4DE)});
    // Reuses the path of the cream slot, so the shadow falls inside the slot and not on the
    // caramel rim.
    InnerShadow(cr, size, size, inner, 0, 4, 5, Rgba{0.45, 0.25, 0.08, 0.45});
    return s;
}

// A heart with the infinity sign across it: lives without limit.
Surface InfiniteHeart(int size) {
    // The sign is drawn directly on the heart's own surface, centred slightly above the middle: at
    // size 96 its centre is at y 44.16.
    Surface s = art::HeartIcon(size);
    Context c = NewContext(s);
    art::GlyphInfinity(c.get(), size / 2.0, size * 0.46, size * 0.62, Rgba{1, 1, 1, 1},
                       size * 0.085);
    return s;
}

// A heart with a small plus badge: gaining a life.
Surface LivesIcon(int size) {
    // The badge sits in the lower right and stays on the canvas: at size 240 its centre is (187.2,
    // 182.4) and its radius 38.4, so it ends at about 226 across and 221 down.
    Surface s = art::HeartIcon(size);
    Context c = NewContext(s);
    const double r = size * 0.16;
    const double cx = size * 0.78, cy = size * 0.76;
    Circle(c.get(), cx, cy, r);
    SetColor(c.get(), ButtonGreen().outline);
    cairo_fill(c.get());
    // The inner disc is smaller by 2% of the size, which leaves a dark green ring 4.8 wide at size
    // 240.
    Circle(c.get(), cx, cy, r - size * 0.02);
    FillVertical(c.get(), cy - r, cy + r, {ButtonGreen().top, ButtonGreen().base});
    art::GlyphPlus(c.get(), cx, cy, r * 1.5, Rgba{1, 1, 1, 1});
    return s;
}

// A little stack of coins for buy buttons.
Surface CoinsIcon(int size) {
    // One coin picture is painted twice, upper right first and lower left second, so the lower one
    // lies in front.
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    Surface coin = art::Coin(static_cast<int>(size * 0.72));
    // The placement uses the coin's real width, not the requested one. At size 96 the request is
    // cut from 69.12 to 69; with a coin that wide, the offsets are (27, 1.92) and (0, 25.08).
    const int cs = Width(coin);
    cairo_set_source_surface(c.get(), coin.get(), size - cs, size * 0.02);
    cairo_paint(c.get());
    cairo_set_source_surface(c.get(), coin.get(), 0, size - cs - size * 0.02);
    cairo_paint(c.get());
    return s;
}

// A video mark: a rounded screen with a play triangle.
Surface VideoIcon(int size, const ButtonColors& c) {
    // The screen is centred on the canvas: at size 96 it is 82.56 x 63.36 and starts at (6.72,
    // 16.32). The triangle is moved slightly right and up from the canvas centre.
    Surface s = NewSurface(size, size);
    Context ctx = NewContext(s);
    cairo_t* cr = ctx.get();
    const double w = size * 0.86, h = size * 0.66;
    const double x = (size - w) / 2, y = (size - h) / 2;
    Shadow(cr, size, size, [&](cairo_t* p) { RoundRect(p, x, y, w, h, h * 0.22); }, 0, 3, 4,
           pal::kShadow);
    GlossyRoundRect(cr, x, y, w, h, h * 0.22, size * 0.06, c);
    art::GlyphPlay(cr, size / 2.0 + size * 0.02, size / 2.0 - size * 0.03, size * 0.62,
                   Rgba{1, 1, 1, 1});
    return s;
}

// An emoji with a red bar across it: the "off" state of a switch icon.
Surface Struck(Kit& kit, char32_t cp, int size, std::string& why) {
    Surface s = art::EmojiIcon(kit, cp, size, why);
    // A null picture is handed straight back, before a context is made on it, and why stays as
    // EmojiIcon left it for the caller to pass on.
    if (!s) return s;
    Context c = NewContext(s);
    cairo_move_to(c.get(), size * 0.2, size * 0.2);
    cairo_line_to(c.get(), size * 0.8, size * 0.8);
    art::StrokeOutlined(c.get(), size * 0.09, Hex(0xEC4338), Rgba{1, 1, 1, 1}, size * 0.03);
    return s;
}

}  // namespace

// The dot is larger when on, radius 12 against 9, but both states use the same 30 pixel canvas, so
// a row of dots keeps its spacing when the current page changes.
Surface art::PageDot(bool on) {
    const int size = 30;
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    Circle(c.get(), size / 2.0, size / 2.0, on ? 12 : 9);
    SetColor(c.get(), on ? Hex(0x8E3C05) : Hex(0x9E7A58, 0.8));
    cairo_fill(c.get());
    Circle(c.get(), size / 2.0, size / 2.0, on ? 10 : 7);
    // A bare braced list cannot be an operand of the conditional operator, so both branches name
    // the list type.
    FillVertical(c.get(), 0, size,
                 on ? std::initializer_list<Rgba>{Hex(0xFFC65C), Hex(0xFF8F1F)}
                    : std::initializer_list<Rgba>{Hex(0xF3E2C8), Hex(0xD9BE98)});
    return s;
}

// A red notice dot with a white rim: something new behind a button.
static Surface BadgeDot() {
    // The white disc has radius 20 and the red one 16, leaving a rim 4 wide and a clear margin of
    // 2 around the whole dot.
    const int size = 44;
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    Circle(c.get(), size / 2.0, size / 2.0, 20);
    SetColor(c.get(), Hex(0xFFFFFF));
    cairo_fill(c.get());
    Circle(c.get(), size / 2.0, size / 2.0, 16);
    FillVertical(c.get(), 0, size, {Hex(0xFF6B57), Hex(0xD62A1E)});
    return s;
}

// Draws the pictures one after another and hands each to the Sheet under its name. No result is
// checked along the way; success is read once, from the Sheet, at the end.
bool BuildCommon(Kit& kit, Atlas& atlas, std::string& error) {
    Sheet sh(atlas, error);
    // Filled in by the emoji drawing calls and passed to Add next to the picture, so the reason
    // can travel with a picture that could not be made.
    std::string why;
    sh.Add("white", Plain(8, 8, Rgba{1, 1, 1, 1}));
    // A translucent near-black, 65% opaque, so the view behind the mask is dimmed but not hidden.
    sh.Add("mask_dim", Plain(8, 8, Rgba{0.1, 0.05, 0.02, 0.65}));

    // Buttons: 300 x 120, 9-sliced so any width keeps its round ends.
    const std::array<int, 4> btnBorder{46, 50, 46, 46};
    // The corner radius of 40 fits inside every border. Taking 46 + 46 from 300 leaves 208 columns
    // to stretch, and 50 + 46 from 120 leaves 24 rows. A larger radius would need larger borders,
    // or the corners would be stretched.
    sh.Add("btn_green", art::Button(300, 120, 40, ButtonGreen()), btnBorder);
    sh.Add("btn_orange", art::Button(300, 120, 40, ButtonOrange()), btnBorder);
    sh.Add("btn_blue", art::Button(300, 120, 40, ButtonBlue()), btnBorder);
    sh.Add("btn_red", art::Button(300, 120, 40, ButtonRed()), btnBorder);
    sh.Add("btn_grey", art::Button(300, 120, 40, ButtonGrey()), btnBorder);
    sh.Add("btn_yellow", art::Button(300, 120, 40, ButtonYellow()), btnBorder);
    sh.Add("btn_round_green", art::RoundButton(120, ButtonGreen()));
    sh.Add("btn_round_orange", art::RoundButton(120, ButtonOrange()));
    sh.Add("btn_round_blue", art::RoundButton(120, ButtonBlue()));
    sh.Add("btn_round_red", art::RoundButton(120, ButtonRed()));
    sh.Add("btn_round_grey", art::RoundButton(120, ButtonGrey()));
    sh.Add("btn_round_yellow", art::RoundButton(120, ButtonYellow()));

    // Panels.
    sh.Add("panel_dialog", art::Panel(360, 360, 48, pal::kCream, pal::kWood, 24), {92, 92, 92, 92});
    // Body and rim share one colour and the rim width is 0, so this is a plain board with no
    // separate edge.
    sh.Add("panel_wood", art::Panel(240, 240, 40, pal::kWood, pal::kWood, 0), {56, 56, 56, 56});
    sh.Add("panel_cream", art::Panel(200, 200, 36, pal::kCream, pal::kCreamEdge, 8),
           {50, 50, 50, 50});
    // Only the two ends are held, 150 columns each, which leaves 340 of 640 to stretch. No rows
    // are held, so a change of height scales the whole ribbon.
    sh.Add("panel_title", art::Ribbon(640, 150, ButtonRed()), {150, 0, 150, 0});
    sh.Add("panel_title_green", art::Ribbon(640, 150, ButtonGreen()), {150, 0, 150, 0});
    sh.Add("panel_title_blue", art::Ribbon(640, 150, ButtonBlue()), {150, 0, 150, 0});
    // The frame's corners end at 2 + 36 = 38, inside the border of 46.
    sh.Add("frame_item", ItemFrame(180), {46, 46, 46, 46});
    // The round ends take 2 + 53 = 55 columns, just within the border of 56, and 52 + 52 leaves 6
    // of the 110 rows to stretch.
    sh.Add("toast_bg", ToastBg(), {56, 52, 56, 52});

    // Bars, switches, sliders.
    sh.Add("bar_bg", Track(300, 56), {28, 27, 28, 27});
    // The borders of the tracks and fills follow from their height: half of it at the ends and one
    // less above and below. Here 24 covers the 1 pixel inset plus the radius of 23, and 23 + 23
    // leaves 2 rows to stretch.
    sh.Add("bar_fill", Fill(300, 48, ButtonGreen()), {24, 23, 24, 23});
    sh.Add("bar_fill_orange", Fill(300, 48, ButtonOrange()), {24, 23, 24, 23});
    sh.Add("toggle_on", Toggle(true));
    sh.Add("toggle_off", Toggle(false));
    sh.Add("slider_bg", Track(400, 36), {18, 17, 18, 17});
    sh.Add("slider_fill", Fill(400, 36, ButtonOrange()), {18, 17, 18, 17});
    sh.Add("slider_knob", Knob(64));
    sh.Add("page_dot_on", art::PageDot(true));
    sh.Add("page_dot_off", art::PageDot(false));
    sh.Add("icon_badge_dot", BadgeDot());

    // Icons, 96 unless noted.
    sh.Add("icon_heart", art::HeartIcon(96));
    sh.Add("icon_lives", LivesIcon(240));
    sh.Add("icon_infinite", InfiniteHeart(96));
    sh.Add("icon_coin", art::Coin(96));
    sh.Add("icon_coins", CoinsIcon(96));
    // Drawn afresh at 44 instead of being scaled down from the 96 coin.
    sh.Add("little_coin_redeem", art::Coin(44));
    sh.Add("icon_star", art::StarGold(96));
    sh.Add("icon_star_empty", art::StarGrey(96));
    sh.Add("icon_chest", art::Chest(110, 100, false));
    sh.Add("icon_bagmoney", art::MoneyBag(100));
    // The emoji pictures can come back null, so these rows also pass why. The empty braces only
    // fill the border argument that stands before it.
    sh.Add("icon_gift", art::EmojiIcon(kit, 0x1F381, 96, why), {}, why);
    sh.Add("icon_lock", art::EmojiIcon(kit, 0x1F512, 96, why), {}, why);
    sh.Add("icon_home", art::EmojiIcon(kit, 0x1F3E0, 96, why), {}, why);
    sh.Add("icon_gear", art::EmojiIcon(kit, 0x02699, 96, why), {}, why);
    sh.Add("icon_music", art::EmojiIcon(kit, 0x1F3B5, 96, why), {}, why);
    // The crossed-out note is made with Struck, while the muted speaker below has a code point of
    // its own and needs no added bar.
    sh.Add("icon_music_off", Struck(kit, 0x1F3B5, 96, why), {}, why);
    sh.Add("icon_sound", art::EmojiIcon(kit, 0x1F50A, 96, why), {}, why);
    sh.Add("icon_sound_off", art::EmojiIcon(kit, 0x1F507, 96, why), {}, why);
    sh.Add("icon_vibrate", art::EmojiIcon(kit, 0x1F4F3, 96, why), {}, why);
    sh.Add("icon_snowflake", art::EmojiIcon(kit, 0x02744, 96, why), {}, why);
    sh.Add("icon_cash", art::EmojiIcon(kit, 0x1F4B5, 96, why), {}, why);
    sh.Add("icon_clock", art::EmojiIcon(kit, 0x023F0, 96, why), {}, why);
    sh.Add("icon_trophy", art::EmojiIcon(kit, 0x1F3C6, 96, why), {}, why);
    sh.Add("icon_cart", art::EmojiIcon(kit, 0x1F6D2, 96, why), {}, why);
    sh.Add("icon_calendar", art::EmojiIcon(kit, 0x1F4C5, 96, why), {}, why);
    sh.Add("icon_palette", art::EmojiIcon(kit, 0x1F3A8, 96, why), {}, why);
    sh.Add("icon_sofa", art::EmojiIcon(kit, 0x1F6CB, 96, why), {}, why);
    sh.Add("icon_camera", art::EmojiIcon(kit, 0x1F4F7, 96, why), {}, why);
    sh.Add("icon_video", VideoIcon(96, ButtonRed()));
    sh.Add("icon_pause", GlyphButton(96, ButtonBlue(), art::GlyphPause));
    sh.Add("icon_close", GlyphButton(96, ButtonRed(), art::GlyphClose));
    // All the measures in GlyphButton are fractions of the size, so the smaller button keeps the
    // proportions of the 96 ones.
    sh.Add("icon_plus", GlyphButton(72, ButtonGreen(), art::GlyphPlus));
    sh.Add("icon_back", GlyphButton(96, ButtonBlue(), GlyphBack));
    sh.Add("icon_check", GlyphButton(96, ButtonGreen(), art::GlyphCheck));
    sh.Add("icon_info", GlyphButton(96, ButtonBlue(), GlyphInfo));
    return sh.ok();
}

}  // namespace tt::gen
