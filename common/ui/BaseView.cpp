/*
 * Takes a view's widget tree through its life. Open builds the tree once, through the view
 * manager, and then shows it; Close only deactivates it, so the next Open goes straight to Show.
 * Destroy drops the tree, and a later Open builds a new one. Handles of delayed work are kept
 * apart from the tree, so that the destructor can stop what is still running.
 */
#include "common/ui/BaseView.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "common/core/Scheduler.h"
#include "common/ui/UIMgr.h"
#include "engine/log/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"

namespace tt {

namespace detail {
std::string ShortTypeName(const char* mangled) {
  int status = 0;
  // The demangler returns a malloc'ed buffer, so it has to be released with free. If it fails, the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? std::string(d.get()) : std::string(mangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}
}  // namespace detail

BaseView::~BaseView() {
  // The routines capture this view; they must not outlive it.
  if (Engine::Current())
    for (auto& h : m_routines)
      if (h.running()) StopRoutine(h);
}

bool BaseView::Build() {
  if (HasRoot()) return true;
  UIMgr* mgr = UIMgr::Instance();
  GameObject* r = mgr ? mgr->LoadView(*this) : nullptr;
  if (!r) return false;  // logged by LoadView; nothing to show
  // Set before the calls below, because they find their widgets through root().
  m_ViewRoot = r;
  AdjustSafeArea();
  Init();
  // Follows Init so that an override can use the widgets Init looked up.
  OnLanguage();
  return true;
}

bool BaseView::Preload() {
  if (HasRoot()) return true;
  if (!Build()) return false;
  // Init and OnLanguage have run by now; OnShow waits for the first Show.
  if (GameObject* r = root()) r->SetActive(false);
  return true;
}

void BaseView::Open() {
  if (!Build()) return;
  Show();
}

bool BaseView::BeginShow() {
  GameObject* r = root();
  if (!r) {
    log::Error("请使用Open()");
    return false;
  }
  r->SetActive(true);
  // Puts the view on top for now; OrderCanvasLayer::Add can still move it below views of a higher
  // order.
  r->SetAsLastSibling();
  return true;
}

void BaseView::Show() {
  if (!BeginShow()) return;
  if (UIMgr* mgr = UIMgr::Instance()) mgr->ShowView(this);
  OnShow();
}

void BaseView::Close() {
  GameObject* r = root();
  if (!r) return;
  r->SetActive(false);
  if (UIMgr* mgr = UIMgr::Current()) mgr->CloseView(this);
  OnClose();
}

void BaseView::Destroy() {
  GameObject* r = root();
  if (!r) return;
  // Runs while the tree still exists, so an override can reach its widgets.
  OnDispose();
  GameObject::Destroy(r);
  m_ViewRoot.Reset();
}

void BaseView::AdjustSafeArea() {
  // Other view types keep their full area. For a Main view the root's first child is the one
  // fitted.
  if (NormalizeViewType(ViewType()) != EViewType::Main) return;
  GameObject* r = root();
  GameObject* area = r ? r->GetChild(0) : nullptr;
  if (!area) return;
  UIMgr* mgr = UIMgr::Current();
  float scale = mgr ? mgr->CanvasScaleFactor() : ui::UIRoot::scaleFactor();
  if (scale <= 0) scale = 1;
  // The safe area and the screen in output pixels, back to canvas units.
  Rect safe = ui::UIRoot::safeArea();
  Vec2 screen = ui::UIRoot::referenceResolution() * scale;
  Vec2 safeMin = Vec2{safe.x, safe.y} * scale;
  Vec2 safeMax = Vec2{safe.x + safe.w, safe.y + safe.h} * scale;
  Vec2 offsetMin = safeMin * (1.f / scale);
  // Distance from the top right corner, negative when inset. With a 1000x2000 reference and a safe
  // area at y 50 of height 1850, offsetMin.y is 50 and offsetMax.y is 1900 - 2000 = -100.
  Vec2 offsetMax = (safeMax - screen) * (1.f / scale);
  RectTransform& t = area->transform();
  // Relative to anchors stretched over the parent: the example gives a height delta of -150 and,
  // with a pivot of 0.5, a y position of 50 - 75 = -25.
  t.sizeDelta = offsetMax - offsetMin;
  t.anchoredPosition = {offsetMin.x + t.sizeDelta.x * t.pivot.x, offsetMin.y + t.sizeDelta.y * t.pivot.y};
}

// Leaves logging to the callers, so that each can report a miss with its own message.
GameObject* BaseView::FindQuiet(std::string_view path, GameObject* from) const {
  GameObject* base = from ? from : root();
  return base ? base->Find(path) : nullptr;
}

GameObject* BaseView::Find(std::string_view path, GameObject* from) const {
  GameObject* o = FindQuiet(path, from);
  if (!o) log::Error("找不到该控件! " + std::string(path));
  return o;
}

void BaseView::LogMissingTyped(std::string_view path) { log::Error(text::Format("找不到改控件! {0}", path)); }

void BaseView::LogMissingComponent(const std::string& typeName) {
  log::Error(text::Format("没有组件! <{0}>", typeName));
}

RoutineHandle BaseView::Track(RoutineHandle h) {
  // Dropping finished handles on each call keeps the list from growing over the life of a
  // long-lived view.
  std::erase_if(m_routines, [](const RoutineHandle& r) { return !r.running(); });
  if (h.running()) m_routines.push_back(h);
  return h;
}

RoutineHandle BaseView::WaitForFrame(std::function<void()> fn) {
  return Track(FrameworkScheduler::WaitForFrame(std::move(fn), root()));
}

RoutineHandle BaseView::WaitForSeconds(float seconds, std::function<void()> fn) {
  return Track(FrameworkScheduler::WaitForSeconds(seconds, std::move(fn), root()));
}

}  // namespace tt
