#pragma once
// A font service with no font files: every character advances the same width and a line
// is 1.25 x the size, so text layout in tests is exact.
#include <string_view>

#include "engine/text/Utf8.h"
#include "engine/render/Renderer.h"

namespace tt::testing {

class FixedFonts : public FontService {
 public:
  explicit FixedFonts(float advancePerChar = 10) : advance(advancePerChar) {}
  float advance;
  float MeasureWidth(std::string_view utf8, float, FontWeight) override {
    return advance * static_cast<float>(text::Utf8Length(utf8));
  }
  float LineHeight(float fontSize) override { return fontSize * 1.25f; }
  float Ascent(float fontSize) override { return fontSize; }
};

}  // namespace tt::testing
