#pragma once
// FontService on SDL_ttf: a fallback chain of font files per weight (Latin and Cyrillic,
// then CJK, then Thai, then a wide-coverage last resort), chosen per code point, so one
// line mixing scripts is split into runs of one font each. Needs no display.
//
// Measuring is defined at the canvas size: the font is opened at the font size rounded
// to whole pixels and widths are scaled by size / rounded size. Backends draw the same
// rasterised runs resampled to the measured box, so layout and drawing always agree.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"

namespace tt {

class SdlFontService : public FontService {
 public:
  // Largest pixel size fonts are opened at; bigger text is scaled up from it.
  static constexpr int kMaxPixelSize = 256;

  static SdlFontService& Instance();
  SdlFontService();
  ~SdlFontService() override;
  SdlFontService(const SdlFontService&) = delete;
  SdlFontService& operator=(const SdlFontService&) = delete;

  float MeasureWidth(std::string_view utf8, float fontSize, FontWeight w) override;
  float LineHeight(float fontSize) override;
  float Ascent(float fontSize) override;

  // One line rasterised at a pixel size as white coverage (rgb 255, alpha = ink).
  struct Raster {
    Image fill;
    Image outline;  // same frame as fill; empty without an outline
    int originX = 0, originY = 0;  // the line box's top-left corner within the frame
    int advance = 0;               // the line box's width
    int lineHeight = 0, ascent = 0;
    size_t bytes() const { return fill.rgba.size() + outline.rgba.size(); }
  };
  // Cached (LRU); null when no font is available or the text draws nothing.
  std::shared_ptr<const Raster> Rasterize(std::string_view utf8, int pixelSize, FontWeight w, int outlinePixels);

  // Index in Chain(w) of the font that draws cp, or -1 when no font of the chain has it.
  int FontFor(char32_t cp, FontWeight w);
  // The font files in use for a weight, in fallback order (missing files left out).
  std::vector<std::string> Chain(FontWeight w);
  // At least one font could be opened.
  bool available();

  // Pixel size fonts are opened at to measure text of this canvas size.
  static int MeasurePixelSize(float fontSize);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tt
