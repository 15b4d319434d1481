#pragma once
// What happens to the views already on a canvas when another one shows there:
// - CanvasLayer (replace): the top view is hidden and replaced; a capacity bounds Add.
// - OrderCanvasLayer: views stay and are kept sorted by their `order`.
// - RecordCanvasLayer (history): as replace, and it records the shown view classes so
//   that closing a full screen re-opens the one before it.
// The last list element is the top view.
#include <string>
#include <vector>

#include "common/ui/IView.h"
#include "engine/core/GameObject.h"

namespace tt {

class UIMgr;

class CanvasLayer {
 public:
  CanvasLayer(GameObject* canvas, int limit) : m_limit(limit), m_canvas(canvas) {}
  virtual ~CanvasLayer() = default;
  CanvasLayer(const CanvasLayer&) = delete;
  CanvasLayer& operator=(const CanvasLayer&) = delete;

  // Returns the previous top view (null when the canvas was empty); the view itself when
  // it was already on top.
  virtual IView* ShowView(IView* view);
  // Appends unless the capacity is reached (then null, nothing changes).
  virtual IView* Add(IView* view);
  virtual void Remove(IView* view);
  virtual void Clear(IView* view);
  virtual IView* GetLast();
  virtual void Back();
  virtual void UpdateViews();

  bool Contains(const IView* view) const;
  const std::vector<IView*>& views() const { return viewList; }
  GameObject* canvas() const { return m_canvas.Get(); }
  int limit() const { return m_limit; }

 protected:
  void Erase(IView* view);

  std::vector<IView*> viewList;
  int m_limit = 0;  // 0: unlimited
  Ref<GameObject> m_canvas;
};

class OrderCanvasLayer : public CanvasLayer {
 public:
  using CanvasLayer::CanvasLayer;
  IView* ShowView(IView* view) override;
  // Inserted before the first view of a greater order (and drawn just below it);
  // capacity is not checked.
  IView* Add(IView* view) override;
};

class RecordCanvasLayer : public CanvasLayer {
 public:
  RecordCanvasLayer(GameObject* canvas, int limit, UIMgr* mgr) : CanvasLayer(canvas, limit), m_mgr(mgr) {}
  IView* ShowView(IView* view) override;
  void Remove(IView* view) override;
  void ShowHome(IView* view);

  const std::vector<std::string>& recordStack() const { return m_recordStack; }

 private:
  std::vector<std::string> m_recordStack;  // view classes, top last
  UIMgr* m_mgr;
};

}  // namespace tt
