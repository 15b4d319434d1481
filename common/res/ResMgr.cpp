/*
 * Loads layouts, clips, texts and atlases through the engine, and keeps one ObjectPool per layout
 * path. GetObjectFromPool finds or creates the pool, takes an instance and may set a timer; the
 * timer and outside callers both give instances back through RecycleObject, which finds the pool
 * from the instance's own marker rather than from a path.
 */
#include "common/res/ResMgr.h"

#include "common/core/Scheduler.h"
#include "engine/json/File.h"
#include "engine/log/Log.h"

namespace tt {

ResMgr::~ResMgr() {
  // Instances outlive the pools only as plain objects.
  itemPool.clear();
}

std::shared_ptr<const LayoutTemplate> ResMgr::LoadUI(std::string_view path) {
  return Resources::Get().LoadLayout(path);
}

std::shared_ptr<const LayoutTemplate> ResMgr::LoadTemplate(std::string_view path) {
  return Resources::Get().LoadLayout(path);
}

// Cached under the path without its extension; .wav is tried before .ogg, so it wins when both
// exist. Failures are not cached, and the next call looks at the disk again.
std::shared_ptr<AudioClip> ResMgr::LoadClip(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  Resources& res = Resources::Get();
  // Checked first so that a missing clip is reported once, by the caller.
  std::string file;
  for (std::string_view ext : {".wav", ".ogg"}) {
    std::string f = res.root() + "/" + std::string(path) + std::string(ext);
    if (file::Exists(f)) {
      file = std::move(f);
      break;
    }
  }
  if (file.empty()) return nullptr;
  auto clip = Engine::Get().Module<AudioModule>().backend().LoadClip(file);
  if (clip) clips_.emplace(std::string(path), clip);
  return clip;
}

std::optional<std::string> ResMgr::LoadData(std::string_view path) {
  Resources& res = Resources::Get();
  if (!res.ResolveTextPath(path)) return std::nullopt;
  return res.LoadText(path);
}

std::shared_ptr<Atlas> ResMgr::LoadAtlas(std::string_view tag) {
  return Resources::Get().LoadAtlas("UI/Atlas/" + std::string(tag));
}

std::shared_ptr<const Sprite> ResMgr::LoadSpriteWithAtlas(std::string_view atlasPath, std::string_view spriteName) {
  // A name without a slash is a tag: "Tiles" becomes "UI/Atlas/Tiles", while "UI/Atlas/Tiles" is
  // used as given.
  std::string path = atlasPath.find('/') == std::string_view::npos ? "UI/Atlas/" + std::string(atlasPath)
                                                                   : std::string(atlasPath);
  auto atlas = Resources::Get().LoadAtlas(path);
  return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

GameObject* ResMgr::PoolContainer() {
  if (GameObject* c = poolContainer.Get()) return c;
  GameObject* root = container.Get();
  if (!root) {
    // Pools live for the process, so their container survives scene loads.
    root = GameObject::CreateIn(Engine::Get().scenes().persistentScene(), "pool");
    container = root;
  }
  // The weak reference may be empty while the child still exists, so it is looked up by name
  // before a new one is created.
  GameObject* c = root->Find("pool_container");
  if (!c) c = GameObject::Create("pool_container", root);
  poolContainer = c;
  return c;
}

ObjectPool* ResMgr::GetPool(std::string_view path) {
  if (auto it = itemPool.find(path); it != itemPool.end()) return it->second.get();
  auto tmpl = LoadTemplate(path);
  if (!tmpl) return nullptr;  // logged by the loader
  // Starts empty, so the first GetObject builds the first instance. The map holds the pool by
  // pointer, which keeps its address fixed for the markers pointing at it as more paths are added.
  auto pool = std::make_unique<ObjectPool>(std::move(tmpl), 0, PoolContainer());
  ObjectPool* raw = pool.get();
  itemPool.emplace(std::string(path), std::move(pool));
  return raw;
}

GameObject* ResMgr::GetObjectFromPool(std::string_view path, GameObject* parent, float life) {
  ObjectPool* pool = GetPool(path);
  if (!pool) return nullptr;
  GameObject* obj = pool->GetObject(parent);
  if (!obj || life <= 0) return obj;
  Ref<PoolObject> marker = obj->GetComponent<PoolObject>();
  // Identifies this loan. If an instance taken at count 1 is recycled early and taken again, its
  // count is 2; the first timer still holds 1, sees the mismatch and leaves the new loan alone.
  const uint32_t use = marker ? marker->useCount : 0;
  FrameworkScheduler::WaitForSeconds(life, [marker, use] {
    PoolObject* p = marker.Get();
    if (!p || p->isInPool || p->useCount != use) return;  // gone, or already back and taken again
    ResMgr::Instance().RecycleObject(p->gameObject());
  });
  return obj;
}

void ResMgr::RecycleObject(GameObject* instance) {
  if (!instance) return;
  PoolObject* p = instance->GetComponent<PoolObject>();
  if (p && p->pool) p->pool->ReturnObjectToPool(instance);
  else GameObject::Destroy(instance);
}

}  // namespace tt
