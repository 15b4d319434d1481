#pragma once
// The view manager. It lives on the persistent UI root:
//
//   UIRoot                      (persistent, carries UIMgr)
//     UICanvas                  (root canvas; its scale factor is CanvasScaleFactor)
//       GroundCanvas ... MiddleCanvas   (one canvas per EViewType, own sorting order)
//
// An authored root may bring those objects itself; whatever is missing is built. There
// is one instance per view class, created on first request and kept until DelView; its
// widget tree ("UI/" + class name unless the view says otherwise) is loaded on the first
// Open under the canvas of its type. Every frame it routes the back key to the topmost
// view and lets the layers update their views.
#include <array>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/ui/BaseView.h"
#include "common/ui/CanvasLayer.h"
#include "common/ui/EViewType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tt {

namespace ui {
class Graphic;
}

// A view class the manager can create: it derives from IView (through BaseView), has a
// default constructor and a static short name.
template <class T>
concept ViewClass = std::is_base_of_v<BaseView, T> && std::is_default_constructible_v<T> && requires {
  { T::ViewName } -> std::convertible_to<std::string_view>;
};

class UIMgr : public Component {
 public:
  // The live manager; the first call builds the standard UI root in the persistent scene
  // (an engine must be running, else null and a log line).
  static UIMgr* Instance();
  // The live manager or null; never builds one.
  static UIMgr* Current();

  // Sorting orders of the ten canvases, bottom to top: Ground, InGame, Main, Middle,
  // SubDialog, Dialog, Guide, Transition, Other, Toast. Steps of 100 leave room for the
  // lifted drawing layers views add above their own canvas.
  static int SortingOrder(EViewType type);
  // Anything drawn above every view (the host's video overlay) sorts at or above this.
  static constexpr int kAboveAllSortingOrder = 1000;
  // "GroundCanvas", "InGameCanvas", ...
  static std::string CanvasName(EViewType type);
  // Asked in this order when the back key goes down; Ground and Toast never are.
  static constexpr std::array<EViewType, 8> kBackOrder{EViewType::Other,     EViewType::Transition, EViewType::Guide,
                                                        EViewType::Dialog,    EViewType::SubDialog,  EViewType::Main,
                                                        EViewType::InGame,    EViewType::Middle};

  // ---- view classes

  // Makes a class known by its name, so that GetView(name) can create it (the history
  // layer re-opens views by name). GetView<T>() registers T itself.
  template <ViewClass T>
  static void RegisterView() {
    RegisterFactory(std::string(T::ViewName), [] { return std::unique_ptr<BaseView>(new T()); });
  }
  static bool IsRegistered(std::string_view viewClass);

  // The single instance of the class, created on first request (no widget tree yet).
  template <ViewClass T>
  T* GetView() {
    RegisterView<T>();
    IView* v = GetView(std::string_view(T::ViewName));
    T* t = dynamic_cast<T*>(v);
    if (v && !t) LogNameClash(T::ViewName);
    return t;
  }
  // By class name: null (logged) when no such class was registered.
  IView* GetView(std::string_view viewClass);
  // The instance if it exists; never creates.
  IView* FindView(std::string_view viewClass) const;
  // GetView<T>() then Open().
  template <ViewClass T>
  T* Open() {
    T* v = GetView<T>();
    if (v) v->Open();
    return v;
  }

  // ---- what views call

  // Builds the view's widget tree under its canvas; a dialog also gets the mask (first
  // child) and the blank (last child). Null (logged) when the resource cannot be built.
  GameObject* LoadView(IView& view);
  // Reports the view, tells ShowHandler, and returns what its layer's ShowView returns.
  IView* ShowView(IView* view);
  // Reports the view; a history layer starts its record afresh with it.
  IView* ShowHome(IView* view);
  void CloseView(IView* view);

  // ---- queries and maintenance

  IView* GetLast(EViewType type);
  template <ViewClass T>
  EViewState GetState() const {
    return GetState(std::string_view(T::ViewName));
  }
  EViewState GetState(std::string_view viewClass) const;
  // The class names of the views shown now, by name.
  std::vector<std::string> OpenViewNames() const;
  // Closes (without animation), unlists and destroys the view and forgets the instance;
  // the next GetView makes a new one. No history handling.
  template <ViewClass T>
  void DelView() {
    DelView(std::string_view(T::ViewName));
  }
  void DelView(std::string_view viewClass);

  // Greyscale, except for outlined texts (a graphic with an Outline beside it keeps its
  // own look, as the outline material would). ResetGraphic undoes it under the same rule.
  static void SetToGrey(ui::Graphic* graphic);
  static void ResetGraphic(ui::Graphic* graphic);
  static bool HasOutlineMaterial(const ui::Graphic* graphic);

  float CanvasScaleFactor() const { return m_scaleFactor; }
  GameObject* GetCanvas(EViewType type) const;
  CanvasLayer* GetLayer(EViewType type) const;

  // Told of every ShowView / CloseView; may be empty.
  std::function<void(IView*)> ShowHandler;
  std::function<void(IView*)> CloseHandler;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Factory = std::function<std::unique_ptr<BaseView>()>;
  static void RegisterFactory(std::string name, Factory f);
  static void LogNameClash(std::string_view viewClass);
  void BuildCanvases();
  void UploadShow(IView* view);
  void RouteBack();

  std::array<Ref<GameObject>, kViewTypeCount> m_canvases;
  std::array<std::unique_ptr<CanvasLayer>, kViewTypeCount> m_CurrentViewDict;
  std::map<std::string, std::unique_ptr<BaseView>, std::less<>> m_AllViewDict;
  // Deleted views live one more frame: DelView may run inside their own callbacks.
  std::vector<std::unique_ptr<BaseView>> m_retired;
  // When the last notice about the player's saved progress was shown (unscaled time).
  double m_lastStoreNotice = -1e9;
  float m_scaleFactor = 1;
  bool m_built = false;
};

}  // namespace tt
