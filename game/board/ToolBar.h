#pragma once
// The three tool buttons of the game screen (Undo, Reset, Match): locked or unlocked,
// their counts, the buy mark at none left, and a tap that uses a tool or opens the store.
#include <array>
#include <functional>

#include "engine/core/GameObject.h"

namespace tt {

namespace ui {
class Image;
class Text;
}  // namespace ui
class BaseView;
class UIButton;

class ToolBar {
 public:
  static constexpr std::array<const char*, 3> kToolSprites{"tool_undo", "tool_reset", "tool_match"};
  static constexpr const char* kLockSprite = "tool_lock";

  static bool IsToolNumber(int t) { return t >= 0 && t < static_cast<int>(kToolSprites.size()); }

  // Finds the buttons in the screen's layout. onUsed runs after a paid use has been
  // accepted by the board (the screen blocks input until the tool's effect ends).
  void Bind(const BaseView& view, std::function<void()> onUsed);
  // The level whose label the tool analytics carry.
  void SetLevel(int chapter, int level) {
    _chapter = chapter;
    _level = level;
  }
  // The first start of a level that unlocks a tool unlocks it with its configured count.
  void UnlockOnFirstPlay(int chapter, int level);
  void RefreshAll();
  void RefreshTool(int toolType);
  void RefreshToolCount(int toolType);

 private:
  void OnClickTool(UIButton* button);

  std::array<Ref<UIButton>, 3> btn_tools;
  std::array<Ref<ui::Image>, 3> img_tools;
  std::array<Ref<ui::Text>, 3> lb_tools;
  std::array<Ref<GameObject>, 3> tools_tips;
  std::array<Ref<GameObject>, 3> tools_add;
  std::function<void()> _onUsed;
  int _chapter = 1, _level = 1;
};

}  // namespace tt
