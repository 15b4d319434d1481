// "UI/Atlas/Room1".."Room3": the furniture of the decorating rooms. Every piece is drawn as
// a line drawing: white (or light grey where it is shaded) fills inside dark outlines, so
// the sprite renderer's colour tints the fills and leaves the lines dark. Shapes are in
// sprite pixels, y down; one sprite pixel is one screen pixel at the room's camera fit.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Sheet.h"

#include <utility>
#include <vector>

namespace tt::gen {

namespace {

// Turns tables of simple shapes into the line-drawn sprites of three rooms. A Pic holds a canvas
// size and its shapes in paint order; the one-letter helpers build the shapes, PathOf traces one
// of them, and Draw fills and inks it. BuildRoom runs a room's table through Draw, adds the marker
// and the swatch that the rooms share, and reports the sheet's result. A shape's kind decides
// whether its geometry is in v or pts and whether its last number is a grey or a line width, so
// kind and data must be set together, as the helpers do.
struct Shape {
    char kind;  // 'r' rounded rect, 'e' ellipse, 'p' polygon, 'l' detail line
    // Read by position in PathOf: x, y, width, height and corner radius for 'r'; centre x, centre
    // y and the two radii for 'e'. Left empty for 'p' and 'l'.
    std::vector<double> v;
    // Corners of a polygon or points of a line, in drawing order; left empty for 'r' and 'e'.
    std::vector<std::pair<double, double>> pts;
    double shade = 1;  // fill grey (1 white); for a line, its width
};
// One sprite. Fills are opaque, so the order of the shapes matters: a later shape hides what it
// overlaps, outlines included.
struct Pic {
    // Points at a string literal in the tables, so a Pic does not own it. Draw ignores it;
    // BuildRoom uses it as the sheet entry's name.
    const char* name;
    // Canvas size in pixels. Whatever a shape draws beyond it is cut off.
    int w, h;
    std::vector<Shape> shapes;
};

// Takes the top left corner and the size, then the corner radius and the fill grey.
Shape R(double x, double y, double w, double h, double r, double s) { return {'r', {x, y, w, h, r}, {}, s}; }
// Takes a centre and two radii, not a box. The mirror's (95, 130, 90, 124) spans x 5 to 185 and y
// 6 to 254 of its 190 by 260 canvas.
Shape E(double cx, double cy, double rx, double ry, double s) { return {'e', {cx, cy, rx, ry}, {}, s}; }
// The last number is the fill grey. The outline is closed later by PathOf, so the first point need
// not be repeated.
Shape P(std::vector<std::pair<double, double>> pts, double s) { return {'p', {}, std::move(pts), s}; }
// The last number is the line width in pixels, although it is stored in the shade field.
Shape L(std::vector<std::pair<double, double>> pts, double w) { return {'l', {}, std::move(pts), w}; }

const Rgba kInk = Hex(0x3D2E2A);
// The outline is centred on the path, so half of it, 2 pixels, lies outside the shape. That is why
// the tables start shapes at 4 or so: a wall from 4 to 1136 is inked from 2 to 1138 on a canvas of
// 1140.
constexpr double kOutline = 4;

// Adds the shape to the current path without painting, so that Draw can use the same path for both
// the fill and the outline.
void PathOf(cairo_t* cr, const Shape& s) {
    switch (s.kind) {
        case 'r': RoundRect(cr, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4]); break;
        case 'e':
            // An ellipse is a unit circle under a scaled transform. The transform must be restored
            // before the outline is stroked, or the pen would be scaled too and the line would be
            // far too thick and uneven.
            cairo_save(cr);
            cairo_translate(cr, s.v[0], s.v[1]);
            cairo_scale(cr, s.v[2], s.v[3]);
            cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
            cairo_restore(cr);
            break;
        // Polygons and lines share this walk over the points; with no points it adds nothing.
        default:
            for (size_t i = 0; i < s.pts.size(); ++i) {
                if (i == 0) cairo_move_to(cr, s.pts[i].first, s.pts[i].second);
                else cairo_line_to(cr, s.pts[i].first, s.pts[i].second);
            }
            // A fill would close the figure by itself, but a stroke would not: without this the
            // last edge of a polygon would have no ink. Lines stay open.
            if (s.kind == 'p') cairo_close_path(cr);
    }
}

// Paints the shapes in table order on a clear canvas, so the parts that no shape covers stay
// transparent.
Surface Draw(const Pic& pic) {
    Surface s = NewSurface(pic.w, pic.h);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    // Round joins keep sharp polygon corners, such as leaf tips, from growing long spikes past the
    // canvas.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Shape& sh : pic.shapes) {
        // Starts without a current point; otherwise an arc would be joined to the earlier drawing
        // by a stray line.
        cairo_new_path(cr);
        PathOf(cr, sh);
        // A detail line is inked with its own width and gets no fill, so the grey code below must
        // be skipped: there its width of 2 to 5 would be taken for a colour.
        if (sh.kind == 'l') {
            SetColor(cr, kInk);
            cairo_set_line_width(cr, sh.shade);
            cairo_stroke(cr);
            continue;
        }
        SetColor(cr, Rgba{sh.shade, sh.shade, sh.shade, 1});
        // The fill comes first and keeps the path, so the full 4-pixel outline lies on top of it.
        cairo_fill_preserve(cr);
        SetColor(cr, kInk);
        cairo_set_line_width(cr, kOutline);
        cairo_stroke(cr);
    }
    return s;
}

// The marker on a piece still waiting for colour: a rose drop of paint on a white ring.
Surface PointMarker() {
    const int size = 64;
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    // The shadow's circle lies one pixel below the white disc and is moved down by 2 more, so it
    // shows mainly under the marker.
    Shadow(cr, size, size, [](cairo_t* k) { Circle(k, 32, 33, 24); }, 0, 2, 3, Hex(0x3D2E2A, 0.35));
    Circle(cr, 32, 32, 24);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    // A radius of 18 inside 24 leaves a white ring 6 pixels wide.
    Circle(cr, 32, 32, 18);
    SetColor(cr, Hex(0xFF6F91));
    cairo_fill(cr);
    // The drop starts at its tip, runs down the right side to the bottom at (32, 45) and comes
    // back up the left side. The left control points mirror the right ones about x 32, for example
    // 40 and 24, so a change on one side needs its twin on the other.
    cairo_move_to(cr, 32, 20);
    cairo_curve_to(cr, 40, 30, 41, 34, 41, 36);
    cairo_curve_to(cr, 41, 41, 37, 45, 32, 45);
    cairo_curve_to(cr, 27, 45, 23, 41, 23, 36);
    cairo_curve_to(cr, 23, 34, 24, 30, 32, 20);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    return s;
}

// The table is built on the first call and kept, so the returned reference stays valid for later
// callers. Order counts inside an entry: the rug's three ellipses go from large to small, since
// the reverse order would leave just the largest visible.
const std::vector<Pic>& Room1Pics() {
    static const std::vector<Pic> pics = {
        {"Wall", 1140, 1240, {R(4, 4, 1132, 1232, 6, 1)}},
        {"Wall_Floor", 1140, 740, {R(4, 4, 1132, 732, 4, 1), L({{4, 120}, {1136, 120}}, 3), L({{4, 260}, {1136, 260}}, 3), L({{4, 400}, {1136, 400}}, 3), L({{4, 560}, {1136, 560}}, 3), L({{240, 4}, {220, 120}}, 3), L({{600, 120}, {580, 260}}, 3), L({{900, 260}, {880, 400}}, 3), L({{400, 400}, {380, 560}}, 3), L({{760, 560}, {740, 736}}, 3)}},
        {"Wall_Skirting", 1140, 40, {R(4, 4, 1132, 32, 4, 0.92)}},
        {"Window", 360, 420, {R(4, 4, 352, 412, 14, 1), R(30, 30, 300, 170, 6, 0.97), R(30, 220, 300, 170, 6, 0.97), L({{180, 30}, {180, 390}}, 5)}},
        {"Window_CurtainL", 120, 520, {P({{10, 6}, {110, 6}, {100, 300}, {116, 514}, {6, 514}, {20, 300}}, 1), L({{40, 20}, {36, 500}}, 3), L({{75, 20}, {72, 500}}, 3)}},
        {"Window_CurtainR", 120, 520, {P({{10, 6}, {110, 6}, {100, 300}, {116, 514}, {6, 514}, {20, 300}}, 1), L({{45, 20}, {48, 500}}, 3), L({{80, 20}, {84, 500}}, 3)}},
        {"Window_Rod", 520, 30, {R(4, 8, 512, 14, 7, 0.9), E(14, 15, 12, 12, 0.9), E(506, 15, 12, 12, 0.9)}},
        {"Picture", 260, 200, {R(4, 4, 252, 192, 8, 1)}},
        {"Picture_Art", 200, 140, {P({{4, 136}, {70, 50}, {120, 110}, {150, 80}, {196, 136}}, 1), E(150, 40, 20, 20, 1)}},
        {"Bookshelf", 300, 560, {R(4, 4, 292, 552, 10, 1), R(24, 24, 252, 150, 4, 0.85), R(24, 194, 252, 150, 4, 0.85), R(24, 364, 252, 150, 4, 0.85)}},
        {"Bookshelf_Books", 250, 470, {R(4, 4, 34, 142, 4, 1), R(42, 20, 30, 126, 4, 1), R(76, 10, 40, 136, 4, 1), P({{124, 146}, {150, 40}, {176, 46}, {152, 146}}, 1), R(4, 174, 60, 126, 4, 1), R(70, 164, 34, 136, 4, 1), R(110, 190, 120, 26, 4, 1), R(110, 220, 130, 26, 4, 1), R(110, 250, 110, 50, 4, 1), R(4, 344, 40, 120, 4, 1), R(50, 354, 30, 110, 4, 1), E(170, 420, 40, 40, 1)}},
        {"FloorLamp", 140, 560, {R(62, 120, 16, 400, 8, 1), E(70, 536, 64, 18, 1)}},
        {"FloorLamp_Shade", 220, 170, {P({{50, 6}, {170, 6}, {214, 164}, {6, 164}}, 1), L({{30, 120}, {190, 120}}, 3)}},
        {"Sofa", 640, 340, {R(40, 20, 560, 210, 40, 1), R(4, 110, 110, 220, 40, 1), R(526, 110, 110, 220, 40, 1), R(90, 190, 460, 110, 24, 0.95), R(60, 310, 24, 26, 6, 0.8), R(556, 310, 24, 26, 6, 0.8)}},
        {"Sofa_CushionL", 150, 130, {R(6, 6, 138, 118, 40, 1), L({{40, 40}, {110, 90}}, 2)}},
        {"Sofa_CushionR", 150, 130, {R(6, 6, 138, 118, 40, 1), L({{40, 90}, {110, 40}}, 2)}},
        {"Rug", 760, 200, {E(380, 100, 374, 94, 1), E(380, 100, 300, 66, 0.93), E(380, 100, 210, 40, 1)}},
        {"CoffeeTable", 380, 170, {R(4, 4, 372, 44, 18, 1), R(40, 46, 20, 118, 6, 0.95), R(320, 46, 20, 118, 6, 0.95), R(60, 110, 260, 14, 6, 0.9)}},
        {"CoffeeTable_Mug", 70, 70, {R(6, 10, 46, 54, 10, 1), E(56, 36, 12, 14, 1)}},
        {"CoffeeTable_Vase", 80, 130, {P({{28, 6}, {52, 6}, {50, 40}, {74, 90}, {60, 124}, {20, 124}, {6, 90}, {30, 40}}, 1)}},
        {"Plant", 170, 160, {P({{14, 6}, {156, 6}, {134, 154}, {36, 154}}, 1), L({{22, 40}, {150, 40}}, 3)}},
        {"Plant_Leaves", 260, 300, {E(130, 150, 36, 140, 1), P({{120, 290}, {20, 160}, {60, 60}, {130, 240}}, 1), P({{140, 290}, {240, 160}, {200, 60}, {130, 240}}, 1), P({{110, 290}, {6, 260}, {16, 200}, {120, 270}}, 1), P({{150, 290}, {254, 260}, {244, 200}, {140, 270}}, 1)}},
    };
    return pics;
}

// Kept like the first room's table. The window's arch is a circle of radius 154 whose lower half
// is covered by a rectangle; both span x 6 to 314, so the sides run on without a step. The glass
// repeats the trick with a smaller pair.
const std::vector<Pic>& Room2Pics() {
    static const std::vector<Pic> pics = {
        {"Wall", 1140, 1320, {R(4, 4, 1132, 1312, 6, 1), L({{4, 820}, {1136, 820}}, 4)}},
        {"Wall_Floor", 1140, 660, {R(4, 4, 1132, 652, 4, 1), L({{4, 100}, {1136, 100}}, 3), L({{4, 220}, {1136, 220}}, 3), L({{4, 350}, {1136, 350}}, 3), L({{4, 500}, {1136, 500}}, 3), L({{300, 4}, {300, 100}}, 3), L({{700, 100}, {700, 220}}, 3), L({{420, 220}, {420, 350}}, 3), L({{860, 350}, {860, 500}}, 3), L({{200, 500}, {200, 656}}, 3)}},
        {"Window", 320, 380, {E(160, 160, 154, 154, 1), R(6, 160, 308, 214, 8, 1), E(160, 170, 120, 120, 0.97), R(40, 170, 240, 180, 6, 0.97), L({{160, 50}, {160, 350}}, 5), L({{40, 230}, {280, 230}}, 5)}},
        {"Window_Sill", 380, 40, {R(4, 4, 372, 32, 10, 1)}},
        {"Bed", 760, 520, {R(4, 4, 200, 500, 40, 1), R(180, 300, 576, 160, 20, 1), R(190, 450, 30, 64, 8, 0.85), R(720, 450, 30, 64, 8, 0.85)}},
        {"Bed_Blanket", 560, 220, {R(6, 6, 548, 200, 30, 1), L({{6, 60}, {554, 60}}, 3), L({{180, 60}, {180, 206}}, 2), L({{370, 60}, {370, 206}}, 2)}},
        {"Bed_Pillow", 210, 120, {R(6, 6, 198, 108, 50, 1)}},
        {"Nightstand", 200, 220, {R(4, 4, 192, 200, 14, 1), R(20, 30, 160, 70, 8, 0.93), R(20, 115, 160, 70, 8, 0.93), E(100, 65, 10, 10, 0.8), E(100, 150, 10, 10, 0.8), R(20, 204, 20, 14, 4, 0.85), R(160, 204, 20, 14, 4, 0.85)}},
        {"TableLamp", 120, 150, {E(60, 130, 50, 16, 1), P({{40, 120}, {50, 20}, {70, 20}, {80, 120}}, 1)}},
        {"TableLamp_Shade", 180, 130, {P({{40, 6}, {140, 6}, {174, 124}, {6, 124}}, 1)}},
        {"Wardrobe", 330, 700, {R(4, 4, 322, 660, 16, 1), L({{165, 30}, {165, 640}}, 4), E(145, 330, 8, 16, 0.8), E(185, 330, 8, 16, 0.8), R(30, 664, 30, 30, 6, 0.85), R(270, 664, 30, 30, 6, 0.85)}},
        {"Wardrobe_Crown", 350, 50, {R(4, 4, 342, 42, 10, 1)}},
        {"Rug", 640, 160, {R(4, 4, 632, 152, 40, 1), R(40, 30, 560, 100, 30, 0.92), L({{80, 80}, {560, 80}}, 3)}},
        {"Mirror", 190, 260, {E(95, 130, 90, 124, 1), E(95, 130, 66, 98, 0.96), L({{60, 80}, {90, 50}}, 3), L({{60, 120}, {120, 60}}, 3)}},
        {"Clock", 150, 150, {E(75, 75, 70, 70, 1), E(75, 75, 54, 54, 0.97), L({{75, 75}, {75, 35}}, 5), L({{75, 75}, {105, 90}}, 5)}},
    };
    return pics;
}

// Kept like the other tables. The upright tile lines stand 95 pixels apart, which divides 1140
// into 12 columns, and the level ones follow every 80 pixels from y 84. The pendant's cord is a
// single detail line, so it has ink but no white fill.
const std::vector<Pic>& Room3Pics() {
    static const std::vector<Pic> pics = {
        {"Wall", 1140, 1320, {R(4, 4, 1132, 1312, 6, 1)}},
        {"Wall_Tiles", 1140, 660, {R(4, 4, 1132, 652, 4, 1), L({{4, 84}, {1136, 84}}, 2), L({{4, 164}, {1136, 164}}, 2), L({{4, 244}, {1136, 244}}, 2), L({{4, 324}, {1136, 324}}, 2), L({{4, 404}, {1136, 404}}, 2), L({{4, 484}, {1136, 484}}, 2), L({{4, 564}, {1136, 564}}, 2), L({{4, 644}, {1136, 644}}, 2), L({{95, 4}, {95, 656}}, 2), L({{190, 4}, {190, 656}}, 2), L({{285, 4}, {285, 656}}, 2), L({{380, 4}, {380, 656}}, 2), L({{475, 4}, {475, 656}}, 2), L({{570, 4}, {570, 656}}, 2), L({{665, 4}, {665, 656}}, 2), L({{760, 4}, {760, 656}}, 2), L({{855, 4}, {855, 656}}, 2), L({{950, 4}, {950, 656}}, 2), L({{1045, 4}, {1045, 656}}, 2)}},
        {"UpperCabinets", 560, 260, {R(4, 4, 552, 252, 12, 1), L({{190, 20}, {190, 240}}, 4), L({{374, 20}, {374, 240}}, 4), R(160, 180, 14, 50, 6, 0.85), R(204, 180, 14, 50, 6, 0.85), R(344, 180, 14, 50, 6, 0.85), R(388, 180, 14, 50, 6, 0.85)}},
        {"Counter", 640, 380, {R(4, 40, 632, 336, 10, 1), L({{216, 60}, {216, 360}}, 4), L({{428, 60}, {428, 360}}, 4), R(180, 90, 14, 50, 6, 0.85), R(240, 90, 14, 50, 6, 0.85), R(392, 90, 14, 50, 6, 0.85), R(452, 90, 14, 50, 6, 0.85)}},
        {"Counter_Top", 680, 60, {R(4, 4, 672, 52, 12, 1)}},
        {"Fridge", 300, 760, {R(4, 4, 292, 752, 30, 1), L({{4, 280}, {296, 280}}, 4), R(250, 120, 16, 110, 8, 0.85), R(250, 330, 16, 160, 8, 0.85)}},
        {"Stove", 200, 130, {R(4, 50, 192, 76, 10, 1), E(55, 50, 38, 12, 0.85), E(145, 50, 38, 12, 0.85), R(30, 70, 140, 40, 6, 0.93)}},
        {"Stove_Pot", 150, 110, {R(16, 20, 118, 86, 20, 1), R(4, 34, 20, 14, 6, 1), R(126, 34, 20, 14, 6, 1), R(30, 6, 90, 18, 8, 1)}},
        {"Window", 300, 280, {R(4, 4, 292, 272, 12, 1), R(28, 28, 244, 224, 6, 0.97), L({{150, 28}, {150, 252}}, 5), L({{28, 140}, {272, 140}}, 5)}},
        {"Window_Valance", 340, 70, {P({{4, 6}, {336, 6}, {336, 40}, {300, 64}, {260, 40}, {220, 64}, {180, 40}, {140, 64}, {100, 40}, {60, 64}, {4, 40}}, 1)}},
        {"Pendant", 40, 260, {L({{20, 4}, {20, 256}}, 4)}},
        {"Pendant_Shade", 200, 120, {P({{6, 116}, {40, 30}, {100, 6}, {160, 30}, {194, 116}}, 1)}},
        {"Table", 420, 260, {R(4, 4, 412, 40, 14, 1), R(40, 40, 24, 214, 8, 0.95), R(356, 40, 24, 214, 8, 0.95)}},
        {"Table_FruitBowl", 170, 90, {E(50, 36, 30, 30, 1), E(100, 30, 30, 30, 1), E(128, 44, 24, 24, 1), P({{6, 44}, {164, 44}, {130, 86}, {40, 86}}, 1)}},
        {"Chair", 180, 360, {R(4, 4, 172, 160, 30, 1), R(4, 160, 172, 40, 10, 1), R(20, 196, 18, 160, 6, 0.95), R(142, 196, 18, 160, 6, 0.95)}},
    };
    return pics;
}

// A colour swatch of the colour panel: a white disc (the panel tints it) with a dark rim.
Surface Swatch() {
    const int size = 140;
    Surface s = NewSurface(size, size);
    Context c = NewContext(s);
    cairo_t* cr = c.get();
    // Radius 62 plus half of the 5-pixel rim reaches 64.5, which leaves 5.5 pixels free on each
    // side of the 140-pixel canvas.
    Circle(cr, 70, 70, 62);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    // The ink is partly transparent, so the inner half of the rim mixes with the white disc
    // beneath it.
    SetColor(cr, Hex(0x3D2E2A, 0.55));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    return s;
}

// The marker and the swatch are drawn again for each room because every room fills its own atlas.
// Their names share the sheet with the table's names, so a piece of furniture should not be called
// "point" or "swatch". Success is read once, after the last Add.
bool BuildRoom(const std::vector<Pic>& pics, Atlas& atlas, std::string& error) {
    Sheet sheet(atlas, error);
    for (const Pic& p : pics) sheet.Add(p.name, Draw(p));
    sheet.Add("point", PointMarker());
    sheet.Add("swatch", Swatch());
    return sheet.ok();
}

}  // namespace

// The three entry points differ just in their table. The kit goes unnamed because no room needs a
// font; it keeps the parameters the same as those of the other build functions.
bool BuildRoom1(Kit&, Atlas& atlas, std::string& error) { return BuildRoom(Room1Pics(), atlas, error); }
bool BuildRoom2(Kit&, Atlas& atlas, std::string& error) { return BuildRoom(Room2Pics(), atlas, error); }
bool BuildRoom3(Kit&, Atlas& atlas, std::string& error) { return BuildRoom(Room3Pics(), atlas, error); }

}  // namespace tt::gen
