/*
 * Turns view types into names and folds values outside the enum to Main; the name table is indexed
 * by enumerator value, so its order must follow the enum.
 */
#include "common/ui/EViewType.h"

namespace tt {

std::string_view EViewTypeName(EViewType t) {
  static constexpr std::array<std::string_view, kViewTypeCount> names{
      "Ground", "InGame", "Main", "SubDialog", "Dialog", "Guide", "Transition", "Other", "Toast", "Middle"};
  int i = static_cast<int>(t);
  return i >= 0 && i < kViewTypeCount ? names[i] : std::string_view{};
}

EViewType NormalizeViewType(EViewType t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kViewTypeCount ? t : EViewType::Main;
}

}  // namespace tt
