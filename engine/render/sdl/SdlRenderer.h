#pragma once
// SDL_Renderer backends: a resizable window and an offscreen software surface.
//
// Both draw each frame into a target texture the size of the output, so the last
// finished frame stays readable (screenshots, photos) while the next one is drawn.
// Sprites are cached resized to the exact pixel size they are drawn at and copied 1:1;
// on the software renderer the tint is baked into the cached copy as well, because
// SDL's software blitter is several times slower with colour or alpha modulation.
// Rotated rectangles use a rotating copy; one that turns from frame to frame is sampled on
// the CPU into a buffer copied 1:1 instead. Only skewed quads and free triangles go
// through SDL_RenderGeometry.
//
// A size that changes every frame (a dialog popping open, text in a scale tween) gets no
// copy of its own: the largest copy kept of the same source stands in, resized by nearest
// pixels, and a size held (asked for again within two frames; a line of text, three) gets
// its exact copy, as does a tint held over frames. New copies are spread over frames by a
// pixel budget, so a screen settles on exactly the pixels it would have had without the
// tween a few frames after it stops. Warm() makes copies
// ahead of time (a dialog about to open) without drawing.
//
// On the software renderers a frame's draws are held and drawn when it ends, compared with
// the last frame's: where they repeat it, drawn from settled copies, its pixels are copied
// and only the area where draws changed is drawn again; the output after the leading draws
// that stay put (the board under a dialog, its dimming) is kept to start frames from. Each
// frame takes the cheapest of these ways, and every way gives the pixels of drawing it whole.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resample.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace tt {

class SdlRendererBase : public IRenderer {
 public:
  ~SdlRendererBase() override;

  void BeginFrame(Color clear) override;
  void DrawQuad(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint, const DrawState& st) override;
  void DrawTriangles(const Texture* tex, const Vertex* verts, int count, const int* indices, int indexCount,
                     const DrawState& st) override;
  void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) override;
  void EndFrame() override;
  void Warm(const std::function<void(IRenderer&)>& draws) override;
  bool SaveScreenshot(const std::string& path) override;
  std::optional<Image> ReadPixels(const Rect& canvasRect) override;
  float pixelScale() const override { return map_.scale; }

  bool ok() const { return renderer_ != nullptr; }
  bool software() const { return software_; }
  const CanvasMapping& mapping() const { return map_; }
  // The whole output of the last finished frame, bars included.
  std::optional<Image> ReadOutput();
  // What a screenshot shows: the output as the screen has it (the window reads its own
  // framebuffer back, so a screenshot proves the frame reached the window).
  virtual std::optional<Image> ReadScreen() { return ReadOutput(); }

  // Colour of the letterbox bars around the canvas.
  Color barColor = Color::Hex(0x2B2119);

  // What the last finished frame did (for tests and benches).
  struct FrameStats {
    int copies = 0;      // sprites copied 1:1 from the cache
    int rotated = 0;     // rotated rectangles
    int geometry = 0;    // SDL_RenderGeometry calls
    int fills = 0;       // solid rectangles
    int texts = 0;       // text lines drawn
    int culled = 0;      // draws outside the clip or the output
    int spriteBuilds = 0, textBuilds = 0;  // cache misses
    int scaled = 0;  // sprites and texts drawn scaled from a copy of another size
    int reused = 0;  // draws not drawn again: their pixels were copied from the last frame or the kept output
  };
  const FrameStats& lastFrameStats() const { return lastStats_; }
  void SetCacheBudget(size_t spriteBytes, size_t textBytes);
  void ClearCaches();
  // Drawing only what changed from the last frame (on by default where it pays: the
  // software renderers).
  void SetFrameReuse(bool on);

 protected:
  SdlRendererBase();
  // Called by the derived class once its SDL renderer exists.
  void Attach(SDL_Renderer* r);
  // Destroys every texture made with the renderer; the derived destructor calls it
  // before it destroys the renderer.
  void Detach();
  virtual bool QueryOutputSize(int& w, int& h) = 0;
  // Shows the finished frame (the window copies it to the screen).
  virtual void Present(SDL_Texture* frame) = 0;
  // The last finished frame; null before the first one.
  SDL_Texture* finishedFrame() const { return hasFinished_ ? frames_[front_] : nullptr; }
  // Restores the draw state's clip after a switch of the render target reset it.
  void RestoreClip();
  SDL_Renderer* renderer_ = nullptr;
  // The canvas mapped onto the output (the reference canvas unless a derived class
  // sets its own before attaching).
  Vec2 canvas_{kCanvasWidth, kCanvasHeight};

 private:
  struct Caches;
  struct Scratch;
  struct FullTexture;
  bool PrepareTargets(int w, int h);
  bool ApplyClip(const DrawState& st, PixelRect& clip);
  SDL_Texture* Upload(const Image& img);
  struct SpriteDraw {
    SDL_Texture* texture = nullptr;
    bool modulate = false;  // the tint still has to be applied when copying
    bool stand = false;     // a copy of another size standing in (a size in a tween)
    const SDL_Rect* part = nullptr;  // the part of the texture holding the sprite (null: all)
  };
  SpriteDraw SpriteTexture(const Texture& tex, const Rect& src, int w, int h, bool grey, Color tint);
  struct SpriteKey;
  SDL_Texture* Build(const Texture& tex, const Rect& src, bool grey, const SpriteKey& plain, const SpriteKey* baked,
                     Rgba8 tint);
  void Modulate(SDL_Texture* t, Color tint, bool turned = false);
  bool WithinBudget(int w, int h) const;
  std::shared_ptr<const Image> PlainPixels(const Texture& tex, const Rect& src, bool grey, const SpriteKey& plain);
  SpriteDraw StandIn(const Texture& tex, const Rect& src, bool grey, const SpriteKey& source, const SpriteKey& kept,
                     int w, int h, Rgba8 tint);
  SDL_Texture* ScratchTinted(const Texture& tex, const Rect& src, bool grey, const SpriteKey& plain, Rgba8 tint);
  void StandInCopy(SDL_Texture* t, const SDL_Rect& dst, double angle, int flip);
  SDL_Texture* Full(const Texture& tex, bool grey);
  struct TurnKey;
  bool DrawTurning(const Texture& tex, const Rect& src, int w, int h, bool grey, Color tint, const Vec2 p[4],
                   const PixelRect& clip);
  std::shared_ptr<const Image> TurningPixels(const Texture& tex, const Rect& src, int w, int h, bool grey);
  void KeepPixels(const Texture& tex, const Rect& src, int w, int h, bool grey);
  void Geometry(const Texture* tex, const Vertex* verts, int count, const int* indices, int indexCount,
                const DrawState& st, Color multiply);
  std::optional<Image> ReadFront(const PixelRect& r);
  void WarnOnce(const std::string& msg);
  struct Held;
  struct Reuse;
  // Frame reuse: draws are held and drawn when the frame ends (Compose), only within the
  // area where they differ from the last frame's.
  PixelRect DrawBox(const Held& d) const;
  void Record(Held&& d);
  bool Replay(Held& d);
  void Compose();
  void Keep(size_t count);
  void DropKept(bool release = false);
  void MakeKept();
  void ClearWithin(const PixelRect& within);
  void NoteScaled(const PixelRect& dst);
  void TextStandIn(SDL_Texture* t, const PixelRect& at);
  int Unsettled() const;
  void QuadNow(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint, const DrawState& st);
  void TrianglesNow(const Texture* tex, const Vertex* verts, int count, const int* indices, int indexCount,
                    const DrawState& st);
  void TextNow(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st);

  std::unique_ptr<Caches> caches_;
  std::unordered_map<uint64_t, std::unique_ptr<FullTexture>> full_;
  SDL_Texture* frames_[2] = {nullptr, nullptr};
  int front_ = 0;
  bool hasFinished_ = false;
  bool inFrame_ = false;
  bool warming_ = false;  // inside Warm: cache, draw nothing
  bool software_ = false;
  int maxTextureSize_ = 0;
  CanvasMapping map_;
  PixelRect clip_;
  bool clipSet_ = false;
  int64_t frameNo_ = 0;
  int64_t buildPixels_ = 0;  // of the copies made this frame
  int textBuilds_ = 0;       // lines rasterised this frame
  FrameStats stats_, lastStats_;
  std::unordered_map<std::string, bool> warned_;
  std::unique_ptr<Reuse> reuse_;
  int fresh_ = 0;  // draws this frame whose pixels change once their copies settle
  bool deferring_ = false;   // this frame's draws are held until it ends
  bool hasLimit_ = false;    // drawing only within limit_ (the area that changed)
  PixelRect limit_;
  PixelRect textDrawn_;      // where the last line of text went
  bool outsideBox_ = false;  // a line went beyond the area it was measured to cover
  bool cutScaled_ = false;   // a scaled copy was cut at the edge of limit_
  uint8_t textAlpha_ = 255;  // applied to a line as it is copied (a line fading)
};

// Rendering with no display: a software renderer drawing into memory. The canvas is the
// reference canvas, letterboxed, unless another canvas size is given (a camera capture
// uses the image's own size, one canvas unit a pixel).
class OffscreenRenderer : public SdlRendererBase {
 public:
  explicit OffscreenRenderer(int width = 540, int height = 960);
  OffscreenRenderer(int width, int height, Vec2 canvas);
  ~OffscreenRenderer() override;

 protected:
  bool QueryOutputSize(int& w, int& h) override;
  void Present(SDL_Texture* frame) override;

 private:
  SDL_Surface* surface_ = nullptr;
  int width_, height_;
};

// A resizable portrait window; the canvas is letterboxed into it.
class SdlWindowRenderer : public SdlRendererBase {
 public:
  // Null (and a log line) when no window or renderer can be made. Video must be
  // initialised (Platform::InitWindow does it).
  static std::unique_ptr<SdlWindowRenderer> Create(int width = 540, int height = 960,
                                                   const std::string& title = "TileTrio");
  ~SdlWindowRenderer() override;
  SDL_Window* window() const { return window_; }
  std::optional<Image> ReadScreen() override;

 protected:
  bool QueryOutputSize(int& w, int& h) override;
  void Present(SDL_Texture* frame) override;

 private:
  SdlWindowRenderer() = default;
  SDL_Window* window_ = nullptr;
};

}  // namespace tt
