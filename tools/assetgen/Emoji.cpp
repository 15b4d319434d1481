/*
 * Turns one code point into a cropped colour picture and, on request, fits it into a square. Open
 * must succeed first: it loads the face and selects the strike that Glyph then reads from. Glyph
 * copies FreeType's bitmap into a Cairo surface, finds the visible pixels with OpaqueBounds and
 * cuts them out with Crop; Fitted scales that result. Failures come back as false or null, with
 * the reason left in error_.
 */
#include "tools/assetgen/Emoji.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tt::gen {

// The face belongs to the library, so it has to be released first.
EmojiFont::~EmojiFont() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
}

bool EmojiFont::Open(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        error_ = "emoji font not found: " + path + " (install the Debian package fonts-noto-color-emoji)";
        return false;
    }
    if (FT_Init_FreeType(&lib_) != 0) {
        error_ = "FreeType failed to start";
        return false;
    }
    if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) {
        error_ = "cannot read font file " + path;
        // Keeps the face null after a failed load, so Glyph reports a closed font and the
        // destructor has no face to release.
        face_ = nullptr;
        return false;
    }
    if (!FT_HAS_COLOR(face_) || face_->num_fixed_sizes <= 0) {
        error_ = "font has no colour bitmap strike: " + path;
        return false;
    }
    // Bitmap strikes come in fixed sizes, so the tallest is chosen by y_ppem; on a tie the earlier
    // one stays.
    int best = 0;
    for (int i = 1; i < face_->num_fixed_sizes; ++i)
        if (face_->available_sizes[i].y_ppem > face_->available_sizes[best].y_ppem) best = i;
    if (FT_Select_Size(face_, best) != 0) {
        error_ = "cannot select the bitmap strike of " + path;
        return false;
    }
    return true;
}

Surface EmojiFont::Glyph(char32_t cp) {
    if (!face_) {
        error_ = "emoji font is not open";
        return nullptr;
    }
    // FreeType returns index 0 when the font has no mapping for the code point.
    const FT_UInt index = FT_Get_Char_Index(face_, cp);
    if (index == 0) {
        error_ = "emoji font has no glyph for U+" + std::to_string(static_cast<unsigned>(cp));
        return nullptr;
    }
    if (FT_Load_Glyph(face_, index, FT_LOAD_COLOR) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        error_ = "cannot load emoji glyph " + std::to_string(static_cast<unsigned>(cp));
        return nullptr;
    }
    const FT_Bitmap& bm = face_->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) {
        error_ = "emoji glyph is not a colour bitmap: " + std::to_string(static_cast<unsigned>(cp));
        return nullptr;
    }
    // FreeType's BGRA is premultiplied, byte for byte what Cairo's ARGB32 is on little endian.
    Surface s = NewSurface(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    // Cairo needs a flush before its pixels are touched directly and a dirty mark afterwards.
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    // Rows are copied singly because the two row lengths may differ; pitch is signed, hence the
    // signed offset.
    for (unsigned y = 0; y < bm.rows; ++y)
        std::memcpy(dst + static_cast<size_t>(y) * stride,
                    bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, bm.width * 4);
    cairo_surface_mark_dirty(s.get());
    PixelBox box = OpaqueBounds(s.get());
    if (box.Empty()) {
        error_ = "emoji glyph is empty: " + std::to_string(static_cast<unsigned>(cp));
        return nullptr;
    }
    return Crop(s.get(), box);
}

Surface EmojiFont::Fitted(char32_t cp, int size) {
    Surface g = Glyph(cp);
    if (!g) return nullptr;
    Surface out = NewSurface(size, size);
    Context cr = NewContext(out);
    DrawFitted(cr.get(), g.get(), 0, 0, size, size);
    return out;
}

PixelBox OpaqueBounds(cairo_surface_t* s, int threshold) {
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Starts inside out, so the first visible pixel sets all four sides. With none found, the box
    // stays reversed and Empty() is true.
    PixelBox b{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (d[static_cast<size_t>(y) * stride + x * 4 + 3] > threshold) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
    return b;
}

Surface Crop(cairo_surface_t* s, const PixelBox& box) {
    Surface out = NewSurface(box.x1 - box.x0, box.y1 - box.y0);
    Context cr = NewContext(out);
    // The negative offset moves the box's corner to (0, 0); the rest falls outside the new
    // surface.
    cairo_set_source_surface(cr.get(), s, -box.x0, -box.y0);
    cairo_paint(cr.get());
    return out;
}

}  // namespace tt::gen
