#pragma once
// The floating gain-and-loss toast of the game screen: an icon and "+3" or "-1" that
// rise and fade away.
#include "common/ui/BaseView.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace ui {
class Image;
class Text;
class CanvasGroup;
}  // namespace ui

enum class AnimateType { undoTool = 0, resetTool = 1, matchTool = 2, addCoin = 3, minusLives = 4 };

class AnimateToast : public BaseView {
 public:
  static constexpr const char* ViewName = "AnimateToast";
  static constexpr Vec2 kStart{0, 675};
  static constexpr Vec2 kEnd{0, 875};
  static constexpr float kRise = 2.5f;
  static constexpr float kFade = 2.5f;

  // Opens the single toast with the type's icon and "+amount" or "-amount".
  static void Open(AnimateType type, int amount, bool isAdd);
  using BaseView::Open;

  std::string Path() const override { return "Common/UI/AnimateToast"; }
  EViewType ViewType() const override { return EViewType::Toast; }
  void Init() override;
  void OnShow() override;

  // The icon sprite of a type in "UI/Atlas/Game"; "" for a value that is no type.
  static const char* IconName(AnimateType type);
  const std::string& text() const { return m_text; }
  GameObject* content() const { return Content.Get(); }

 private:
  Ref<GameObject> Content;
  Ref<ui::Image> img_icon;
  Ref<ui::Text> lb_text;
  Ref<ui::CanvasGroup> group;
  std::string m_icon;
  std::string m_text;
  TweenPtr m_seq;
};

}  // namespace tt
