// The tile atlas: the tile faces, the pictures of every theme, and the tile effects.
#include "tools/assetgen/Art.h"

#include <cmath>

namespace tt::gen {

const std::vector<TileTheme>& TileThemes() {
    // Kinds 1..8 serve the small levels, so they are the most unlike each other
    // (colour and outline); neighbours in numbering never share a colour family.
    static const std::vector<TileTheme> themes = {
        {"Fruit",
         {
             0x1F34E,  // 1 red apple
             0x1F34C,  // 2 banana
             0x1F347,  // 3 grapes
             0x1F95D,  // 4 kiwi
             0x1F34A,  // 5 tangerine
             0x1F349,  // 6 watermelon
             0x1F965,  // 7 coconut
             0x1F34D,  // 8 pineapple
             0x1F352,  // 9 cherries
             0x1F951,  // 10 avocado
             0x1F351,  // 11 peach
             0x1FAD0,  // 12 blueberries
             0x1F34B,  // 13 lemon
             0x1F353,  // 14 strawberry
             0x1F350,  // 15 pear
             0x1F346,  // 16 aubergine
             0x1F955,  // 17 carrot
             0x1F966,  // 18 broccoli
             0x1F96D,  // 19 mango
             0x1F344,  // 20 mushroom
             0x1F33D,  // 21 corn
             0x1F34F,  // 22 green apple
             0x1F336,  // 23 hot pepper
             0x1F95C,  // 24 peanuts
         }},
        {"Food",
         {
             0x1F354,  // 1 burger
             0x1F369,  // 2 doughnut
             0x1F355,  // 3 pizza
             0x1F9C1,  // 4 cupcake
             0x1F35F,  // 5 fries
             0x1F366,  // 6 soft ice cream
             0x1F363,  // 7 sushi
             0x1F36D,  // 8 lollipop
             0x1F950,  // 9 croissant
             0x1F32E,  // 10 taco
             0x1F370,  // 11 shortcake
             0x1F36B,  // 12 chocolate bar
             0x1F968,  // 13 pretzel
             0x1F37F,  // 14 popcorn
             0x1F32D,  // 15 hot dog
             0x1F95E,  // 16 pancakes
             0x1F9C0,  // 17 cheese
             0x1F36A,  // 18 cookie
             0x1F364,  // 19 fried shrimp
             0x1F373,  // 20 fried egg
             0x1F96A,  // 21 sandwich
             0x1F36C,  // 22 candy
             0x1F36E,  // 23 custard
             0x1F36F,  // 24 honey pot
         }},
        {"Christmas",
         {
             0x1F384,  // 1 christmas tree
             0x1F385,  // 2 santa
             0x026C4,  // 3 snowman
             0x1F514,  // 4 bell
             0x02744,  // 5 snowflake
             0x1F98C,  // 6 deer
             0x1F381,  // 7 gift
             0x02B50,  // 8 star
             0x1F9E6,  // 9 socks
             0x1F56F,  // 10 candle
             0x1F36A,  // 11 cookie
             0x1F380,  // 12 ribbon
             0x1F9E4,  // 13 gloves
             0x1F9F8,  // 14 teddy bear
             0x1F6F7,  // 15 sled
             0x1F36D,  // 16 lollipop
             0x1F936,  // 17 mrs claus
             0x1F38A,  // 18 confetti ball
             0x1F9E3,  // 19 scarf
             0x1F47C,  // 20 angel
             0x1F36C,  // 21 candy
             0x02615,  // 22 hot drink
             0x1F941,  // 23 drum
             0x1F3BA,  // 24 trumpet
         }},
    };
    return themes;
}

// The raised tile: a side (the lip) showing below and to the right of the face.
Surface art::TileBackground(bool gold) {
    using F = TileFace;
    Surface s = NewSurface(F::kWidth, F::kHeight);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    const double fx = F::kFaceX, fy = F::kFaceY, fw = F::kFaceW, fh = F::kFaceH;
    const double lipX = 6, lipY = 9, r = 16;
    // Soft contact shadow, kept inside the sprite.
    Shadow(cr, F::kWidth, F::kHeight,
           [&](cairo_t* p) { RoundRect(p, fx + 1, fy + 2, fw + lipX, fh + lipY, r); }, 1.0, 1.5,
           3.0, Rgba{0.25, 0.13, 0.03, 0.45});
    const Rgba side = gold ? Hex(0xB86E0C) : Hex(0xC9A273);
    const Rgba sideDark = gold ? Hex(0x8A4E05) : Hex(0xA47C4E);
    const Rgba edge = gold ? Hex(0x7A4204) : Hex(0x8C673F);
    // Body = face swept towards the lower right.
    RoundRect(cr, fx, fy, fw + lipX, fh + lipY, r);
    SetColor(cr, edge);
    cairo_fill(cr);
    RoundRect(cr, fx + 1.2, fy + 1.2, fw + lipX - 2.4, fh + lipY - 2.4, r - 1.2);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(fx, fy, fx + fw + lipX, fy + fh + lipY);
        AddStop(p, 0.0, side);
        AddStop(p, 0.6, side);
        AddStop(p, 1.0, sideDark);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Face.
    RoundRect(cr, fx, fy, fw, fh, r);
    SetColor(cr, edge);
    cairo_fill(cr);
    RoundRect(cr, fx + 1.2, fy + 1.2, fw - 2.4, fh - 2.4, r - 1.2);
    if (gold) {
        cairo_pattern_t* p = cairo_pattern_create_linear(fx, fy, fx + fw * 0.7, fy + fh);
        AddStop(p, 0.0, Hex(0xFFF3A0));
        AddStop(p, 0.35, Hex(0xFFD33D));
        AddStop(p, 0.7, Hex(0xF5B324));
        AddStop(p, 1.0, Hex(0xE0961A));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        cairo_pattern_t* p = cairo_pattern_create_linear(fx, fy, fx + fw * 0.6, fy + fh);
        AddStop(p, 0.0, Hex(0xFFFDF6));
        AddStop(p, 0.55, Hex(0xFFF4DE));
        AddStop(p, 1.0, Hex(0xF6E3BE));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Inner bevel: bright rim top-left, a gentle shade bottom-right.
    auto facePath = [&](cairo_t* p) { RoundRect(p, fx + 1.2, fy + 1.2, fw - 2.4, fh - 2.4, r - 1.2); };
    InnerShadow(cr, F::kWidth, F::kHeight, facePath, -2.5, -2.5, 3.0,
                gold ? Rgba{0.6, 0.32, 0.0, 0.55} : Rgba{0.62, 0.45, 0.22, 0.35});
    InnerShadow(cr, F::kWidth, F::kHeight, facePath, 2.5, 2.5, 2.5,
                gold ? Rgba{1, 1, 0.85, 0.9} : Rgba{1, 1, 1, 0.9});
    if (gold) {
        // A second, inset rim makes the gold face read as a framed coin-like plate.
        RoundRect(cr, fx + 6, fy + 6, fw - 12, fh - 12, r - 6);
        cairo_set_line_width(cr, 1.6);
        cairo_set_source_rgba(cr, 1, 0.97, 0.75, 0.85);
        cairo_stroke(cr);
    }
    return s;
}

namespace {

// A faint outline where a tile can go.
Surface OutlineSurface() {
    using F = TileFace;
    Surface s = NewSurface(F::kWidth, F::kHeight);
    Context c = NewContext(s);
    RoundRect(c.get(), 3, 3, F::kWidth - 6, F::kHeight - 6, 16);
    cairo_set_source_rgba(c.get(), 1, 1, 1, 0.22);
    cairo_fill_preserve(c.get());
    cairo_set_line_width(c.get(), 3);
    const double dash[] = {10, 6};
    cairo_set_dash(c.get(), dash, 2, 0);
    cairo_set_source_rgba(c.get(), 1, 1, 1, 0.7);
    cairo_stroke(c.get());
    return s;
}

// A diagonal shine streak, sized to sweep across a tile face.
Surface Fluxay() {
    const int w = 90, h = 130;
    Surface s = NewSurface(w, h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, 0.45);
    // Two bands: a broad soft one and a narrow bright core.
    for (int band = 0; band < 2; ++band) {
        const double half = band == 0 ? 22 : 7;
        const double alpha = band == 0 ? 0.45 : 0.85;
        cairo_pattern_t* p = cairo_pattern_create_linear(-half, 0, half, 0);
        AddStop(p, 0.0, Rgba{1, 1, 1, 0});
        AddStop(p, 0.5, Rgba{1, 1, 1, alpha});
        AddStop(p, 1.0, Rgba{1, 1, 1, 0});
        cairo_rectangle(cr, -half, -h, 2 * half, 2 * h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // Fade the ends so the streak has no hard cut inside the sprite.
    cairo_identity_matrix(cr);
    cairo_pattern_t* m = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(m, 0.0, Rgba{0, 0, 0, 1});
    AddStop(m, 0.15, Rgba{0, 0, 0, 0});
    AddStop(m, 0.85, Rgba{0, 0, 0, 0});
    AddStop(m, 1.0, Rgba{0, 0, 0, 1});
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, m);
    cairo_paint(cr);
    cairo_pattern_destroy(m);
    return s;
}

}  // namespace

Surface art::TileOutline() { return OutlineSurface(); }

bool BuildTiles(Kit& kit, Atlas& atlas, std::string& error) {
    if (!atlas.Add("tile_bg", art::TileBackground(false)) ||
        !atlas.Add("tile_bg_gold", art::TileBackground(true)) || !atlas.Add("fluxay", Fluxay()) ||
        !atlas.Add("match_flash", art::Glow(200, Hex(0xFFF6C8), 8))) {
        error = atlas.error();
        return false;
    }
    for (const TileTheme& theme : TileThemes()) {
        int kind = 1;
        for (char32_t cp : theme.kinds) {
            Surface icon = kit.emoji.Fitted(cp, TileFace::kIcon);
            if (!icon) {
                error = std::string(theme.name) + "_" + std::to_string(kind) + ": " +
                        kit.emoji.error();
                return false;
            }
            if (!atlas.Add(std::string(theme.name) + "_" + std::to_string(kind), std::move(icon))) {
                error = atlas.error();
                return false;
            }
            ++kind;
        }
    }
    return true;
}

}  // namespace tt::gen
