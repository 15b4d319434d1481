// A TrueType font for the few letters drawn into sprites ("MAX"): glyph outlines from
// FreeType turned into Cairo paths, so no font object is shared with Cairo's caches.
#pragma once

#include "tools/assetgen/Gfx.h"

#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace tt::gen {

class TextFont {
public:
    TextFont() = default;
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    bool Open(const std::string& path);
    const std::string& error() const { return error_; }

    // Draws text (ASCII) centred on (cx, cy) at the given pixel size, filled, with an
    // optional outline behind it.
    void Draw(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              const Rgba& fill, const Rgba& outline = {0, 0, 0, 0}, double outlineWidth = 0) const;

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    std::string error_;
};

}  // namespace tt::gen
