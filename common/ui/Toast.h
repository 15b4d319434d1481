#pragma once
// The two-second message toast. One instance serves every message: a new one replaces
// the text at once and starts its two seconds afresh; in between it stays on its
// canvas at scale 0.
#include <span>
#include <string>
#include <string_view>

#include "common/ui/BaseView.h"
#include "engine/text/Format.h"
#include "engine/tween/Tween.h"

namespace tt {

namespace ui {
class Text;
}

class Toast : public BaseView {
 public:
  static constexpr const char* ViewName = "Toast";
  static constexpr float kShowSeconds = 2.f;
  static constexpr float kHideSeconds = 0.1f;
  static constexpr float kPadding = 40.f;  // panel height beyond the text's

  // The localized text of a message key; an empty key shows nothing.
  static void Open(std::string_view key);
  // The localized text formatted with the arguments.
  static void Open(std::string_view key, std::span<const text::FormatArg> args);
  template <class A0, class... A>
  static void Open(std::string_view key, const A0& a0, const A&... args) {
    const text::FormatArg list[] = {text::FormatArg(a0), text::FormatArg(args)...};
    Open(key, std::span<const text::FormatArg>(list));
  }
  // The text itself.
  static void OpenMsg(std::string text);
  using BaseView::Open;

  std::string Path() const override { return "Common/UI/Toast"; }
  EViewType ViewType() const override { return EViewType::Toast; }
  void Init() override;
  void OnShow() override;

  const std::string& message() const { return m_message; }
  GameObject* content() const { return Content.Get(); }

 private:
  static void Present(std::string message);

  Ref<GameObject> Content;
  Ref<ui::Text> lb_message;
  std::string m_message;
  TweenPtr tweener;
};

}  // namespace tt
