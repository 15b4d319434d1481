/*
 * Turns resource paths into parsed layouts, atlases, sprites and file paths, and builds object
 * trees from layouts. Layouts and atlases each have a cache keyed by resource path, and entries
 * are stored only once they have parsed and passed their checks, so a failed load is tried afresh
 * next time. An atlas can also be requested ahead: a worker job then waits in a third map until a
 * load claims it, an installed atlas replaces it or the cache is cleared. The quiet loaders hand
 * the reason for a failure back as text, and the public wrappers log it.
 */
#include "engine/res/Resources.h"

#include <cstdlib>

#include "engine/core/Scene.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"
#include "engine/res/AtlasWorker.h"
#include "engine/res/LayoutBuilder.h"

namespace tt {

using Json = nlohmann::json;

// ---- Atlas

std::shared_ptr<const Sprite> Atlas::Find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::shared_ptr<const Sprite> Atlas::GetSprite(std::string_view name) const {
  auto s = Find(name);
  if (!s) log::Error(path + ": no sprite '" + std::string(name) + "'");
  return s;
}

// The names come out in sorted order, because the sprites sit in an ordered map.
std::vector<std::string> Atlas::SpriteNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : sprites_) out.push_back(k);
  return out;
}

// All or nothing: the first bad sprite ends the parse with its name in `error`, and the partly
// filled atlas is thrown away. Pivot and border are optional and leave the Sprite defaults when
// missing.
std::shared_ptr<Atlas> Atlas::FromJson(std::string path, const Json& index, std::shared_ptr<Texture> tex,
                                       std::string& error) {
  auto atlas = std::make_shared<Atlas>();
  atlas->path = std::move(path);
  atlas->texture = std::move(tex);
  if (!index.is_object()) {
    error = "the index is not an object";
    return nullptr;
  }
  auto sp = index.find("sprites");
  if (sp == index.end() || !sp->is_object()) {
    error = "no \"sprites\" object";
    return nullptr;
  }
  // Without a texture both sizes are 0, which switches off the check against the image bounds
  // below.
  int tw = atlas->texture ? atlas->texture->width() : 0, th = atlas->texture ? atlas->texture->height() : 0;
  for (auto it = sp->begin(); it != sp->end(); ++it) {
    const Json& e = it.value();
    std::string where = "sprite '" + it.key() + "': ";
    auto num = [&](const char* k, float& out) {
      auto f = e.find(k);
      if (f == e.end() || !f->is_number()) {
        error = where + "\"" + k + "\" is missing or not a number";
        return false;
      }
      out = f->get<float>();
      return true;
    };
    if (!e.is_object()) {
      error = where + "not an object";
      return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = it.key();
    s->texture = atlas->texture;
    // The tests stop at the first field that fails, so `error` names that field and no later one
    // overwrites it.
    if (!num("x", s->rect.x) || !num("y", s->rect.y) || !num("w", s->rect.w) || !num("h", s->rect.h)) return nullptr;
    if (s->rect.w <= 0 || s->rect.h <= 0 || s->rect.x < 0 || s->rect.y < 0) {
      error = where + "empty or negative rectangle";
      return nullptr;
    }
    // Touching the edge is allowed: in a 64x64 image a sprite with x 48 and w 16 ends at 64 and
    // passes, while w 17 is refused.
    if (tw > 0 && (s->rect.xMax() > static_cast<float>(tw) || s->rect.yMax() > static_cast<float>(th))) {
      error = where + "rectangle outside the " + std::to_string(tw) + "x" + std::to_string(th) + " image";
      return nullptr;
    }
    if (auto p = e.find("pivot"); p != e.end()) {
      if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
        error = where + "\"pivot\" must be [x, y]";
        return nullptr;
      }
      s->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    }
    if (auto b = e.find("border"); b != e.end()) {
      if (!b->is_array() || b->size() != 4) {
        error = where + "\"border\" must be [left, bottom, right, top]";
        return nullptr;
      }
      for (int i = 0; i < 4; ++i) {
        if (!(*b)[i].is_number() || (*b)[i].get<float>() < 0) {
          error = where + "\"border\" values must be numbers >= 0";
          return nullptr;
        }
        // The array order is kept, so indices 0 to 3 are left, bottom, right and top.
        s->border[i] = (*b)[i].get<float>();
      }
    }
    atlas->sprites_[it.key()] = std::move(s);
  }
  return atlas;
}

// ---- Resources

Resources::Resources() {
  const char* env = std::getenv("TILETRIO_ASSETS");
  // A variable that is set but empty counts as unset.
  root_ = env && *env ? env : "assets";
}

// Defined here because the header only forward-declares AtlasWorker, and destroying the unique_ptr
// to it needs the complete type.
Resources::~Resources() = default;

Resources& Resources::Get() { return Engine::Get().Module<Resources>(); }

// Trailing slashes are cut before comparing, so "assets//" equals "assets" and keeps the cache; a
// lone "/" stays as it is.
void Resources::SetRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // Cache keys don't contain the root, so entries from the old folder would otherwise answer for
  // the new one. This also drops layouts and atlases that were added by hand.
  if (root != root_) ClearCache();
  root_ = std::move(root);
}

// Plain joining: root "assets", path "UI/GameView" and ext ".json" give "assets/UI/GameView.json".
std::string Resources::File(std::string_view path, std::string_view ext) const {
  std::string p = root_;
  p += '/';
  p += path;
  p += ext;
  return p;
}

// Only the cache's own references go; templates and atlases that callers still hold through
// shared_ptr stay valid.
void Resources::ClearCache() {
  layouts_.clear();
  atlases_.clear();
  DropPrepared();
}

// The worker is told to drop each job before the map forgets it. With no worker yet the map is
// empty, as jobs enter it only after the worker is created.
void Resources::DropPrepared() {
  if (worker_)
    for (auto& [path, job] : prepared_) worker_->Drop(job);
  prepared_.clear();
}

// `why` is written only on failure; a cache hit returns without touching the disk.
std::shared_ptr<const LayoutTemplate> Resources::LoadLayoutQuiet(std::string_view path, std::string& why) {
  if (auto it = layouts_.find(path); it != layouts_.end()) return it->second;
  std::string file = File(path, ".json");
  std::optional<std::string> text = file::ReadFile(file);
  if (!text) {
    why = "no such layout file " + file;
    return nullptr;
  }
  auto t = std::make_shared<LayoutTemplate>();
  t->path = std::string(path);
  try {
    t->root = Json::parse(*text);
  } catch (const Json::exception& e) {
    why = std::string("bad JSON: ") + e.what();
    return nullptr;
  }
  if (!t->root.is_object()) {
    why = "the layout is not a JSON object";
    return nullptr;
  }
  layouts_[std::string(path)] = t;
  return t;
}

std::shared_ptr<const LayoutTemplate> Resources::LoadLayout(std::string_view path) {
  std::string why;
  auto t = LoadLayoutQuiet(path, why);
  if (!t) log::Error(std::string(path) + ": " + why);
  return t;
}

// A text that fails to parse or isn't an object leaves a layout already cached under this path in
// place.
bool Resources::AddLayout(std::string path, std::string_view jsonText) {
  auto t = std::make_shared<LayoutTemplate>();
  t->path = path;
  try {
    t->root = Json::parse(jsonText);
  } catch (const Json::exception& e) {
    log::Error(path + ": bad JSON: " + e.what());
    return false;
  }
  if (!t->root.is_object()) {
    log::Error(path + ": the layout is not a JSON object");
    return false;
  }
  layouts_[std::move(path)] = std::move(t);
  return true;
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
  std::string why;
  auto t = LoadLayoutQuiet(path, why);
  if (!t) {
    log::Error(std::string(path) + ": " + why);
    return nullptr;
  }
  // The local `t` keeps the template alive for the whole build, even if the cache entry is
  // replaced meanwhile.
  return Instantiate(*t, parent);
}

// The parent's scene is used when it has one, otherwise the current engine's active scene. The
// root ends up under `parent`, which may be null.
GameObject* Resources::Instantiate(const LayoutTemplate& layout, GameObject* parent) {
  Scene* scene = parent ? parent->scene() : nullptr;
  if (!scene) {
    Engine* e = Engine::Current();
    scene = e ? e->scenes().activeScene() : nullptr;
  }
  if (!scene) {
    log::Error(layout.path + ": no scene to build the layout in");
    return nullptr;
  }
  // Built under an inactive holder: nothing wakes up until the tree is complete, and a
  // failed build disappears without a trace.
  GameObject* holder = GameObject::CreateIn(*scene, "(loading " + layout.path + ")");
  holder->SetActive(false);
  LayoutBuilder builder(*this);
  GameObject* root = builder.BuildLayoutRoot(layout, holder, "", "");
  // Finish runs only if a root was built; both must succeed before the tree is handed out.
  bool ok = root && builder.Finish();
  if (!ok) {
    log::Error(builder.error().empty() ? layout.path + ": the layout could not be built" : builder.error());
    GameObject::DestroyImmediate(holder);
    return nullptr;
  }
  // The root has to leave the holder before the holder is destroyed, or it would be destroyed
  // along with it.
  root->SetParent(parent);
  GameObject::DestroyImmediate(holder);
  return root;
}

// Removes the job from the map as it hands it over, so a prepared result is claimed at most once.
// The pointer is moved out first because erasing ends the entry's life.
std::shared_ptr<AtlasWorkerJob> Resources::TakePrepared(std::string_view path) {
  auto it = prepared_.find(path);
  if (it == prepared_.end()) return nullptr;
  std::shared_ptr<AtlasWorkerJob> job = std::move(it->second);
  prepared_.erase(it);
  return job;
}

void Resources::PrepareAtlases(const std::vector<std::string>& paths) {
  // The codecs start here, on the main thread, before any decode on the worker.
  Image::StartCodecs();
  for (const std::string& path : paths) {
    // This also covers a path listed twice in one call: the first occurrence puts it into
    // prepared_, the second is skipped.
    if (atlases_.contains(path) || prepared_.contains(path)) continue;
    auto job = std::make_shared<AtlasWorkerJob>();
    job->path = path;
    job->root = root_;
    if (!worker_) worker_ = std::make_unique<AtlasWorker>();
    worker_->Submit(job);
    prepared_[path] = std::move(job);
  }
}

// Finished jobs that no load has claimed yet don't count as pending. worker_ needs no null check,
// since a non-empty map means it was created.
bool Resources::AtlasesPending() {
  for (auto& [path, job] : prepared_)
    if (!worker_->Done(*job)) return true;
  return false;
}

// The results stay in prepared_ until a load takes them; nothing moves into the atlas cache here.
void Resources::FinishPreparing() {
  if (worker_) worker_->WaitIdle();
}

// Tries the cache, then a prepared job, then the disk. A claimed job is gone from the map whatever
// its outcome, so a later retry reads the files directly.
std::shared_ptr<Atlas> Resources::LoadAtlasQuiet(std::string_view path, std::string& why) {
  if (auto it = atlases_.find(path); it != atlases_.end()) return it->second;
  std::optional<AtlasFiles> files;
  if (std::shared_ptr<AtlasWorkerJob> job = TakePrepared(path)) {
    // Finished or in hand: its result. Still queued: read here at once rather than wait for
    // the ones ahead of it. A failed read is done again here, to fail as it always has.
    if (!worker_->TakeBackOrWait(job) && job->files) {
      files = std::move(job->files);
      ++loads_.prepared;
    }
  }
  // Reached with no job, with a job taken back from the queue, or with one whose read failed.
  if (!files) {
    files = ReadAtlasFiles(root_, path, false, why);
    if (!files) return nullptr;
    // Both counters count files read and decoded, before the index is checked, so an atlas refused
    // by MakeAtlas is still counted.
    ++loads_.decodedHere;
  }
  return MakeAtlas(path, std::move(*files), why);
}

std::shared_ptr<Atlas> Resources::MakeAtlas(std::string_view path, AtlasFiles files, std::string& why) {
  const Json& index = files.index;
  // Only the image is moved out of `files`; the `index` reference above stays valid for the rest
  // of the method.
  auto tex = std::make_shared<Texture>(std::move(files.image));
  if (index.is_object()) {
    auto dim = [&](const char* k, int def) {
      auto it = index.find(k);
      return it != index.end() && it->is_number_integer() ? it->get<int>() : def;
    };
    // A missing or non-integer size falls back to the image's own, so it can't cause a warning. A
    // mismatch only warns, and sprites are checked against the real image: with 512 in the index
    // and a 256 wide image, a sprite reaching 300 is refused.
    int w = dim("width", tex->width()), h = dim("height", tex->height());
    if (w != tex->width() || h != tex->height())
      log::Warning(std::string(path) + ": index says " + std::to_string(w) + "x" + std::to_string(h) + ", image is " +
                   std::to_string(tex->width()) + "x" + std::to_string(tex->height()));
  }
  std::string error;
  auto atlas = Atlas::FromJson(std::string(path), index, tex, error);
  if (!atlas) {
    why = "bad atlas index: " + error;
    return nullptr;
  }
  atlases_[std::string(path)] = atlas;
  return atlas;
}

std::shared_ptr<Atlas> Resources::LoadAtlas(std::string_view path) {
  std::string why;
  auto a = LoadAtlasQuiet(path, why);
  if (!a) log::Error(std::string(path) + ": " + why);
  return a;
}

void Resources::AddAtlas(std::shared_ptr<Atlas> atlas) {
  if (!atlas) return;
  // What is installed wins over files still being read for the same path.
  if (auto job = TakePrepared(atlas->path); job && worker_) worker_->Drop(job);
  // The key is read from atlas->path before the assignment empties the pointer. An atlas already
  // cached under the path is replaced.
  atlases_[atlas->path] = std::move(atlas);
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view ref) {
  // The last colon splits, so "A:b:c" means sprite "c" in atlas "A:b".
  std::size_t colon = ref.rfind(':');
  if (colon == std::string_view::npos) {
    log::Error("LoadSprite: '" + std::string(ref) + "' is not \"Atlas/Path:sprite\"");
    return nullptr;
  }
  return LoadSprite(ref.substr(0, colon), ref.substr(colon + 1));
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view atlasPath, std::string_view spriteName) {
  auto a = LoadAtlas(atlasPath);
  // Either step logs its own failure, so a miss gives one error line, from the atlas load or from
  // the sprite lookup.
  return a ? a->GetSprite(spriteName) : nullptr;
}

std::optional<std::string> Resources::ResolveTextPath(std::string_view path) const {
  // The order decides when several files exist: .json wins over .txt. The empty extension comes
  // last and lets a path carry its own, such as "Data/a.csv".
  for (std::string_view ext : {".json", ".txt", ""}) {
    std::string f = File(path, ext);
    if (file::Exists(f)) return f;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  std::optional<std::string> f = ResolveTextPath(path);
  std::optional<std::string> text = f ? file::ReadFile(*f) : std::nullopt;
  // A file that was found but could not be read ends up here too, with the same message.
  if (!text) log::Error(std::string(path) + ": no such text resource under " + root_);
  return text;
}

std::optional<std::string> Resources::ResolveClipPath(std::string_view path) {
  // When both files exist, the .wav is chosen.
  for (std::string_view ext : {".wav", ".ogg"}) {
    std::string f = File(path, ext);
    if (file::Exists(f)) return f;
  }
  log::Error(std::string(path) + ": no such clip (.wav or .ogg) under " + root_);
  return std::nullopt;
}

}  // namespace tt
