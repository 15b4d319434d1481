#pragma once
// A one-line text field for the level editor: a tap focuses it, typed text and Backspace
// edit it, Enter leaves it, Tab moves to the next field of the same screen. At most one
// field has the focus. Keys reach the focused field through Deliver (the platform's text
// hook on the desktop; tests call it directly).
//
// In a layout: { "type": "InputField", "textComponent": "Text", "placeholder":
// "Placeholder", "text": "7", "characterLimit": 2, "contentType": "IntegerNumber" }.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/platform/Platform.h"

namespace tt {

namespace ui {
class Text;
class Image;
}  // namespace ui

class InputField : public Component, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber };

  ui::Text* textComponent = nullptr;  // shows the value (and the caret while focused)
  ui::Text* placeholder = nullptr;    // shown while the value is empty
  int characterLimit = 0;             // 0: no limit (counted in characters)
  ContentType contentType = ContentType::Standard;
  Color normalColor = Color::White();
  Color focusedColor = Color(1.0f, 0.93f, 0.70f, 1);  // tint of the field's own Image while typing

  // After each change of the value by typing.
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  // When the field loses the focus (Enter, Tab, another field, ClearFocus).
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  // Enter pressed in this field (after onEndEdit).
  std::vector<std::function<void(const std::string&)>> onSubmit;

  const std::string& text() const { return text_; }
  // Sets the value without telling the listeners; refused characters are dropped.
  void SetText(std::string value);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();

  static InputField* focused();
  static void ClearFocus();
  // Typed text and editing keys for the focused field; ignored when none has the focus.
  static void Deliver(const TextInputEvent& e);

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The "InputField" layout type (once; later calls do nothing).
  static void RegisterLayoutType();

 private:
  void Type(std::string_view utf8);
  void Backspace();
  void FocusNext(bool backwards);
  void Refresh();
  bool Accepts(char32_t cp, std::size_t position) const;

  std::string text_;
  bool caretOn_ = false;
  double caretSince_ = 0;
};

}  // namespace tt
