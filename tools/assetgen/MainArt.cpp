// "UI/Atlas/Main": the title scene, level select, daily rewards and the lives display.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sheet.h"

#include <cmath>

namespace tt::gen {

namespace {

// Draws src centred at (cx, cy), rotated and scaled.
void Place(cairo_t* cr, cairo_surface_t* src, double cx, double cy, double angle, double scale,
           double alpha = 1.0) {
    // Moving first, then turning, then scaling, with the source offset by half its size, makes the
    // picture rotate about its own middle.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scale);
    const double w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    cairo_set_source_surface(cr, src, -w / 2, -h / 2);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Only adds to the path, so several clouds can share one fill. The shape reaches from x - 0.5 s to
// x + 1.55 s; s = 150 at x = 60 covers -15 to about 292.
void Cloud(cairo_t* cr, double x, double y, double s) {
    Circle(cr, x, y, s * 0.5);
    Circle(cr, x + s * 0.5, y - s * 0.25, s * 0.6);
    Circle(cr, x + s * 1.1, y, s * 0.45);
    RoundRect(cr, x - s * 0.1, y - s * 0.1, s * 1.4, s * 0.55, s * 0.27);
}

// The title scene: a warm sky, a low sun, soft hills and tiles drifting in the air.
Surface TitleBackground(Kit& kit, int w, int h, std::string& why) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, {Hex(0x8FD3F4), Hex(0xBFE6F2), Hex(0xFFE8C2), Hex(0xFFD39A)});
    // Sun glow behind the logo.
    cairo_pattern_t* sun = cairo_pattern_create_radial(w / 2.0, h * 0.3, 0, w / 2.0, h * 0.3, w * 0.75);
    // Opacity falls from 0.9 at the centre to zero at the rim. Beyond the rim the last stop
    // continues, so painting the whole canvas leaves the far sky unchanged.
    AddStop(sun, 0, Rgba{1, 1, 0.9, 0.9});
    AddStop(sun, 0.25, Rgba{1, 0.95, 0.7, 0.45});
    AddStop(sun, 1, Rgba{1, 0.9, 0.6, 0});
    cairo_set_source(cr, sun);
    cairo_paint(cr);
    cairo_pattern_destroy(sun);
    // Rays fanning from the sun.
    cairo_save(cr);
    // The wedges start 20 degrees apart and are 8 degrees wide, leaving 12 degrees of sky between
    // them. All are collected into one path and filled once below.
    for (int i = 0; i < 18; ++i) {
        const double a0 = i * 2 * M_PI / 18, a1 = a0 + M_PI / 18 * 0.8;
        cairo_move_to(cr, w / 2.0, h * 0.3);
        cairo_arc(cr, w / 2.0, h * 0.3, h, a0, a1);
        cairo_close_path(cr);
    }
    // The gradient dies out at 0.6 h although the wedges reach out to h, so the rays fade and
    // their outer arcs are never seen.
    cairo_pattern_t* ray = cairo_pattern_create_radial(w / 2.0, h * 0.3, 0, w / 2.0, h * 0.3, h * 0.6);
    AddStop(ray, 0, Rgba{1, 1, 1, 0.28});
    AddStop(ray, 1, Rgba{1, 1, 1, 0});
    cairo_set_source(cr, ray);
    cairo_fill(cr);
    cairo_pattern_destroy(ray);
    cairo_restore(cr);
    // Clouds, soft.
    Surface clouds = NewSurface(w, h);
    {
        Context cc = NewContext(clouds);
        // These positions are fixed pixels chosen against a 1080 by 1920 canvas, unlike the sun
        // and hills, which follow w and h. Parts beyond the canvas are simply cut off.
        Cloud(cc.get(), 60, 260, 150);
        Cloud(cc.get(), 760, 170, 130);
        Cloud(cc.get(), 820, 760, 110);
        Cloud(cc.get(), -40, 900, 120);
        // One fill for all the clouds keeps overlapping circles at an even 0.85 opacity; separate
        // fills would show denser patches where they meet.
        cairo_set_source_rgba(cc.get(), 1, 1, 1, 0.85);
        cairo_fill(cc.get());
    }
    Blur(clouds.get(), 6);
    cairo_set_source_surface(cr, clouds.get(), 0, 0);
    cairo_paint(cr);
    // Hills: three layers, far to near.
    struct Hill {
        // y is the middle line of the ridge, amp its main swing in pixels, and phase shifts the
        // waves so the layers don't line up.
        double y, amp, phase;
        Rgba top, bottom;
    };
    // Painted in this order, so each nearer hill covers the foot of the one behind it.
    const Hill hills[] = {
        {h * 0.7, 60, 0.3, Hex(0xC9E7A0), Hex(0xA9D680)},
        {h * 0.78, 80, 1.9, Hex(0x9FD870), Hex(0x7CC452)},
        {h * 0.87, 70, 4.0, Hex(0x7CC452), Hex(0x5AA83A)},
    };
    for (const Hill& hl : hills) {
        cairo_move_to(cr, 0, h);
        // The ridge is sampled every 10 pixels and joined by straight lines. The second, faster
        // sine at 0.4 of the swing breaks up the regular wave.
        for (int x = 0; x <= w; x += 10)
            cairo_line_to(cr, x,
                          hl.y - hl.amp * std::sin(x / double(w) * 2.4 * M_PI + hl.phase) -
                              hl.amp * 0.4 * std::sin(x / double(w) * 5.1 * M_PI + hl.phase * 2));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The two sines together rise at most 1.4 amp, so the gradient starts at the highest
        // possible crest. For the first hill on a 1920 canvas that is 1344 - 84 = 1260.
        FillVertical(cr, hl.y - hl.amp * 1.4, h, {hl.top, hl.bottom});
    }
    // Floating tiles around the edges, leaving the middle free for the logo and buttons.
    Surface face = art::TileBackground(false);
    // Both tile faces are drawn once and reused for each floating tile, picked by its gold flag.
    Surface gold = art::TileBackground(true);
    struct Float {
        char32_t cp;
        // x and y are the tile's centre in canvas pixels, and the angle is in radians.
        double x, y, angle, scale;
        bool gold;
    };
    const Float floats[] = {
        // Clear of the title screen's bars and buttons too, which lie over this picture.
        {0x1F34E, 95, 790, -0.25, 1.0, false},   {0x1F34C, 985, 840, 0.2, 1.0, false},
        {0x1F347, 110, 1180, 0.18, 1.0, false},  {0x1F369, 975, 1120, -0.16, 1.1, false},
        {0x1F34A, 330, 1625, -0.1, 0.95, true},  {0x1F353, 880, 1600, 0.22, 1.0, false},
        {0x1F384, 540, 1790, 0.05, 0.9, false},
    };
    for (const Float& f : floats) {
        Surface icon = kit.emoji.Fitted(f.cp, TileFace::kIcon);
        // A missing icon abandons the whole picture: the emoji source's error text goes to why and
        // the caller gets a null surface.
        if (!icon) {
            why = kit.emoji.error();
            return nullptr;
        }
        // Face and icon are first flattened into one upright picture, so that they turn and scale
        // together when placed.
        Surface tile = NewSurface(TileFace::kWidth, TileFace::kHeight);
        {
            Context tc = NewContext(tile);
            cairo_set_source_surface(tc.get(), (f.gold ? gold : face).get(), 0, 0);
            cairo_paint(tc.get());
            // The icon is centred on the face area rather than on the whole tile picture.
            const double ix = TileFace::kFaceX + (TileFace::kFaceW - TileFace::kIcon) / 2.0;
            const double iy = TileFace::kFaceY + (TileFace::kFaceH - TileFace::kIcon) / 2.0;
            cairo_set_source_surface(tc.get(), icon.get(), ix, iy);
            cairo_paint(tc.get());
        }
        // A soft shadow under each, as if floating above the scene (blurred in a small layer).
        const int pad = 200;
        Surface sh = NewSurface(pad * 2, pad * 2);
        {
            Context sc = NewContext(sh);
            // The origin moves to the middle of the layer so the shadow turns about the same
            // centre as its tile. At scale 1.1 a corner reaches about 87 pixels and the blur 15
            // more, which fits within the 200 of padding.
            cairo_translate(sc.get(), pad, pad);
            cairo_rotate(sc.get(), f.angle);
            RoundRect(sc.get(), -55 * f.scale, -55 * f.scale, 110 * f.scale, 112 * f.scale, 18);
            cairo_set_source_rgba(sc.get(), 0.3, 0.2, 0.05, 0.25);
            cairo_fill(sc.get());
        }
        Blur(sh.get(), 10);
        // Subtracting pad turns a centre into the layer's top left corner, and the 10 and 24 drop
        // the shadow to the lower right. The first tile's layer starts at (-95, 614).
        cairo_set_source_surface(cr, sh.get(), f.x + 10 - pad, f.y + 24 - pad);
        cairo_paint(cr);
        Place(cr, tile.get(), f.x, f.y, f.angle, f.scale);
    }
    return s;
}

// A wooden sign with a gold rim, for the game's name.
Surface LogoPlate(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    Shadow(cr, w, h, [&](cairo_t* p) { RoundRect(p, 14, 18, w - 28, h - 30, 60); }, 0, 8, 10,
           pal::kShadow);
    // The layers go from back to front, each inset from the last: a dark edge 4 pixels wide, then
    // a 14 pixel gold band, then the wood.
    RoundRect(cr, 10, 8, w - 20, h - 24, 60);
    SetColor(cr, pal::kWoodDeep);
    cairo_fill(cr);
    RoundRect(cr, 14, 12, w - 28, h - 32, 56);
    FillVertical(cr, 12, h - 20, {pal::kGoldLight, pal::kGold, pal::kGoldDark});
    // One lambda supplies the wood fill, its inner shade and the grain clip, so the three always
    // share the same outline.
    auto inner = [&](cairo_t* p) { RoundRect(p, 28, 26, w - 56, h - 60, 44); };
    inner(cr);
    FillVertical(cr, 26, h - 34, {Hex(0xE79A55), pal::kWood, Hex(0x9A5526)});
    InnerShadow(cr, w, h, inner, 0, 5, 8, Rgba{0.25, 0.1, 0.0, 0.55});
    // Wood grain: gentle horizontal waves.
    cairo_save(cr);
    inner(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.4, 0.18, 0.05, 0.18);
    // Nine lines start at 40 and step (h - 80) / 9; at h = 300 they run from 40 to about 236. The
    // 1.7 per line shifts each wave so neighbours don't run parallel.
    for (int i = 0; i < 9; ++i) {
        const double y = 40 + i * (h - 80) / 9.0;
        // Lines start at x = 20, left of the wood's edge at 28, so the small jump from y to the
        // wave's first value is hidden by the clip.
        cairo_move_to(cr, 20, y);
        for (int x = 20; x < w - 20; x += 20)
            cairo_line_to(cr, x, y + 4 * std::sin(x * 0.02 + i * 1.7));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    return s;
}

// Level nodes: a glossy disc (played), a bright ringed one (the newest), a grey locked one.
Surface LevelNode(int size, int kind) {
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cx = size / 2.0, cy = size / 2.0;
    // Drawn before anything else so that the halo stays behind the shadow, ring and disc.
    if (kind == 1)
        Glow(cr, size, size, [&](cairo_t* p) { Circle(p, cx, cy, size * 0.42); }, size * 0.06,
             Rgba{1, 0.95, 0.45, 0.95});
    const ButtonColors col = kind == 0 ? ButtonOrange() : kind == 1 ? ButtonGreen() : ButtonGrey();
    Shadow(cr, size, size, [&](cairo_t* p) { Circle(p, cx, cy, size * 0.4); }, 0, size * 0.03,
           size * 0.03, pal::kShadow);
    if (kind == 1) {
        // Shares the button's centre but is larger: at size 150 the radii are 66 and 60, so a 6
        // pixel white ring remains around the disc.
        Circle(cr, cx, cy - size * 0.01, size * 0.44);
        SetColor(cr, Rgba{1, 1, 1, 1});
        cairo_fill(cr);
    }
    GlossyCircle(cr, cx, cy - size * 0.01, size * 0.4, size * 0.06, col);
    // The lock comes last, because the disc would otherwise cover it.
    if (kind == 2)
        art::GlyphLock(cr, cx, cy - size * 0.06, size * 0.5, Hex(0xFFC933), Hex(0xEDEDED));
    return s;
}

// Day cards of the daily reward: plain, today (gold rim), claimed (muted with a tick).
Surface DayCard(int w, int h, int kind) {
    const Rgba fill = kind == 2 ? Hex(0xE4E0D6) : pal::kCream;
    const Rgba edge = kind == 1 ? pal::kGold : kind == 2 ? Hex(0xB5AB9A) : pal::kWoodLight;
    Surface s = art::Panel(w, h, 30, fill, edge, 8);
    // Only the claimed card gets the badge, drawn straight onto the finished panel. The 22 pixel
    // dark disc shows as a 3 pixel rim around the 19 pixel green one.
    if (kind == 2) {
        Context c = NewContext(s);
        Circle(c.get(), w - 34, 34, 22);
        SetColor(c.get(), ButtonGreen().outline);
        cairo_fill(c.get());
        Circle(c.get(), w - 34, 34, 19);
        FillVertical(c.get(), 12, 56, {ButtonGreen().top, ButtonGreen().base});
        art::GlyphCheck(c.get(), w - 34, 34, 32, Rgba{1, 1, 1, 1});
    }
    return s;
}

// Several copies of a picture side by side, overlapping a little.
Surface Group(const Surface& one, int n, int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    const double iw = Width(one), ih = Height(one);
    // Spreads the copies so the first touches the left edge and the last the right. Two pictures
    // 110 wide in 170 stand 60 apart and overlap by 50.
    const double step = n > 1 ? (w - iw) / (n - 1) : 0;
    for (int i = 0; i < n; ++i) {
        // The middle one in front and a little higher.
        const int order[] = {0, 2, 1};
        // With three copies the middle slot is painted last and therefore lies in front; other
        // counts go from left to right.
        const int k = n == 3 ? order[i] : i;
        // Copies stand on the bottom edge, except the middle of three, which touches the top. With
        // height 118 in 150 it is raised by 32.
        const double y = (n == 3 && k == 1) ? 0 : h - ih;
        cairo_set_source_surface(c.get(), one.get(), n > 1 ? k * step : (w - iw) / 2, y);
        cairo_paint(c.get());
    }
    return s;
}

// A reward picture for the level reward dialog: the prize over rays of light.
Surface Showcase(const Surface& prize, int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double cx = w / 2.0, cy = h / 2.0;
    // Each wedge fills half of its slot, so rays and gaps are equally wide, about 12.9 degrees
    // each.
    for (int i = 0; i < 14; ++i) {
        const double a0 = i * 2 * M_PI / 14, a1 = a0 + M_PI / 14;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, w * 0.5, a0, a1);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w * 0.5);
    AddStop(p, 0, Rgba{1, 0.97, 0.7, 0.9});
    AddStop(p, 1, Rgba{1, 0.85, 0.4, 0});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The glow goes over the rays but under the prize, so it brightens the background without
    // washing out the picture.
    Glow(cr, w, h, [&](cairo_t* q) { Circle(q, cx, cy, h * 0.28); }, h * 0.08,
         Rgba{1, 0.95, 0.6, 0.8});
    // The prize keeps its own size and is only centred; whatever exceeds the canvas is cut off.
    cairo_set_source_surface(cr, prize.get(), cx - Width(prize) / 2.0, cy - Height(prize) / 2.0);
    cairo_paint(cr);
    return s;
}

Surface NavBar(int w, int h) {
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    auto body = [&](cairo_t* p, double inset) {
        // The height runs past the bottom of the surface, so the lower rounded corners fall
        // outside and the sides go straight down to the edge.
        RoundRect(p, inset, 12 + inset, w - 2 * inset, h + 40, 44 - inset);
    };
    // The negative offset throws the shadow upwards, into the 12 pixels left free above the bar.
    Shadow(cr, w, h, [&](cairo_t* p) { body(p, 0); }, 0, -4, 6, pal::kShadow);
    body(cr, 0);
    SetColor(cr, pal::kWoodDark);
    cairo_fill(cr);
    // The inset leaves a 4 pixel wood rim at the top and sides. There is none at the bottom, since
    // this shape also runs off the surface.
    body(cr, 4);
    FillVertical(cr, 12, h, {pal::kCream, pal::kCreamDeep});
    return s;
}

}  // namespace

// Draws each picture and hands it to the sheet under its sprite name, then returns the sheet's
// overall verdict.
bool BuildMain(Kit& kit, Atlas& atlas, std::string& error) {
    Sheet sh(atlas, error);
    std::string why;
    // The size must stay in step with the fixed cloud and tile positions in TitleBackground;
    // changing it here would move the sun and hills but not those.
    sh.Add("main_bg", TitleBackground(kit, 1080, 1920, why), {}, why);
    sh.Add("logo_bg", LogoPlate(900, 300));
    sh.Add("level_button", LevelNode(150, 0));
    sh.Add("level_button_new", LevelNode(150, 1));
    sh.Add("level_button_locked", LevelNode(150, 2));
    sh.Add("level_star_on", art::StarGold(40));
    sh.Add("level_star_off", art::StarEmpty(40));
    sh.Add("page_dot_on", art::PageDot(true));
    sh.Add("page_dot_off", art::PageDot(false));
    sh.Add("chapter_card", art::Panel(480, 300, 44, pal::kCream, pal::kWood, 18), {70, 70, 70, 70});
    sh.Add("nav_bar", NavBar(240, 200), {60, 20, 60, 60});
    {
        Surface heart = art::HeartIcon(120);
        // The sign is drawn straight onto the heart before the picture is handed over. The context
        // keeps its own reference to the surface, so moving the owner while it is still open does
        // no harm.
        Context c = NewContext(heart);
        art::GlyphInfinity(c.get(), 60, 55, 74, Rgba{1, 1, 1, 1}, 10);
        sh.Add("icon_life_all", std::move(heart));
    }
    sh.Add("icon_value_love", art::HeartIcon(120));

    // The last argument picks the state: 0 is plain, 1 has the gold rim, 2 is muted with the tick.
    sh.Add("daily_reward_item_nml", DayCard(200, 250, 0), {40, 40, 40, 40});
    sh.Add("daily_reward_item_day", DayCard(200, 250, 1), {40, 40, 40, 40});
    sh.Add("daily_reward_item_sel", DayCard(200, 250, 2), {40, 40, 60, 60});
    sh.Add("daily_reward_big_nml", DayCard(430, 250, 0), {40, 40, 40, 40});
    sh.Add("daily_reward_big_coin", DayCard(430, 250, 1), {40, 40, 40, 40});
    {
        // The cash version of the big card wears a green rim.
        Surface card = art::Panel(430, 250, 30, pal::kCream, Hex(0x6FD23C), 8);
        sh.Add("daily_reward_big_money", std::move(card), {40, 40, 40, 40});
    }
    // These are kept as locals because Group only reads its source and stamps the same picture
    // several times.
    const Surface chest = art::Chest(110, 100, false);
    const Surface goldChest = art::Chest(130, 118, true);
    const Surface notes = art::Banknotes(110, 100);
    sh.Add("daily_reward_1chest", art::Chest(110, 100, false));
    sh.Add("daily_reward_2chest", Group(chest, 2, 170, 110));
    sh.Add("daily_reward_3chest", Group(goldChest, 3, 300, 150));
    sh.Add("daily_reward_1money", art::Banknotes(110, 100));
    sh.Add("daily_reward_2money", Group(notes, 2, 170, 110));
    sh.Add("daily_reward_money_bag", art::MoneyBag(150));
    sh.Add("jpg_bagmoney", Showcase(art::MoneyBag(200), 380, 320));
    sh.Add("jpg_chest", Showcase(art::Chest(230, 210, true), 380, 320));
    return sh.ok();
}

}  // namespace tt::gen
