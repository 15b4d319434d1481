#pragma once
// The one entry point for packaged resources (over the engine's Resources), and pooled,
// optionally self-recycling instances of widget resources. Every loader returns nothing
// when the resource does not exist.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/core/Singleton.h"
#include "common/res/ObjectPool.h"
#include "engine/audio/Audio.h"
#include "engine/res/Resources.h"

namespace tt {

class ResMgr : public Singleton<ResMgr> {
 public:
  ~ResMgr() override;

  // Widget trees ("UI/GameView", "Common/UI/Mask").
  std::shared_ptr<const LayoutTemplate> LoadUI(std::string_view path);
  std::shared_ptr<const LayoutTemplate> LoadTemplate(std::string_view path);
  // Sound clips ("Audio/click"), loaded once and kept.
  std::shared_ptr<AudioClip> LoadClip(std::string_view path);
  // Text ("Data/AudioCfg", "Levels/Chapter_1/Level_1").
  std::optional<std::string> LoadData(std::string_view path);
  // The atlas "UI/Atlas/" + tag.
  std::shared_ptr<Atlas> LoadAtlas(std::string_view tag);
  // The named sprite of an atlas (a full path, or a tag under "UI/Atlas/"); nothing when
  // the atlas is missing.
  std::shared_ptr<const Sprite> LoadSpriteWithAtlas(std::string_view atlasPath, std::string_view spriteName);

  // An instance of the widget resource from that path's pool, under `parent`. With
  // life > 0 it goes back to its pool by itself `life` seconds later (unless it was
  // recycled and taken again meanwhile).
  GameObject* GetObjectFromPool(std::string_view path, GameObject* parent = nullptr, float life = 0);
  // Back to its pool when it has one, else destroyed.
  void RecycleObject(GameObject* instance);
  // The pool of a path (created on first use), or null when the resource is missing.
  ObjectPool* GetPool(std::string_view path);

 private:
  GameObject* PoolContainer();

  Ref<GameObject> container;  // "pool"
  Ref<GameObject> poolContainer;  // "pool/pool_container"
  std::map<std::string, std::unique_ptr<ObjectPool>, std::less<>> itemPool;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace tt
