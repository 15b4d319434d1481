/*
 * Flattens the object trees of the live scenes into canvas batches and uses that same list for
 * both drawing and hit testing. A recursive walk hands alpha, raycast blocking and the clip
 * rectangle down by value, so what one child changes never reaches its siblings. Drawing runs
 * through the sorted batches forwards and raycasting runs backwards, so what is painted last is
 * hit first. The list is rebuilt on each call and holds plain pointers to the graphics.
 */
#include "engine/ui/UIRenderPass.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace tt::ui {
namespace {

struct Ctx {
  float alpha = 1;
  bool blocks = true;
  bool hasClip = false;
  Rect clip;
};

class Collector {
 public:
  std::vector<CanvasBatch> batches;

  // The batch is passed as an index, not a reference, because a nested canvas may grow the vector
  // and move its elements. While it is -1 no canvas encloses the object, and its graphics are not
  // collected.
  void Visit(GameObject* obj, Ctx ctx, int batch) {
    if (!obj->activeInHierarchy()) return;
    const RectTransform& t = obj->transform();
    if (t.localScale.x == 0 || t.localScale.y == 0) return;  // nothing of it shows
    if (Canvas* c = obj->GetComponent<Canvas>()) {
      if (!c->enabled()) return;  // a switched-off canvas hides its content
      // A nested canvas without overrideSorting adds its graphics to the enclosing batch. One with
      // it starts a batch but still inherits alpha and raycast blocking.
      if (batch < 0 || c->overrideSorting) {
        batches.push_back({c, c->sortingOrder, {}});
        batch = static_cast<int>(batches.size()) - 1;
        ctx.hasClip = false;  // a canvas of its own escapes the masks above it
      }
    }
    if (batch >= 0) {
      if (CanvasGroup* g = obj->GetComponent<CanvasGroup>(); g && g->enabled()) {
        // With a parent product of 0.5 and an own alpha of 0.5 the result is 0.25, or 0.5 when
        // parent groups are ignored.
        ctx.alpha = (g->ignoreParentGroups ? 1.f : ctx.alpha) * g->alpha;
        ctx.blocks = (g->ignoreParentGroups ? true : ctx.blocks) && g->blocksRaycasts;
      }
      for (auto& comp : obj->components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled()) continue;
        batches[batch].items.push_back({g, ctx.alpha, ctx.blocks, ctx.hasClip, ctx.clip});
      }
      // Handled after the object's own graphics are collected, so a mask clips its descendants but
      // not the graphics beside it.
      if (RectMask2D* m = obj->GetComponent<RectMask2D>(); m && m->enabled()) {
        Rect r = m->ClipRect();
        ctx.clip = ctx.hasClip ? ctx.clip.Intersect(r) : r;
        ctx.hasClip = true;
      }
    }
    for (std::size_t i = 0; i < obj->childCount(); ++i) Visit(obj->GetChild(i), ctx, batch);
  }
};

}  // namespace

std::vector<CanvasBatch> CollectCanvasBatches() {
  Collector c;
  if (Engine* e = Engine::Current())
    for (Scene* s : e->scenes().liveScenes())
      for (auto& root : s->roots()) c.Visit(root.get(), Ctx{}, -1);
  std::stable_sort(c.batches.begin(), c.batches.end(),
                   [](const CanvasBatch& a, const CanvasBatch& b) { return a.sortingOrder < b.sortingOrder; });
  return std::move(c.batches);
}

void UIRaycaster::RaycastAll(Vec2 p, std::vector<RaycastResult>& out) const {
  std::vector<CanvasBatch> batches = CollectCanvasBatches();
  for (auto b = batches.rbegin(); b != batches.rend(); ++b)
    for (auto it = b->items.rbegin(); it != b->items.rend(); ++it) {
      Graphic* g = it->graphic;
      if (!g->raycastTarget || !it->blocksRaycasts) continue;
      // The clip is tested against the canvas point itself, while the graphic's rectangle is local
      // and needs the point transformed first.
      if (it->hasClip && !it->clip.Contains(p)) continue;
      const RectTransform& t = g->gameObject()->transform();
      Rect r = t.rect();
      if (r.w <= 0 || r.h <= 0) continue;
      if (!r.Contains(t.InverseTransformPoint(p))) continue;
      if (!g->IsRaycastLocationValid(p)) continue;
      out.push_back({g->gameObject(), g, b->sortingOrder});
    }
}

int UIRenderPass::Install(RenderModule& rm) {
  UIModule& ui = Engine::Get().Module<UIModule>();
  // A repeated call with the same module returns the stored id instead of adding a second pass.
  if (ui.passOwner == &rm) return ui.passId;
  ui.passOwner = &rm;
  ui.passId = rm.AddPass(kOrder, [](IRenderer& r) { Draw(r); });
  return ui.passId;
}

void UIRenderPass::Draw(IRenderer& r) {
  std::vector<CanvasBatch> batches = CollectCanvasBatches();
  for (auto& b : batches)
    for (auto& item : b.items) {
      UIDrawContext ctx{r, item.alpha, item.hasClip, item.clip};
      if (item.hasClip && (item.clip.w <= 0 || item.clip.h <= 0)) continue;  // masked away
      item.graphic->Draw(ctx);
    }
}

}  // namespace tt::ui
