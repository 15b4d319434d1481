/*
 * Keeps the views shown on one canvas layer, with the last list entry as the top one, which Back
 * addresses. The base layer replaces its top view, the order layer keeps several sorted by
 * order(), and the history layer also records class names so that removing a view can reopen the
 * one before. The lists hold plain pointers and delete no view.
 */
#include "common/ui/CanvasLayer.h"

#include <algorithm>

#include "common/ui/UIMgr.h"

namespace tt {

bool CanvasLayer::Contains(const IView* view) const {
  return std::find(viewList.begin(), viewList.end(), view) != viewList.end();
}

void CanvasLayer::Erase(IView* view) {
  auto it = std::find(viewList.begin(), viewList.end(), view);
  if (it != viewList.end()) viewList.erase(it);
}

// Returns the view that was on top before: null for an empty layer, the view itself if it was
// already there.
IView* CanvasLayer::ShowView(IView* view) {
  IView* last = GetLast();
  if (last == view) return last;
  if (last) {
    last->Hide();  // a dialog plays its close animation and finishes on its own
    // Needed for a view whose closing is still under way; if hiding has already taken it off the
    // list, Erase does nothing.
    Erase(last);
  }
  Add(view);
  return last;
}

IView* CanvasLayer::Add(IView* view) {
  // A limit of zero or less means no limit.
  if (m_limit > 0 && static_cast<int>(viewList.size()) >= m_limit) return nullptr;
  viewList.push_back(view);
  return view;
}

void CanvasLayer::Remove(IView* view) { Erase(view); }

void CanvasLayer::Clear(IView* view) { Erase(view); }

IView* CanvasLayer::GetLast() { return viewList.empty() ? nullptr : viewList.back(); }

void CanvasLayer::Back() {
  if (IView* last = GetLast()) last->Back();
}

void CanvasLayer::UpdateViews() {
  // A copy: UpdateFrame may open or close views.
  std::vector<IView*> views = viewList;
  // Contains compares pointers without following them, so a view that an earlier UpdateFrame took
  // off the list is not touched.
  for (IView* v : views)
    if (Contains(v) && v->NeedUpdate()) v->UpdateFrame();
}

// ---- order layer

IView* OrderCanvasLayer::ShowView(IView* view) {
  IView* last = GetLast();
  if (last != view) {
    // Shown again while listed below the top: take its place by order once more rather
    // than being listed twice.
    Erase(view);
    Add(view);
  }
  return last;
}

IView* OrderCanvasLayer::Add(IView* view) {
  // Strictly greater, so a view goes after those of equal order: adding order 2 to 1, 2, 5 puts it
  // just before the 5.
  auto above = std::find_if(viewList.begin(), viewList.end(), [&](IView* v) { return v->order() > view->order(); });
  if (above == viewList.end()) {
    viewList.push_back(view);
    return view;
  }
  GameObject* mine = view->root();
  GameObject* theirs = (*above)->root();
  // Makes the drawing order match the list; sibling indexes compare only under the same parent.
  if (mine && theirs && mine->parent() == theirs->parent()) mine->SetSiblingIndex(theirs->GetSiblingIndex());
  viewList.insert(above, view);
  return view;
}

// ---- history layer

IView* RecordCanvasLayer::ShowView(IView* view) {
  const std::string& cls = view->ClassName();
  // Already the newest record when Remove reopens a view; skipping the block keeps the
  // BackFromView that Remove has just set.
  if (m_recordStack.empty() || m_recordStack.back() != cls) {
    if (!m_recordStack.empty()) {
      view->SetOpenFromView(m_recordStack.back());
      view->SetBackFromView({});
    } else {
      view->SetOpenFromView({});
    }
    // Recorded before the base hides the old view, so a Remove caused by that finds another class
    // on top and does not go back.
    m_recordStack.push_back(cls);
  }
  return CanvasLayer::ShowView(view);
}

void RecordCanvasLayer::Remove(IView* view) {
  Erase(view);
  // The oldest record stays, and removing a view that is not the newest record leaves the history
  // alone. With A, B recorded, removing B pops it and reopens A.
  if (m_recordStack.size() < 2 || m_recordStack.back() != view->ClassName()) return;
  std::string popped = m_recordStack.back();
  m_recordStack.pop_back();
  IView* previous = m_mgr ? m_mgr->GetView(m_recordStack.back()) : nullptr;
  if (!previous) return;  // logged by GetView
  // Set before Open, so that OnShow can already read where the player came from.
  previous->SetBackFromView(std::move(popped));
  previous->Open();
}

void RecordCanvasLayer::ShowHome(IView* view) {
  // Read before the history is cleared; ShowView then finds it empty and leaves this value in
  // place.
  if (!m_recordStack.empty()) view->SetBackFromView(m_recordStack.back());
  m_recordStack.clear();
  ShowView(view);
}

}  // namespace tt
