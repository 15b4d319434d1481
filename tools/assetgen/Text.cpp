/*
 * Draws short strings as vector shapes by replaying FreeType glyph outlines into a Cairo path.
 * Opening a font loads the face that drawing relies on; without one, drawing does nothing. The
 * callbacks receive a small state object that places each glyph at the pen and converts its
 * coordinates. The finished path is measured, centred on its visible ink, then stroked and filled.
 */
#include "tools/assetgen/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <filesystem>

namespace tt::gen {

namespace {

struct PathState {
    cairo_t* cr;
    double x, y, scale;  // pen origin in pixels; font units (26.6) to pixels
    double lastX = 0, lastY = 0;
    double X(const FT_Vector* v) const { return x + v->x * scale; }
    // Subtracted because font coordinates grow upwards and Cairo's grow downwards.
    double Y(const FT_Vector* v) const { return y - v->y * scale; }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<PathState*>(user);
    // Ends the previous contour before starting the next, as FreeType reports no explicit close.
    cairo_close_path(s->cr);
    cairo_move_to(s->cr, s->X(to), s->Y(to));
    s->lastX = s->X(to);
    s->lastY = s->Y(to);
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<PathState*>(user);
    cairo_line_to(s->cr, s->X(to), s->Y(to));
    s->lastX = s->X(to);
    s->lastY = s->Y(to);
    return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    // A quadratic segment as the equivalent cubic.
    auto* s = static_cast<PathState*>(user);
    const double cx = s->X(c), cy = s->Y(c), tx = s->X(to), ty = s->Y(to);
    // The cubic's control points lie two thirds of the way from each end to the quadratic's one:
    // for 0, 3, 6 they are 2 and 4. This needs the current point, which is why every callback
    // updates lastX and lastY.
    cairo_curve_to(s->cr, s->lastX + 2.0 / 3 * (cx - s->lastX), s->lastY + 2.0 / 3 * (cy - s->lastY),
                   tx + 2.0 / 3 * (cx - tx), ty + 2.0 / 3 * (cy - ty), tx, ty);
    s->lastX = tx;
    s->lastY = ty;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<PathState*>(user);
    cairo_curve_to(s->cr, s->X(c1), s->Y(c1), s->X(c2), s->Y(c2), s->X(to), s->Y(to));
    s->lastX = s->X(to);
    s->lastY = s->Y(to);
    return 0;
}

}  // namespace

TextFont::~TextFont() {
    // The face goes first, because it belongs to the library.
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
}

bool TextFont::Open(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        error_ = "font not found: " + path + " (install the Debian package fonts-dejavu-core)";
        return false;
    }
    if (FT_Init_FreeType(&lib_) != 0 || FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) {
        // Leaves no face for drawing or the destructor to use; a library that did start is still
        // released there.
        face_ = nullptr;
        error_ = "cannot read font file " + path;
        return false;
    }
    if (!FT_IS_SCALABLE(face_)) {
        error_ = "font has no outlines: " + path;
        return false;
    }
    return true;
}

void TextFont::Draw(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                    const Rgba& fill, const Rgba& outline, double outlineWidth) const {
    if (!face_) return;
    // With 2048 units per em and a size of 64, one unit is 0.03125 pixels, so an advance of 1024
    // moves the pen 32.
    const double scale = size / face_->units_per_EM;
    // Lay out once to measure the ink box, then draw centred on it.
    cairo_save(cr);
    cairo_new_path(cr);
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    double pen = 0;
    for (unsigned char ch : text) {
        const FT_UInt gi = FT_Get_Char_Index(face_, ch);
        // Unscaled loading keeps coordinates in font units, to which scale applies. A glyph that
        // fails to load is skipped and takes no space.
        if (FT_Load_Glyph(face_, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) continue;
        PathState st{cr, pen, 0, scale};
        FT_Outline_Decompose(&face_->glyph->outline, &funcs, &st);
        cairo_close_path(cr);
        pen += face_->glyph->advance.x * scale;
    }
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    // Cairo fixes path points when they are added, so a later translation would not move them.
    // Copying the path and appending it after the translation does.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_translate(cr, cx - (x0 + x1) / 2, cy - (y0 + y1) / 2);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    if (outlineWidth > 0 && outline.a > 0) {
        SetColor(cr, outline);
        // Doubled because the fill covers the inner half of the stroke, leaving outlineWidth
        // visible outside. The stroke therefore comes first and preserves the path for the fill.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace tt::gen
