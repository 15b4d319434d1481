/*
 * Draws world sprites through orthographic cameras and sends taps to world colliders. The world
 * module installs a render pass and a tap handler; the pass takes the enabled cameras by depth and
 * draws each one's renderers in DrawKey order, on the frame or into its target texture. Taps
 * search the frame's cameras in reverse and rank colliders by the same DrawKey, so the picture and
 * the tap order agree. Cameras and renderers are held as raw pointers, which is why they must
 * unregister before they die.
 */
#include <algorithm>
#include <tuple>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Canvas.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/WorldInput.h"
#include "engine/world/WorldModule.h"

namespace tt {
namespace {

constexpr int kMaxCaptureSide = 8192;

// Depth-first position of an object in the live scenes: scene, then sibling indices.
std::vector<int> TreeKey(const GameObject* o) {
  // Built from the object upwards, then reversed: child 2 of root 0 in scene 1 pushes 2, 0, 1 and
  // ends as {1, 0, 2}. Compared as vectors, a parent's key is a prefix of its children's keys, so
  // the parent draws first.
  std::vector<int> key;
  for (const GameObject* p = o; p; p = p->parent()) key.push_back(p->GetSiblingIndex());
  int sceneIndex = 0;
  const GameObject* root = o;
  while (root->parent()) root = root->parent();
  if (Engine* e = Engine::Current()) {
    auto scenes = e->scenes().liveScenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i] == root->scene()) sceneIndex = static_cast<int>(i);
  }
  key.push_back(sceneIndex);
  std::reverse(key.begin(), key.end());
  return key;
}

// Drawing order of world things: lower draws first (is under).
struct DrawKey {
  int layer = 0, order = 0;
  float z = 0;
  std::vector<int> tree;
  bool operator<(const DrawKey& o) const {
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    if (z != o.z) return z > o.z;  // farther first
    return tree < o.tree;
  }
};

DrawKey KeyOf(const GameObject& obj, const WorldRenderer* r) {
  DrawKey k;
  if (r) {
    k.layer = r->sortingLayer;
    k.order = r->sortingOrder;
  }
  k.z = WorldZ(obj);
  k.tree = TreeKey(&obj);
  return k;
}

// The range tests come first because shifting by a negative count or by more than 31 is undefined.
bool InMask(uint32_t mask, int layer) { return layer < 0 || layer > 31 || (mask & (1u << layer)) != 0; }

WorldModule* World() {
  Engine* e = Engine::Current();
  return e ? &e->Module<WorldModule>() : nullptr;
}

}  // namespace

float WorldZ(const GameObject& obj) {
  float z = 0;
  for (const GameObject* p = &obj; p; p = p->parent()) z += p->transform().z;
  return z;
}

// ---- Camera

Camera::Camera() = default;
Camera::~Camera() {
  if (Engine* e = Engine::Current())
    if (WorldModule* w = e->FindModule<WorldModule>()) w->RemoveCamera(this);
}

Vec2 Camera::screenSize() const {
  // A target texture without a size yet counts as no target, and the canvas size is used.
  if (targetTexture && targetTexture->width() > 0 && targetTexture->height() > 0)
    return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
  return {kCanvasWidth, kCanvasHeight};
}

static Rect ViewportOn(const Rect& vp, Vec2 screen) {
  return {vp.x * screen.x, vp.y * screen.y, vp.w * screen.x, vp.h * screen.y};
}

Rect Camera::pixelRect() const { return ViewportOn(viewport, screenSize()); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.h > 0 ? r.w / r.h : 1.f;
}

float Camera::unitsPerScreenUnit() const {
  Rect r = pixelRect();
  return r.h > 0 ? 2 * orthographicSize / r.h : 0.f;
}

Vec3 Camera::position() const {
  if (!gameObject()) return {};
  return {transform().position(), WorldZ(*gameObject())};
}

// Scales about the camera and puts it at the viewport's centre. On a full 1080 x 1920 screen with
// orthographicSize 5, k is 1920 / 10 = 192 and the centre is (540, 960), so a camera at the origin
// shows world (1, 1) at (732, 1152). The same k serves both axes, so the viewport's width changes
// how much is seen, not the shape of things.
Affine Camera::WorldToScreenMatrix(Vec2 screen) const {
  Rect pr = ViewportOn(viewport, screen);
  float k = orthographicSize > 0 && pr.h > 0 ? pr.h / (2 * orthographicSize) : 0.f;
  Vec3 p = position();
  Vec2 c = pr.center();
  return {k, 0, 0, k, c.x - k * p.x, c.y - k * p.y};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Affine inv = WorldToScreenMatrix(screenSize()).Inverse();
  Vec2 w = inv.Apply(screen.xy());
  return {w, position().z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec2 s = WorldToScreenMatrix(screenSize()).Apply(world.xy());
  return {s, world.z - position().z};
}

Rect Camera::worldView() const {
  Rect pr = pixelRect();
  // Two opposite corners are enough, since the camera's map only scales and shifts; the object's
  // rotation plays no part.
  Vec3 a = ScreenToWorldPoint({pr.xMin(), pr.yMin(), 0});
  Vec3 b = ScreenToWorldPoint({pr.xMax(), pr.yMax(), 0});
  return Rect::FromMinMax(a.xy(), b.xy());
}

void Camera::Render(IRenderer& r, Vec2 screen) const {
  Rect pr = ViewportOn(viewport, screen);
  if (!(pr.w > 0) || !(pr.h > 0)) return;
  DrawState st;
  // Only a viewport that leaves part of the screen uncovered needs a clip; it then applies to the
  // clear quad and the sprites alike.
  bool full = pr.x <= 0 && pr.y <= 0 && pr.xMax() >= screen.x && pr.yMax() >= screen.y;
  if (!full) {
    st.hasClip = true;
    st.clip = pr;
  }
  if (clear) {
    Vec2 q[4] = {{pr.xMin(), pr.yMin()}, {pr.xMin(), pr.yMax()}, {pr.xMax(), pr.yMax()}, {pr.xMax(), pr.yMin()}};
    // The clear colour is made opaque so the quad replaces what earlier cameras drew instead of
    // blending with it.
    Color c = clearColor;
    c.a = 1;
    r.DrawQuad(nullptr, {}, q, c, st);
  }
  WorldModule* w = World();
  if (!w) return;
  // The map uses the screen passed in, not screenSize(), so Capture can draw at a size unrelated
  // to the camera's target.
  Affine m = WorldToScreenMatrix(screen);
  for (const WorldRenderer* wr : w->Collect(*this)) wr->Draw(r, m, st);
}

// Reuses the kept renderer while the size stays the same and replaces it when either side changes.
// One that fails its ok() check is dropped, so the next call tries again. The camera keeps
// ownership, and the pointer is good only until a call with another size.
OffscreenRenderer* Camera::Offscreen(int width, int height) const {
  if (offscreen_) {
    const CanvasMapping& m = offscreen_->mapping();
    if (m.outputWidth != width || m.outputHeight != height) offscreen_.reset();
  }
  if (!offscreen_) {
    offscreen_ = std::make_unique<OffscreenRenderer>(width, height, Vec2(static_cast<float>(width), static_cast<float>(height)));
    if (!offscreen_->ok()) {
      offscreen_.reset();
      return nullptr;
    }
  }
  return offscreen_.get();
}

std::optional<Image> Camera::Capture(int width, int height) const {
  if (width <= 0 || height <= 0 || width > kMaxCaptureSide || height > kMaxCaptureSide) {
    log::Error("Camera: cannot capture " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels (1 to " + std::to_string(kMaxCaptureSide) + " a side)");
    return std::nullopt;
  }
  OffscreenRenderer* r = Offscreen(width, height);
  if (!r) {
    log::Error("Camera: no offscreen renderer for a capture");
    return std::nullopt;
  }
  // With clear off, Render fills nothing, so the image starts from Color::Clear() instead of the
  // camera's colour.
  r->BeginFrame(clear ? clearColor : Color::Clear());
  Render(*r, {static_cast<float>(width), static_cast<float>(height)});
  r->EndFrame();
  return r->ReadOutput();
}

void Camera::OnEnable() {
  if (WorldModule* w = World()) {
    w->EnsureInstalled();
    w->AddCamera(this);
  }
}

void Camera::OnDisable() {
  if (Engine* e = Engine::Current())
    if (WorldModule* w = e->FindModule<WorldModule>()) w->RemoveCamera(this);
}

std::vector<Camera*> Camera::allCameras() {
  Engine* e = Engine::Current();
  WorldModule* w = e ? e->FindModule<WorldModule>() : nullptr;
  return w ? w->allCameras() : std::vector<Camera*>{};
}

Camera* Camera::main() {
  auto all = allCameras();
  for (Camera* c : all)
    if (c->gameObject()->tag == "MainCamera") return c;
  return all.empty() ? nullptr : all.front();
}

// ---- WorldModule

void WorldModule::EnsureInstalled() {
  Engine* e = Engine::Current();
  if (!e) return;
  RenderModule& rm = e->Module<RenderModule>();
  // The remembered address keeps repeated calls, one for each component enabled, from adding the
  // pass twice, while a different render module still gets its own. The input handler below
  // follows the same rule.
  if (passOwner_ != &rm) {
    passOwner_ = &rm;
    rm.AddPass(kPassOrder, [this](IRenderer& r) { DrawCameras(r); });
  }
  InputModule& in = e->Module<InputModule>();
  if (inputOwner_ != &in) {
    inputOwner_ = &in;
    in.SetWorldTapHandler([this](Vec2 p, PointerPhase ph) { return OnPointer(p, ph); });
  }
}

void WorldModule::AddCamera(Camera* c) {
  // Adding a camera again changes nothing and keeps its serial. One that was removed gets a new,
  // higher serial, so it moves behind others of equal depth.
  if (std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end()) return;
  c->serial_ = nextSerial_++;
  cameras_.push_back(c);
}

void WorldModule::RemoveCamera(Camera* c) { std::erase(cameras_, c); }

void WorldModule::AddRenderer(WorldRenderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}

void WorldModule::RemoveRenderer(WorldRenderer* r) { std::erase(renderers_, r); }

std::vector<Camera*> WorldModule::allCameras() const {
  std::vector<Camera*> v;
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) v.push_back(c);
  std::stable_sort(v.begin(), v.end(), [](const Camera* a, const Camera* b) {
    return std::tie(a->depth, a->serial_) < std::tie(b->depth, b->serial_);
  });
  return v;
}

// Cameras that draw into a texture are left out, as they have no place on the frame for a tap to
// go through.
std::vector<Camera*> WorldModule::cameras() const {
  std::vector<Camera*> v = allCameras();
  std::erase_if(v, [](const Camera* c) { return c->targetTexture != nullptr; });
  return v;
}

std::vector<const WorldRenderer*> WorldModule::Collect(const Camera& cam) const {
  struct Item {
    DrawKey key;
    const WorldRenderer* r;
  };
  std::vector<Item> items;
  items.reserve(renderers_.size());
  for (const WorldRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled() || !r->sprite || !InMask(cam.cullingMask, r->gameObject()->layer)) continue;
    // The key is computed once per renderer, before sorting, because it walks the ancestors and
    // the live scenes.
    items.push_back({KeyOf(*r->gameObject(), r), r});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  std::vector<const WorldRenderer*> out;
  out.reserve(items.size());
  for (auto& i : items) out.push_back(i.r);
  return out;
}

void WorldModule::DrawCameras(IRenderer& r) {
  for (Camera* c : allCameras()) {
    // The capture happens at the camera's turn in depth order, so a camera drawn later in the same
    // pass can show the new image. A failed capture leaves the texture's old contents.
    if (c->targetTexture) {
      if (auto img = c->Capture(c->targetTexture->width(), c->targetTexture->height()))
        c->targetTexture->Replace(std::move(*img));
      continue;
    }
    c->Render(r, {kCanvasWidth, kCanvasHeight});
  }
}

// Follows one press from Down to Up and returns whether the world takes the event. pressActive_ is
// kept apart from the object reference so that a press that began on a world object still consumes
// its moves and release if that object is gone by then.
bool WorldModule::OnPointer(Vec2 p, PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down: {
      Camera* cam = nullptr;
      GameObject* hit = WorldObjectUnderPoint(p, &cam);
      pressed_ = hit;
      pressedCamera_ = cam;
      pressActive_ = hit != nullptr;
      return pressActive_;
    }
    case PointerPhase::Move: return pressActive_;
    case PointerPhase::Up: {
      if (!pressActive_) return false;
      pressActive_ = false;
      Camera* cam = nullptr;
      GameObject* hit = WorldObjectUnderPoint(p, &cam);
      // A release elsewhere, or through another camera, is consumed without a tap. Testing hit
      // first keeps two null pointers from counting as a match.
      if (!hit || hit != pressed_.Get() || cam != pressedCamera_.Get()) return true;
      WorldTapEvent ev{p, cam->ScreenToWorldPoint({p, 0}), cam, hit};
      // Handlers are collected first: a handler may add, remove or destroy components.
      std::vector<Ref<Component>> targets;
      for (auto& c : hit->components())
        if (c->isActiveAndEnabled() && dynamic_cast<IWorldTapHandler*>(c.get())) targets.emplace_back(c.get());
      Ref<GameObject> keep = hit;
      // Everything is checked again before each call, since an earlier handler may have disabled
      // or destroyed this component or the whole object.
      for (auto& t : targets)
        if (Component* c = t.Get(); c && c->isActiveAndEnabled() && keep) dynamic_cast<IWorldTapHandler*>(c)->OnWorldTap(ev);
      return true;
    }
  }
  return false;
}

// ---- taps

std::vector<RaycastResult> WidgetsUnderPoint(Vec2 canvasPos) {
  Engine* e = Engine::Current();
  if (!e) return {};
  return e->Module<InputModule>().RaycastAll(canvasPos);
}

bool PolygonCollider2D::ContainsWorld(Vec2 world) const {
  if (!gameObject() || points.size() < 3) return false;
  Affine m = transform().localToWorld();
  // A zero determinant also means that the matrix has no inverse for the next step.
  if (m.a * m.d - m.b * m.c == 0) return false;  // a zero-scale object covers nothing
  Vec2 p = m.Inverse().Apply(world) - offset;
  bool in = false;
  // Counts the edges crossed by a ray going right from p; an odd count is inside. For the square
  // (0,0), (0,2), (2,2), (2,0) and p (1,1), the left edge crosses at x 0 and is ignored, the right
  // one at x 2 flips the result to true. Horizontal edges fail the first test, so the division
  // never has a zero divisor.
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Vec2 &a = points[i], &b = points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

GameObject* WorldObjectUnderPoint(Vec2 canvasPos, Camera** camera) {
  if (camera) *camera = nullptr;
  WorldModule* w = World();
  Engine* e = Engine::Current();
  if (!w || !e) return nullptr;
  // Colliders of world objects (none inside a canvas), found once for every camera.
  struct Candidate {
    GameObject* obj;
    const BoxCollider2D* box;
    const PolygonCollider2D* poly;
  };
  std::vector<Candidate> candidates;
  for (Scene* s : e->scenes().liveScenes())
    for (auto& root : s->roots()) {
      for (BoxCollider2D* b : root->GetComponentsInChildren<BoxCollider2D>())
        if (b->enabled() && !b->gameObject()->GetComponentInParent<ui::Canvas>())
          candidates.push_back({b->gameObject(), b, nullptr});
      for (PolygonCollider2D* pc : root->GetComponentsInChildren<PolygonCollider2D>())
        if (pc->enabled() && !pc->gameObject()->GetComponentInParent<ui::Canvas>())
          candidates.push_back({pc->gameObject(), nullptr, pc});
    }
  if (candidates.empty()) return nullptr;
  auto cams = w->cameras();
  // Goes from the last-drawn camera back. The first with a hit ends the search, even if a camera
  // beneath it shows an object with a higher key.
  for (auto it = cams.rbegin(); it != cams.rend(); ++it) {
    Camera* cam = *it;
    if (!cam->pixelRect().Contains(canvasPos)) continue;
    Vec2 wp = cam->ScreenToWorldPoint({canvasPos, 0}).xy();
    GameObject* best = nullptr;
    DrawKey bestKey;
    for (const Candidate& c : candidates) {
      if (!InMask(cam->cullingMask, c.obj->layer)) continue;
      if (c.box ? !c.box->ContainsWorld(wp) : !c.poly->ContainsWorld(wp)) continue;
      DrawKey k = KeyOf(*c.obj, c.obj->GetComponent<SpriteRenderer>());
      // The greatest key is the one drawn last, hence on top. Equal keys, such as a box and a
      // polygon on one object, keep the earlier candidate.
      if (!best || bestKey < k) {
        best = c.obj;
        bestKey = std::move(k);
      }
    }
    if (best) {
      if (camera) *camera = cam;
      return best;
    }
  }
  return nullptr;
}

}  // namespace tt
