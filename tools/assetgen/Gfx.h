// Cairo helpers shared by every atlas: owned surfaces, blur, shapes and the palette.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>

namespace tt::gen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB with an optional alpha.
Rgba Hex(unsigned rgb, double a = 1.0);
Rgba Mix(const Rgba& x, const Rgba& y, double t);
Rgba Lighter(const Rgba& c, double t);  // towards white
Rgba Darker(const Rgba& c, double t);   // towards black

void SetColor(cairo_t* cr, const Rgba& c);
void AddStop(cairo_pattern_t* p, double offset, const Rgba& c);

// A cleared ARGB32 surface (premultiplied, as Cairo draws).
Surface NewSurface(int w, int h);
Context NewContext(const Surface& s);
int Width(const Surface& s);
int Height(const Surface& s);

// Three box passes approximate a Gaussian of the given radius; all four channels.
void Blur(cairo_surface_t* s, double radius);

using PathFn = std::function<void(cairo_t*)>;
// Fills the path into a scratch layer, blurs it and paints it under what follows.
void Shadow(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur,
            const Rgba& color);
// A soft glow: the path filled and blurred, painted with the given colour.
void Glow(cairo_t* cr, int w, int h, const PathFn& path, double blur, const Rgba& color);
// Darkens the inside edge of a path (an inset look for wells and slots).
void InnerShadow(cairo_t* cr, int w, int h, const PathFn& path, double dx, double dy, double blur,
                 const Rgba& color);

// Paths (they only build the path).
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
          double rotation = 0, double roundness = 0);
void Heart(cairo_t* cr, double cx, double cy, double size);

// A vertical linear gradient through the given colours, evenly spaced.
void FillVertical(cairo_t* cr, double y0, double y1, std::initializer_list<Rgba> colors,
                  bool preserve = false);

// Copies src scaled to fit the box (keeping aspect, centred) with high quality filtering.
void DrawFitted(cairo_t* cr, cairo_surface_t* src, double x, double y, double w, double h);

// Palette: one warm family for every view.
namespace pal {
inline const Rgba kCream = Hex(0xFFF6E2);
inline const Rgba kCreamDeep = Hex(0xF8E3BC);
inline const Rgba kCreamEdge = Hex(0xE6C796);
inline const Rgba kWoodLight = Hex(0xE7A867);
inline const Rgba kWood = Hex(0xC47A3E);
inline const Rgba kWoodDark = Hex(0x8A4B22);
inline const Rgba kWoodDeep = Hex(0x5E3015);
inline const Rgba kOutline = Hex(0x6B3A1A);
inline const Rgba kGoldLight = Hex(0xFFF2A6);
inline const Rgba kGold = Hex(0xFFC933);
inline const Rgba kGoldDeep = Hex(0xE09214);
inline const Rgba kGoldDark = Hex(0xA8620A);
inline const Rgba kShadow = Hex(0x4A2A10, 0.35);
}  // namespace pal

// The accent colours of buttons: light top, base, the dark lip and the outline.
struct ButtonColors {
    Rgba top, base, lip, outline;
};
ButtonColors ButtonGreen();
ButtonColors ButtonOrange();
ButtonColors ButtonBlue();
ButtonColors ButtonRed();
ButtonColors ButtonGrey();
ButtonColors ButtonYellow();
ButtonColors ButtonPurple();

// A raised glossy button face: outline, dark lip below, gradient face, top gloss.
// The rectangle is the whole button including its lip.
void GlossyRoundRect(cairo_t* cr, double x, double y, double w, double h, double r, double lip,
                     const ButtonColors& c);
void GlossyCircle(cairo_t* cr, double cx, double cy, double radius, double lip,
                  const ButtonColors& c);

}  // namespace tt::gen
