/*
 * Answers questions about the object tree by walking parent links, and keeps the UI settings of
 * the running engine. The walks find the outermost canvas and combine canvas groups from an object
 * upwards. The UIRoot functions are static and share one UIModule, reached through Settings, with
 * fallbacks when no engine is running.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRenderPass.h"

namespace tt::ui {

void Canvas::Awake() { Engine::Get().Module<UIModule>(); }

// Input receives a plain pointer while this module keeps ownership, so the destructor has to
// withdraw it.
UIModule::UIModule() : raycaster_(std::make_unique<UIRaycaster>()) {
  Engine::Get().Module<InputModule>().SetRaycaster(raycaster_.get());
}

UIModule::~UIModule() {
  // Clears the raycaster only if it is still ours; one installed later by someone else stays.
  if (Engine* e = Engine::Current())
    if (InputModule* in = e->FindModule<InputModule>(); in && in->raycaster() == raycaster_.get()) in->SetRaycaster(nullptr);
}

Canvas* Canvas::rootCanvas() const {
  Canvas* found = nullptr;
  // Does not stop at the first hit: each enabled canvas higher up replaces the last, leaving the
  // outermost, or null if there is none.
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) found = c;
  return found;
}

// Looks at ancestors only, so this canvas's own enabled state plays no part.
bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* obj) {
  for (const GameObject* o = obj; o; o = o->parent()) {
    CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    // Tested before ignoreParentGroups, so a group that cuts off its parents can still block its
    // own subtree.
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) break;
  }
  return true;
}

// An inner group at 0.5 under an outer one at 0.8 gives 0.4. If the inner one ignores its parents,
// the result is 0.5.
float CanvasGroup::EffectiveAlpha(const GameObject* obj) {
  float a = 1;
  for (const GameObject* o = obj; o; o = o->parent()) {
    CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    a *= g->alpha;
    if (g->ignoreParentGroups) break;
  }
  return a;
}

Rect RectMask2D::ClipRect() const { return gameObject()->transform().worldRect(); }

namespace {
UIModule* Settings() {
  Engine* e = Engine::Current();
  return e ? &e->Module<UIModule>() : nullptr;
}
}  // namespace

GameObject* UIRoot::CreateCanvas(std::string name, int sortingOrder, Scene* scene) {
  GameObject* obj = nullptr;
  if (scene) {
    obj = GameObject::CreateIn(*scene, std::move(name));
  } else {
    Engine* e = Engine::Current();
    if (!e || !e->scenes().activeScene()) {
      log::Error("UIRoot::CreateCanvas: no engine or active scene for '" + name + "'");
      return nullptr;
    }
    obj = GameObject::CreateIn(*e->scenes().activeScene(), std::move(name));
  }
  RectTransform& t = obj->transform();
  // Anchors at the parent's origin and a centred pivot mean the position must be half the size:
  // 1080 x 1920 sits at (540, 960) and so spans from (0,0). The size is read once, so set the
  // reference resolution first.
  t.anchorMin = t.anchorMax = {0, 0};
  t.pivot = {0.5f, 0.5f};
  const Vec2 size = referenceResolution();
  t.sizeDelta = size;
  t.anchoredPosition = size * 0.5f;
  Canvas* c = obj->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return obj;
}

Vec2 UIRoot::referenceResolution() {
  UIModule* m = Settings();
  return m ? m->referenceResolution : kDefaultReferenceResolution;
}

void UIRoot::SetReferenceResolution(Vec2 size) {
  // One bad side resets both, so the stored size has positive sides.
  if (UIModule* m = Settings()) m->referenceResolution = size.x > 0 && size.y > 0 ? size : kDefaultReferenceResolution;
}

float UIRoot::scaleFactor() {
  // Zero, the module's initial value, means unset.
  if (UIModule* m = Settings(); m && m->scaleFactor > 0) return m->scaleFactor;
  if (Engine* e = Engine::Current())
    if (RenderModule* r = e->FindModule<RenderModule>(); r && r->backend()) return r->backend()->pixelScale();
  return 1;
}

void UIRoot::SetScaleFactor(float s) {
  if (UIModule* m = Settings()) m->scaleFactor = s;
}

Rect UIRoot::safeArea() {
  if (UIModule* m = Settings(); m && m->hasSafeArea) return m->safeArea;
  const Vec2 size = referenceResolution();
  return {0, 0, size.x, size.y};
}

void UIRoot::SetSafeArea(const Rect& r) {
  if (UIModule* m = Settings()) {
    m->hasSafeArea = true;
    m->safeArea = r;
  }
}

void UIRoot::ResetSafeArea() {
  // The flag alone decides whether the stored rectangle counts, so the old one can stay in place.
  if (UIModule* m = Settings()) m->hasSafeArea = false;
}

}  // namespace tt::ui
