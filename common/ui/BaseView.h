#pragma once
// The base of every view: loads its widget tree on the first Open, then shows and hides
// it; finds widgets by path; runs delayed work on the framework scheduler so that it
// goes on while the view is hidden.
//
//   class SettingDialog : public Dialog {
//    public:
//     static constexpr const char* ViewName = "SettingDialog";  // resource "UI/SettingDialog"
//     void Init() override { Find<UIButton>("Panel/btn_close")->OnClick([this](UIButton*) { Close(); }); }
//   };
//   UIMgr::Instance()->Open<SettingDialog>();
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/IView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace tt {

class UIButton;
class UIMgr;

namespace detail {
// "tt::ui::Image" -> "Image".
std::string ShortTypeName(const char* mangled);
}  // namespace detail

class BaseView : public IView {
 public:
  BaseView() = default;
  ~BaseView() override;
  BaseView(const BaseView&) = delete;
  BaseView& operator=(const BaseView&) = delete;

  const std::string& ClassName() const override { return m_className; }

  GameObject* root() const override { return m_ViewRoot.Get(); }
  const std::string& BackFromView() const override { return m_BackFromView; }
  void SetBackFromView(std::string viewClass) override { m_BackFromView = std::move(viewClass); }
  const std::string& OpenFromView() const override { return m_OpenFromView; }
  void SetOpenFromView(std::string viewClass) override { m_OpenFromView = std::move(viewClass); }

  void Open() override;
  // Builds the widget tree as the first Open does, hidden, so that opening later loads
  // nothing; false when it cannot be built.
  bool Preload();
  void Destroy() override;

  // "UI/" + the class name unless a view says otherwise.
  std::string Path() const override { return "UI/" + m_className; }
  EViewType ViewType() const override = 0;
  bool NeedUpdate() const override { return false; }
  bool ShowBanner() const override { return false; }
  int order() const override { return 0; }

  void Init() override {}
  void OnShow() override {}
  void UpdateData(ENotice /*code*/) override {}
  void OnLanguage() override {}
  void UpdateFrame() override {}
  void OnBack() override {}
  void OnClose() override {}
  void OnDispose() override {}

  virtual void AdjustSafeArea();
  void Show() override;
  void Hide() override { Close(); }
  void Close() override;
  // As Close(); fits a button's click handler.
  void Close(UIButton* /*ignored*/) { Close(); }
  void Back() override { OnBack(); }

  // The object at the path below the root (or below `from`); logged when missing.
  GameObject* Find(std::string_view path, GameObject* from = nullptr) const;
  // A component of the object at the path; logged when the object or the component is
  // missing.
  template <class T>
  T* Find(std::string_view path, GameObject* from = nullptr) const {
    GameObject* o = FindQuiet(path, from);
    if (!o) {
      LogMissingTyped(path);
      return nullptr;
    }
    T* c = o->GetComponent<T>();
    if (!c) LogMissingComponent(detail::ShortTypeName(typeid(T).name()));
    return c;
  }

  // Runs fn at the end of this frame / after `seconds` of game time, on the framework
  // scheduler: hiding the view does not stop them, deleting it does.
  RoutineHandle WaitForFrame(std::function<void()> fn);
  RoutineHandle WaitForSeconds(float seconds, std::function<void()> fn);

 protected:
  // Whether the view has a widget tree.
  bool HasRoot() const { return static_cast<bool>(m_ViewRoot); }
  bool Build();
  // The shared part of Show: activate, draw on top, tell the view manager. False (and
  // logged) when the view was never opened.
  bool BeginShow();

  Ref<GameObject> m_ViewRoot;
  std::string m_BackFromView;
  std::string m_OpenFromView;

 private:
  friend class UIMgr;
  GameObject* FindQuiet(std::string_view path, GameObject* from) const;
  static void LogMissingTyped(std::string_view path);
  static void LogMissingComponent(const std::string& typeName);
  RoutineHandle Track(RoutineHandle h);

  std::string m_className;
  std::vector<RoutineHandle> m_routines;
};

}  // namespace tt
