#pragma once
// The canvas a view is shown on, and the state of a view class.
#include <array>
#include <string_view>

namespace tt {

enum class EViewType {
  Ground = 0,
  InGame = 1,
  Main = 2,
  SubDialog = 3,
  Dialog = 4,
  Guide = 5,
  Transition = 6,
  Other = 7,
  Toast = 8,
  Middle = 9,
};
inline constexpr int kViewTypeCount = 10;

enum class EViewState {
  None = 0,   // never created, or created but not loaded
  Open = 1,   // its root is active
  Close = 2,  // its root exists but is inactive
};

// Member name ("Dialog"); "" for a value that is not a member.
std::string_view EViewTypeName(EViewType t);
// A value outside the members counts as Main (views of an unknown type show there).
EViewType NormalizeViewType(EViewType t);

}  // namespace tt
