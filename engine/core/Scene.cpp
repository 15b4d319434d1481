/*
 * Owns the scene trees and swaps them. LoadScene only notes a name, and Tick later builds and
 * activates that scene; LoadSceneAsync builds at once and leaves activation to Tick. One scene is
 * replaced by loads while the persistent one stays, and DontDestroyOnLoad moves whole trees into
 * it.
 */
#include "engine/core/Scene.h"

#include "engine/log/Log.h"

namespace tt {

Scene::~Scene() {
  while (!roots_.empty()) {
    GameObject* r = roots_.back().get();
    GameObject::DestroyImmediate(r);
    // DestroyImmediate detaches the root; if a callback kept it alive, drop it anyway.
    if (!roots_.empty() && roots_.back().get() == r) roots_.pop_back();
  }
}

GameObject* Scene::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  // The first root with a matching name decides; a later root of the same name is not tried, even
  // if the rest of the path fails.
  for (auto& r : roots_)
    if (r->name() == head)
      return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
  return nullptr;
}

void Scene::SetActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  // Indexed, with the size reread, because enable and disable callbacks may add roots and
  // invalidate iterators.
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->RefreshActive();
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Init")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  active_->active_ = true;
  persistent_->active_ = true;
}

SceneManager::~SceneManager() { Clear(); }

void SceneManager::Clear() {
  loading_.clear();
  active_.reset();
  persistent_.reset();
}

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

bool SceneManager::LoadScene(std::string_view name) {
  if (!Has(name)) {
    log::Error("LoadScene: no scene named '" + std::string(name) + "'");
    return false;
  }
  // A second request before the next Tick replaces the first.
  pendingLoad_ = std::string(name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log::Error("LoadSceneAsync: no scene named '" + std::string(name) + "'");
    // An unknown name yields a finished operation, so code waiting on isDone does not hang.
    op->done_ = true;
    op->progress_ = 1;
    return op;
  }
  // Built now, inactive: nothing in it wakes until activation.
  op->staged_ = std::make_unique<Scene>(std::string(name));
  Build(it->second, *op->staged_);
  loading_.push_back(op);
  return op;
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent()) obj = obj->parent();
  if (obj->scene_ == persistent_.get()) return;
  std::unique_ptr<GameObject> self = obj->Detach();
  if (!self) return;
  obj->scene_ = persistent_.get();
  persistent_->roots_.push_back(std::move(self));
  obj->RefreshActive();
}

std::vector<Scene*> SceneManager::liveScenes() const {
  std::vector<Scene*> v;
  if (active_) v.push_back(active_.get());
  if (persistent_) v.push_back(persistent_.get());
  return v;
}

void SceneManager::Build(const Builder& builder, Scene& scene) {
  Scene* outer = building_;  // a builder may start another load
  building_ = &scene;
  builder(scene);
  building_ = outer;
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
  // The new scene is installed before the old one dies, so teardown callbacks already see it as
  // activeScene, though still inactive.
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::move(scene);
  old.reset();  // tears the old scene down with its callbacks
  active_->SetActive(true);
}

void SceneManager::Tick() {
  if (!pendingLoad_.empty()) {
    // Taken and cleared before building, so a LoadScene call from the builder survives until the
    // next Tick.
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    auto scene = std::make_unique<Scene>(name);
    Build(builders_[name], *scene);
    Activate(std::move(scene));
  }
  for (std::size_t i = 0; i < loading_.size();) {
    auto op = loading_[i];
    ++op->framesLoading_;
    // A short staged climb so a loading bar has something to show.
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading_));
    if (op->progress_ >= 0.9f && op->allowSceneActivation) {
      // Removed before Activate, whose callbacks may start further loads; the local op keeps the
      // operation alive. The next entry moves to index i, hence no increment.
      loading_.erase(loading_.begin() + static_cast<long>(i));
      Activate(std::move(op->staged_));
      op->progress_ = 1;
      op->done_ = true;
      continue;
    }
    ++i;
  }
}

}  // namespace tt
