/*
 * Holds the backend-independent half of rendering: image decoding and encoding, texture identity,
 * the ordered list of draw passes and the choice of font service. Encoded images have their header
 * checked against size limits before SDL_image decodes them, and every decoded surface ends up as
 * tightly packed RGBA bytes. The way out wraps those bytes in a surface without copying, so the
 * savers first check that the buffer is large enough. RenderModule runs its passes between the
 * backend's BeginFrame and EndFrame.
 */
#include "engine/render/Renderer.h"

#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/crypto/Crypto.h"
#include "engine/log/Log.h"
#include "engine/render/sdl/SdlFont.h"

namespace tt {

namespace {

void EnsureImageCodecs() {
  static bool done = false;
  if (done) return;
  // Set before the attempt, so a missing codec is warned about once and not on each load.
  done = true;
  int want = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(want) & want) != want) log::Warning(std::string("Image: PNG/JPEG codec missing: ") + IMG_GetError());
}

// Pixels of a decoded surface (freed here), or nullopt with the reason in `why`.
std::optional<Image> FromSurfaceQuiet(SDL_Surface* s, const std::string& what, std::string& why) {
  if (!s) {
    why = "Image: cannot read " + what + ": " + IMG_GetError();
    return std::nullopt;
  }
  // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is the layout
  // Image stores.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) {
    why = "Image: cannot convert " + what + ": " + SDL_GetError();
    return std::nullopt;
  }
  Image img;
  img.width = c->w;
  img.height = c->h;
  img.rgba.resize(static_cast<size_t>(c->w) * c->h * 4);
  SDL_LockSurface(c);
  // Copied row by row because a surface's pitch may be larger than width * 4, while Image has no
  // padding between rows.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * c->w * 4], static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(c->w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return img;
}

std::optional<Image> FromSurface(SDL_Surface* s, const std::string& what) {
  std::string why;
  std::optional<Image> img = FromSurfaceQuiet(s, what, why);
  if (!img) log::Error(why);
  return img;
}

// A surface viewing the image's pixels (no copy); freed by the caller.
SDL_Surface* ViewSurface(const Image& img) {
  // SDL keeps the pointer, so the image must outlive the surface and its buffer must not be
  // resized meanwhile. The cast only satisfies SDL's signature; the savers here take the image as
  // const.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                            img.width * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

Color Image::At(int x, int y) const {
  // Points outside the image read as transparent, so callers may sample past the edges.
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

Image Image::Blank(int w, int h, Color fill) {
  Image img;
  if (w <= 0 || h <= 0) return img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Clamps, then rounds to the nearest byte: 0.5 gives 127.5, stored as 128.
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
  const uint8_t px[4] = {q(fill.r), q(fill.g), q(fill.b), q(fill.a)};
  for (size_t i = 0; i < img.rgba.size(); i += 4) std::memcpy(&img.rgba[i], px, 4);
  return img;
}

namespace {

// Refused before decoding: a small file can claim a picture of gigabytes.
constexpr uint32_t kMaxImageSide = 8192;
// Equals 33554432 pixels, or 128 MiB as RGBA. A picture of 8192 x 4096 just passes, while 8192 x
// 8192 fits the side limit but is refused here.
constexpr uint64_t kMaxImagePixels = 4096ull * 4096ull * 2;

uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

// Width and height from a PNG's IHDR or a JPEG's frame header; nullopt for other formats.
std::optional<std::pair<uint32_t, uint32_t>> HeaderSize(const uint8_t* d, size_t n) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // After the 8 signature bytes come a 4-byte chunk length and the chunk type, so width starts at
  // byte 16 and height at 20; 24 bytes are needed to read both.
  if (n >= 24 && std::memcmp(d, kPng, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0)
    return std::make_pair(Be32(d + 16), Be32(d + 20));
  if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
    size_t i = 2;
    // Walks the JPEG segments until a frame header turns up. The bound covers the furthest byte
    // read below, d[i + 8].
    while (i + 9 < n) {
      if (d[i] != 0xFF) return std::nullopt;
      uint8_t m = d[i + 1];
      // A marker may be preceded by extra 0xFF fill bytes; step over one at a time.
      if (m == 0xFF) {
        ++i;
        continue;
      }
      size_t len = Be16(d + i + 2);
      // C4, C8 and CC lie inside the frame header range but mean other things (C4 holds Huffman
      // tables), so their bytes must not be read as a size.
      bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
      // Behind the marker and the length sits one precision byte, then height at +5 and width at
      // +7; the pair is returned width first.
      if (sof) return std::make_pair(Be16(d + i + 7), Be16(d + i + 5));
      // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
      // followed by the next marker at 20.
      i += 2 + len;
    }
  }
  return std::nullopt;
}

// False (with the reason in `why`) when the header claims a picture past the limits.
bool SizeAllowedQuiet(const std::vector<uint8_t>& bytes, const std::string& what, std::string& why) {
  auto size = HeaderSize(bytes.data(), bytes.size());
  if (!size) return true;  // the decoder reads other formats and says what is wrong
  auto [w, h] = *size;
  // Multiplied in 64 bits, since two 32-bit sides could overflow a 32-bit product.
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || uint64_t{w} * h > kMaxImagePixels) {
    why = "Image: " + what + " is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; the limit is " +
          std::to_string(kMaxImageSide) + " a side and " + std::to_string(kMaxImagePixels) + " pixels; not decoded";
    return false;
  }
  return true;
}

// False (logged) when the header claims a picture past the limits.
bool SizeAllowed(const std::vector<uint8_t>& bytes, const std::string& what) {
  std::string why;
  if (SizeAllowedQuiet(bytes, what, why)) return true;
  log::Error(why);
  return false;
}

}  // namespace

void Image::StartCodecs() { EnsureImageCodecs(); }

// Does not start the codecs itself, because EnsureImageCodecs uses a plain static flag;
// StartCodecs must have run before a worker gets here.
std::optional<Image> Image::LoadQuiet(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FromSurfaceQuiet(IMG_Load(path.c_str()), path, why);  // the decoder's own message
  // The whole file is read first, so the size check and the decoder see the same bytes.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (!SizeAllowedQuiet(bytes, path, why)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, also on failure. The stream only points into bytes,
  // which lives until the decoding is done.
  return FromSurfaceQuiet(rw ? IMG_Load_RW(rw, 1) : nullptr, path, why);
}

std::optional<Image> Image::Load(const std::string& path) {
  EnsureImageCodecs();
  std::string why;
  std::optional<Image> img = LoadQuiet(path, why);
  if (!img) log::Error(why);
  return img;
}

std::optional<Image> Image::Decode(const std::vector<uint8_t>& bytes) {
  EnsureImageCodecs();
  if (bytes.empty()) {
    log::Error("Image: cannot decode an empty buffer");
    return std::nullopt;
  }
  if (!SizeAllowed(bytes, "image bytes")) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, "image bytes");
}

bool Image::SavePng(const std::string& path) const {
  // The surface made below reads width * height * 4 bytes with no bounds of its own, so a shorter
  // buffer is refused here.
  if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) {
    log::Error("Image: nothing to save to " + path);
    return false;
  }
  EnsureImageCodecs();
  SDL_Surface* s = ViewSurface(*this);
  bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log::Error("Image: cannot write " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

bool Image::SaveJpeg(const std::string& path, int quality) const {
  if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) {
    log::Error("Image: nothing to save to " + path);
    return false;
  }
  EnsureImageCodecs();
  SDL_Surface* s = ViewSurface(*this);
  bool ok = s && IMG_SaveJPG(s, path.c_str(), std::clamp(quality, 1, 100)) == 0;
  if (!ok) log::Error("Image: cannot write " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

namespace {

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* VectorWriter(std::vector<uint8_t>& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream keeps only a pointer to the vector, so the vector must outlive it.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1)->size()); };
  // Writes go only to the end, so the position is the size so far; this answers SDL_RWtell, a zero
  // seek from RW_SEEK_CUR. Absolute seeks are refused.
  rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
    auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(v->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    auto* v = static_cast<std::vector<uint8_t>*>(c->hidden.unknown.data1);
    const auto* b = static_cast<const uint8_t*>(p);
    v->insert(v->end(), b, b + size * n);
    return n;
  };
  // Frees the stream object alone; the bytes stay with the caller.
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

// Shared path of EncodePng and EncodeJpeg. The save callable gets the surface and the stream,
// returns 0 on success and must leave both open, since they are released here on success and
// failure alike.
template <class Save>
std::optional<std::vector<uint8_t>> Encode(const Image& img, const char* format, Save save) {
  if (img.empty() || img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) {
    log::Error(std::string("Image: nothing to encode as ") + format);
    return std::nullopt;
  }
  EnsureImageCodecs();
  std::vector<uint8_t> out;
  SDL_Surface* s = ViewSurface(img);
  SDL_RWops* rw = s ? VectorWriter(out) : nullptr;
  bool ok = rw && save(s, rw) == 0 && !out.empty();
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  if (!ok) {
    log::Error(std::string("Image: cannot encode as ") + format + ": " + IMG_GetError());
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> Image::EncodePng() const {
  // The last 0 tells SDL_image not to close the stream; Encode does that.
  return Encode(*this, "PNG", [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}

std::optional<std::vector<uint8_t>> Image::EncodeJpeg(int quality) const {
  int q = std::clamp(quality, 1, 100);
  return Encode(*this, "JPEG", [q](SDL_Surface* s, SDL_RWops* rw) { return IMG_SaveJPG_RW(s, rw, 0, q); });
}

std::optional<std::string> Image::ToBase64Jpeg(int quality) const {
  auto bytes = EncodeJpeg(quality);
  // EncodeJpeg has already logged the reason.
  if (!bytes) return std::nullopt;
  return crypto::Base64Encode(crypto::ByteView(bytes->data(), bytes->size()));
}

std::optional<Image> Image::FromBase64(std::string_view text) {
  auto bytes = crypto::Base64Decode(text);
  if (!bytes) {
    log::Error("Image: the text is not Base64");
    return std::nullopt;
  }
  return Decode(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

namespace {
// Atomic, so textures created on different threads still get distinct ids; the first id is 1.
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture(Image img) : image_(std::move(img)), id_(g_nextTextureId++) {}

// The id stays the same and only the version moves, so a backend that caches by id has to compare
// the version too.
void Texture::Replace(Image img) {
  image_ = std::move(img);
  ++version_;
}

int RenderModule::AddPass(int order, Pass pass) {
  int id = nextId_++;
  Entry e{id, order, std::move(pass)};
  // upper_bound places a new pass after those of equal order, so they draw in the order they were
  // added: with orders 0, 10, 10, another 10 goes last and a 5 goes second.
  auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                             [](int o, const Entry& x) { return o < x.order; });
  passes_.insert(at, std::move(e));
  return id;
}

void RenderModule::RemovePass(int id) {
  // An unknown or already removed id changes nothing.
  std::erase_if(passes_, [id](const Entry& e) { return e.id == id; });
}

void RenderModule::RenderFrame() {
  if (!backend_) return;
  IRenderer& r = *backend_;
  r.BeginFrame(clearColor);
  // Passes may add or remove passes while drawing: walk a snapshot of ids.
  std::vector<int> ids;
  ids.reserve(passes_.size());
  for (auto& e : passes_) ids.push_back(e.id);
  for (int id : ids) {
    // Looked up again for each id because an earlier pass may have changed the list. A removed
    // pass is skipped, and one added during this frame first draws in the next.
    auto it = std::find_if(passes_.begin(), passes_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == passes_.end() || !it->pass) continue;
    // The copy keeps the callable alive if it removes itself, or if adding a pass makes the vector
    // move its entries.
    Pass p = it->pass;  // a pass may remove itself
    p(r);
  }
  r.EndFrame();
}

namespace {
FontService* g_fontOverride = nullptr;
}

FontService& FontService::Get() {
  // The override is checked on each call, so setting or clearing it affects the next Get, but not
  // references callers already hold.
  if (g_fontOverride) return *g_fontOverride;
  return SdlFontService::Instance();
}

void FontService::SetOverride(FontService* service) { g_fontOverride = service; }

}  // namespace tt
