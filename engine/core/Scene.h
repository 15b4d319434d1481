#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace tt {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  // Objects of a scene are active in the hierarchy only while the scene is active.
  bool isActive() const { return active_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // "Root/Child/..." from this scene's roots.
  GameObject* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Engine;
  void SetActive(bool on);
  std::string name_;
  bool active_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// Result of a background scene load. The scene is built at once but stays inactive;
// progress stops at 0.9 until activation is allowed, as a loading screen expects.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  std::unique_ptr<Scene> staged_;
  int framesLoading_ = 0;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  SceneManager();
  ~SceneManager();
  void Register(std::string name, Builder builder);
  bool Has(std::string_view name) const;
  // Replaces the active scene at the end of this frame. Unknown names are logged.
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  Scene* activeScene() const { return active_.get(); }
  // The scene a builder is filling right now (roots created without a parent go there).
  Scene* buildTarget() const { return building_; }
  // Holds what survives scene loads.
  Scene& persistentScene() { return *persistent_; }
  void DontDestroyOnLoad(GameObject* root);
  // Every scene whose objects live now: the active one and the persistent one.
  std::vector<Scene*> liveScenes() const;
  // Runs pending loads and activations; the engine calls it once per frame.
  void Tick();
  // Drops every scene (engine teardown).
  void Clear();

 private:
  void Activate(std::unique_ptr<Scene> scene);
  void Build(const Builder& builder, Scene& scene);
  std::map<std::string, Builder, std::less<>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pendingLoad_;
  Scene* building_ = nullptr;
  std::vector<std::shared_ptr<AsyncOperation>> loading_;
};

}  // namespace tt
