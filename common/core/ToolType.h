#pragma once
// The player's tools. Persistent keys use the member names, so the names are part of the
// stored format.
#include <array>

namespace tt {

enum class ToolType { Undo = 0, Reset = 1, Match = 2 };
inline constexpr std::array<ToolType, 3> kAllToolTypes{ToolType::Undo, ToolType::Reset, ToolType::Match};

// Member name ("Undo"); "" for a value that is not a member.
constexpr const char* ToolTypeName(ToolType t) {
  switch (t) {
    case ToolType::Undo: return "Undo";
    case ToolType::Reset: return "Reset";
    case ToolType::Match: return "Match";
  }
  return "";
}

}  // namespace tt
