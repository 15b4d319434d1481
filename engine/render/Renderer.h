#pragma once
// Drawing seam between what is drawn (ui/, world scenes) and how (sdl/, null/).
// Coordinates are canvas units: the 1080 x 1920 portrait reference canvas, y up,
// origin at the lower-left corner. A backend maps the canvas onto its output.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"

namespace tt {

// Straight-alpha RGBA8 pixels, rows top-down.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
  Color At(int x, int y) const;
  static Image Blank(int w, int h, Color fill = Color::Clear());
  // PNG and JPEG through SDL_image; nullopt (and a log line) when unreadable.
  static std::optional<Image> Load(const std::string& path);
  // As Load, without logging: `why` gets the line Load would log. It reads the file and
  // decodes into its own buffers only, so a worker thread may call it once StartCodecs
  // has run on the main thread.
  static std::optional<Image> LoadQuiet(const std::string& path, std::string& why);
  // Starts the PNG and JPEG codecs (a warning when one is missing); Load does it itself.
  static void StartCodecs();
  static std::optional<Image> Decode(const std::vector<uint8_t>& bytes);
  bool SavePng(const std::string& path) const;
  bool SaveJpeg(const std::string& path, int quality = 90) const;
  // Encoded in memory; nullopt (and a log line) for an empty image or a codec failure.
  static constexpr int kDefaultJpegQuality = 75;
  std::optional<std::vector<uint8_t>> EncodePng() const;
  std::optional<std::vector<uint8_t>> EncodeJpeg(int quality = kDefaultJpegQuality) const;
  // JPEG (default quality) as Base64 text, and back; nullopt with a log line on failure.
  std::optional<std::string> ToBase64Jpeg(int quality = kDefaultJpegQuality) const;
  static std::optional<Image> FromBase64(std::string_view text);
};

class Texture {
 public:
  explicit Texture(Image img);
  const Image& image() const { return image_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  uint64_t id() const { return id_; }
  // Bumped when the pixels change, so backends refresh their copies.
  uint64_t version() const { return version_; }
  void Replace(Image img);

 private:
  Image image_;
  uint64_t id_;
  uint64_t version_ = 1;
};

// A rectangle of a texture. rect is in texture pixels with a top-left origin.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vec2 pivot{0.5f, 0.5f};
  float border[4] = {0, 0, 0, 0};  // 9-slice insets: left, bottom, right, top
  Vec2 size() const { return {rect.w, rect.h}; }
  // The whole texture as one sprite (a captured or decoded image); null without pixels.
  static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> tex, Vec2 pivot = {0.5f, 0.5f}) {
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->texture = std::move(tex);
    s->pivot = pivot;
    return s;
  }
  bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

struct Vertex {
  Vec2 pos;  // canvas units
  Vec2 uv;   // 0..1 over the texture, v down
  Color color;
};

struct DrawState {
  bool grey = false;     // greyscale material
  bool hasClip = false;  // clip to `clip` (canvas units)
  Rect clip;
};

enum class FontWeight { Regular, Bold };

struct TextStyle {
  float fontSize = 36;  // canvas units
  FontWeight weight = FontWeight::Bold;
  Color color = Color::White();
  Color outlineColor = Color::Black();
  float outlineWidth = 0;  // canvas units; 0 = no outline
};

class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual void BeginFrame(Color clear) = 0;
  // A textured quad (tex null: solid tint). quad: lower-left, upper-left, upper-right,
  // lower-right. Axis-aligned unrotated quads are the fast path.
  virtual void DrawQuad(const Texture* tex, const Rect& src, const Vec2 quad[4], Color tint, const DrawState& st) = 0;
  virtual void DrawTriangles(const Texture* tex, const Vertex* verts, int count, const int* indices, int indexCount,
                             const DrawState& st) = 0;
  // One line of text whose top-left corner (of the line box) is at topLeft.
  virtual void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style, const DrawState& st) = 0;
  virtual void EndFrame() = 0;
  // Runs draws that show nothing but leave cached what they need (copies at their sizes,
  // rasterised text), so that something about to appear costs only cached draws then.
  virtual void Warm(const std::function<void(IRenderer&)>& draws) { (void)draws; }
  // The last finished frame; PNG or JPEG by the path's extension.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Pixels of a canvas rectangle of the last finished frame (room photo).
  virtual std::optional<Image> ReadPixels(const Rect& canvasRect) = 0;
  // Output pixels per canvas unit.
  virtual float pixelScale() const = 0;
};

// Text measuring shared by layout and drawing (SDL_ttf with a fallback chain so Latin,
// Cyrillic, CJK and Thai all show). Works without a display. Sizes and widths are canvas
// units, measured at the canvas size, so layout is the same on every backend and scale.
class FontService {
 public:
  // The override when one is set (tests), else the SDL_ttf service.
  static FontService& Get();
  // Replaces what Get() returns until cleared with nullptr; not owned.
  static void SetOverride(FontService* service);
  virtual ~FontService() = default;
  virtual float MeasureWidth(std::string_view utf8, float fontSize, FontWeight w) = 0;
  virtual float LineHeight(float fontSize) = 0;
  virtual float Ascent(float fontSize) = 0;
};

// The frame's drawing: the engine module owning the backend. Passes (world cameras,
// then UI canvases) register in the order they draw.
class RenderModule : public EngineModule {
 public:
  using Pass = std::function<void(IRenderer&)>;
  void SetBackend(std::unique_ptr<IRenderer> r) { backend_ = std::move(r); }
  IRenderer* backend() const { return backend_.get(); }
  // Lower order draws first.
  int AddPass(int order, Pass pass);
  void RemovePass(int id);
  Color clearColor = Color::Hex(0xF6E7CF);
  // Draws one frame now (the Render phase calls it every step).
  void RenderFrame();
  void OnPhase(FramePhase p) override {
    if (p == FramePhase::Render) RenderFrame();
  }

 private:
  struct Entry {
    int id, order;
    Pass pass;
  };
  std::unique_ptr<IRenderer> backend_;
  std::vector<Entry> passes_;
  int nextId_ = 1;
};

}  // namespace tt
