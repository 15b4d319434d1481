#pragma once
// What the built-in player does with each dialog it can meet during a level: which button
// it presses, or that it waits. A dialog it does not know holds it up; the runtime then
// ends the run naming it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace tt {

class BotDialogs {
 public:
  struct Known {
    const char* view;    // the view's class name
    const char* button;  // the path of the button pressed under the view's root; null: wait
    const char* why;     // what pressing it (or waiting) means
    // Under the root: while the button does not show and no box there has been opened,
    // the first closed box is opened (a chest whose button comes after a box).
    const char* openBox = nullptr;
  };
  // Every dialog the bot knows, topmost first.
  static const std::vector<Known>& Table();
  // The table's row for a view; null when the bot does not know it.
  static const Known* Find(std::string_view view);

  // Handles the first known dialog that is open: taps its button through `tap` (canvas
  // positions). True when such a dialog holds the board, whether tapped or waited on.
  static bool Act(const std::function<void(Vec2)>& tap);
  // The same for the dialogs the table names above `view` only: true when one of them
  // holds `view` (the result card under a rating prompt or a balance).
  static bool ActAbove(const char* view, const std::function<void(Vec2)>& tap);
  // Open dialogs (and other views above the board) that the table does not name.
  static std::vector<std::string> Unknown();
};

}  // namespace tt
