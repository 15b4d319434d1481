/*
 * Measures text and renders it to coverage images with SDL_ttf, choosing a font per character from
 * a fallback chain. The first call that needs a font runs Init, which builds one chain per weight.
 * Split then cuts the text into runs of one font each, and both MeasureWidth and Rasterize walk
 * those runs, so widths and images agree on the fonts used. Open fonts, glyph coverage and
 * finished rasters are cached in the Impl, so even a measuring call changes its state.
 */
#include "engine/render/sdl/SdlFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/render/Lru.h"
#include "engine/text/Utf8.h"

namespace tt {

namespace {

// The face selects one font inside a collection file; plain font files use 0.
struct FontFile {
  std::string path;
  long face = 0;
};

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kNoto = "/usr/share/fonts/opentype/noto/";
constexpr const char* kTlwg = "/usr/share/fonts/truetype/tlwg/";
// The Simplified Chinese face of the collection; it carries kana as well.
constexpr long kCjkFace = 2;

// Each slot lists alternatives; the first file that exists is used.
std::vector<std::vector<FontFile>> ChainCandidates(FontWeight w) {
  std::string d = kDejaVu, n = kNoto, t = kTlwg;
  // Slot order is priority order in FontFor. The last slot is the first font's other weight,
  // reached when no earlier font has the glyph.
  if (w == FontWeight::Bold)
    return {{{d + "DejaVuSans-Bold.ttf"}},
            {{n + "NotoSansCJK-Bold.ttc", kCjkFace}, {n + "NotoSansCJK-Regular.ttc", kCjkFace}},
            {{t + "Loma-Bold.ttf"}, {t + "Garuda-Bold.ttf"}, {t + "Loma.ttf"}},
            {{d + "DejaVuSans.ttf"}}};
  return {{{d + "DejaVuSans.ttf"}},
          {{n + "NotoSansCJK-Regular.ttc", kCjkFace}, {n + "NotoSansCJK-Bold.ttc", kCjkFace}},
          {{t + "Loma.ttf"}, {t + "Garuda.ttf"}, {t + "Loma-Bold.ttf"}},
          {{d + "DejaVuSans-Bold.ttf"}}};
}

// Marks that shape onto the previous letter stay in its run when that font has them.
bool IsCombining(char32_t c) {
  // Covers combining accents, Thai vowel signs and tone marks, variation selectors, the zero width
  // joiner and the kana voicing marks.
  return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
         (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || c == 0x3099 ||
         c == 0x309A;
}

// The outline is part of the key because it is a setting on the open font: the fill and each
// outline width need their own handle.
struct FontKey {
  int weight, index, size, outline;
  bool operator==(const FontKey&) const = default;
};
struct FontKeyHash {
  size_t operator()(const FontKey& k) const {
    size_t h = 0;
    HashMix(h, k.weight);
    HashMix(h, k.index);
    HashMix(h, k.size);
    HashMix(h, k.outline);
    return h;
  }
};

// Owns a copy of the text, since the caller's view may not outlive the cache entry.
struct RasterKey {
  std::string text;
  int size, weight, outline;
  bool operator==(const RasterKey&) const = default;
};
struct RasterKeyHash {
  size_t operator()(const RasterKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    HashMix(h, k.size);
    HashMix(h, k.weight);
    HashMix(h, k.outline);
    return h;
  }
};

// The font is an index into the chain and probe lists of the weight being split.
struct Run {
  int font;
  std::string utf8;
};

constexpr int kMaxRasterWidth = 16384;
constexpr size_t kMaxCodePoints = 4096;

}  // namespace

// Arrays of two are indexed by the numeric font weight. For each weight, chain[w][i] and
// probe[w][i] belong to the same file.
struct SdlFontService::Impl {
  bool initTried = false, ttfOk = false;
  std::vector<FontFile> chain[2];
  std::vector<TTF_Font*> probe[2];  // one open font per chain entry, for glyph coverage
  // Remembers the chain index found for a character, including -1 for no font, so the probing is
  // done once.
  std::unordered_map<char32_t, int> coverage[2];
  LruCache<FontKey, TTF_Font*, FontKeyHash> fonts{40, [](TTF_Font*& f) {
                                                     if (f) TTF_CloseFont(f);
                                                   }};
  // Limited to 16 MiB by the cost given at insertion. Entries are shared pointers, so a raster a
  // caller still holds outlives its removal.
  LruCache<RasterKey, std::shared_ptr<const Raster>, RasterKeyHash> rasters{16u << 20};
  bool warnedNoFont = false, warnedLong = false;

  // The font cache is emptied here by hand: members are destroyed after this body, which would
  // close its fonts after TTF_Quit.
  ~Impl() {
    fonts.Clear();
    for (auto& p : probe)
      for (TTF_Font* f : p)
        if (f) TTF_CloseFont(f);
    if (ttfOk) TTF_Quit();
  }

  // Runs once; a failed start is remembered and not tried again. True means only that SDL_ttf
  // started, so Available also checks that the chain has a font.
  bool Init() {
    if (initTried) return ttfOk;
    initTried = true;
    if (TTF_Init() != 0) {
      log::Error(std::string("Fonts: SDL_ttf cannot start: ") + TTF_GetError());
      return false;
    }
    ttfOk = true;
    for (int w = 0; w < 2; ++w) {
      for (auto& slot : ChainCandidates(static_cast<FontWeight>(w))) {
        bool found = false;
        for (auto& f : slot) {
          // With an error code, exists reports a failed lookup as false instead of throwing.
          std::error_code ec;
          if (!std::filesystem::exists(f.path, ec)) continue;
          // The size is arbitrary here, as these handles serve only to ask which glyphs a font
          // has.
          TTF_Font* font = TTF_OpenFontIndex(f.path.c_str(), 16, f.face);
          if (!font) {
            log::Warning("Fonts: cannot open " + f.path + ": " + TTF_GetError());
            continue;
          }
          // Both lists grow together to keep their indices equal. A slot without a usable file
          // adds nothing, so later slots move up and an index is not a slot number.
          chain[w].push_back(f);
          probe[w].push_back(font);
          found = true;
          break;
        }
        if (!found) log::Warning("Fonts: no font file for " + slot.front().path + " (texts of its scripts show boxes)");
      }
    }
    return ttfOk;
  }

  bool Available(int w) { return Init() && !chain[w].empty(); }

  // Needs a valid chain index, not the -1 of FontFor. A font that fails to open is not cached, so
  // the next request tries again. The cache owns the result, and a later call may close it, so use
  // the pointer before asking for another font.
  TTF_Font* Font(int w, int index, int size, int outline) {
    FontKey key{w, index, size, outline};
    if (TTF_Font** f = fonts.Find(key)) return *f;
    const FontFile& ff = chain[w][index];
    TTF_Font* f = TTF_OpenFontIndex(ff.path.c_str(), size, ff.face);
    if (!f) {
      log::Error("Fonts: cannot open " + ff.path + " at " + std::to_string(size) + " px: " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    return fonts.Insert(key, f, 1);
  }

  // Takes the first font in chain order that has the character. Gives -1 when none has it or the
  // weight has no fonts at all.
  int FontFor(char32_t cp, int w) {
    if (!Available(w)) return -1;
    auto it = coverage[w].find(cp);
    if (it != coverage[w].end()) return it->second;
    int found = -1;
    for (size_t i = 0; i < probe[w].size(); ++i)
      if (TTF_GlyphIsProvided32(probe[w][i], cp)) {
        found = static_cast<int>(i);
        break;
      }
    coverage[w].emplace(cp, found);
    return found;
  }

  // Call only when Available(w) holds, because unknown characters fall back to font 0. Kanji
  // between Latin letters, where font 0 has only the letters, give three runs: 0, 1, 0.
  std::vector<Run> Split(std::string_view utf8, int w) {
    std::vector<Run> runs;
    size_t n = 0;
    for (char32_t cp : text::CodePoints(utf8)) {
      // Dropped control characters count towards the limit too.
      if (++n > kMaxCodePoints) {
        if (!warnedLong) log::Warning("Fonts: text longer than 4096 characters is cut");
        warnedLong = true;
        break;
      }
      // Must come before the control character test, which would drop the tab. A newline is
      // dropped without a space, so its neighbours join.
      if (cp == '\t') cp = ' ';
      if (cp < 0x20 || cp == 0x7F) continue;  // one line: no control characters
      int f = FontFor(cp, w);
      // Overrides the chain choice, so a mark is shaped together with its letter even if an
      // earlier font also has it.
      if (IsCombining(cp) && !runs.empty() && TTF_GlyphIsProvided32(probe[w][runs.back().font], cp)) f = runs.back().font;
      if (f < 0) f = 0;  // nobody has it: the first font draws its missing-glyph box
      if (runs.empty() || runs.back().font != f) runs.push_back({f, {}});
      text::AppendUtf8(runs.back().utf8, cp);
    }
    return runs;
  }

  // Width in pixels at a whole pixel size.
  int MeasurePixels(std::string_view utf8, int w, int size) {
    // Measures without an outline. A run whose font cannot be opened adds nothing, just as
    // Rasterize skips it.
    int total = 0;
    for (auto& r : Split(utf8, w)) {
      TTF_Font* f = Font(w, r.font, size, 0);
      int rw = 0, rh = 0;
      if (f && TTF_SizeUTF8(f, r.utf8.c_str(), &rw, &rh) == 0) total += rw;
    }
    return total;
  }

  int Primary(int w) { return chain[w].empty() ? -1 : 0; }
};

SdlFontService& SdlFontService::Instance() {
  static SdlFontService s;
  return s;
}

// Constructor and destructor are defined here because the unique_ptr needs the complete Impl.
SdlFontService::SdlFontService() : impl_(std::make_unique<Impl>()) {}
SdlFontService::~SdlFontService() = default;

// Zero means there is nothing to draw, also for NaN. Any positive size gives at least one pixel:
// 0.3 becomes 1 and 13.4 becomes 13.
int SdlFontService::MeasurePixelSize(float fontSize) {
  if (!(fontSize > 0)) return 0;
  return std::clamp(static_cast<int>(std::lround(fontSize)), 1, kMaxPixelSize);
}

bool SdlFontService::available() { return impl_->Available(0) || impl_->Available(1); }

std::vector<std::string> SdlFontService::Chain(FontWeight w) {
  impl_->Init();
  std::vector<std::string> out;
  for (auto& f : impl_->chain[static_cast<int>(w)]) out.push_back(f.path);
  return out;
}

int SdlFontService::FontFor(char32_t cp, FontWeight w) { return impl_->FontFor(cp, static_cast<int>(w)); }

float SdlFontService::MeasureWidth(std::string_view utf8, float fontSize, FontWeight w) {
  int size = MeasurePixelSize(fontSize);
  if (size <= 0 || utf8.empty()) return 0;
  int wi = static_cast<int>(w);
  if (!impl_->Available(wi)) {
    if (!impl_->warnedNoFont) log::Error("Fonts: no font available; text is measured by estimate and not drawn");
    impl_->warnedNoFont = true;
    return 0.55f * fontSize * static_cast<float>(text::Utf8Length(utf8));
  }
  // Scales the whole-pixel result back to the requested size: 130 pixels measured at 13 become 134
  // for size 13.4.
  return impl_->MeasurePixels(utf8, wi, size) * (fontSize / size);
}

// Uses the first font of weight 1 whatever weight the text has, so lines keep one height. Without
// it, size 20 is estimated as 23.4.
float SdlFontService::LineHeight(float fontSize) {
  int size = MeasurePixelSize(fontSize);
  if (size <= 0) return 0;
  if (!impl_->Available(1)) return fontSize * 1.17f;
  TTF_Font* f = impl_->Font(1, 0, size, 0);
  return f ? TTF_FontHeight(f) * (fontSize / size) : fontSize * 1.17f;
}

// Takes the same font and scaling as LineHeight, so the two values fit together.
float SdlFontService::Ascent(float fontSize) {
  int size = MeasurePixelSize(fontSize);
  if (size <= 0) return 0;
  if (!impl_->Available(1)) return fontSize * 0.93f;
  TTF_Font* f = impl_->Font(1, 0, size, 0);
  return f ? TTF_FontAscent(f) * (fontSize / size) : fontSize * 0.93f;
}

namespace {

// ORs a rendered run's alpha into a coverage layer at (x, y).
void BlitCoverage(SDL_Surface* s, Image& layer, int x, int y) {
  if (!s) return;
  // Converted only when the layout differs; the copy is then freed at the end, while the original
  // stays with the caller.
  SDL_Surface* c = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!c) return;
  SDL_LockSurface(c);
  for (int sy = 0; sy < c->h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= layer.height) continue;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + sy * c->pitch);
    for (int sx = 0; sx < c->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= layer.width) continue;
      uint8_t a = static_cast<uint8_t>(row[sx] >> 24);
      uint8_t& d = layer.rgba[(static_cast<size_t>(dy) * layer.width + dx) * 4 + 3];
      // Keeps the stronger coverage where runs overlap: 200 over 90 stays 200. Only alpha is
      // written, so the layer's colour is unchanged.
      d = std::max(d, a);
    }
  }
  SDL_UnlockSurface(c);
  if (c != s) SDL_FreeSurface(c);
}

}  // namespace

// Returns null for empty text, a size of zero or less, or no usable font. Otherwise it places all
// runs on one baseline, finds their common bounds, and only then allocates the layers and copies
// the runs in.
std::shared_ptr<const SdlFontService::Raster> SdlFontService::Rasterize(std::string_view utf8, int pixelSize,
                                                                        FontWeight weight, int outlinePixels) {
  int w = static_cast<int>(weight);
  if (pixelSize <= 0 || utf8.empty() || !impl_->Available(w)) return nullptr;
  // Limits are applied before the key is built, so requests that end up equal share one cache
  // entry.
  pixelSize = std::min(pixelSize, kMaxPixelSize);
  outlinePixels = std::clamp(outlinePixels, 0, pixelSize);
  RasterKey key{std::string(utf8), pixelSize, w, outlinePixels};
  if (auto* hit = impl_->rasters.Find(key)) return *hit;

  TTF_Font* primary = impl_->Font(w, 0, pixelSize, 0);
  if (!primary) return nullptr;
  auto out = std::make_shared<Raster>();
  out->ascent = TTF_FontAscent(primary);
  out->lineHeight = TTF_FontHeight(primary);

  struct Piece {
    SDL_Surface* fill = nullptr;
    SDL_Surface* outline = nullptr;
    int x = 0, y = 0;
  };
  std::vector<Piece> pieces;
  const SDL_Color white{255, 255, 255, 255};
  int pen = 0;
  // Starting from the full line height keeps the image at least one line high, even for low
  // glyphs.
  int minX = 0, minY = 0, maxX = 0, maxY = out->lineHeight;
  for (auto& run : impl_->Split(utf8, w)) {
    TTF_Font* f = impl_->Font(w, run.font, pixelSize, 0);
    if (!f) continue;
    int rw = 0, rh = 0;
    if (TTF_SizeUTF8(f, run.utf8.c_str(), &rw, &rh) != 0) continue;
    // The run that would pass the limit is dropped along with everything after it; the advance
    // covers just the runs kept.
    if (pen + rw > kMaxRasterWidth) break;
    Piece p;
    p.x = pen;
    // With a main ascent of 19 and a fallback ascent of 23, this run starts at y = -4.
    p.y = out->ascent - TTF_FontAscent(f);  // baselines line up
    // The fill is rendered before the outline font is fetched, since that request may push f out
    // of the cache.
    p.fill = TTF_RenderUTF8_Blended(f, run.utf8.c_str(), white);
    if (outlinePixels > 0) {
      if (TTF_Font* fo = impl_->Font(w, run.font, pixelSize, outlinePixels))
        p.outline = TTF_RenderUTF8_Blended(fo, run.utf8.c_str(), white);
    }
    if (p.fill) {
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x + p.fill->w);
      maxY = std::max(maxY, p.y + p.fill->h);
    }
    if (p.outline) {  // the outline glyphs grow by the outline on every side
      minX = std::min(minX, p.x - outlinePixels);
      minY = std::min(minY, p.y - outlinePixels);
      maxX = std::max(maxX, p.x - outlinePixels + p.outline->w);
      maxY = std::max(maxY, p.y - outlinePixels + p.outline->h);
    }
    pieces.push_back(p);
    pen += rw;
  }
  out->advance = pen;
  bool any = false;
  for (auto& p : pieces) any = any || p.fill;
  if (any && maxX > minX && maxY > minY) {
    // The origin is where the pen start lies inside the image. If an outline of 2 makes minX -2,
    // originX is 2: the first fill starts at column 2 and its outline at column 0.
    out->originX = -minX;
    out->originY = -minY;
    Image layer = Image::Blank(maxX - minX, maxY - minY, Color(1, 1, 1, 0));
    out->fill = layer;
    if (outlinePixels > 0) out->outline = layer;
    for (auto& p : pieces) {
      BlitCoverage(p.fill, out->fill, p.x + out->originX, p.y + out->originY);
      if (p.outline)
        BlitCoverage(p.outline, out->outline, p.x - outlinePixels + out->originX, p.y - outlinePixels + out->originY);
    }
  }
  // The pieces own their surfaces, so these are freed whether or not layers were made.
  for (auto& p : pieces) {
    if (p.fill) SDL_FreeSurface(p.fill);
    if (p.outline) SDL_FreeSurface(p.outline);
  }
  std::shared_ptr<const Raster> result = out;
  // Cached even without layers, so text that rendered nothing is not tried again while the entry
  // lasts. The cost adds the key's text and a flat 64 to the image bytes.
  impl_->rasters.Insert(key, result, out->bytes() + key.text.size() + 64);
  return result;
}

}  // namespace tt
