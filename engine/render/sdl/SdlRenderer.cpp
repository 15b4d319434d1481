#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/Lru.h"
#include "engine/render/Resample.h"
#include "engine/render/Turn.h"
#include "engine/render/sdl/SdlFont.h"
#include "engine/render/sdl/SdlRendererParts.h"

namespace tt {

using sdlr::DestroyTex;
using sdlr::DrawSig;
using sdlr::kFormat;
using sdlr::ToSdl;

namespace {

// Marks (as user data) a texture whose every pixel is opaque.
char kOpaque;

// Full textures (for geometry) unused this many frames are dropped.
constexpr int64_t kFullTextureIdleFrames = 600;

// Source rectangles are kept to 1/16 pixel in cache keys.
int Q16(float v) { return static_cast<int>(std::lround(v * 16.f)); }

struct TextKey {
  std::string text;
  int size, weight, outline, w, h;
  uint32_t fill, line;
  bool grey;
  bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
  size_t operator()(const TextKey& k) const {
    size_t s = std::hash<std::string>()(k.text);
    for (size_t v : {size_t(k.size), size_t(k.weight), size_t(k.outline), size_t(k.w), size_t(k.h), size_t(k.fill),
                     size_t(k.line), size_t(k.grey)})
      HashMix(s, v);
    return s;
  }
};

// Where a cached line of text lies, in canvas units at the font size it was made for, so
// it can be drawn at another size without rasterising that one.
struct TextCopy {
  TextKey key;
  float fontSize = 0;
  float dx = 0, dy = 0, w = 0, h = 0;  // from the line box's top-left corner; y up
};

// The frames a size was last asked for in.
struct Streak {
  int64_t last = -10, before = -10;  // the latest frame, and the one before it
  int run = 0;                       // frames in a row up to the latest
  // Marks the size asked for in frame f; true when it was also asked for in one of the two
  // frames before. A tween asks for each of its sizes once (and again only when the same
  // tween runs later: a dialog closing through the sizes it opened with); a sprite moving
  // by fractions of a pixel comes back to the same few sizes every frame or two.
  bool Ask(int64_t f) {
    if (last != f) {
      run = last == f - 1 ? run + 1 : 1;
      before = last;
      last = f;
    }
    return before >= f - 2;
  }
  // Asked for in frame f and the two frames before: held, not passed through by a tween
  // slowing down at its turn (for lines of text, which cost much more to make).
  bool Held(int64_t f) {
    Ask(f);
    return run >= 3;
  }
};

// Pixels of new cached copies made in one frame before further draws of sizes that have a
// copy are scaled from it instead (the rest are made in the next frames).
constexpr int64_t kBuildPixelsPerFrame = 60'000;
// Lines of text rasterised in one frame when a copy of another size could stand in (an
// outlined line costs about a millisecond).
constexpr int kTextBuildsPerFrame = 2;
// Sprites at least this large that fade are tinted on the CPU rather than modulated.
constexpr int64_t kScratchPixels = 65'536;
// Size records and scratch copies unused this many frames are dropped.
constexpr int64_t kSeenIdleFrames = 120;


bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }


// n pixels of `in` times the tint into `out`, rounded as TintInPlace rounds.
void TintPixels(const uint8_t* in, uint8_t* out, size_t n, Rgba8 t) {
  auto mul = [](unsigned v, unsigned m) {
    unsigned x = v * m + 128;
    return static_cast<uint8_t>((x + (x >> 8)) >> 8);
  };
  for (size_t i = 0; i < n; ++i, in += 4, out += 4) {
    out[0] = mul(in[0], t.r);
    out[1] = mul(in[1], t.g);
    out[2] = mul(in[2], t.b);
    out[3] = mul(in[3], t.a);
  }
}

bool OneColour(const Image& img) {
  const uint8_t* p = img.rgba.data();
  for (size_t i = 4; i < img.rgba.size(); i += 4)
    if (std::memcmp(p, p + i, 4) != 0) return false;
  return true;
}

Color Greyed(Color c) {
  float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {y, y, y, c.a};
}

}  // namespace

struct SdlRendererBase::SpriteKey {
  uint64_t texture, version;
  int sx, sy, sw, sh, w, h;
  bool grey;
  uint32_t tint;
  bool operator==(const SpriteKey&) const = default;
  struct Hash {
    size_t operator()(const SpriteKey& k) const {
      size_t s = std::hash<uint64_t>()(k.texture);
      for (size_t v : {size_t(k.version), size_t(k.sx), size_t(k.sy), size_t(k.sw), size_t(k.sh), size_t(k.w),
                       size_t(k.h), size_t(k.grey), size_t(k.tint)})
        HashMix(s, v);
      return s;
    }
  };
};

struct SdlRendererBase::Scratch {
  SDL_Texture* tex = nullptr;
  uint32_t tint = 0;
  bool uniform = false;  // every pixel the same (re-tinted by filling)
  int64_t lastUsed = 0;
  int w = 0, h = 0, fromW = 0, fromH = 0;  // stand-ins: their size and the kept copy's
  int capW = 0, capH = 0;                  // stand-ins: the texture's size (w x h of it is used)
  SDL_Rect part{0, 0, 0, 0};
};

// A sprite at one size and angle (thousandths of a degree).
struct SdlRendererBase::TurnKey {
  SpriteKey sprite;
  int64_t angle;
  bool operator==(const TurnKey&) const = default;
  struct Hash {
    size_t operator()(const TurnKey& k) const {
      size_t s = SpriteKey::Hash()(k.sprite);
      HashMix(s, static_cast<size_t>(k.angle));
      return s;
    }
  };
};

struct SdlRendererBase::Caches {
  using SpriteKeyHash = SpriteKey::Hash;
  LruCache<SpriteKey, std::shared_ptr<const Image>, SpriteKeyHash> pixels{24u << 20};
  LruCache<SpriteKey, SDL_Texture*, SpriteKeyHash> sprites{48u << 20, DestroyTex};
  LruCache<TextKey, SDL_Texture*, TextKeyHash> texts{16u << 20, DestroyTex};
  // Tinted sprites not yet baked, with the frame they were last drawn in.
  std::unordered_map<SpriteKey, int64_t, SpriteKeyHash> sightings;
  // Sizes asked for: a size asked for in two frames is steady and gets its own copy; one
  // that changes every frame (a scale tween) is scaled from the largest copy kept of the
  // same source.
  std::unordered_map<SpriteKey, Streak, SpriteKeyHash> sizesSeen;
  std::unordered_map<SpriteKey, SpriteKey, SpriteKeyHash> largest;  // by the key with no size
  std::unordered_map<TextKey, Streak, TextKeyHash> textsSeen;       // by the key before rasterising
  std::unordered_map<TextKey, TextCopy, TextKeyHash> largestText;    // by the key with no size
  // Large sprites under a tint that changes every frame, re-tinted in place, by plain key.
  std::unordered_map<SpriteKey, Scratch, SpriteKeyHash> scratch;
  // Stand-ins of sizes in a tween, one per source (the key with no size).
  std::unordered_map<SpriteKey, Scratch, SpriteKeyHash> standIns;
  // Angles asked for, by sprite and size: one not asked for in an earlier frame (a sprite
  // turning) is drawn on the CPU into a buffer of its source (the key with no size).
  std::unordered_map<TurnKey, Streak, TurnKey::Hash> anglesSeen;
  std::unordered_map<SpriteKey, Scratch, SpriteKeyHash> turning;
  // The largest size whose pixels were made, by source: what a size in a tween is sampled from.
  std::unordered_map<SpriteKey, SpriteKey, SpriteKeyHash> largestPixels;
  void NotePixels(const SpriteKey& plain) {
    SpriteKey source = plain;
    source.w = source.h = 0;
    auto [it, fresh] = largestPixels.try_emplace(source, plain);
    if (!fresh && static_cast<int64_t>(it->second.w) * it->second.h < static_cast<int64_t>(plain.w) * plain.h)
      it->second = plain;
  }
  void DropScratch() {
    for (auto* m : {&scratch, &standIns, &turning}) {
      for (auto& [k, sc] : *m) DestroyTex(sc.tex);
      m->clear();
    }
  }
};

struct SdlRendererBase::FullTexture {
  uint64_t version = 0;
  SDL_Texture* tex = nullptr;
  SDL_Texture* grey = nullptr;
  int64_t lastUsed = 0;
  ~FullTexture() {
    DestroyTex(tex);
    DestroyTex(grey);
  }
};

SdlRendererBase::SdlRendererBase() : caches_(std::make_unique<Caches>()), reuse_(std::make_unique<Reuse>()) {}

SdlRendererBase::~SdlRendererBase() { Detach(); }

void SdlRendererBase::Attach(SDL_Renderer* r) {
  renderer_ = r;
  if (!r) return;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0;
    maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  if (maxTextureSize_ <= 0) maxTextureSize_ = 16384;
  int w = 0, h = 0;  // the scale is known before the first frame (layout asks for it)
  if (QueryOutputSize(w, h)) map_ = CanvasMapping::Fit(w, h, canvas_);
}

void SdlRendererBase::Detach() {
  if (reuse_) reuse_->pastValid = false;
  DropKept(true);
  if (caches_) {
    caches_->DropScratch();
    caches_->sprites.Clear();
    caches_->texts.Clear();
    caches_->pixels.Clear();
  }
  full_.clear();
  for (auto& f : frames_) DestroyTex(f);
  hasFinished_ = false;
}

void SdlRendererBase::SetCacheBudget(size_t spriteBytes, size_t textBytes) {
  caches_->pixels.SetCapacity(spriteBytes / 2);
  caches_->sprites.SetCapacity(spriteBytes);
  caches_->texts.SetCapacity(textBytes);
}

void SdlRendererBase::ClearCaches() {
  caches_->sightings.clear();
  caches_->sizesSeen.clear();
  caches_->largest.clear();
  caches_->textsSeen.clear();
  caches_->largestText.clear();
  caches_->anglesSeen.clear();
  caches_->largestPixels.clear();
  caches_->DropScratch();
  caches_->sprites.Clear();
  caches_->texts.Clear();
  caches_->pixels.Clear();
  full_.clear();
  reuse_->pastValid = false;
  DropKept();
}

void SdlRendererBase::WarnOnce(const std::string& msg) {
  if (warned_.emplace(msg, true).second) log::Warning(msg);
}

bool SdlRendererBase::PrepareTargets(int w, int h) {
  int tw = 0, th = 0;
  if (frames_[0]) SDL_QueryTexture(frames_[0], nullptr, nullptr, &tw, &th);
  if (frames_[0] && frames_[1] && tw == w && th == h) return true;
  for (auto& f : frames_) DestroyTex(f);
  reuse_->pastValid = false;
  DropKept(true);
  hasFinished_ = false;
  for (auto& f : frames_) {
    f = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!f) {
      log::Error(std::string("Renderer: cannot create a ") + std::to_string(w) + "x" + std::to_string(h) +
                 " frame: " + SDL_GetError());
      for (auto& g : frames_) DestroyTex(g);
      return false;
    }
    SDL_SetTextureBlendMode(f, SDL_BLENDMODE_NONE);
  }
  map_ = CanvasMapping::Fit(w, h, canvas_);
  MakeKept();
  return true;
}

void SdlRendererBase::BeginFrame(Color clear) {
  if (!renderer_) return;
  if (inFrame_) EndFrame();  // an unfinished frame is finished first
  int w = 0, h = 0;
  if (!QueryOutputSize(w, h) || w <= 0 || h <= 0) return;
  if (!PrepareTargets(w, h)) return;
  int back = 1 - front_;
  SDL_SetRenderTarget(renderer_, frames_[back]);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  stats_ = FrameStats{};
  fresh_ = 0;
  ++frameNo_;
  buildPixels_ = 0;
  textBuilds_ = 0;
  inFrame_ = true;
  Reuse& r = *reuse_;
  r.clear = clear;
  r.draws.clear();
  DrawSig header;
  header.Word(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
  header.C(clear);
  header.C(barColor);
  header.F(map_.scale);
  header.V({map_.offsetX, map_.offsetY});
  header.V(canvas_);
  r.header = header.h;
  // On the software renderers draws are held and drawn when the frame ends.
  deferring_ = software_ && r.on;
  if (!deferring_) {
    r.pastValid = false;
    ClearWithin({0, 0, w, h});
  }
}

void SdlRendererBase::EndFrame() {
  if (!inFrame_) return;
  if (deferring_) Compose();
  deferring_ = false;
  inFrame_ = false;
  int back = 1 - front_;
  Present(frames_[back]);
  front_ = back;
  hasFinished_ = true;
  lastStats_ = stats_;
  if (frameNo_ % 60 == 0) {
    for (auto it = full_.begin(); it != full_.end();) {
      if (frameNo_ - it->second->lastUsed > kFullTextureIdleFrames) it = full_.erase(it);
      else ++it;
    }
    std::erase_if(caches_->sizesSeen, [this](const auto& e) { return frameNo_ - e.second.last > kSeenIdleFrames; });
    std::erase_if(caches_->textsSeen, [this](const auto& e) { return frameNo_ - e.second.last > kSeenIdleFrames; });
    std::erase_if(caches_->anglesSeen, [this](const auto& e) { return frameNo_ - e.second.last > kSeenIdleFrames; });
    for (auto* m : {&caches_->scratch, &caches_->standIns, &caches_->turning})
      for (auto it = m->begin(); it != m->end();) {
        if (frameNo_ - it->second.lastUsed > kSeenIdleFrames) {
          DestroyTex(it->second.tex);
          it = m->erase(it);
        } else {
          ++it;
        }
      }
  }
}

void SdlRendererBase::Warm(const std::function<void(IRenderer&)>& draws) {
  if (!renderer_ || !draws || warming_) return;
  int w = 0, h = 0;
  if (!QueryOutputSize(w, h) || w <= 0 || h <= 0) return;
  if (!inFrame_) map_ = CanvasMapping::Fit(w, h, canvas_);
  // Drawn as inside a frame, with the clip given back as it was.
  const bool wasInFrame = inFrame_, hadClip = clipSet_;
  const PixelRect clip = clip_;
  const FrameStats stats = stats_;
  warming_ = inFrame_ = true;
  draws(*this);
  warming_ = false;
  inFrame_ = wasInFrame;
  stats_ = stats;
  if (hadClip && !(clip_ == clip)) {
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &r);
    clip_ = clip;
  }
  clipSet_ = hadClip;
}

// The output clip for a draw: the canvas area, cut by the draw state's clip.
bool SdlRendererBase::ApplyClip(const DrawState& st, PixelRect& clip) {
  clip = map_.CanvasArea().Intersect({0, 0, map_.outputWidth, map_.outputHeight});
  if (st.hasClip) clip = clip.Intersect(map_.ToOutputRect(st.clip));
  if (hasLimit_) clip = clip.Intersect(limit_);
  if (clip.empty()) return false;
  if (!clipSet_ || !(clip == clip_)) {
    SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
    SDL_RenderSetClipRect(renderer_, &r);
    clip_ = clip;
    clipSet_ = true;
  }
  return true;
}

SDL_Texture* SdlRendererBase::Upload(const Image& img) {
  if (img.empty()) return nullptr;
  if (img.width > maxTextureSize_ || img.height > maxTextureSize_) {
    WarnOnce("Renderer: image of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
             " exceeds the texture limit; not drawn");
    return nullptr;
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t) {
    WarnOnce(std::string("Renderer: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  bool opaque = true;
  for (size_t i = 3; i < img.rgba.size() && opaque; i += 4) opaque = img.rgba[i] == 255;
  if (opaque) SDL_SetTextureUserData(t, &kOpaque);
  return t;
}

SdlRendererBase::SpriteDraw SdlRendererBase::SpriteTexture(const Texture& tex, const Rect& src, int w, int h,
                                                            bool grey, Color tint) {
  Rgba8 t = Rgba8::From(tint);
  SpriteKey plain{tex.id(), tex.version(), Q16(src.x), Q16(src.y), Q16(src.w), Q16(src.h), w, h, grey, 0xFFFFFFFFu};
  SpriteKey baked = plain;
  baked.tint = t.Packed();
  // On the software renderer a tint seen in an earlier frame is baked into its own
  // copy (modulated blits are several times slower); a tint that changes every frame
  // (a fade) is not worth a copy and is modulated instead.
  if (software_ && !t.white()) {
    if (SDL_Texture** hit = caches_->sprites.Find(baked)) return {*hit, false};
    // Held means drawn in the frame before as well: a fade passing through the same tint
    // again (the same dimming opening another dialog later) is still a fade.
    auto seen = caches_->sightings.find(baked);
    if (warming_ || (seen != caches_->sightings.end() && seen->second == frameNo_ - 1 && WithinBudget(w, h))) {
      if (seen != caches_->sightings.end()) caches_->sightings.erase(seen);
      buildPixels_ += static_cast<int64_t>(w) * h;
      if (SDL_Texture* out = Build(tex, src, grey, plain, &baked, t)) return {out, false};
    } else if (seen == caches_->sightings.end()) {
      if (caches_->sightings.size() > 8192) caches_->sightings.clear();
      caches_->sightings.emplace(baked, frameNo_);
    } else {
      seen->second = frameNo_;
    }
    // A large sprite fading (a dialog's dimming): re-tinting one scratch copy costs less
    // than a modulated blit of every pixel.
    if (static_cast<int64_t>(w) * h >= kScratchPixels)
      if (SDL_Texture* out = ScratchTinted(tex, src, grey, plain, t)) return {out, false};
  }
  if (SDL_Texture** hit = caches_->sprites.Find(plain)) return {*hit, !t.white()};
  // A miss. The largest copy of the same source stands in, scaled, for a size that changes
  // from frame to frame, and for any size once this frame has made its share of copies; a
  // steady size gets its own exact copy. Only the first size of a source is made at once.
  const bool steady = caches_->sizesSeen[plain].Ask(frameNo_) || warming_;
  SpriteKey source = plain;
  source.w = source.h = 0;
  int bw = 0, bh = 0;
  SDL_Texture* stand = nullptr;
  SpriteKey standKey = plain;
  if (auto it = caches_->largest.find(source); it != caches_->largest.end()) {
    if (SDL_Texture** b = caches_->sprites.Find(it->second)) {
      stand = *b;
      standKey = it->second;
      bw = it->second.w;
      bh = it->second.h;
    } else {
      caches_->largest.erase(it);
    }
  }
  const int64_t px = static_cast<int64_t>(w) * h;
  if (stand && (!steady || (!warming_ && !WithinBudget(w, h)))) {
    ++stats_.scaled;
    if (software_)
      if (SpriteDraw out = StandIn(tex, src, grey, source, standKey, w, h, t); out.texture) return out;
    return {stand, !t.white(), true};
  }
  // No copy kept (a tinted sprite keeps only its tinted copies), but the pixels of another
  // size are: a size that changes every frame is resized from those as well.
  if (!stand && software_ && !steady && !warming_)
    if (auto it = caches_->largestPixels.find(source);
        it != caches_->largestPixels.end() && caches_->pixels.Find(it->second)) {
      ++stats_.scaled;
      if (SpriteDraw out = StandIn(tex, src, grey, source, it->second, w, h, t); out.texture) return out;
    }
  buildPixels_ += px;
  SDL_Texture* out = Build(tex, src, grey, plain, nullptr, t);
  if (out && (!stand || static_cast<int64_t>(bw) * bh < px)) caches_->largest[source] = plain;
  return {out ? out : stand, !t.white()};
}

// The first copy made in a frame is always within it, so a large one is not put off for ever.
bool SdlRendererBase::WithinBudget(int w, int h) const {
  return buildPixels_ == 0 || buildPixels_ + static_cast<int64_t>(w) * h <= kBuildPixelsPerFrame;
}

std::shared_ptr<const Image> SdlRendererBase::PlainPixels(const Texture& tex, const Rect& src, bool grey,
                                                          const SpriteKey& plain) {
  if (auto* p = caches_->pixels.Find(plain)) return *p;
  auto img = std::make_shared<Image>(ResampleArea(tex.image(), src.x, src.y, src.w, src.h, plain.w, plain.h));
  if (grey) MakeGrey(*img);
  caches_->pixels.Insert(plain, img, img->rgba.size() + 64);
  caches_->NotePixels(plain);
  return img;
}

SDL_Texture* SdlRendererBase::ScratchTinted(const Texture& tex, const Rect& src, bool grey, const SpriteKey& plain,
                                            Rgba8 tint) {
  Scratch& sc = caches_->scratch[plain];
  sc.lastUsed = frameNo_;
  if (sc.tex && sc.tint == tint.Packed()) return sc.tex;
  std::shared_ptr<const Image> pixels = PlainPixels(tex, src, grey, plain);
  if (!pixels || pixels->empty()) return nullptr;
  // Tinted straight into the texture: one pass over the pixels, none at all for a sprite
  // of one colour (a dialog's dimming), whose every pixel tints alike.
  if (!sc.tex) {
    sc.tex = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STREAMING, pixels->width, pixels->height);
    if (!sc.tex) return nullptr;
    SDL_SetTextureBlendMode(sc.tex, SDL_BLENDMODE_BLEND);
    sc.w = pixels->width;
    sc.h = pixels->height;
    sc.uniform = OneColour(*pixels);
  }
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sc.tex, nullptr, &out, &pitch) != 0) return nullptr;
  const size_t rowBytes = static_cast<size_t>(pixels->width) * 4;
  if (sc.uniform) {
    uint8_t one[4];
    TintPixels(pixels->rgba.data(), one, 1, tint);
    uint8_t* first = static_cast<uint8_t*>(out);
    for (size_t x = 0; x < rowBytes; x += 4) std::memcpy(first + x, one, 4);
    for (int y = 1; y < pixels->height; ++y) std::memcpy(first + static_cast<size_t>(y) * pitch, first, rowBytes);
  } else {
    for (int y = 0; y < pixels->height; ++y)
      TintPixels(&pixels->rgba[y * rowBytes], static_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch,
                 static_cast<size_t>(pixels->width), tint);
  }
  SDL_UnlockTexture(sc.tex);
  sc.tint = tint.Packed();
  return sc.tex;
}

// Makes the cached copy for `plain` (or, with `baked`, the tinted copy).
SDL_Texture* SdlRendererBase::Build(const Texture& tex, const Rect& src, bool grey, const SpriteKey& plain,
                                    const SpriteKey* baked, Rgba8 tint) {
  std::shared_ptr<const Image> pixels = PlainPixels(tex, src, grey, plain);
  ++stats_.spriteBuilds;
  SDL_Texture* out;
  if (baked) {
    Image tinted = *pixels;
    TintInPlace(tinted, tint);
    out = Upload(tinted);
  } else {
    out = Upload(*pixels);
  }
  if (!out) return nullptr;
  return caches_->sprites.Insert(baked ? *baked : plain, out, pixels->rgba.size() + 64);
}

// The kept copy resized to w x h by nearest pixels (and tinted) on the CPU, so that the
// software renderer copies it 1:1 on its fast path rather than scaling and modulating.
SdlRendererBase::SpriteDraw SdlRendererBase::StandIn(const Texture& tex, const Rect& src, bool grey,
                                                      const SpriteKey& source, const SpriteKey& kept, int w, int h,
                                                      Rgba8 tint) {
  Scratch& sc = caches_->standIns[source];
  sc.lastUsed = frameNo_;
  if (sc.tex && sc.w == w && sc.h == h && sc.tint == tint.Packed() && sc.fromW == kept.w && sc.fromH == kept.h)
    return {sc.tex, false, false, &sc.part};
  std::shared_ptr<const Image> from = PlainPixels(tex, src, grey, kept);
  if (!from || from->empty()) return {};
  if (w > maxTextureSize_ || h > maxTextureSize_) return {};
  // One texture serves every size of a tween: made as large as the kept copy (a dialog
  // growing to its resting size) or the largest size asked for, and drawn from its corner.
  if (sc.tex && (sc.capW < w || sc.capH < h)) DestroyTex(sc.tex);
  if (!sc.tex) {
    sc.capW = std::min(maxTextureSize_, std::max({w, kept.w, sc.capW}));
    sc.capH = std::min(maxTextureSize_, std::max({h, kept.h, sc.capH}));
    // Written in place: the resized, tinted pixels go straight into the texture.
    sc.tex = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STREAMING, sc.capW, sc.capH);
    if (!sc.tex) return {};
    SDL_SetTextureBlendMode(sc.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sc.tex, SDL_ScaleModeLinear);
  }
  sc.part = {0, 0, w, h};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sc.tex, &sc.part, &pixels, &pitch) != 0) {
    DestroyTex(sc.tex);
    return {};
  }
  std::vector<int> xs(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x)
    xs[static_cast<size_t>(x)] = std::min(from->width - 1, static_cast<int>((2ll * x + 1) * from->width / (2ll * w)));
  const bool tinted = !tint.white();
  for (int y = 0; y < h; ++y) {
    const int sy = std::min(from->height - 1, static_cast<int>((2ll * y + 1) * from->height / (2ll * h)));
    const uint8_t* row = &from->rgba[static_cast<size_t>(sy) * from->width * 4];
    uint8_t* out = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
    if (tinted) {
      for (int x = 0; x < w; ++x) TintPixels(row + xs[static_cast<size_t>(x)] * 4, out + x * 4, 1, tint);
    } else {
      for (int x = 0; x < w; ++x) std::memcpy(out + x * 4, row + xs[static_cast<size_t>(x)] * 4, 4);
    }
  }
  SDL_UnlockTexture(sc.tex);
  sc.w = w;
  sc.h = h;
  sc.fromW = kept.w;
  sc.fromH = kept.h;
  sc.tint = tint.Packed();
  return {sc.tex, false, false, &sc.part};
}

// A copy of another size drawn for a frame or two: the cheap nearest scaling will do.
void SdlRendererBase::StandInCopy(SDL_Texture* t, const SDL_Rect& dst, double angle, int flip) {
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  if (angle == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, t, nullptr, &dst);
  else SDL_RenderCopyEx(renderer_, t, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

// A copy whose every pixel is opaque is copied without blending (several times faster on
// the software renderer, and the same pixels) unless the tint fades it or it is turned
// (the turned copy's corners are clear).
void SdlRendererBase::Modulate(SDL_Texture* t, Color tint, bool turned) {
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  if (SDL_GetTextureUserData(t) == &kOpaque)
    SDL_SetTextureBlendMode(t, c.a == 255 && !turned ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlRendererBase::Full(const Texture& tex, bool grey) {
  auto& slot = full_[tex.id()];
  if (!slot) slot = std::make_unique<FullTexture>();
  FullTexture& f = *slot;
  if (f.version != tex.version()) {
    DestroyTex(f.tex);
    DestroyTex(f.grey);
    f.version = tex.version();
  }
  f.lastUsed = frameNo_;
  SDL_Texture*& t = grey ? f.grey : f.tex;
  if (!t) {
    if (grey) {
      Image g = tex.image();
      MakeGrey(g);
      t = Upload(g);
    } else {
      t = Upload(tex.image());
    }
  }
  return t;
}

// Warming keeps the pixels of a sprite at its resting size at hand (made, or marked as used
// last), for the frames that draw it from them.
void SdlRendererBase::KeepPixels(const Texture& tex, const Rect& src, int w, int h, bool grey) {
  SpriteKey plain{tex.id(), tex.version(), Q16(src.x), Q16(src.y), Q16(src.w), Q16(src.h), w, h, grey, 0xFFFFFFFFu};
  PlainPixels(tex, src, grey, plain);
}

// The pixels a turning sprite is sampled from: its copy at the drawn size when there is one
// or the size is steady, else the largest copy kept (a size in a tween).
std::shared_ptr<const Image> SdlRendererBase::TurningPixels(const Texture& tex, const Rect& src, int w, int h,
                                                            bool grey) {
  SpriteKey plain{tex.id(), tex.version(), Q16(src.x), Q16(src.y), Q16(src.w), Q16(src.h), w, h, grey, 0xFFFFFFFFu};
  if (auto* hit = caches_->pixels.Find(plain)) return *hit;
  const bool steady = caches_->sizesSeen[plain].Ask(frameNo_);
  SpriteKey source = plain;
  source.w = source.h = 0;
  if (auto it = caches_->largestPixels.find(source);
      it != caches_->largestPixels.end() && (!steady || !WithinBudget(w, h))) {
    if (auto* kept = caches_->pixels.Find(it->second)) {
      ++stats_.scaled;
      return *kept;
    }
    caches_->largestPixels.erase(it);
  }
  buildPixels_ += static_cast<int64_t>(w) * h;
  return PlainPixels(tex, src, grey, plain);
}

// A rotated sprite at an angle not drawn in an earlier frame is turning. On the software
// renderer it is sampled on the CPU straight into a buffer the size of what it covers and
// copied 1:1, which costs a fraction of a rotating blit. An angle that stays takes the
// rotating blit, as before.
bool SdlRendererBase::DrawTurning(const Texture& tex, const Rect& src, int w, int h, bool grey, Color tint,
                                  const Vec2 p[4], const PixelRect& clip) {
  if (!software_) return false;  // a hardware renderer turns sprites at no cost
  Vec2 e1 = p[3] - p[0];
  const double angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979;
  SpriteKey plain{tex.id(), tex.version(), Q16(src.x), Q16(src.y), Q16(src.w), Q16(src.h), w, h, grey, 0xFFFFFFFFu};
  if (caches_->anglesSeen[TurnKey{plain, std::llround(angle * 1000.0)}].Ask(frameNo_)) return false;
  // p: bottom-left, top-left, top-right, bottom-right of the image, on the output.
  TurnedPlacement at{p[1], p[2], p[0]};
  PixelRect area = at.Bounds().Intersect(clip);
  if (area.empty()) {
    ++stats_.culled;
    return true;
  }
  std::shared_ptr<const Image> pixels = TurningPixels(tex, src, w, h, grey);
  if (!pixels || pixels->empty()) return false;
  SpriteKey source = plain;
  source.w = source.h = 0;
  Scratch& sc = caches_->turning[source];
  sc.lastUsed = frameNo_;
  if (!sc.tex || sc.w < area.w || sc.h < area.h) {
    DestroyTex(sc.tex);
    sc.w = std::max(sc.w, area.w);
    sc.h = std::max(sc.h, area.h);
    sc.tex = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STREAMING, sc.w, sc.h);
    if (!sc.tex) {
      WarnOnce(std::string("Renderer: cannot create a texture: ") + SDL_GetError());
      sc.w = sc.h = 0;
      return false;
    }
    SDL_SetTextureBlendMode(sc.tex, SDL_BLENDMODE_BLEND);
  }
  SDL_Rect part{0, 0, area.w, area.h};
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(sc.tex, &part, &out, &pitch) != 0) return false;
  const bool drawn = DrawTurned(*pixels, at, area, Rgba8::From(tint), static_cast<uint8_t*>(out), pitch);
  SDL_UnlockTexture(sc.tex);
  if (!drawn) return false;
  SDL_Rect dst{area.x, area.y, area.w, area.h};
  SDL_RenderCopy(renderer_, sc.tex, &part, &dst);
  return true;
}

void SdlRendererBase::QuadNow(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint,
                              const DrawState& st) {
  if (!inFrame_ || !quad) return;
  if (!(tint.a > 0)) return;
  if (tex && (tex->image().empty() || !(src.w > 0) || !(src.h > 0))) return;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = map_.ToOutput(quad[i]);
    if (!Finite(p[i])) return;
  }
  PixelRect clip;
  if (!ApplyClip(st, clip)) {
    ++stats_.culled;
    return;
  }
  float bx0 = p[0].x, bx1 = p[0].x, by0 = p[0].y, by1 = p[0].y;
  for (auto& v : p) {
    bx0 = std::min(bx0, v.x);
    bx1 = std::max(bx1, v.x);
    by0 = std::min(by0, v.y);
    by1 = std::max(by1, v.y);
  }
  if (bx1 <= clip.x || by1 <= clip.y || bx0 >= clip.x + clip.w || by0 >= clip.y + clip.h) {
    ++stats_.culled;
    return;
  }
  if (st.grey && !tex) tint = Greyed(tint);

  constexpr float eps = 0.01f;
  bool axis = std::fabs(p[0].x - p[1].x) < eps && std::fabs(p[2].x - p[3].x) < eps &&
              std::fabs(p[0].y - p[3].y) < eps && std::fabs(p[1].y - p[2].y) < eps;
  Vec2 e1 = p[3] - p[0], e2 = p[1] - p[0];
  float l1 = e1.Length(), l2 = e2.Length();
  Vec2 far = p[0] + e1 + e2;
  bool rect = l1 > 0 && l2 > 0 && std::fabs(e1.x * e2.x + e1.y * e2.y) <= 0.01f * l1 * l2 &&
              Vec2::Distance(far, p[2]) < 0.5f;

  if (axis) {
    int x0 = static_cast<int>(std::lround(std::min(p[0].x, p[3].x)));
    int x1 = static_cast<int>(std::lround(std::max(p[0].x, p[3].x)));
    int y0 = static_cast<int>(std::lround(std::min(p[0].y, p[1].y)));
    int y1 = static_cast<int>(std::lround(std::max(p[0].y, p[1].y)));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    SDL_Rect dst{x0, y0, w, h};
    if (!tex) {
      if (warming_) return;
      SDL_Color c = ToSdl(tint);
      SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, &dst);
      ++stats_.fills;
      return;
    }
    int flip = SDL_FLIP_NONE;
    if (p[3].x < p[0].x) flip |= SDL_FLIP_HORIZONTAL;
    if (p[1].y > p[0].y) flip |= SDL_FLIP_VERTICAL;
    // Huge quads (a zoomed sprite) are scaled by SDL instead of cached at full size.
    bool huge = static_cast<int64_t>(w) * h > 4ll * map_.outputWidth * map_.outputHeight || w > maxTextureSize_ ||
                h > maxTextureSize_;
    SpriteDraw sd;
    // A large sprite that may fade (a dialog's dimming) is re-tinted from its pixels.
    if (!huge && warming_ && static_cast<int64_t>(w) * h >= kScratchPixels) KeepPixels(*tex, src, w, h, st.grey);
    if (!huge) sd = SpriteTexture(*tex, src, w, h, st.grey, tint);
    if (SDL_Texture* t = sd.texture) {
      if (warming_) return;
      Modulate(t, sd.modulate ? tint : Color::White());
      if (sd.modulate && software_) ++fresh_;  // baked into a copy of its own in a later frame
      if (sd.stand) {
        NoteScaled({dst.x, dst.y, dst.w, dst.h});
        StandInCopy(t, dst, 0, flip);
      } else if (flip == SDL_FLIP_NONE) SDL_RenderCopy(renderer_, t, sd.part, &dst);
      else SDL_RenderCopyEx(renderer_, t, sd.part, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      ++stats_.copies;
      return;
    }
    if (SDL_Texture* f = Full(*tex, st.grey)) {
      if (warming_) return;
      Modulate(f, tint);
      SDL_FRect s{src.x, src.y, src.w, src.h};
      SDL_FRect d{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)};
      SDL_Rect si{static_cast<int>(s.x), static_cast<int>(s.y), std::max(1, static_cast<int>(s.w)),
                  std::max(1, static_cast<int>(s.h))};
      NoteScaled({x0, y0, w, h});
      SDL_RenderCopyExF(renderer_, f, &si, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      ++stats_.copies;
    }
    return;
  }

  if (rect && tex) {
    int w = static_cast<int>(std::lround(l1)), h = static_cast<int>(std::lround(l2));
    if (w > 0 && h > 0 && w <= maxTextureSize_ && h <= maxTextureSize_ &&
        static_cast<int64_t>(w) * h <= 4ll * map_.outputWidth * map_.outputHeight) {
      if (!warming_ && DrawTurning(*tex, src, w, h, st.grey, tint, p, clip)) {
        ++fresh_;  // held at this angle, it is drawn by the rotating copy below
        ++stats_.rotated;
        return;
      }
      if (warming_) KeepPixels(*tex, src, w, h, st.grey);  // what it is sampled from when it turns
      SpriteDraw sd = SpriteTexture(*tex, src, w, h, st.grey, tint);
      if (SDL_Texture* t = sd.texture) {
        if (warming_) return;
        Modulate(t, sd.modulate ? tint : Color::White(), true);
        if (sd.modulate && software_) ++fresh_;
        // e1 runs along the sprite's bottom edge; a mirrored quad turns the other way.
        double angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979;
        bool mirrored = e1.x * e2.y - e1.y * e2.x > 0;
        Vec2 c = (p[0] + p[2]) * 0.5f;
        SDL_FRect d{c.x - l1 / 2, c.y - l2 / 2, l1, l2};
        if (sd.stand) {
          NoteScaled({static_cast<int>(std::floor(d.x)) - 1, static_cast<int>(std::floor(d.y)) - 1,
                      static_cast<int>(std::ceil(d.w)) + 2, static_cast<int>(std::ceil(d.h)) + 2});
          SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        }
        SDL_RenderCopyExF(renderer_, t, sd.part, &d, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        if (sd.stand) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        ++stats_.rotated;
        return;
      }
    }
  }

  // Skewed quads (and rotated solid ones) go through geometry.
  float tw = tex ? static_cast<float>(tex->width()) : 1.f, th = tex ? static_cast<float>(tex->height()) : 1.f;
  Vertex v[4] = {{quad[0], {src.x / tw, (src.y + src.h) / th}, tint},
                 {quad[1], {src.x / tw, src.y / th}, tint},
                 {quad[2], {(src.x + src.w) / tw, src.y / th}, tint},
                 {quad[3], {(src.x + src.w) / tw, (src.y + src.h) / th}, tint}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  Geometry(tex, v, 4, idx, 6, st, Color::White());
}

void SdlRendererBase::Geometry(const Texture* tex, const Vertex* verts, int count, const int* indices, int indexCount,
                               const DrawState& st, Color multiply) {
  SDL_Texture* t = tex ? Full(*tex, st.grey) : nullptr;
  if ((tex && !t) || warming_) return;
  std::vector<SDL_Vertex> sv(count);
  for (int i = 0; i < count; ++i) {
    Vec2 o = map_.ToOutput(verts[i].pos);
    Color c = verts[i].color * multiply;
    if (st.grey && !tex) c = Greyed(c);
    sv[i].position = {o.x, o.y};
    sv[i].color = ToSdl(c);
    sv[i].tex_coord = {verts[i].uv.x, verts[i].uv.y};
  }
  if (t) Modulate(t, Color::White(), true);
  SDL_RenderGeometry(renderer_, t, sv.data(), count, indices, indexCount);
  ++stats_.geometry;
}

void SdlRendererBase::TrianglesNow(const Texture* tex, const Vertex* verts, int count, const int* indices,
                                   int indexCount, const DrawState& st) {
  if (!inFrame_ || !verts || !indices || count <= 0 || indexCount <= 0) return;
  if (indexCount % 3 != 0) {
    WarnOnce("Renderer: triangle list with " + std::to_string(indexCount) + " indices is not drawn");
    return;
  }
  for (int i = 0; i < indexCount; ++i)
    if (indices[i] < 0 || indices[i] >= count) {
      WarnOnce("Renderer: triangle index out of range; mesh not drawn");
      return;
    }
  for (int i = 0; i < count; ++i)
    if (!Finite(verts[i].pos)) return;
  if (tex && tex->image().empty()) return;
  PixelRect clip;
  if (!ApplyClip(st, clip)) {
    ++stats_.culled;
    return;
  }
  // Pairs of triangles that make an axis-aligned textured rectangle (sliced or tiled
  // images sent as meshes) take the fast quad path; anything else is real geometry.
  int start = 0;  // first index not yet drawn
  auto flushGeometry = [&](int end) {
    if (end > start) Geometry(tex, verts, count, indices + start, end - start, st, Color::White());
  };
  if (indexCount % 6 == 0) {
    for (int g = 0; g < indexCount; g += 6) {
      int u[4], n = 0;
      bool okGroup = true;
      for (int k = 0; k < 6 && okGroup; ++k) {
        int vi = indices[g + k];
        bool seen = false;
        for (int m = 0; m < n; ++m) seen = seen || u[m] == vi;
        if (!seen) {
          if (n == 4) okGroup = false;
          else u[n++] = vi;
        }
      }
      okGroup = okGroup && n == 4;
      float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      if (okGroup) {
        x0 = x1 = verts[u[0]].pos.x;
        y0 = y1 = verts[u[0]].pos.y;
        for (int m = 1; m < 4; ++m) {
          x0 = std::min(x0, verts[u[m]].pos.x);
          x1 = std::max(x1, verts[u[m]].pos.x);
          y0 = std::min(y0, verts[u[m]].pos.y);
          y1 = std::max(y1, verts[u[m]].pos.y);
        }
        okGroup = x1 > x0 && y1 > y0;
      }
      // Corner c: bit 0 = right, bit 1 = top.
      const Vertex* corner[4] = {nullptr, nullptr, nullptr, nullptr};
      constexpr float e = 1e-3f;
      for (int m = 0; m < 4 && okGroup; ++m) {
        const Vertex& v = verts[u[m]];
        bool l = std::fabs(v.pos.x - x0) < e, r = std::fabs(v.pos.x - x1) < e;
        bool b = std::fabs(v.pos.y - y0) < e, t = std::fabs(v.pos.y - y1) < e;
        if (!(l || r) || !(b || t)) {
          okGroup = false;
          break;
        }
        int c = (r ? 1 : 0) | (t ? 2 : 0);
        if (corner[c]) okGroup = false;
        corner[c] = &v;
      }
      if (okGroup) {
        const Vertex &lb = *corner[0], &rb = *corner[1], &lt = *corner[2], &rt = *corner[3];
        okGroup = lb.color == rb.color && lb.color == lt.color && lb.color == rt.color &&
                  std::fabs(lb.uv.x - lt.uv.x) < 1e-6f && std::fabs(rb.uv.x - rt.uv.x) < 1e-6f &&
                  std::fabs(lb.uv.y - rb.uv.y) < 1e-6f && std::fabs(lt.uv.y - rt.uv.y) < 1e-6f;
      }
      if (!okGroup) continue;  // stays in the geometry span
      flushGeometry(g);
      start = g + 6;
      const Vertex &lb = *corner[0], &rb = *corner[1], &lt = *corner[2];
      float tw = tex ? static_cast<float>(tex->width()) : 1.f, th = tex ? static_cast<float>(tex->height()) : 1.f;
      float ua = lb.uv.x, ub = rb.uv.x, vt = lt.uv.y, vb = lb.uv.y;
      Rect src{std::min(ua, ub) * tw, std::min(vt, vb) * th, std::fabs(ub - ua) * tw, std::fabs(vb - vt) * th};
      // Mirrored texture coordinates become a mirrored quad.
      float qx0 = ua <= ub ? x0 : x1, qx1 = ua <= ub ? x1 : x0;
      float qy0 = vt <= vb ? y0 : y1, qy1 = vt <= vb ? y1 : y0;
      Vec2 q[4] = {{qx0, qy0}, {qx0, qy1}, {qx1, qy1}, {qx1, qy0}};
      if (tex && (src.w <= 0 || src.h <= 0)) continue;
      QuadNow(tex, src, q, lb.color, st);
    }
  }
  flushGeometry(indexCount);
}

// A kept copy of a line drawn at another size in its place.
void SdlRendererBase::TextStandIn(SDL_Texture* t, const PixelRect& at) {
  textDrawn_ = at;
  NoteScaled(at);
  SDL_Rect dst{at.x, at.y, at.w, at.h};
  SDL_SetTextureAlphaMod(t, textAlpha_);
  StandInCopy(t, dst, 0, SDL_FLIP_NONE);
  SDL_SetTextureAlphaMod(t, 255);
  ++stats_.texts;
  ++stats_.scaled;
}

void SdlRendererBase::TextNow(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) {
  if (!inFrame_ || utf8.empty() || !(style.fontSize > 0) || !Finite(topLeft)) return;
  bool outline = style.outlineWidth > 0 && style.outlineColor.a > 0;
  if (!(style.color.a > 0) && !outline) return;
  SdlFontService& fonts = SdlFontService::Instance();
  float k = map_.scale;
  int measureSize = SdlFontService::MeasurePixelSize(style.fontSize);
  // Text shrunk on the output is rasterised at canvas size and averaged down; text
  // enlarged is rasterised at output size.
  int size = k <= 1 ? measureSize
                    : std::clamp(static_cast<int>(std::lround(style.fontSize * k)), 1, SdlFontService::kMaxPixelSize);
  int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * size / style.fontSize))) : 0;
  Rgba8 fill = Rgba8::From(style.color), line = outline ? Rgba8::From(style.outlineColor) : Rgba8{0, 0, 0, 0};
  // As with sprites: a size that changes every frame (text in a scale tween) is drawn from
  // the largest copy of the same line instead of being rasterised at every size.
  TextKey asked{std::string(utf8), size, static_cast<int>(style.weight), outlinePx, 0, 0, fill.Packed(),
                line.Packed(), st.grey};
  const bool steady = caches_->textsSeen[asked].Held(frameNo_) || warming_;
  // A line fading (its alpha changes from frame to frame) is drawn from its opaque copy with
  // the alpha applied as it is copied, not rasterised again at every alpha.
  if (!steady && textAlpha_ == 255 && fill.a < 255 && (!outline || line.a == fill.a)) {
    TextStyle opaque = style;
    opaque.color.a = 1;
    opaque.outlineColor.a = 1;
    textAlpha_ = fill.a;
    TextNow(utf8, topLeft, opaque, st);
    textAlpha_ = 255;
    ++fresh_;
    return;
  }
  TextKey source = asked;
  source.size = source.outline = 0;
  const TextCopy* stand = nullptr;
  SDL_Texture* standTex = nullptr;
  if (auto it = caches_->largestText.find(source); it != caches_->largestText.end()) {
    if (SDL_Texture** b = caches_->texts.Find(it->second.key)) {
      stand = &it->second;
      standTex = *b;
    } else {
      caches_->largestText.erase(it);
    }
  }
  if (stand && stand->key.size != size) {
    const float s = style.fontSize / stand->fontSize;
    const int64_t px = static_cast<int64_t>(std::lround(stand->w * s * k)) * std::lround(stand->h * s * k);
    if (!steady || (!warming_ && ((buildPixels_ > 0 && buildPixels_ + px > kBuildPixelsPerFrame) ||
                                  textBuilds_ >= kTextBuildsPerFrame))) {
      Vec2 c = map_.ToOutput({topLeft.x + stand->dx * s, topLeft.y + stand->dy * s});
      int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
      int w = static_cast<int>(std::lround(stand->w * s * k)), h = static_cast<int>(std::lround(stand->h * s * k));
      if (w <= 0 || h <= 0) return;
      PixelRect clip;
      if (!ApplyClip(st, clip) || x0 + w <= clip.x || y0 + h <= clip.y || x0 >= clip.x + clip.w ||
          y0 >= clip.y + clip.h) {
        ++stats_.culled;
        return;
      }
      if (!warming_) TextStandIn(standTex, {x0, y0, w, h});
      return;
    }
  }
  auto raster = fonts.Rasterize(utf8, size, style.weight, outlinePx);
  if (!raster || raster->fill.empty()) return;
  float fy = style.fontSize / size;
  float fx = fy;
  if (size != measureSize && raster->advance > 0)  // keep the drawn width equal to the measured one
    fx = fonts.MeasureWidth(utf8, style.fontSize, style.weight) / raster->advance;
  Vec2 corner = map_.ToOutput({topLeft.x - raster->originX * fx, topLeft.y + raster->originY * fy});
  int x0 = static_cast<int>(std::lround(corner.x)), y0 = static_cast<int>(std::lround(corner.y));
  int w = static_cast<int>(std::lround(raster->fill.width * fx * k));
  int h = static_cast<int>(std::lround(raster->fill.height * fy * k));
  if (w <= 0 || h <= 0) return;
  PixelRect clip;
  if (!ApplyClip(st, clip) || x0 + w <= clip.x || y0 + h <= clip.y || x0 >= clip.x + clip.w ||
      y0 >= clip.y + clip.h) {
    ++stats_.culled;
    return;
  }
  TextKey key = asked;
  key.w = w;
  key.h = h;
  SDL_Texture* t = nullptr;
  if (SDL_Texture** hit = caches_->texts.Find(key)) {
    t = *hit;
  } else if (stand && !warming_ && !caches_->textsSeen[key].Held(frameNo_)) {
    // The same size a pixel wider or narrower (a line in a tween): the kept copy will do
    // until the line holds still.
    TextStandIn(standTex, {x0, y0, w, h});
    return;
  } else {
    Image img = raster->fill;
    TintInPlace(img, fill);
    if (outlinePx > 0 && !raster->outline.empty()) {
      Image back = raster->outline;
      TintInPlace(back, line);
      CompositeOver(back, img);
      img = std::move(back);
    }
    if (st.grey) MakeGrey(img);
    if (img.width != w || img.height != h) img = ResampleArea(img, 0, 0, img.width, img.height, w, h);
    t = Upload(img);
    if (!t) return;
    caches_->texts.Insert(key, t, img.rgba.size() + key.text.size() + 64);
    ++stats_.textBuilds;
    ++textBuilds_;
    buildPixels_ += static_cast<int64_t>(w) * h;
    if (!stand || stand->key.size < size) {
      caches_->largestText[source] = {key, style.fontSize, -raster->originX * fx, raster->originY * fy, w / k, h / k};
    }
  }
  SDL_Rect dst{x0, y0, w, h};
  textDrawn_ = {x0, y0, w, h};
  if (!warming_) {
    SDL_SetTextureAlphaMod(t, textAlpha_);
    SDL_RenderCopy(renderer_, t, nullptr, &dst);
    SDL_SetTextureAlphaMod(t, 255);
  }
  ++stats_.texts;
}

std::optional<Image> SdlRendererBase::ReadFront(const PixelRect& r) {
  if (!renderer_ || !hasFinished_) {
    log::Error("Renderer: no finished frame to read");
    return std::nullopt;
  }
  PixelRect area = r.Intersect({0, 0, map_.outputWidth, map_.outputHeight});
  if (area.empty()) {
    log::Error("Renderer: the rectangle to read lies outside the output");
    return std::nullopt;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, frames_[front_]);
  Image img;
  img.width = area.w;
  img.height = area.h;
  img.rgba.resize(static_cast<size_t>(area.w) * area.h * 4);
  SDL_Rect sr{area.x, area.y, area.w, area.h};
  int rc = SDL_RenderReadPixels(renderer_, &sr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), area.w * 4);
  SDL_SetRenderTarget(renderer_, previous);
  if (previous) RestoreClip();
  if (rc != 0) {
    log::Error(std::string("Renderer: cannot read pixels: ") + SDL_GetError());
    return std::nullopt;
  }
  return img;
}

void SdlRendererBase::RestoreClip() {
  if (!clipSet_) return;  // switching targets resets the clip
  SDL_Rect c{clip_.x, clip_.y, clip_.w, clip_.h};
  SDL_RenderSetClipRect(renderer_, &c);
}

std::optional<Image> SdlRendererBase::ReadOutput() { return ReadFront({0, 0, map_.outputWidth, map_.outputHeight}); }

std::optional<Image> SdlRendererBase::ReadPixels(const Rect& canvasRect) {
  if (!(canvasRect.w > 0) || !(canvasRect.h > 0)) {
    log::Error("Renderer: empty rectangle to read");
    return std::nullopt;
  }
  return ReadFront(map_.ToOutputRect(canvasRect));
}

bool SdlRendererBase::SaveScreenshot(const std::string& path) {
  std::string ext;
  if (auto dot = path.find_last_of('.'); dot != std::string::npos) ext = path.substr(dot + 1);
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext != "png" && ext != "jpg" && ext != "jpeg") {
    log::Error("Renderer: screenshot path needs .png, .jpg or .jpeg: " + path);
    return false;
  }
  auto img = ReadScreen();
  if (!img) return false;
  return ext == "png" ? img->SavePng(path) : img->SaveJpeg(path);
}

// ---- offscreen ----

OffscreenRenderer::OffscreenRenderer(int width, int height)
    : OffscreenRenderer(width, height, {kCanvasWidth, kCanvasHeight}) {}

OffscreenRenderer::OffscreenRenderer(int width, int height, Vec2 canvas)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  if (width <= 0 || height <= 0) log::Error("Offscreen: bad size, using 1x1");
  if (canvas.x > 0 && canvas.y > 0) canvas_ = canvas;
  // The renderer draws into target textures; its own surface is a stub.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, kFormat);
  SDL_Renderer* r = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!r) log::Error(std::string("Offscreen: cannot create a software renderer: ") + SDL_GetError());
  Attach(r);
}

OffscreenRenderer::~OffscreenRenderer() {
  Detach();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::QueryOutputSize(int& w, int& h) {
  w = width_;
  h = height_;
  return true;
}

void OffscreenRenderer::Present(SDL_Texture* /*frame*/) { SDL_RenderFlush(renderer_); }

// ---- window ----

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::Create(int width, int height, const std::string& title) {
  if (width <= 0 || height <= 0) {
    log::Error("Window: bad size " + std::to_string(width) + "x" + std::to_string(height) + ", using 540x960");
    width = 540;
    height = 960;
  }
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    log::Error(std::string("Window: cannot open: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(win, 180, 320);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!r) {
    log::Warning(std::string("Window: no accelerated renderer (") + SDL_GetError() + "), using software");
    r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!r) {
    log::Error(std::string("Window: cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(win);
    return nullptr;
  }
  SDL_RendererInfo info{};
  int ow = 0, oh = 0;
  SDL_GetRendererInfo(r, &info);
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const char* driver = SDL_GetCurrentVideoDriver();
  log::Info(std::string("Window: opened ") + std::to_string(ow) + "x" + std::to_string(oh) + " on " +
            (driver ? driver : "?") + ", renderer " + (info.name ? info.name : "?"));
  std::unique_ptr<SdlWindowRenderer> out(new SdlWindowRenderer());
  out->window_ = win;
  out->Attach(r);
  return out;
}

SdlWindowRenderer::~SdlWindowRenderer() {
  Detach();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindowRenderer::QueryOutputSize(int& w, int& h) { return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0; }

void SdlWindowRenderer::Present(SDL_Texture* frame) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, frame, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// The window's back buffer is undefined after a present, so the finished frame is copied
// to it again, read back, and shown once more.
std::optional<Image> SdlWindowRenderer::ReadScreen() {
  SDL_Texture* frame = finishedFrame();
  if (!renderer_ || !frame) return ReadOutput();  // says why it has nothing
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::Error(std::string("Window: cannot read its size: ") + SDL_GetError());
    return std::nullopt;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, frame, nullptr, nullptr);
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
  SDL_RenderPresent(renderer_);
  SDL_SetRenderTarget(renderer_, previous);
  if (previous) RestoreClip();
  if (rc != 0) {
    log::Error(std::string("Window: cannot read its pixels: ") + SDL_GetError());
    return std::nullopt;
  }
  // The window's alpha carries nothing: the screen is opaque.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

}  // namespace tt
