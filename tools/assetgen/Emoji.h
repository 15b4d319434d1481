// Colour emoji pictures from the bitmap emoji font (a CBDT strike loaded through FreeType).
#pragma once

#include "tools/assetgen/Gfx.h"

#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace tt::gen {

class EmojiFont {
public:
    EmojiFont() = default;
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    // Opens the font and selects its largest strike; false (with error()) when it cannot.
    bool Open(const std::string& path);
    const std::string& error() const { return error_; }

    // The picture of one code point at the strike's size, cropped to its visible pixels;
    // null (with error()) when the font has no colour glyph for it.
    Surface Glyph(char32_t codepoint);
    // The same picture scaled to fit a size × size box, centred.
    Surface Fitted(char32_t codepoint, int size);

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    std::string error_;
};

// Bounding box of the pixels whose alpha exceeds the threshold.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
PixelBox OpaqueBounds(cairo_surface_t* s, int alphaThreshold = 8);
Surface Crop(cairo_surface_t* s, const PixelBox& box);

}  // namespace tt::gen
