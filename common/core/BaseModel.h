#pragma once
// Models: lazily created singletons that tell their registered views when data changed.
#include <exception>
#include <string>
#include <vector>

#include "common/core/Singleton.h"
#include "common/notice/ENotice.h"
#include "engine/log/Log.h"

namespace tt {

// What a model needs of a view: the data-update slot. IView derives from it.
class IDataUpdateView {
 public:
  virtual ~IDataUpdateView() = default;
  virtual void UpdateData(ENotice code) = 0;
};

template <class T>
class BaseModel : public Singleton<T> {
 public:
  // Adds the view unless it is null or already registered.
  void RegisterDataUpdate(IDataUpdateView* view) {
    if (!view) return;
    for (auto* v : m_DataUpdateViews)
      if (v == view) return;
    m_DataUpdateViews.push_back(view);
  }
  void UnRegisterDataUpdate(IDataUpdateView* view) {
    for (auto it = m_DataUpdateViews.begin(); it != m_DataUpdateViews.end(); ++it)
      if (*it == view) {
        m_DataUpdateViews.erase(it);
        return;
      }
  }
  bool IsRegistered(const IDataUpdateView* view) const {
    for (auto* v : m_DataUpdateViews)
      if (v == view) return true;
    return false;
  }
  // Tells every registered view, in registration order. A view that throws is logged
  // and the others still hear of it; a view unregistered by an earlier one is skipped.
  void DataUpdate(ENotice code) {
    std::vector<IDataUpdateView*> snapshot = m_DataUpdateViews;
    for (auto* view : snapshot) {
      if (!IsRegistered(view)) continue;
      try {
        view->UpdateData(code);
      } catch (const std::exception& e) {
        log::Error("DataUpdate " + std::string(ENoticeName(code)) + ": " + e.what());
      } catch (...) {
        log::Error("DataUpdate " + std::string(ENoticeName(code)) + ": unknown exception");
      }
    }
  }
  const std::vector<IDataUpdateView*>& DataUpdateViews() const { return m_DataUpdateViews; }

 protected:
  BaseModel() = default;

 private:
  std::vector<IDataUpdateView*> m_DataUpdateViews;
};

}  // namespace tt
