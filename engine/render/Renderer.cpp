#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/sdl/SdlFont.h"

namespace tt {

namespace {

void EnsureImageCodecs() {
  static bool done = false;
  if (done) return;
  done = true;
  int want = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(want) & want) != want) log::Warning(std::string("Image: PNG/JPEG codec missing: ") + IMG_GetError());
}

std::optional<Image> FromSurface(SDL_Surface* s, const std::string& what) {
  if (!s) {
    log::Error("Image: cannot read " + what + ": " + IMG_GetError());
    return std::nullopt;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!c) {
    log::Error("Image: cannot convert " + what + ": " + SDL_GetError());
    return std::nullopt;
  }
  Image img;
  img.width = c->w;
  img.height = c->h;
  img.rgba.resize(static_cast<size_t>(c->w) * c->h * 4);
  SDL_LockSurface(c);
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * c->w * 4], static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(c->w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return img;
}

// A surface viewing the image's pixels (no copy); freed by the caller.
SDL_Surface* ViewSurface(const Image& img) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                            img.width * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

Color Image::At(int x, int y) const {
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
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); };
  const uint8_t px[4] = {q(fill.r), q(fill.g), q(fill.b), q(fill.a)};
  for (size_t i = 0; i < img.rgba.size(); i += 4) std::memcpy(&img.rgba[i], px, 4);
  return img;
}

std::optional<Image> Image::Load(const std::string& path) {
  EnsureImageCodecs();
  return FromSurface(IMG_Load(path.c_str()), path);
}

std::optional<Image> Image::Decode(const std::vector<uint8_t>& bytes) {
  EnsureImageCodecs();
  if (bytes.empty()) {
    log::Error("Image: cannot decode an empty buffer");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, "image bytes");
}

bool Image::SavePng(const std::string& path) const {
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
std::atomic<uint64_t> g_nextTextureId{1};
}

Texture::Texture(Image img) : image_(std::move(img)), id_(g_nextTextureId++) {}

void Texture::Replace(Image img) {
  image_ = std::move(img);
  ++version_;
}

int RenderModule::AddPass(int order, Pass pass) {
  int id = nextId_++;
  Entry e{id, order, std::move(pass)};
  auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                             [](int o, const Entry& x) { return o < x.order; });
  passes_.insert(at, std::move(e));
  return id;
}

void RenderModule::RemovePass(int id) {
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
    auto it = std::find_if(passes_.begin(), passes_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == passes_.end() || !it->pass) continue;
    Pass p = it->pass;  // a pass may remove itself
    p(r);
  }
  r.EndFrame();
}

namespace {
FontService* g_fontOverride = nullptr;
}

FontService& FontService::Get() {
  if (g_fontOverride) return *g_fontOverride;
  return SdlFontService::Instance();
}

void FontService::SetOverride(FontService* service) { g_fontOverride = service; }

}  // namespace tt
