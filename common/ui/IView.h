#pragma once
// What the view manager and the layers need of a view. A view class has one instance,
// named by its short class name; BackFromView and OpenFromView hold such names ("" for
// none).
#include <string>

#include "common/core/BaseModel.h"
#include "common/ui/EViewType.h"

namespace tt {

class GameObject;

class IView : public IDataUpdateView {
 public:
  ~IView() override = default;

  // The short class name the view manager knows the view by ("TitleView").
  virtual const std::string& ClassName() const = 0;

  virtual std::string Path() const = 0;
  virtual EViewType ViewType() const = 0;
  virtual bool NeedUpdate() const = 0;
  virtual bool ShowBanner() const = 0;
  virtual int order() const = 0;
  // Root of the widget tree; null before the first Open (and after Destroy).
  virtual GameObject* root() const = 0;
  virtual const std::string& BackFromView() const = 0;
  virtual void SetBackFromView(std::string viewClass) = 0;
  virtual const std::string& OpenFromView() const = 0;
  virtual void SetOpenFromView(std::string viewClass) = 0;

  virtual void Init() = 0;
  virtual void OnShow() = 0;
  virtual void OnLanguage() = 0;
  // UpdateData(code) comes from IDataUpdateView.
  virtual void UpdateFrame() = 0;
  virtual void OnBack() = 0;
  virtual void OnClose() = 0;
  virtual void OnDispose() = 0;

  virtual void Open() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Close() = 0;
  virtual void Back() = 0;
  virtual void Destroy() = 0;
};

}  // namespace tt
