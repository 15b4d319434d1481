/*
 * Creates views by class name, keeps one instance of each and hands it to the canvas layer of its
 * type. A request runs from the factory table to m_AllViewDict. LoadView then builds the widget
 * tree, and ShowView or ShowHome passes the view on to its layer. Layers hold plain pointers while
 * the manager owns the views, so deleting a view first takes it off every layer. Update drives the
 * frame: it drops retired views, shows a pending store notice, routes the back key and updates the
 * layers.
 */
#include "common/ui/UIMgr.h"

#include "common/prefs/CommonPrefsMgr.h"
#include "common/ui/Toast.h"
#include "engine/time/Time.h"

#include "common/host/AppFace.h"
#include "common/res/ResMgr.h"
#include "common/ui/Dialog.h"
#include "common/ui/UIButton.h"
#include "engine/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace tt {
namespace {

// The one manager in charge. Awake fills it and OnDestroy empties it, which is how Current() can
// answer null.
Ref<UIMgr>& Live() {
  static Ref<UIMgr> live;
  return live;
}

// A function-local static exists from its first use, so registration does not depend on the order
// in which other statics start up. std::less<> lets find() take a string_view without building a
// string.
std::map<std::string, std::function<std::unique_ptr<BaseView>()>, std::less<>>& Factories() {
  static std::map<std::string, std::function<std::unique_ptr<BaseView>()>, std::less<>> f;
  return f;
}

// Indexed by the numeric value of EViewType, so the entries follow the enum and not the drawing
// order: Middle comes last here yet sorts at 300, between Main at 200 and SubDialog at 400.
constexpr std::array<int, kViewTypeCount> kSorting{
    0,    // Ground
    100,  // InGame
    200,  // Main
    400,  // SubDialog
    500,  // Dialog
    600,  // Guide
    700,  // Transition
    800,  // Other
    900,  // Toast
    300,  // Middle: above the full screens, below every dialog
};

}  // namespace

int UIMgr::SortingOrder(EViewType type) { return kSorting[static_cast<int>(NormalizeViewType(type))]; }

std::string UIMgr::CanvasName(EViewType type) { return std::string(EViewTypeName(NormalizeViewType(type))) + "Canvas"; }

UIMgr* UIMgr::Current() { return Live().Get(); }

UIMgr* UIMgr::Instance() {
  if (UIMgr* m = Live().Get()) return m;
  Engine* e = Engine::Current();
  if (!e) {
    log::Error("UIMgr: no engine is running");
    return nullptr;
  }
  GameObject* root = GameObject::CreateIn(e->scenes().persistentScene(), "UIRoot");
  RectTransform& t = root->transform();
  // Both anchors sit in the parent's corner and the position is half the size. With a centred
  // pivot, a 1000 x 2000 reference puts the root's middle at (500, 1000) and its corner at the
  // origin.
  t.anchorMin = t.anchorMax = {0, 0};
  t.sizeDelta = ui::UIRoot::referenceResolution();
  t.anchoredPosition = ui::UIRoot::referenceResolution() * 0.5f;
  return root->AddComponent<UIMgr>();
}

// The first registration of a name stays. GetView<T>() registers on every call, so a repeat must
// cost nothing and must not replace the factory.
void UIMgr::RegisterFactory(std::string name, Factory f) {
  auto& all = Factories();
  if (all.find(name) == all.end()) all.emplace(std::move(name), std::move(f));
}

void UIMgr::LogNameClash(std::string_view viewClass) {
  log::Error("UIMgr: two view classes are named '" + std::string(viewClass) + "'");
}

bool UIMgr::IsRegistered(std::string_view viewClass) { return Factories().find(viewClass) != Factories().end(); }

// A second manager leaves Live() alone but still runs the rest of the set-up on its own object.
void UIMgr::Awake() {
  if (UIMgr* other = Live().Get(); other && other != this)
    log::Warning("UIMgr: a second view manager on '" + gameObject()->name() + "'; the first stays in charge");
  else
    Live() = this;
  RegisterUILayoutComponents();
  GameObject* go = gameObject();
  // Only a root object is moved to the persistent scene; a manager placed under a parent lives as
  // long as that parent does.
  if (!go->parent()) Engine::Get().scenes().DontDestroyOnLoad(go);
  Engine::Get().Module<InputModule>().multiTouchEnabled = false;
  BuildCanvases();
  m_scaleFactor = ui::UIRoot::scaleFactor();
}

// Objects an authored root brings are found by name and kept with their own sorting order. Only
// canvases created here get the order from the table.
void UIMgr::BuildCanvases() {
  if (m_built) return;
  m_built = true;
  GameObject* go = gameObject();
  GameObject* uiCanvas = go->Find("UICanvas");
  if (!uiCanvas) {
    uiCanvas = GameObject::Create("UICanvas", go);
    uiCanvas->transform().Stretch();
  }
  if (!uiCanvas->GetComponent<ui::Canvas>()) uiCanvas->AddComponent<ui::Canvas>();
  for (int i = 0; i < kViewTypeCount; ++i) {
    const auto type = static_cast<EViewType>(i);
    const std::string name = CanvasName(type);
    GameObject* c = uiCanvas->Find(name);
    if (!c) {
      c = GameObject::Create(name, uiCanvas);
      c->transform().Stretch();
      auto* canvas = c->AddComponent<ui::Canvas>();
      canvas->overrideSorting = true;
      canvas->sortingOrder = SortingOrder(type);
    }
    m_canvases[i] = c;
    switch (type) {
      case EViewType::Ground:
      case EViewType::InGame:
      case EViewType::Other:
      case EViewType::Middle: m_CurrentViewDict[i] = std::make_unique<OrderCanvasLayer>(c, 0); break;
      // Main is the layer with a history, and ShowHome finds it by this type. It receives the
      // manager because it re-opens views by name.
      case EViewType::Main: m_CurrentViewDict[i] = std::make_unique<RecordCanvasLayer>(c, 1, this); break;
      default: m_CurrentViewDict[i] = std::make_unique<CanvasLayer>(c, 1); break;
    }
  }
}

void UIMgr::OnDestroy() {
  if (Live().Get() == this) Live().Reset();
  // The layers go before the views they point to, which are freed later with the members. GetLayer
  // answers null from here on, so callers test its result.
  for (auto& l : m_CurrentViewDict) l.reset();
}

GameObject* UIMgr::GetCanvas(EViewType type) const { return m_canvases[static_cast<int>(NormalizeViewType(type))].Get(); }

CanvasLayer* UIMgr::GetLayer(EViewType type) const {
  return m_CurrentViewDict[static_cast<int>(NormalizeViewType(type))].get();
}

IView* UIMgr::FindView(std::string_view viewClass) const {
  auto it = m_AllViewDict.find(viewClass);
  return it == m_AllViewDict.end() ? nullptr : it->second.get();
}

// The new view is stored before it is returned, so a second request finds the same instance. Its
// class name is set here because layers, logs and reports identify views by it.
IView* UIMgr::GetView(std::string_view viewClass) {
  if (IView* v = FindView(viewClass)) return v;
  auto f = Factories().find(viewClass);
  if (f == Factories().end()) {
    log::Error("UIMgr: unknown view class '" + std::string(viewClass) + "'");
    return nullptr;
  }
  std::unique_ptr<BaseView> view = f->second();
  view->m_className = std::string(viewClass);
  BaseView* raw = view.get();
  m_AllViewDict.emplace(std::string(viewClass), std::move(view));
  return raw;
}

GameObject* UIMgr::LoadView(IView& view) {
  const std::string path = view.Path();
  auto layout = ResMgr::Instance().LoadUI(path);
  if (!layout) {
    log::Error("UIMgr: view " + view.ClassName() + " has no widget tree at '" + path + "'");
    return nullptr;
  }
  Resources& res = Resources::Get();
  GameObject* root = res.Instantiate(*layout, GetCanvas(view.ViewType()));
  if (!root) {
    log::Error("UIMgr: view " + view.ClassName() + ": '" + path + "' could not be built");
    return nullptr;
  }
  if (dynamic_cast<Dialog*>(&view)) {
    // The mask becomes the first child and so draws behind the dialog's content. The blank is
    // added afterwards and stays last.
    if (GameObject* mask = res.Instantiate("Common/UI/Mask", root)) mask->SetAsFirstSibling();
    res.Instantiate("Common/UI/Blank", root);
  }
  return root;
}

void UIMgr::UploadShow(IView* view) {
  common::AppFace::Instance().Upload("all_interface_show", view->ClassName(), "", "");
}

// The handler hears of the view before the layer shows it, so it must not count on the view being
// open yet. CloseView works the other way round: the layer lets go first, then the handler is
// told.
IView* UIMgr::ShowView(IView* view) {
  if (!view) return nullptr;
  UploadShow(view);
  if (ShowHandler) ShowHandler(view);
  CanvasLayer* layer = GetLayer(view->ViewType());
  return layer ? layer->ShowView(view) : nullptr;
}

IView* UIMgr::ShowHome(IView* view) {
  if (!view) return nullptr;
  UploadShow(view);
  CanvasLayer* layer = GetLayer(view->ViewType());
  if (auto* history = dynamic_cast<RecordCanvasLayer*>(layer)) {
    // Read before ShowHome restarts the record, since afterwards the previous view could no longer
    // be asked for.
    IView* last = history->GetLast();
    history->ShowHome(view);
    return last;
  }
  return layer ? layer->ShowView(view) : nullptr;
}

void UIMgr::CloseView(IView* view) {
  if (!view) return;
  if (CanvasLayer* layer = GetLayer(view->ViewType())) layer->Remove(view);
  if (CloseHandler) CloseHandler(view);
}

IView* UIMgr::GetLast(EViewType type) {
  CanvasLayer* layer = GetLayer(type);
  return layer ? layer->GetLast() : nullptr;
}

std::vector<std::string> UIMgr::OpenViewNames() const {
  std::vector<std::string> out;
  for (const auto& [name, view] : m_AllViewDict)
    if (view && view->root() && view->root()->activeSelf()) out.push_back(name);
  return out;
}

// None covers both a view never requested and one whose widget tree is not loaded. Only the root's
// own active flag decides between Open and Close.
EViewState UIMgr::GetState(std::string_view viewClass) const {
  IView* v = FindView(viewClass);
  if (!v || !v->root()) return EViewState::None;
  return v->root()->activeSelf() ? EViewState::Open : EViewState::Close;
}

void UIMgr::DelView(std::string_view viewClass) {
  auto it = m_AllViewDict.find(viewClass);
  if (it == m_AllViewDict.end()) return;
  const EViewState state = GetState(viewClass);
  // An instance without a widget tree is left in place: there is nothing to close or destroy, and
  // the next GetView returns it again.
  if (state == EViewState::None) return;
  BaseView* v = it->second.get();
  if (state == EViewState::Open) {
    v->root()->SetActive(false);
    v->OnClose();
  }
  // Its own layer by the rules; every layer, so no list keeps a pointer to it.
  for (auto& layer : m_CurrentViewDict)
    if (layer) layer->Clear(v);
  v->Destroy();
  // Ownership moves to m_retired before the entry is erased, so the object outlives a DelView
  // called from inside its own method. The next Update frees it.
  m_retired.push_back(std::move(it->second));
  m_AllViewDict.erase(it);
}

// The test is for an Outline component on the same object; the graphic's material is not looked
// at.
bool UIMgr::HasOutlineMaterial(const ui::Graphic* graphic) {
  return graphic && graphic->gameObject() && graphic->gameObject()->GetComponent<ui::Outline>();
}

void UIMgr::SetToGrey(ui::Graphic* graphic) {
  if (!graphic || HasOutlineMaterial(graphic)) return;
  graphic->grey = true;
}

void UIMgr::ResetGraphic(ui::Graphic* graphic) {
  if (!graphic || HasOutlineMaterial(graphic)) return;
  graphic->grey = false;
}

// One press reaches one layer: the first in kBackOrder that has a view on it. The layers after it
// hear nothing.
void UIMgr::RouteBack() {
  for (EViewType t : kBackOrder)
    if (CanvasLayer* layer = GetLayer(t); layer && layer->GetLast()) {
      layer->Back();
      return;
    }
}

void UIMgr::Update() {
  // Freed at the start of the frame, before any layer calls into a view, so no retired view has a
  // method running on the stack from this Update.
  m_retired.clear();
  // What the store has to tell the player, one toast at a time so none hides another.
  if (Time::unscaledTime() - m_lastStoreNotice >= Toast::kShowSeconds + Toast::kHideSeconds)
    if (auto n = CommonPrefsMgr::TakePlayerNotice()) {
      // The wait covers a toast's show and hide time, and no notice is taken from the store until
      // it is over. The starting value of -1e9 lets the first notice through at once.
      m_lastStoreNotice = Time::unscaledTime();
      if (n->arg.empty()) Toast::Open(n->key);
      else Toast::Open(n->key, n->arg);
    }
  if (InputModule* input = Engine::Get().FindModule<InputModule>(); input && input->backPressed()) RouteBack();
  for (auto& layer : m_CurrentViewDict)
    if (layer) layer->UpdateViews();
}

}  // namespace tt
