#pragma once
// Resource paths -> files under the assets folder:
//   "UI/GameView"        -> <root>/UI/GameView.json          (a layout: widget tree)
//   "UI/Atlas/Tiles"     -> <root>/UI/Atlas/Tiles.json + .png (an atlas)
//   "Levels/..", "Data/.."-> <root>/<path>.json, .txt or <path> (text; first that exists)
//   "Audio/x"            -> <root>/Audio/x.wav or .ogg        (a clip file, for the audio backend)
// Atlases and layouts are cached. A missing or broken resource gives nullptr / nullopt
// and one log line naming the path.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"

namespace tt {

// Named sprites cut from one texture.
class Atlas {
 public:
  std::string path;  // resource path, "UI/Atlas/Common"
  std::shared_ptr<Texture> texture;
  // The sprite, or nullptr with a log line naming the atlas and the sprite.
  std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;
  // The sprite or nullptr, silently.
  std::shared_ptr<const Sprite> Find(std::string_view name) const;
  std::vector<std::string> SpriteNames() const;
  std::size_t size() const { return sprites_.size(); }

  // Parses an atlas index; the texture is given (tests build atlases without files).
  // Returns nullptr and sets `error` on a malformed index.
  static std::shared_ptr<Atlas> FromJson(std::string path, const nlohmann::json& index, std::shared_ptr<Texture> tex,
                                         std::string& error);

 private:
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

// A parsed layout file, shared by every instance built from it.
struct LayoutTemplate {
  std::string path;
  nlohmann::json root;
};

class AtlasWorker;
struct AtlasWorkerJob;
struct AtlasFiles;

class Resources : public EngineModule {
 public:
  Resources();
  ~Resources() override;
  // The module of the running engine.
  static Resources& Get();

  // The assets folder: TILETRIO_ASSETS from the environment, else "assets".
  void SetRoot(std::string root);
  const std::string& root() const { return root_; }

  // Layouts.
  std::shared_ptr<const LayoutTemplate> LoadLayout(std::string_view path);
  // Builds the layout's object tree under parent (null: a root of the active scene).
  // On any error: nullptr, a log line naming the file and the node, nothing built.
  GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
  GameObject* Instantiate(const LayoutTemplate& layout, GameObject* parent = nullptr);
  // Registers a layout from text (tests, generated content); replaces a cached one.
  bool AddLayout(std::string path, std::string_view jsonText);

  // Atlases and sprites.
  std::shared_ptr<Atlas> LoadAtlas(std::string_view path);
  // "UI/Atlas/Common:btn_green": the named sprite of the atlas.
  std::shared_ptr<const Sprite> LoadSprite(std::string_view ref);
  std::shared_ptr<const Sprite> LoadSprite(std::string_view atlasPath, std::string_view spriteName);
  // Installs an atlas under a path (tests, generated atlases).
  void AddAtlas(std::shared_ptr<Atlas> atlas);
  // Reads and decodes these atlases' files on a worker thread, so that a later LoadAtlas
  // takes them ready instead of decoding in the middle of a frame. A load that finds its
  // atlas in hand waits for it; one still queued is read on the spot as before. Cached or
  // already asked-for paths are skipped; a failed read is left to LoadAtlas, which fails
  // with the same error and log lines as without preparing.
  void PrepareAtlases(const std::vector<std::string>& paths);
  // Waits until every atlas asked for has been read (tests, benchmarks).
  void FinishPreparing();
  // Whether an atlas asked for is still being read (a load of it now would wait).
  bool AtlasesPending();
  // How the atlases loaded so far came in: decoded by the load itself, or prepared.
  struct AtlasLoads {
    int decodedHere = 0, prepared = 0;
  };
  AtlasLoads atlasLoads() const { return loads_; }

  // Text resources (levels, tables): the file's bytes.
  std::optional<std::string> LoadText(std::string_view path);
  // The file an audio clip path names.
  std::optional<std::string> ResolveClipPath(std::string_view path);
  // The file a text path resolves to, without reading it.
  std::optional<std::string> ResolveTextPath(std::string_view path) const;

  // Drops every cached layout and atlas.
  void ClearCache();

  // As LoadLayout / LoadAtlas, without logging: `why` says what went wrong.
  std::shared_ptr<const LayoutTemplate> LoadLayoutQuiet(std::string_view path, std::string& why);
  std::shared_ptr<Atlas> LoadAtlasQuiet(std::string_view path, std::string& why);

 private:
  std::string File(std::string_view path, std::string_view ext) const;
  std::string root_;
  std::map<std::string, std::shared_ptr<const LayoutTemplate>, std::less<>> layouts_;
  std::map<std::string, std::shared_ptr<Atlas>, std::less<>> atlases_;
  std::shared_ptr<Atlas> MakeAtlas(std::string_view path, AtlasFiles files, std::string& why);
  std::shared_ptr<AtlasWorkerJob> TakePrepared(std::string_view path);
  void DropPrepared();
  std::unique_ptr<AtlasWorker> worker_;
  std::map<std::string, std::shared_ptr<AtlasWorkerJob>, std::less<>> prepared_;
  AtlasLoads loads_;
};

}  // namespace tt
