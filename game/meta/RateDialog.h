#pragma once
// The rating prompt: five stars; four or five send the player to the store page. The
// view controller offers it at two points of progress, at most twice.
#include <array>

#include "common/ui/Dialog.h"

namespace tt {

namespace ui {
class Outline;
}
class UIButton;

class RateDialog : public Dialog {
 public:
  static constexpr const char* ViewName = "RateDialog";
  static constexpr Color kOutlineGrey{0.57254905f, 0.57254905f, 0.57254905f, 1};
  static constexpr Color kOutlineGreen{0.09019608f, 0.7176471f, 0.41568628f, 1};

  void Init() override;
  void OnLanguage() override;
  void OnShow() override;
  void OnClose() override;
  void OnBack() override { Close(); }

  void OnClickStar(int key);
  void OnClickSubmit();

  int point = 5;
  bool _isPointed = false;

 private:
  Ref<UIButton> _btnSubmitBtn;
  Ref<ui::Outline> _btnSubmitOutline;
  std::array<Ref<GameObject>, 5> stars;
};

}  // namespace tt
