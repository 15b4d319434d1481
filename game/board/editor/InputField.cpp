/*
 * Lets the user edit one line of text, with a blinking caret and a single focused field at a time.
 * Platform text events enter through Deliver, which passes them to the field in the shared focus
 * slot. Typing filters each character through Accepts, stores the result as UTF-8, redraws through
 * Refresh and then tells the listeners. Fields take and give up the focus only through that slot,
 * so the order in which it is cleared, set and redrawn matters.
 */
#include "game/board/editor/InputField.h"

#include <algorithm>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/res/LayoutLoader.h"
#include "engine/text/Utf8.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace tt {
namespace {

// The one slot shared by all fields; as a local static it is built on first use.
Ref<InputField>& Focus() {
  static Ref<InputField> focus;
  return focus;
}

constexpr double kCaretBlink = 0.5;  // seconds on, seconds off

}  // namespace

void InputField::SetText(std::string value) {
  std::u32string in = text::Utf8ToUtf32(value);
  std::u32string kept;
  // Positions count the characters kept so far, not those read. In an integer field "x-5" becomes
  // "-5": the x is dropped, so the dash still stands at position 0. Listeners of onValueChanged
  // are not called for text set by code.
  for (char32_t cp : in)
    if (Accepts(cp, kept.size())) kept.push_back(cp);
  text_ = text::Utf32ToUtf8(kept);
  Refresh();
}

bool InputField::Accepts(char32_t cp, std::size_t position) const {
  if (cp < 0x20 || cp == 0x7F) return false;  // control characters never belong in a field
  // A limit of 0 means no limit.
  if (characterLimit > 0 && position >= static_cast<std::size_t>(characterLimit)) return false;
  // A lone "-" is accepted, because it is the first step in typing a negative number; code that
  // reads the text must expect it.
  if (contentType == ContentType::IntegerNumber) return (cp >= '0' && cp <= '9') || (cp == '-' && position == 0);
  return true;
}

bool InputField::isFocused() const { return Focus().Get() == this; }

InputField* InputField::focused() { return Focus().Get(); }

void InputField::ActivateInputField() {
  if (isFocused() || !isActiveAndEnabled()) return;
  // The old field must let go before the slot changes. Once it is no longer focused,
  // DeactivateInputField returns at once, and its end of edit would go unreported.
  if (InputField* other = Focus().Get()) other->DeactivateInputField();
  Focus() = this;
  caretOn_ = true;
  caretSince_ = Time::unscaledTime();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  // Cleared before Refresh, which asks isFocused to choose the colour and whether to draw a caret.
  Focus() = nullptr;
  caretOn_ = false;
  Refresh();
  auto listeners = onEndEdit;  // a listener may rebuild the screen
  for (auto& fn : listeners)
    if (fn) fn(text_);
}

void InputField::ClearFocus() {
  if (InputField* f = Focus().Get()) f->DeactivateInputField();
}

void InputField::Deliver(const TextInputEvent& e) {
  InputField* f = Focus().Get();
  if (!f) return;
  switch (e.key) {
    case TextKey::None: f->Type(e.text); break;
    case TextKey::Backspace: f->Backspace(); break;
    case TextKey::Tab: f->FocusNext(e.shift); break;
    case TextKey::Enter: {
      // Ending the edit runs the onEndEdit listeners, and one of them may destroy this field. The
      // reference is therefore read again before onSubmit, which comes second.
      Ref<InputField> self(f);
      f->DeactivateInputField();
      if (InputField* g = self.Get()) {
        auto listeners = g->onSubmit;
        for (auto& fn : listeners)
          if (fn) fn(g->text_);
      }
      break;
    }
  }
}

void InputField::Type(std::string_view utf8) {
  std::u32string cur = text::Utf8ToUtf32(text_);
  bool changed = false;
  for (char32_t cp : text::Utf8ToUtf32(utf8))
    if (Accepts(cp, cur.size())) {
      cur.push_back(cp);
      changed = true;
    }
  // When every character was refused, neither the caret nor the listeners are touched.
  if (!changed) return;
  text_ = text::Utf32ToUtf8(cur);
  // Each edit shows the caret at once and restarts its blink, so it stays visible during steady
  // typing.
  caretOn_ = true;
  caretSince_ = Time::unscaledTime();
  Refresh();
  // The list is copied, so a listener may add or remove listeners while the loop runs.
  auto listeners = onValueChanged;
  for (auto& fn : listeners)
    if (fn) fn(text_);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Works on code points, since cutting a single byte could leave broken UTF-8: an é stored as two
  // bytes goes as one character.
  std::u32string cur = text::Utf8ToUtf32(text_);
  cur.pop_back();
  text_ = text::Utf32ToUtf8(cur);
  caretOn_ = true;
  caretSince_ = Time::unscaledTime();
  Refresh();
  auto listeners = onValueChanged;
  for (auto& fn : listeners)
    if (fn) fn(text_);
}

void InputField::FocusNext(bool backwards) {
  // The fields of the same screen, in drawing order.
  GameObject* top = gameObject();
  while (top->parent()) top = top->parent();
  std::vector<InputField*> all = top->GetComponentsInChildren<InputField>();
  // Disabled fields are left out, so Tab passes over them.
  std::erase_if(all, [](InputField* f) { return !f->enabled(); });
  auto it = std::find(all.begin(), all.end(), this);
  // With no other field to go to, Tab simply ends the edit.
  if (all.size() < 2 || it == all.end()) {
    DeactivateInputField();
    return;
  }
  std::size_t i = static_cast<std::size_t>(it - all.begin());
  // Wraps at both ends: with three fields, backwards from 0 gives (0 + 3 - 1) % 3 = 2, and
  // forwards from 2 gives 0. Adding the size first keeps the unsigned index from dropping below
  // zero.
  std::size_t next = backwards ? (i + all.size() - 1) % all.size() : (i + 1) % all.size();
  all[next]->ActivateInputField();  // takes the focus from this one
}

void InputField::Refresh() {
  if (auto* bg = gameObject() ? gameObject()->GetComponent<ui::Image>() : nullptr)
    bg->color = isFocused() ? focusedColor : normalColor;
  // The placeholder also hides while an empty field has the focus, leaving just the caret.
  if (placeholder && placeholder->gameObject())
    placeholder->gameObject()->SetActive(text_.empty() && !isFocused());
  if (!textComponent) return;
  if (!isFocused()) {
    // Rich text is off so that typed tags appear as written and do not style the field.
    textComponent->supportRichText = false;
    textComponent->SetText(text_);
    return;
  }
  // The caret is always laid out, only its colour blinks, so the text never shifts.
  bool rich = text_.find('<') == std::string::npos;
  // The hidden caret needs a colour tag, but rich text would also read tags the user typed. A text
  // with a '<', such as "a<b", is therefore drawn plain, with a space in place of the hidden
  // caret.
  textComponent->supportRichText = rich;
  if (rich) textComponent->SetText(text_ + (caretOn_ ? "|" : "<color=#00000000>|</color>"));
  else textComponent->SetText(text_ + (caretOn_ ? "|" : " "));
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Awake() { Refresh(); }

void InputField::Update() {
  if (!isFocused()) return;
  // Unscaled time keeps the caret blinking when game time is slowed or paused.
  double now = Time::unscaledTime();
  if (now - caretSince_ >= kCaretBlink) {
    caretSince_ = now;
    caretOn_ = !caretOn_;
    Refresh();
  }
}

void InputField::OnDisable() {
  // Hiding a focused field counts as the end of the edit, so onEndEdit still runs.
  if (isFocused()) DeactivateInputField();
}

void InputField::OnDestroy() {
  // Only the slot is emptied here; the field is going away, so there is no redraw and no listener
  // call.
  if (isFocused()) Focus() = nullptr;
}

void InputField::RegisterLayoutType() {
  static std::once_flag once;
  // Repeated calls register the layout type once per process.
  std::call_once(once, [] {
    using Json = nlohmann::json;
    LayoutComponentRegistry::Register("InputField", [](GameObject& o, const Json& j, LayoutContext& c) {
      if (!c.Fields(j, {"textComponent", "placeholder", "text", "characterLimit", "contentType", "normalColor",
                        "focusedColor"}))
        return false;
      auto* f = o.AddComponent<InputField>();
      std::string text;
      if (!c.String(j, "text", text) || !c.Int(j, "characterLimit", f->characterLimit) ||
          !c.Enum(j, "contentType", f->contentType,
                  {{"Standard", ContentType::Standard}, {"IntegerNumber", ContentType::IntegerNumber}}) ||
          !c.ColorValue(j, "normalColor", f->normalColor) || !c.ColorValue(j, "focusedColor", f->focusedColor))
        return false;
      // Accepts treats any limit not above 0 as none, so a negative one would silently lift the
      // limit.
      if (f->characterLimit < 0) return c.Fail("field 'characterLimit': must not be negative");
      // Set after the limit and content type have been read, because SetText filters by both.
      f->SetText(std::move(text));
      Ref<InputField> ref(f);
      if (j.contains("textComponent") &&
          !c.ComponentRef<ui::Text>(o, j, "textComponent",
                                    [ref](ui::Text* t) {
                                      if (InputField* x = ref.Get()) {
                                        x->textComponent = t;
                                        // The text was set before this link existed, so it has to
                                        // be drawn now.
                                        x->Refresh();
                                      }
                                    },
                                    "Text"))
        return false;
      if (j.contains("placeholder") &&
          !c.ComponentRef<ui::Text>(o, j, "placeholder",
                                    [ref](ui::Text* t) {
                                      if (InputField* x = ref.Get()) {
                                        x->placeholder = t;
                                        x->Refresh();
                                      }
                                    },
                                    "Text"))
        return false;
      return true;
    });
  });
}

}  // namespace tt
